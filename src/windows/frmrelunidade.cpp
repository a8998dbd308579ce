#include "frmrelunidade.h"

#include "dm.h"
#include "reportpreview.h"
#include "reportshow.h"
#include "unitcheckreport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace divuv {

TfrmRelUnidade::TfrmRelUnidade(QWidget *parent) : TfrmRelUnidade(*dm, parent) {}

TfrmRelUnidade::TfrmRelUnidade(Tdm &data, QWidget *parent) : QDialog(parent), m_data(data)
{
    setObjectName(QStringLiteral("frmRelUnidade"));
    setWindowTitle(QStringLiteral("Relatório para Localizar Unidades Orçamentárias com Entidades Diferentes"));
    auto *l = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Informe Unidade Orçamentária apontada pelo SAGRES"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    l->addWidget(title);
    l->addWidget(new QLabel(
        QStringLiteral("Digite o Número da Unidade Orçamentária exibido no relatório de inconsistência do SAGRES:"),
        this));
    edUO = new QLineEdit(this);
    edUO->setObjectName(QStringLiteral("edUO"));
    l->addWidget(edUO);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnprint = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnprint->setObjectName(QStringLiteral("btnprint"));
    BitBtn2 = new QPushButton(QStringLiteral("&Sair"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(btnprint);
    buttons->addWidget(BitBtn2);
    l->addLayout(buttons);
    previewer = [this](report::Report &r) { report::preview(r, this); };
    connect(btnprint, &QPushButton::clicked, this, [this] { Imprimir(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmRelUnidade::Imprimir()
{
    report::UnitCheck check;
    if (!report::readUnitCheck(m_data.Conexao.db(), edUO->text(), check)) {
        edUO->setFocus();
        return false;
    }
    report::Report r;
    report::buildUnitCheckReport(r, check);
    // The check loads no report template.
    showReport(r, productReportSetup(m_data), {}, previewer, this);
    return true;
}

} // namespace divuv
