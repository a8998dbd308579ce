/*
 * Builds the cover-letter dialog: the letter number, a masked date that starts at today, the
 * addressee text prefilled by oficioDestinatarioPadrao() and the letterhead check box. input()
 * gathers these controls, the month in Tag and the request's month text into an OficioInput.
 * BitBtn1Click checks the month and the date, then gives runAnnex a function that builds the
 * letter template and fills it with that input and the run's client. BitBtn1Click calls neither
 * accept() nor reject().
 */
#include "frmanexo_oficio.h"

#include "dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace divuv {

TFrmAnexo_Oficio::TFrmAnexo_Oficio(QWidget *parent) : AnnexWindow(parent)
{
    setObjectName(QStringLiteral("FrmAnexo_Oficio"));
    setWindowTitle(QStringLiteral("OFÍCIO DE ENCAMINHAMENTO"));
    auto *lay = new QVBoxLayout(this);
    pnlTitulo = new QLabel(QStringLiteral("  Ofício de Encaminhamento"), this);
    pnlTitulo->setFrameShape(QFrame::Panel);
    QFont f = pnlTitulo->font();
    f.setBold(true);
    pnlTitulo->setFont(f);
    lay->addWidget(pnlTitulo);
    lay->addWidget(new QLabel(QStringLiteral("Exmo. Sr. Presidente do DIV-UV"), this));

    auto *form = new QFormLayout;
    Edit2 = new QLineEdit(this);
    form->addRow(QStringLiteral("Nº do Ofício"), Edit2);
    MaskEdit1 = new QLineEdit(this);
    // The mask is two digits, slash, two digits, slash, four digits, with '_' for blanks. A partly
    // typed date keeps its underscores, and QDate::fromString rejects it.
    MaskEdit1->setInputMask(QStringLiteral("99/99/9999;_"));
    // Today's date is written in the same dd/MM/yyyy form that input() parses.
    MaskEdit1->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    form->addRow(QStringLiteral("Data"), MaskEdit1);
    lay->addLayout(form);
    Memo1 = new QPlainTextEdit(oficioDestinatarioPadrao(), this);
    lay->addWidget(Memo1);
    CheckBox1 = new QCheckBox(QStringLiteral("Imprimir em Papel Timbrado"), this);
    CheckBox1->setChecked(true);
    lay->addWidget(CheckBox1);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnCancelar = new QPushButton(QStringLiteral("&Fechar"), this);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(btnCancelar);
    lay->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmAnexo_Oficio::BitBtn1Click);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

OficioInput TFrmAnexo_Oficio::input() const
{
    OficioInput in;
    in.numero = Edit2->text();
    // An incomplete or impossible date, such as day 31 of February, yields an invalid QDate.
    // BitBtn1Click checks for that before printing.
    in.data = QDate::fromString(MaskEdit1->text(), QStringLiteral("dd/MM/yyyy"));
    in.destinatario = Memo1->toPlainText();
    in.monthText = request().monthText;
    // Tag carries the reference month number. BitBtn1Click refuses anything outside 1 to 12.
    in.mes = Tag;
    in.timbrado = CheckBox1->isChecked();
    return in;
}

void TFrmAnexo_Oficio::BitBtn1Click()
{
    // The letter names the month: without one its name cannot be printed.
    if (Tag < 1 || Tag > 12) {
        MessageBox(QStringLiteral("É Necessário Escolher o Mês de Referência para Esse Relatório!"),
                   QStringLiteral("Atenção"), MsgIcon::Information);
        return;
    }
    // The input is taken once, so the letter reflects the controls as they were at the click.
    const OficioInput in = input();
    if (!in.data.isValid()) {
        MessageBox(QStringLiteral("'%1' não é uma data válida.").arg(MaskEdit1->text()), QStringLiteral("Erro"),
                   MsgIcon::Error);
        MaskEdit1->setFocus();
        return;
    }
    // in is captured by value into the report's fill function, together with the client of the
    // annex input. The fill therefore never reads the dialog's controls.
    runAnnex([in](const AnnexInput &a) {
        AnnexReport out{buildOficioReport(), {}};
        out.fill = [in, client = a.client](report::Report &r) { fillOficioReport(r, in, client); };
        return out;
    });
}

} // namespace divuv
