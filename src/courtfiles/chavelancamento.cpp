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
}

ChaveLancamento::ChaveLancamento(db::Connection &connection, qint64 empresa, const QString &mes)
    : m_connection(connection), m_empresa(empresa), m_mes(mes)
{
    if (!m_connection.inTransaction()) {
        m_connection.startTransaction();
        m_transacaoPropria = true;
    }
    // The month's keys, the first issued winning when a VINCULO repeats.
    db::Query q(m_connection);
    q.prepare(QStringLiteral("SELECT L.SEQ, L.CHAVE, L.VINCULO FROM TCE_LANC_CONTABIL L "
                             "WHERE L.EMPRESA = ? AND L.MES = ? ORDER BY L.SEQ"));
    q.exec({m_empresa, m_mes});
    while (q.next()) {
        m_proxima = q.integer(0) + 1;
        const QString vinculo = q.string(2);
        if (!q.isNull(1) && !m_chaves.contains(vinculo))
            m_chaves.insert(vinculo, q.string(1));
    }
}

ChaveLancamento::~ChaveLancamento()
{
    m_insert.reset();
    if (m_transacaoPropria && m_connection.inTransaction()) {
        try {
            m_connection.rollback();
        } catch (const db::DbError &) {
            // the connection is already gone; nothing was committed
        }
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

void ChaveLancamento::apagaMes(db::Connection &connection, qint64 empresa, const QString &mes)
{
    connection.execute(QStringLiteral("DELETE FROM TCE_LANC_CONTABIL L WHERE L.EMPRESA = ? AND L.MES = ?"),
                       {empresa, mes});
}

ChaveLancamento::Result ChaveLancamento::obtem(const QString &vinculo)
{
    const auto found = m_chaves.constFind(vinculo);
    if (found != m_chaves.cend())
        return {found.value(), {}};
    if (vinculo.size() != KeyWidth)
        return {{}, ErroVinculoLongo};
    const QString nova = chave(m_empresa, m_mes, m_proxima);
    if (nova.size() != KeyWidth)
        return {{}, ErroChaveLonga};

    if (!m_insert) {
        m_insert = std::make_unique<db::Query>(m_connection);
        m_insert->prepare(QStringLiteral("INSERT INTO TCE_LANC_CONTABIL (EMPRESA, MES, SEQ, CHAVE, VINCULO) "
                                         "VALUES (?, ?, ?, ?, ?)"));
    }
    try {
        // A refused insert is undone on its own; the keys issued before it stay.
        m_insert->exec({m_empresa, m_mes, m_proxima, nova, vinculo});
    } catch (const db::DbError &e) {
        if (e.isCancelled()) // the run is being cancelled: not a refused key
            throw;
        return {{}, ErroGravacao};
    }
    ++m_proxima;
    ++m_emitidas;
    m_chaves.insert(vinculo, nova);
    return {nova, {}};
}

void ChaveLancamento::commit()
{
    m_insert.reset();
    if (m_transacaoPropria && m_connection.inTransaction())
        m_connection.commit();
    m_transacaoPropria = false;
}

} // namespace divuv
