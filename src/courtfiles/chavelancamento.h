#pragma once
// The entry keys of the accounting-entry files (29 and 30), kept in the module
// table TCE_LANC_CONTABIL: one row per key, addressed by (EMPRESA, MES, SEQ),
// with the key CHAVE = entity(2) + month(2) + running number(4) and VINCULO =
// month(2) + entry type(2) + entry number(4), what the key stands for.
//
// A header (file 29) and its items (file 30) are written by two queries and
// must carry the same key. File 29 lists the month's entries in a fixed order
// and has their keys issued in one go (emite()): in one short transaction of
// the registry's own, the month's earlier keys of the entity are deleted and
// the new ones, from 1, inserted and committed. Every run of a month thus
// issues the same keys for the same entries, and the table holds the keys of
// one run, never a mix. File 30 takes the keys file 29 was given in the same
// run, not the table's: another run of the month may have replaced them since.
//
// Two runs of one entity and month at the same time: the second one's
// statements wait for the first one's transaction and then meet its rows; the
// second transaction is then undone and started again over the first one's
// committed keys, so both runs get the same keys for the same entries.
//
// Keys are looked up under the entity and month they were issued for: entry
// numbers that repeat across entities never pick another entity's key.

#include <QHash>
#include <QString>
#include <QStringList>

namespace divuv {

namespace db {
class Connection;
} // namespace db

class ChaveLancamento {
public:
    // The keys of entity `empresa` for month text `mes` ("01" to "12") as the
    // table holds them now.
    ChaveLancamento(db::Connection &connection, qint64 empresa, const QString &mes);

    // The month as the keys write it: "03".
    static QString mesTexto(int mes);
    // The key text: CampoNumerico(entity, 2) + CampoNumerico(month, 2) +
    // CampoNumerico(seq, 4); longer than 8 when a part exceeds its width.
    static QString chave(qint64 empresa, const QString &mes, qint64 seq);
    // What a key stands for: month + CampoNumerico(ie, 2) + CampoNumerico(imp, 4).
    static QString vinculo(const QString &mes, qint64 ie, qint64 imp);

    struct Result {
        QString chave; // empty when no key could be given
        QString erro; // why, when chave is empty
        bool ok() const { return !chave.isEmpty(); }
    };

    // The month's keys issued again for `vinculos`, in their order, from
    // running number 1 (a VINCULO that repeats keeps its first key; one that
    // gets no key does not use up a number): the month's earlier keys of the
    // entity are deleted and the new ones inserted in one transaction of the
    // registry's own, committed before it returns, or, when the connection
    // has a transaction open, in that one (its owner commits).
    //
    // A VINCULO or key that would exceed eight characters, or an insert the
    // database refuses, gets no key, with the reason. A change of another
    // transaction on the same rows (another run of the month) undoes the
    // registry's transaction, which starts again once the other one has
    // ended. Throws db::DbError when the earlier keys cannot be deleted, when
    // the run is cancelled, or when the other runs keep changing the month.
    static ChaveLancamento emite(db::Connection &connection, qint64 empresa, const QString &mes,
                                 const QStringList &vinculos);

    // The key of `vinculo`, or why there is none.
    Result resultado(const QString &vinculo) const;
    // The key of `vinculo`; empty when none.
    QString procura(const QString &vinculo) const { return m_chaves.value(vinculo); }
    // Every key, VINCULO -> CHAVE.
    const QHash<QString, QString> &chaves() const { return m_chaves; }

    // Keys issued by emite().
    int emitidas() const { return int(m_chaves.size()); }

    static const QString ErroVinculoLongo;
    static const QString ErroChaveLonga;
    static const QString ErroGravacao;

private:
    ChaveLancamento(qint64 empresa, const QString &mes) : m_empresa(empresa), m_mes(mes) {}
    // One attempt of emite() inside the transaction the connection has open.
    void grava(db::Connection &connection, const QStringList &vinculos, bool transacaoPropria);

    qint64 m_empresa;
    QString m_mes;
    QHash<QString, QString> m_chaves; // VINCULO -> CHAVE
    QHash<QString, QString> m_erros; // VINCULO -> why it has no key
};

} // namespace divuv
