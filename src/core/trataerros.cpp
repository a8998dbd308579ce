#include "trataerros.h"

#include "appexit.h"
#include "database.h"
#include "dialogs.h"
#include "text.h"

#include <QCoreApplication>

namespace divuv {
namespace {

int showBox(const QString &text, const QString &caption, MsgIcon icon)
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return MessageBox(text, caption, icon);
}

void errorBox(const QString &text)
{
    showBox(text, QStringLiteral("Erro"), MsgIcon::Error);
}

// A line feed, then Msg from where the word starts up to and including the
// next double quote (the constraint's quoted name), or to the end.
QString excerpt(const QString &msg, qsizetype at)
{
    const qsizetype quote = msg.indexOf(QLatin1Char('"'), at);
    return QStringLiteral("\n") + (quote < 0 ? msg.mid(at) : msg.mid(at, quote - at + 1));
}

// The database may have been locked by the product for maintenance: its client
// record says so, and by whom. False when the check itself failed.
bool lockCheck(const QString &msg)
{
    QString bloqBanco, bloqNome, bloqMsg;
    try {
        const QString ano = druxIni().ReadString(drux::Section, drux::Ano);
        db::Connection conn;
        conn.open(druxConnectParams(RetornaDiretorio(QStringLiteral("B")) + QStringLiteral("DRUX") + ano
                                    + QStringLiteral(".FDB")));
        db::Query q(conn, QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
        q.exec();
        if (q.next()) {
            bloqBanco = q.string(0);
            bloqNome = q.string(1);
            bloqMsg = q.string(2);
        }
        q.close();
        conn.close();
    } catch (...) {
        return false;
    }
    if (bloqBanco == QLatin1String("S"))
        errorBox(QStringLiteral("Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\r"
                                "A Operação será cancelada.\r\rUsuário responsável pelo bloqueio: ")
                 + bloqNome + QStringLiteral("\rMensagem do usuário: ") + bloqMsg + QStringLiteral("\r\rErro:") + msg);
    else
        errorBox(msg);
    return true;
}

} // namespace

bool TrataErroBanco(const QString &Msg)
{
    const QString up = upperAscii(Msg);
    bool handled = false;
    bool endProgram = false;
    qsizetype at = -1;

    if (up.contains(QLatin1String("DEADLOCK"))) {
        showBox(QStringLiteral("Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir o "
                               "problema entre em contato com seu representante ou suporte técnico, informando o "
                               "problema abaixo.\r\rDescrição do problema: \r")
                    + Msg,
                QStringLiteral("Atenção"), MsgIcon::Warning);
        endProgram = true;
        handled = true;
    }
    if ((at = up.indexOf(QLatin1String("VALOR_MENOR_ANULADO"))) >= 0) {
        errorBox(QStringLiteral("Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo "
                                "devido já existir uma anulação! \rA Operação será cancelada.\r\r Checagem:")
                 + excerpt(Msg, at));
        handled = true;
    }
    if ((at = up.indexOf(QLatin1String("FK_"))) >= 0) {
        errorBox(QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando "
                                "alterar ou excluir...\rA Operação será cancelada.\r\r Erro de chave estrangeira:")
                 + excerpt(Msg, at));
        handled = true;
    }
    if (up.contains(QLatin1String("UNIQUE INDEX")) || up.contains(QLatin1String("PK_"))) {
        errorBox(QStringLiteral("Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\r"
                                "A Operação será cancelada.\r")
                 + up);
        handled = true;
    }
    if (up.contains(QLatin1String("MUST HAVE A VALUE"))) {
        errorBox(QStringLiteral("Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor"));
        handled = true;
    }
    if (up.contains(QLatin1String("COLUMN UNKNOWN"))) {
        errorBox(QStringLiteral("Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\r"
                                "Efetuar Atualização do TABDEF...\r\rPode ser Necessário Atualizar o Banco do "
                                "Exercicio Anterior\r\rErro Campo Não Encontrado:")
                 + up);
        handled = true;
    }
    if (up.contains(QStringLiteral("OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!"))
        || up.contains(QStringLiteral("FALHA CATASTRóFICA"))) {
        if (lockCheck(Msg))
            handled = true;
        else
            handled = false;
    }
    if (!handled)
        errorBox(QStringLiteral("Ocorreram Problemas...\r") + Msg);

    if (endProgram)
        requestApplicationExit();
    return true;
}

} // namespace divuv
