#pragma once
// The entry keys of the accounting-entry files (29 and 30), kept in the module
// table TCE_LANC_CONTABIL: one row per key, addressed by (EMPRESA, MES, SEQ),
// with the key CHAVE = entity(2) + month(2) + running number(4) and VINCULO =
// month(2) + entry type(2) + entry number(4), what the key stands for.
//
// A header (file 29) and its items (file 30) are written by two queries and
// must carry the same key: file 29 issues the keys in the order it meets the
// entries, file 30 finds them again by VINCULO. Before file 29 the month's
// keys of the entity are deleted, so every run of a month issues them again
// from 1 and two runs over the same entries give the same keys.
//
// Keys are looked up under the entity and month they were issued for: entry
// numbers that repeat across entities never pick another entity's key.
//
// The registry reads the month's keys once, keeps them in memory and issues
// new ones on one prepared insert inside one transaction, committed by
// commit(). When the connection already has a transaction open, the keys go
// into it and the owner of that transaction commits.

#include <QHash>
#include <QString>

#include <memory>

namespace divuv {

namespace db {
class Connection;
class Query;
} // namespace db

class ChaveLancamento {
public:
    // The registry of entity `empresa` for month text `mes` ("01" to "12"),
    // with that month's keys read from the table.
    ChaveLancamento(db::Connection &connection, qint64 empresa, const QString &mes);
    // Rolls back the transaction it began when commit() was not reached.
    ~ChaveLancamento();
    ChaveLancamento(const ChaveLancamento &) = delete;
    ChaveLancamento &operator=(const ChaveLancamento &) = delete;

    // The month as the keys write it: "03".
    static QString mesTexto(int mes);
    // The key text: CampoNumerico(entity, 2) + CampoNumerico(month, 2) +
    // CampoNumerico(seq, 4); longer than 8 when a part exceeds its width.
    static QString chave(qint64 empresa, const QString &mes, qint64 seq);
    // What a key stands for: month + CampoNumerico(ie, 2) + CampoNumerico(imp, 4).
    static QString vinculo(const QString &mes, qint64 ie, qint64 imp);
    // Deletes the keys of (empresa, mes); the keys of other entities and
    // months stay.
    static void apagaMes(db::Connection &connection, qint64 empresa, const QString &mes);

    struct Result {
        QString chave; // empty when no key could be given
        QString erro;  // why, when chave is empty
        bool ok() const { return !chave.isEmpty(); }
    };

    // The key of `vinculo`: the one already issued for it, or a new one with
    // the next running number. No key (with the reason) when the texts would
    // exceed eight characters or the insert is refused; a refused insert
    // leaves no row and does not use up its running number.
    Result obtem(const QString &vinculo);
    // The key already issued for `vinculo`; empty when none.
    QString procura(const QString &vinculo) const { return m_chaves.value(vinculo); }

    // Commits the keys issued (when this registry began the transaction).
    void commit();

    // Keys issued by this registry so far.
    int emitidas() const { return m_emitidas; }

    static const QString ErroVinculoLongo;
    static const QString ErroChaveLonga;
    static const QString ErroGravacao;

private:
    db::Connection &m_connection;
    qint64 m_empresa;
    QString m_mes;
    QHash<QString, QString> m_chaves; // VINCULO -> CHAVE
    qint64 m_proxima = 1;
    bool m_transacaoPropria = false;
    int m_emitidas = 0;
    std::unique_ptr<db::Query> m_insert;
};

} // namespace divuv
