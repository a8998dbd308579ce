/*
 * Builds the dialog shared by annexes TC-17 and TC-18. The kind given to the constructor picks the
 * object name, the title and the caption, and it stays fixed in m_kind. Two radio buttons choose
 * between registration only and registration with write-off, and option() and setOption() map
 * their ids 0 and 1 to AnexoXVIIOption. Printing gives runAnnex a function that computes the annex
 * for the kind and the option read at the click, then accepts the dialog.
 */
#include "frmanexo_xvii.h"

#include "anexo_xvii_report.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace divuv {

TFrmAnexo_XVII::TFrmAnexo_XVII(AnexoXVIIKind kind, QWidget *parent) : AnnexWindow(parent), m_kind(kind)
{
    // Any kind other than Receita gets the TC-18 names and the expenditure caption.
    const bool receita = kind == AnexoXVIIKind::Receita;
    setObjectName(receita ? QStringLiteral("FrmAnexo_XVII") : QStringLiteral("FrmAnexo_XVIII"));
    setWindowTitle(receita ? QStringLiteral("ANEXO TC-17") : QStringLiteral("ANEXO TC-18"));
    auto *lay = new QVBoxLayout(this);
    pnlTitulo = new QLabel(receita ? QStringLiteral("  Receitas Extra-orçamentárias")
                                   : QStringLiteral("  Despesas Extra-orçamentárias"),
                           this);
    pnlTitulo->setFrameShape(QFrame::Panel);
    QFont f = pnlTitulo->font();
    f.setBold(true);
    pnlTitulo->setFont(f);
    lay->addWidget(pnlTitulo);

    RadioGroup1 = new QGroupBox(QStringLiteral(" Processar: "), this);
    auto *rl = new QVBoxLayout(RadioGroup1);
    RadioGroup1Buttons = new QButtonGroup(this);
    const QStringList options{QStringLiteral("Só Inscrição"), QStringLiteral("Inscrição e Baixa")};
    for (int i = 0; i < options.size(); ++i) {
        auto *b = new QRadioButton(options.at(i), RadioGroup1);
        RadioGroup1Buttons->addButton(b, i);
        rl->addWidget(b);
    }
    // "Inscrição e Baixa" (id 1) is the default choice.
    RadioGroup1Buttons->button(1)->setChecked(true);
    lay->addWidget(RadioGroup1);

    auto *buttons = new QHBoxLayout;
    BitImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    BitFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    buttons->addStretch();
    buttons->addWidget(BitImprimir);
    buttons->addWidget(BitFechar);
    lay->addLayout(buttons);
    connect(BitImprimir, &QPushButton::clicked, this, [this] { BitImprimirClick(); });
    connect(BitFechar, &QPushButton::clicked, this, &QDialog::reject);
}

AnexoXVIIOption TFrmAnexo_XVII::option() const
{
    // Any id but 0 reads as InscricaoEBaixa, including -1 for no checked button.
    return RadioGroup1Buttons->checkedId() == 0 ? AnexoXVIIOption::SoInscricao : AnexoXVIIOption::InscricaoEBaixa;
}

void TFrmAnexo_XVII::setOption(AnexoXVIIOption o)
{
    // Id 0 is SoInscricao and id 1 is InscricaoEBaixa, matching option().
    RadioGroup1Buttons->button(o == AnexoXVIIOption::SoInscricao ? 0 : 1)->setChecked(true);
}

void TFrmAnexo_XVII::BitImprimirClick()
{
    // Kind and option are copied to locals so the lambda captures values rather than this.
    const AnexoXVIIKind k = m_kind;
    const AnexoXVIIOption o = option();
    runAnnex([k, o](const AnnexInput &in) { return anexoXVIIAnnex(in, k, o); });
    // accept() runs once runAnnex has returned, so the dialog closes after the print attempt.
    accept();
}

} // namespace divuv
