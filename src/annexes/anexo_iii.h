#pragma once
// Annex TC-03, the revenue collection goals of a bimester: per revenue
// forecast line, the forecast, the goal of the bimester and of the year,
// what was collected in the bimester and in the year, and the differences;
// then a summary per bimester from the first to the chosen one, with the
// accumulated difference.
//
// Bimesters: 1 from 2 January to the end of February (1 January holds the
// opening entries), 2 March-April, 3 May-June, 4 July-August, 5
// September-October, 6 November-December.
//
// The layout is in anexo_iii_report.h.

#include "money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace divuv {

namespace db {
class Connection;
}

struct AnexoIIIRow {
    QString codre, nomre;
    Money previsto; // TOTAL
    Money metaAno; // the twelve monthly goals
    std::array<Money, 6> bim; // the goal of each bimester
    Money arrecBim, arrecAno; // collected in the bimester and up to its end, at the line's level
    bool collectionsFound = false; // the collections have a row at the line's code (else both are empty, counted 0)
    Money metaBim; // the goal of the chosen bimester
    Money difBim() const { return arrecBim - metaBim; }
    Money difAno() const { return arrecAno - metaAno; }
    // A first-level category ("1000.00.00.00"): printed without amounts.
    bool categoria() const;
};

struct AnexoIIIResumo {
    QString bimestre; // "1º Bimestre"
    Money meta, arrecadado;
    Money diferenca() const { return arrecadado - meta; }
    Money acumulada; // the differences up to this bimester
};

struct AnexoIIIResult {
    int bimestre = 0;
    QList<AnexoIIIRow> rows;
    // The sums of the seven amounts over every row.
    Money previsto, metaBim, metaAno, arrecBim, arrecAno, difBim, difAno;
    QList<AnexoIIIResumo> resumo;
    Money resumoMeta, resumoArrecadado, resumoDiferenca;
};

class AnexoIII {
public:
    // bimestre 1 to 6; year the exercise (MEXER).
    AnexoIII(db::Connection &connection, int bimestre, int year);
    AnexoIIIResult compute();

    // The first and last day of a bimester of year.
    static QDate bimesterStart(int bimestre, int year);
    static QDate bimesterEnd(int bimestre, int year);

private:
    db::Connection &m_conn;
    int m_bimestre;
    int m_year;
};

} // namespace divuv
