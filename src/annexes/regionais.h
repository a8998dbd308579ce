#pragma once
// The regional tables of the court and the extra annex of the month:
//   table 1 (suppliers with their address and bidding process), table 2
//   (per supplier, what is committed, liquidated and paid at the end of the
//   month and the list of its commitment numbers), table 3 (the bidding
//   processes the user keeps in "TCEQJLICITPROCESSO.XML") and the extra annex
//   (commitments, liquidations and payments of the month).
// Every commitment counted by tables 1 and 2 has an element beginning with 3.
// Plain rows, no report, no widgets.

#include "memtable.h"
#include "money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace divuv {

namespace db {
class Connection;
}

// The last day of the reference month (1 to 12) of the exercise year.
QDate regionalDate(int month, int year);

// Table 1.
struct TabelaIRow {
    QString nome, ender, complemento, cepci, uf, cep, insmf, licit, numlic;
    QString endereco; // street, " - " complement, " - " city, "/" state, " - " postal code
    QString licitacao; // "não há" for "DISPENSA", else modality + " " + number
};

QString enderecoCompleto(const QString &ender, const QString &complemento, const QString &cepci, const QString &uf,
                         const QString &cep);
QString licitacaoTexto(const QString &licit, const QString &numlic);

QList<TabelaIRow> tabelaI(db::Connection &connection, const QDate &data);

// Table 2.
struct TabelaIIRow {
    qint64 codif = 0;
    bool hasCodif = false; // a commitment without a supplier lists no numbers
    QString nome;
    Money empenhado, liquidado, pago;
    QString lista; // the supplier's commitment numbers, ", " between them, at most 256 characters
};

QList<TabelaIIRow> tabelaII(db::Connection &connection, const QDate &data);

// Table 3: the bidding processes, kept by the user.
QString licitProcessoFileName(); // "TCEQJLICITPROCESSO.XML"
// The table as the program holds it: the amounts INICIAL and ADITIVOS are
// Money. The file keeps them in floating-point columns, as it always has;
// they are read from there through Money::fromDouble and written from their
// exact decimals.
QList<FieldDef> licitProcessoFields();
// Loads the file of folder into table; when it does not exist, makes the
// empty table and writes it at once. False with *error when the file cannot
// be read or written.
bool openLicitProcesso(const QString &folder, MemTable &table, QString *error = nullptr);
bool saveLicitProcesso(const QString &folder, const MemTable &table, QString *error = nullptr);
// The rows in the order of PROCESSO.
MemTable licitProcessoOrdered(const MemTable &table);

// The extra annex.
enum class AnexoExtraKind { Orcamentarios = 0, ExtraOrcamentarios = 1, RestosAPagar = 2 };

struct AnexoExtraRow {
    qint64 pkemp = 0, nempg = 0, numsub = 0;
    QDate datae;
    Money v, l, p; // committed, liquidated, paid
    QString tpem, insmf, nome, poder, orgao, unidade, funcao, subfuncao, programa, projativ, elemento, desdobro,
        vingrupo, vincodigo, produ;
};

struct AnexoExtraResult {
    QList<AnexoExtraRow> rows;
    Money v, l, p;
};

// The period of the month: from the 1st (the 2nd in January) to its last day.
void anexoExtraPeriod(int month, int year, QDate *inicio, QDate *fim);
AnexoExtraResult anexoExtra(db::Connection &connection, const QDate &inicio, const QDate &fim, AnexoExtraKind kind);

} // namespace divuv
