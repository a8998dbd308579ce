/*
 * Builds the TC-01 annex dialog: a bold title, three radio buttons for the trial-balance variant,
 * and print and exit buttons. The button ids 0 to 2 are the values variant() returns and
 * btnprintClick casts to AnexoIVariant, so the order of the option list has to follow that enum.
 * Printing hands runAnnex a function that computes the annex for the chosen variant and stores the
 * result in m_last.
 */
#include "frmanexo_i.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace divuv {

TFrmAnexo_I::TFrmAnexo_I(QWidget *parent) : AnnexWindow(parent)
{
    setObjectName(QStringLiteral("FrmAnexo_I"));
    setWindowTitle(QStringLiteral("ANEXO TC-01"));
    auto *lay = new QVBoxLayout(this);
    pnlTitulo = new QLabel(QStringLiteral("Escolha o Tipo do Balancete"), this);
    pnlTitulo->setAlignment(Qt::AlignCenter);
    pnlTitulo->setFrameShape(QFrame::Panel);
    QFont f = pnlTitulo->font();
    f.setBold(true);
    pnlTitulo->setFont(f);
    lay->addWidget(pnlTitulo);

    rd = new QGroupBox(this);
    auto *rl = new QVBoxLayout(rd);
    rdGroup = new QButtonGroup(this);
    const QStringList options{QStringLiteral("Financeiro - Orçamentário"), QStringLiteral("Financeiro - Função"),
                              QStringLiteral("Financeiro - Grupo Econ.")};
    for (int i = 0; i < options.size(); ++i) {
        auto *b = new QRadioButton(options.at(i), rd);
        // The loop index becomes the button id, so the first option is id 0.
        rdGroup->addButton(b, i);
        rl->addWidget(b);
    }
    // The first variant starts checked, so variant() has a choice before the user picks one.
    rdGroup->button(0)->setChecked(true);
    lay->addWidget(rd);

    auto *buttons = new QHBoxLayout;
    btnprint = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    buttons->addStretch();
    buttons->addWidget(btnprint);
    buttons->addWidget(btnSair);
    lay->addLayout(buttons);
    connect(btnprint, &QPushButton::clicked, this, [this] { btnprintClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

int TFrmAnexo_I::variant() const
{
    // checkedId is -1 when no button is checked, and that case falls back to the first variant.
    const int id = rdGroup->checkedId();
    return id < 0 ? 0 : id;
}

void TFrmAnexo_I::setVariant(int index)
{
    // An index with no button, such as 3 or -1, leaves the current choice unchanged.
    if (QAbstractButton *b = rdGroup->button(index))
        b->setChecked(true);
}

void TFrmAnexo_I::btnprintClick()
{
    const auto v = static_cast<AnexoIVariant>(variant());
    // The variant is read once at the click and captured by value. The computation writes its
    // result into m_last, which lastResult() exposes.
    runAnnex([this, v](const AnnexInput &in) { return anexoIAnnex(in, v, &m_last); });
}

} // namespace divuv
