#include "chavelancamento.h"

#include "database.h"
#include "encoders.h"

namespace divuv {

const QString ChaveLancamento::ErroVinculoLongo =
    QStringLiteral("TIPO OU NUMERO DO LANCAMENTO EXCEDE A CHAVE DE 8 CARACTERES: LANCAMENTO NAO GERADO");
const QString ChaveLancamento::ErroChaveLonga =
    QStringLiteral("CODIGO DA EMPRESA OU QUANTIDADE DE LANCAMENTOS DO MES EXCEDE A CHAVE DE 8 CARACTERES: "
                   "LANCAMENTO NAO GERADO");
const QString ChaveLancamento::ErroGravacao =
    QStringLiteral("NAO FOI POSSIVEL GRAVAR A CHAVE DO LANCAMENTO: LANCAMENTO NAO GERADO");

namespace {

constexpr int KeyWidth = 8;
// Attempts of emite() while other runs of the month keep changing its keys:
// each new attempt comes after the other run's transaction has ended.
constexpr int Tentativas = 20;

void desfaz(db::Connection &connection)
{
    try {
        connection.rollback();
    } catch (const db::DbError &) {
        // the connection is gone: nothing was committed
    }
}

} // namespace

ChaveLancamento::ChaveLancamento(db::Connection &connection, qint64 empresa, const QString &mes)
    : m_empresa(empresa), m_mes(mes)
{
    // The month's keys, the first issued winning when a VINCULO repeats.
    db::Query q(connection);
    q.prepare(QStringLiteral("SELECT L.SEQ, L.CHAVE, L.VINCULO FROM TCE_LANC_CONTABIL L "
                             "WHERE L.EMPRESA = ? AND L.MES = ? ORDER BY L.SEQ"));
    q.exec({m_empresa, m_mes});
    while (q.next()) {
        const QString vinculo = q.string(2);
        if (!q.isNull(1) && !m_chaves.contains(vinculo))
            m_chaves.insert(vinculo, q.string(1));
    }
}

QString ChaveLancamento::mesTexto(int mes)
{
    return CampoNumerico(QString::number(mes), 2);
}

QString ChaveLancamento::chave(qint64 empresa, const QString &mes, qint64 seq)
{
    return CampoNumerico(QString::number(empresa), 2) + CampoNumerico(mes, 2) + CampoNumerico(QString::number(seq), 4);
}

QString ChaveLancamento::vinculo(const QString &mes, qint64 ie, qint64 imp)
{
    return mes + CampoNumerico(QString::number(ie), 2) + CampoNumerico(QString::number(imp), 4);
}

ChaveLancamento ChaveLancamento::emite(db::Connection &connection, qint64 empresa, const QString &mes,
                                       const QStringList &vinculos)
{
    const bool propria = !connection.inTransaction();
    for (int tentativa = 1;; ++tentativa) {
        ChaveLancamento chaves(empresa, mes);
        if (propria)
            connection.startTransaction();
        try {
            chaves.grava(connection, vinculos, propria);
            if (propria)
                connection.commit();
            return chaves;
        } catch (const db::DbError &e) {
            if (propria)
                desfaz(connection);
            // Another run changed the month's keys first: its transaction
            // has ended, so the next attempt finds them committed.
            if (!propria || !e.isConcurrentChange() || e.isCancelled() || tentativa == Tentativas)
                throw;
        }
    }
}

void ChaveLancamento::grava(db::Connection &connection, const QStringList &vinculos, bool transacaoPropria)
{
    connection.execute(QStringLiteral("DELETE FROM TCE_LANC_CONTABIL L WHERE L.EMPRESA = ? AND L.MES = ?"),
                       {m_empresa, m_mes});
    db::Query insert(connection);
    insert.prepare(QStringLiteral("INSERT INTO TCE_LANC_CONTABIL (EMPRESA, MES, SEQ, CHAVE, VINCULO) "
                                  "VALUES (?, ?, ?, ?, ?)"));
    qint64 proxima = 1;
    for (const QString &vinculo : vinculos) {
        if (m_chaves.contains(vinculo) || m_erros.contains(vinculo))
            continue;
        if (vinculo.size() != KeyWidth) {
            m_erros.insert(vinculo, ErroVinculoLongo);
            continue;
        }
        const QString nova = chave(m_empresa, m_mes, proxima);
        if (nova.size() != KeyWidth) {
            m_erros.insert(vinculo, ErroChaveLonga);
            continue;
        }
        try {
            // A refused insert is undone on its own; the keys issued before
            // it stay.
            insert.exec({m_empresa, m_mes, proxima, nova, vinculo});
        } catch (const db::DbError &e) {
            // a cancel, or another run's keys: the whole attempt ends
            if (e.isCancelled() || (transacaoPropria && e.isConcurrentChange()))
                throw;
            m_erros.insert(vinculo, ErroGravacao);
            continue;
        }
        ++proxima;
        m_chaves.insert(vinculo, nova);
    }
}

ChaveLancamento::Result ChaveLancamento::resultado(const QString &vinculo) const
{
    const auto found = m_chaves.constFind(vinculo);
    if (found != m_chaves.cend())
        return {found.value(), {}};
    return {{}, m_erros.value(vinculo, ErroGravacao)};
}

} // namespace divuv
