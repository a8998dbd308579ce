#pragma once
// Annexes TC-12 and TC-13, the payments of a period (twins over the payments
// by payment order, VIEWVAPAG_ORDPG):
// - TC-12: one row per commitment paid, with the commitment's date,
//   category, project/activity, liquidation date, supplier and the account
//   of the payment order's first cheque; ordered by day, then commitment;
// - TC-13: one row per payment of an order, with the account and number of
//   the order's first cheque and the order's object; ordered by date, order,
//   then the object.
// A payment order without cheque has an empty account (and cheque).
//
// The layouts are in anexo_xii_report.h.

#include "money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace divuv {

namespace db {
class Connection;
}

struct AnexoXIIRow {
    int pkemp = 0, ficha = 0; // the commitment and its budget line (not printed)
    int dia = 0;
    QString nempg, proc, catec, projativ, conta, credor;
    QDate datae, venci, dtpag;
    Money vapag;
};

struct AnexoXIIResult {
    QList<AnexoXIIRow> rows;
    Money total;
};

class AnexoXII {
public:
    AnexoXII(db::Connection &connection, const QDate &inicio, const QDate &fim);
    AnexoXIIResult compute();

private:
    db::Connection &m_conn;
    QDate m_inicio, m_fim;
};

struct AnexoXIIIRow {
    QDate dtpag;
    int ordpg = 0;
    QString conta, cheqn, produ, credor;
    Money vapag;
};

struct AnexoXIIIResult {
    QList<AnexoXIIIRow> rows;
    Money total;
};

class AnexoXIII {
public:
    AnexoXIII(db::Connection &connection, const QDate &inicio, const QDate &fim);
    AnexoXIIIResult compute();

private:
    db::Connection &m_conn;
    QDate m_inicio, m_fim;
};

} // namespace divuv
