#include "startup.h"

#include "backgroundwork.h"
#include "buildversion.h"
#include "dataconnection.h"
#include "dialogs.h"
#include "waitwindows.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QTimer>

namespace divuv {

bool launchTokenAccepted(const QStringList &args)
{
    return !args.isEmpty() && args.first() == QLatin1String(kLaunchToken);
}

void showLaunchRefused()
{
    MessageBox(QStringLiteral("Este programa só pode ser executado pelo Módulo Principal !"), QStringLiteral("Atenção"),
               MsgIcon::Error);
}

QString VersaoExecutavel()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(DIVUV_VERSION_MAJOR)
        .arg(DIVUV_VERSION_MINOR)
        .arg(DIVUV_VERSION_PATCH)
        .arg(DIVUV_VERSION_TWEAK);
}

QString mainWindowCaption(const QString &programFolder)
{
    const QFileInfo exe(QDir(programFolder).filePath(QStringLiteral("tceqj2012.exe")));
    if (!exe.exists())
        return QStringLiteral("Tribunal de Contas do Estado de Morvenda");
    const QString stamp = exe.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return QStringLiteral("DRUX 8.0 - MODULO DIV-UV - Atualizado dia ") + stamp + QStringLiteral("   ") +
        QStringLiteral("Versão : ") + VersaoExecutavel();
}

void openConnectionWaiting(DataConnection &conn, QWidget *parent)
{
    if (conn.isOpen())
        return;
    // shown only when the attempt lasts, so a quick one does not flash it
    TfrmAguardeVista wait(parent);
    wait.setWindowFlag(Qt::WindowStaysOnTopHint, false); // under the box of a failed attempt
    QTimer showLater;
    showLater.setSingleShot(true);
    QObject::connect(&showLater, &QTimer::timeout, &wait, [&wait] { wait.show(); });
    showLater.start(300);
    // The windows paint but take no command until the data module is
    // connected: parent's own widgets are disabled, not parent itself, whose
    // children the boxes of a failed attempt are.
    QList<QPointer<QWidget>> disabled;
    if (parent) {
        for (QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!w->isWindow() && w->isEnabled()) {
                w->setEnabled(false);
                disabled << w;
            }
        }
    }
    auto enableAgain = [&disabled] {
        for (const QPointer<QWidget> &w : std::as_const(disabled))
            if (w)
                w->setEnabled(true);
    };
    try {
        runInBackground([&conn] { conn.open(); });
    } catch (...) {
        enableAgain();
        throw;
    }
    enableAgain();
}

ClientRecord readClientRecord(db::Connection &c)
{
    ClientRecord r;
    db::Query q(c,
                QStringLiteral("SELECT TABEMPRESA.TIPO, CADCLI.CLNT1, CADCLI.MEXER FROM CADCLI INNER JOIN TABEMPRESA "
                               "ON TABEMPRESA.EMPRESA = CADCLI.EMPRESA"));
    q.exec();
    if (q.next()) {
        r.entidadeTipo2 = q.string(0).trimmed() == QLatin1String("2");
        r.nome = q.string(1);
        r.exercicio = q.string(2);
        q.close();
    }
    return r;
}

namespace {

void moveOldCourtCodes(db::Connection &c, const QString &table)
{
    const QVariant tot = c.scalar(QStringLiteral("SELECT COUNT(*) AS TOT FROM ") + table +
                                  QStringLiteral(" WHERE COALESCE(COD_TCE, '') <> ''"));
    if (tot.toLongLong() != 0)
        return;
    c.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET COD_TCE = BALCO_TCE"));
    c.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET BALCO_TCE = NULL"));
}

} // namespace

void applyStartupFixes(db::Connection &c)
{
    c.execute(QStringLiteral("UPDATE TCEVK_ORDENADOR SET UNIDADE = NULL WHERE UNIDADE = ''"));
    moveOldCourtCodes(c, QStringLiteral("DESDIS"));
    moveOldCourtCodes(c, QStringLiteral("RECDIS"));
}

bool resetManagersWithoutUnit(db::Connection &c)
{
    if (c.scalar(QStringLiteral("SELECT COUNT(*) TOT FROM TCEVK_GESTOR")).toLongLong() == 0)
        return false;
    if (c.scalar(QStringLiteral("SELECT COUNT(*) TOT FROM TCEVK_GESTOR WHERE UNIDADE IS NULL OR UNIDADE = ''"))
            .toLongLong() == 0)
        return false;
    ShowMessage(QStringLiteral(
        "Foi Necessário mudar a Estrutura do Arquivo de Gestores,\ragora os Gestores são cadastros como os Ordenadores "
        "de despesa\rpor Período e por Unidade Orçamentária, Portanto será necessário refazer esse Cadastro!\rClique no "
        "Botão \"Excluir Todos\""));
    c.execute(QStringLiteral("DELETE FROM TCEVK_GESTOR"));
    return true;
}

} // namespace divuv
