#include "picturehelp.h"

#include "dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace divuv {

QPixmap cashAccountPicture()
{
    const QSize size(560, 250);
    QPixmap pm(size);
    pm.fill(QColor(236, 236, 236));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(13);
    p.setFont(f);

    // Window title bar.
    p.fillRect(QRect(0, 0, size.width(), 28), QColor(40, 80, 140));
    p.setPen(Qt::white);
    p.drawText(QRect(10, 0, size.width() - 20, 28), Qt::AlignVCenter, QStringLiteral("SAGRES - Contas Bancárias"));

    auto field = [&p](int y, const QString &label, const QString &value, bool highlight) {
        p.setPen(Qt::black);
        p.drawText(QRect(20, y, 150, 26), Qt::AlignVCenter, label);
        const QRect box(170, y, 360, 26);
        p.setPen(QPen(highlight ? QColor(200, 30, 30) : QColor(120, 120, 120), highlight ? 2.5 : 1));
        p.setBrush(Qt::white);
        p.drawRect(box);
        p.setPen(Qt::black);
        p.drawText(box.adjusted(6, 0, -6, 0), Qt::AlignVCenter, value);
    };
    field(50, QStringLiteral("Banco:"), QStringLiteral("000"), false);
    field(85, QStringLiteral("Agência:"), QStringLiteral("0000"), false);
    field(120, QStringLiteral("Conta:"), QStringLiteral("1 - Caixa"), true);
    field(155, QStringLiteral("Conta Contábil:"), QStringLiteral("31110199 - CAIXA SAGRES"), true);

    // Buttons.
    p.setPen(QColor(120, 120, 120));
    p.setBrush(QColor(225, 225, 225));
    p.drawRoundedRect(QRect(350, 205, 85, 28), 4, 4);
    p.drawRoundedRect(QRect(445, 205, 85, 28), 4, 4);
    p.setPen(Qt::black);
    p.drawText(QRect(350, 205, 85, 28), Qt::AlignCenter, QStringLiteral("Gravar"));
    p.drawText(QRect(445, 205, 85, 28), Qt::AlignCenter, QStringLiteral("Cancelar"));
    return pm;
}

TFrmHelp::TFrmHelp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmHelp"));
    setWindowTitle(QStringLiteral("HELP"));

    lblTitulo = new QLabel(QStringLiteral("Configurando Conta Caixa no SAGRES"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = lblTitulo->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    lblTitulo->setFont(f);

    lblTexto = new QLabel(
        QStringLiteral("Após importar os arquivo referênte ao mês de Janeiro, será necessário fazer uma vinculação "
                       "manual dentro do SAGRES\npara isso acesse o Cadastro de Contas Bancária do SAGRES localize a "
                       "Conta \"1 - Caixa\" que já vem pré cadastrada no SAGRES\ne vincule relacionando com a nossa "
                       "conta contábil \"31110199 - CAIXA SAGRES\", com mostra a imagem abaixo."),
        this);
    lblTexto->setObjectName(QStringLiteral("lblTexto"));
    lblTexto->setWordWrap(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(cashAccountPicture());
    Image1->setAlignment(Qt::AlignCenter);

    btnVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    connect(btnVoltar, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnVoltar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitulo);
    layout->addWidget(lblTexto);
    layout->addWidget(Image1, 1);
    layout->addLayout(buttons);
}

} // namespace divuv
