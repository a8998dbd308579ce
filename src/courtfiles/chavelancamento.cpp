#include "chavelancamento.h"

#include "database.h"
#include "encoders.h"

#include <QSet>

#include <charconv>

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
// Keys inserted by one statement.
constexpr int InsertBlock = 64;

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

namespace {

// CampoNumerico(QString::number(value), width) of a number that is not
// negative: its digits after leading zeros up to width.
void appendZeroPadded(QString &text, qint64 value, int width)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (qsizetype pad = width - (end - digits); pad > 0; --pad)
        text += u'0';
    text += QLatin1StringView(digits, end - digits);
}

} // namespace

QString ChaveLancamento::chave(qint64 empresa, const QString &mes, qint64 seq)
{
    if (empresa < 0 || seq < 0)
        return CampoNumerico(QString::number(empresa), 2) + CampoNumerico(mes, 2) +
            CampoNumerico(QString::number(seq), 4);
    QString text;
    text.reserve(8);
    appendZeroPadded(text, empresa, 2);
    text += CampoNumerico(mes, 2);
    appendZeroPadded(text, seq, 4);
    return text;
}

QString ChaveLancamento::vinculo(const QString &mes, qint64 ie, qint64 imp)
{
    if (ie < 0 || imp < 0)
        return mes + CampoNumerico(QString::number(ie), 2) + CampoNumerico(QString::number(imp), 4);
    QString text;
    text.reserve(mes.size() + 8);
    text += mes;
    appendZeroPadded(text, ie, 2);
    appendZeroPadded(text, imp, 4);
    return text;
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

    // The keys go in blocks of up to InsertBlock rows, one statement each (a
    // statement per key costs more than its insert). A statement either
    // inserts its whole block or nothing: a block the database refuses is
    // inserted again key by key, so that only the refused keys are missing
    // and the numbers after them move up, as if every key had gone alone.
    db::Query single(connection);
    db::Query block(connection);
    int blockPrepared = 0;
    const auto raiseIfEnding = [transacaoPropria](const db::DbError &e) {
        // a cancel, or another run's keys: the whole attempt ends
        if (e.isCancelled() || (transacaoPropria && e.isConcurrentChange()))
            throw;
    };
    qint64 proxima = 1;
    QStringList pendentes;
    QSet<QString> pendentesSet;
    const auto gravaUmAUm = [&](const QStringList &lista) {
        if (single.sql().isEmpty())
            single.prepare(QStringLiteral("INSERT INTO TCE_LANC_CONTABIL (EMPRESA, MES, SEQ, CHAVE, VINCULO) "
                                          "VALUES (?, ?, ?, ?, ?)"));
        for (const QString &vinculo : lista) {
            const QString nova = chave(m_empresa, m_mes, proxima);
            if (nova.size() != KeyWidth) {
                m_erros.insert(vinculo, ErroChaveLonga);
                continue;
            }
            try {
                // A refused insert is undone on its own; the keys issued
                // before it stay.
                single.exec({m_empresa, m_mes, proxima, nova, vinculo});
            } catch (const db::DbError &e) {
                raiseIfEnding(e);
                m_erros.insert(vinculo, ErroGravacao);
                continue;
            }
            ++proxima;
            m_chaves.insert(vinculo, nova);
        }
    };
    const auto gravaPendentes = [&]() {
        if (pendentes.isEmpty())
            return;
        const int n = int(pendentes.size());
        QVariantList values{m_empresa, m_mes};
        values.reserve(2 + 3 * n);
        for (int i = 0; i < n; ++i)
            values << proxima + i << chave(m_empresa, m_mes, proxima + i) << pendentes.at(i);
        bool inserted = true;
        try {
            if (n != blockPrepared) {
                blockPrepared = 0;
                QString sql = QStringLiteral("EXECUTE BLOCK (E INTEGER = ?, M VARCHAR(2) = ?");
                QString body;
                for (int i = 0; i < n; ++i) {
                    sql += QStringLiteral(", S%1 INTEGER = ?, C%1 VARCHAR(8) = ?, V%1 VARCHAR(8) = ?").arg(i);
                    body += QStringLiteral("INSERT INTO TCE_LANC_CONTABIL (EMPRESA, MES, SEQ, CHAVE, VINCULO) "
                                           "VALUES (:E, :M, :S%1, :C%1, :V%1); ")
                                .arg(i);
                }
                block.prepare(sql + QStringLiteral(") AS BEGIN ") + body + QStringLiteral("END"));
                blockPrepared = n;
            }
            block.exec(values);
        } catch (const db::DbError &e) {
            raiseIfEnding(e);
            inserted = false;
        }
        if (inserted) {
            for (int i = 0; i < n; ++i)
                m_chaves.insert(pendentes.at(i), values.at(2 + 3 * i + 1).toString());
            proxima += n;
        } else {
            gravaUmAUm(pendentes);
        }
        pendentes.clear();
        pendentesSet.clear();
    };

    for (const QString &vinculo : vinculos) {
        if (m_chaves.contains(vinculo) || m_erros.contains(vinculo) || pendentesSet.contains(vinculo))
            continue;
        if (vinculo.size() != KeyWidth) {
            m_erros.insert(vinculo, ErroVinculoLongo);
            continue;
        }
        // The key this one gets when the keys waiting before it all go in; a
        // key too long there is decided on the exact number.
        if (chave(m_empresa, m_mes, proxima + pendentes.size()).size() != KeyWidth) {
            gravaPendentes();
            if (chave(m_empresa, m_mes, proxima).size() != KeyWidth) {
                m_erros.insert(vinculo, ErroChaveLonga);
                continue;
            }
        }
        pendentes << vinculo;
        pendentesSet.insert(vinculo);
        if (pendentes.size() == InsertBlock)
            gravaPendentes();
    }
    gravaPendentes();
}

ChaveLancamento::Result ChaveLancamento::resultado(const QString &vinculo) const
{
    const auto found = m_chaves.constFind(vinculo);
    if (found != m_chaves.cend())
        return {found.value(), {}};
    return {{}, m_erros.value(vinculo, ErroGravacao)};
}

} // namespace divuv
