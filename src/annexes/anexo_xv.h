#pragma once
// Annex TC-15, the balance of every cash and bank account at the end of the
// reference month, grouped by bank, and the "TERMO DE CONFERÊNCIA DE SALDO"
// that states the total balance in figures and in words. The total of the
// term is the balance of every movement of the cash book up to that day, and
// the table lists every account of it: those without a bank (the cash) under
// a heading of their own with a blank bank, so both end on one figure.
//
// The month's last day counts whole: the cash book keeps the time of each
// movement.
//
// The layout is in anexo_xv_report.h.

#include "money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace divuv {

namespace db {
class Connection;
}

struct AnexoXVRow {
    QString banco, sigla, conta, recur;
    Money total;
};

struct AnexoXVResult {
    QDate fim; // the month's last day
    QList<AnexoXVRow> rows; // by bank (those without one first), then account
    Money total; // the term's total: the whole cash book up to fim
};

class AnexoXV {
public:
    // mes 1 to 12; year the exercise (MEXER).
    AnexoXV(db::Connection &connection, int mes, int year);
    AnexoXVResult compute();

    // The term's paragraph: "         Em 31 de março de 2012, procedeu-se ...".
    static QString termo(const QDate &fim, Money total);

private:
    db::Connection &m_conn;
    int m_mes;
    int m_year;
};

} // namespace divuv
