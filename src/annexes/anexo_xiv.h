#pragma once
// - TC-14, the personnel expenditure (economic category 3.1) committed and
//   paid per body, in the month and up to the month.
// - TC-16, the additional credits opened up to the month: the positive
//   alterations with the budget law, in order of month (then the law's
//   date), grouped per month and, within it, a new group each time the kind
//   of funding changes from one alteration to the next; each group is one
//   printed line with the law, the decree and date of its last alteration,
//   the kind of funding and the sums, split into supplementary credits (the
//   line had an initial appropriation) and special ones.
//
// The layouts are in anexo_xiv_report.h.

#include "money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace divuv {

namespace db {
class Connection;
}

struct AnexoXIVRow {
    QString orgao, nome; // PODER || ORGAO, the body's name
    // Empty when the body has no commitment (payment) in the month, or up to it.
    std::optional<Money> empNoMes, empAteMes, pagNoMes, pagAteMes;
};

struct AnexoXIVResult {
    QList<AnexoXIVRow> rows; // by body
    Money empNoMes, empAteMes, pagNoMes, pagAteMes;
};

class AnexoXIV {
public:
    AnexoXIV(db::Connection &connection, int mes);
    AnexoXIVResult compute();

private:
    db::Connection &m_conn;
    int m_mes;
};

// The text of a kind of funding 1 to 5 ("Anulação", "Excesso", ...); empty
// for any other.
QString anexoXVIFonte(int ie);

struct AnexoXVILine {
    int mes = 0;
    int ie = 0;
    QString lei;
    QDate dtlei, dtlan; // dtlan: of the group's last alteration
    int decreto = 0;
    bool hasDecreto = false;
    Money valor, suplementar, especial;
};

struct AnexoXVIResult {
    QList<AnexoXVILine> lines;
    Money valor, suplementar, especial;
};

class AnexoXVI {
public:
    AnexoXVI(db::Connection &connection, int mes);
    AnexoXVIResult compute();

private:
    db::Connection &m_conn;
    int m_mes;
};

} // namespace divuv
