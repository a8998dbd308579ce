#pragma once
// The net current revenue statement of LC 101 ("RECEITA CORRENTE LÍQUIDA",
// Modelo 3): per line of the year's line model, the amounts of the fourteen
// months that end with the last month of the reference bimester, the current
// exercise's months read from its database and the previous exercise's from
// the previous year's database, each plus the manual adjustment of its line
// and month in that year's line model ("LC101_Anexo3_<year>.xml" in the data
// folder). Then the FUNDEF line, the subtotals and the net current revenue
// (00300 = 00060 - 00140).
//
// Column c (0 to 13) holds the month that lies c months before month 2b of
// the exercise: columns 0 to 2b-1 are months 2b down to 1 of the exercise,
// columns 2b to 13 months 12 down to 2b-1 of the previous year. Columns 0 to
// 11 are the twelve months that end with the bimester ("Total"), 2 to 13 the
// twelve that end with the previous bimester ("Apuracao").
//
// The layout is in lc101_report.h.

#include "annexprogress.h"
#include "memtable.h"
#include "money.h"

#include <QList>
#include <QString>

#include <array>

namespace divuv {

namespace db {
class Connection;
}

// The bimester (1 to 6) of a month (1 to 12); 0 for any other month.
int lc101Bimester(int month);

// The line model of a year: "LC101_Anexo3_<year>.xml".
QString rclModelFileName(int year);
// The columns of a line model, in file order.
QList<FieldDef> rclModelFields();
// Creates the year's model in folder (a local path) when it is missing, then
// writes its fifteen standard lines: a line is found by its RECEITA and its
// captions and markers rewritten, or appended; month columns and other lines
// stay as they are. Throws AppError when the file cannot be read or written.
void createRclModel(const QString &folder, int year);
// Reads a model file (AppError when it cannot be read).
MemTable loadRclModel(const QString &path);

struct RclLine {
    QString receita, nome, titulo, id;
    std::array<int, 14> month{}; // month number of each column
    std::array<Money, 14> amount{};
    // The value lines and the totals have amounts; every other line of the
    // model (the deductions' title, lines of other codes) keeps them empty.
    bool filled = false;
    Money total() const; // columns 0 to 11
    Money apuracao() const; // columns 2 to 13
};

struct RclResult {
    int bimestre = 0;
    int year = 0;
    std::array<QString, 14> monthName; // "Marco" without cedilla, per column
    QList<RclLine> lines; // every line of the year's model, in file order
    const RclLine *line(const QString &id) const;
    // The working set as the result file "LC101_RCL<b>.XML" holds it.
    MemTable table() const;
};

// "LC101_RCL" + bimester + ".XML".
QString rclResultFileName(int bimestre);

class Lc101Rcl {
public:
    // current: the exercise's database; previous: the previous exercise's
    // (it always holds months of the window; nullptr when it is missing: its
    // months then hold only the adjustments of the previous year's model).
    // month: the reference month (1 to 12); dataFolder: the local data
    // folder of the line models; entidadeTipo2: an entity of type 2 takes
    // only the adjustments.
    Lc101Rcl(db::Connection &current, db::Connection *previous, int month, int year, const QString &dataFolder,
             bool entidadeTipo2 = false);

    // Writes both years' line models, reads both databases. Throws AppError
    // without a month. progress, out of 17: a step for the line models, one
    // for each line whose amounts are read, one for the FUNDEF line, one
    // for each of the four totals and the last when the statement is done.
    RclResult compute(const AnnexProgress &progress = {});

private:
    void values(RclResult &r, const MemTable &model, const MemTable &modelAnt, const std::function<void()> &step);
    void fundef(RclResult &r);
    static void totalize(RclResult &r, const QString &id, const QString &de, const QString &ate);

    db::Connection &m_cur;
    db::Connection *m_prev;
    int m_month;
    int m_year;
    QString m_folder;
    bool m_tipo2;
};

} // namespace divuv
