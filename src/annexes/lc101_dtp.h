#pragma once
// The personnel expense statement of LC 101 ("DEMONSTRATIVO DAS DESPESAS COM
// PESSOAL E PREVIDENCIÁRIAS", Anexo I - Modelo 10 - RGF): for a fixed set of
// personnel-expense and pension lines, the amounts of the twelve months that
// end with the reference month and their total. Each line holds 24 values:
// VALOR1 to VALOR12 the months of the previous exercise (its database),
// VALOR13 to VALOR24 those of the current one.
//
// The line model "LC101_ANX10.XML" in the data folder is rebuilt with the 25
// standard lines on every run; for the months that close a four-month period
// (April, August, December) the filled lines are kept as "LC101_DP<mm>.XML".
//
// A municipal chamber (an entity whose name begins with "CAM" or "CÂM") takes
// the expense of every power; the executive leaves out power '01'.
//
// The layout is in lc101_dtp_report.h.

#include "apperror.h"
#include "memtable.h"
#include "money.h"

#include <QList>
#include <QString>

#include <array>

namespace divuv {

namespace db {
class Connection;
}

// The columns of the line model, in file order.
QList<FieldDef> dtpModelFields();
// "LC101_ANX10.XML".
QString dtpModelFileName();
// Rebuilds the model in folder (a local path) with exactly the standard lines.
// Throws AppError when it cannot be written.
void createDtpModel(const QString &folder);
// The line model could not be rebuilt in the data folder, or not read back
// from it: the statement is not produced. message() is the file's error.
class DtpModelError : public AppError {
public:
    using AppError::AppError;
};

// "LC101_DP" + mm + ".XML" for months 4, 8 and 12; empty for the others.
QString dtpResultFileName(int month);

// True when the first three letters of name, upper-cased (ASCII letters only),
// are "CAM" or "CÂM": a municipal chamber.
bool lc101Camara(const QString &name);

struct DtpLine {
    QString id, nome, titulo;
    int seq = 0;
    std::array<Money, 24> valor{}; // VALOR1 .. VALOR24 at 0 .. 23
    // The expense and revenue lines and the totals have amounts; the titles
    // keep them empty.
    bool filled = false;
    // The twelve months that end with month m (VALOR m+1 .. m+12).
    Money total(int month) const;
};

struct DtpResult {
    int month = 0;
    int year = 0;
    QString periodo; // "PODER EXECUTIVO MUNICIPAL - Maio/2011 a Abril/2012"
    QList<DtpLine> lines; // in SEQ order
    const DtpLine *line(const QString &id) const;
    // The column titles of the twelve months, oldest first.
    QStringList monthTitles() const;
    // The lines as the model's columns hold them (the kept result).
    MemTable table() const;
};

class Lc101Dtp {
public:
    // current: the exercise's database; previous: the previous exercise's,
    // read for every month but December (nullptr: not available, its months
    // stay 0). month:
    // the reference month (1 to 12); clnt1/clnt2: the entity's names;
    // dataFolder: the local data folder.
    Lc101Dtp(db::Connection &current, db::Connection *previous, int month, int year, const QString &clnt1,
             const QString &clnt2, const QString &dataFolder);

    // Throws AppError without a month, DtpModelError when the line model
    // cannot be rebuilt or read.
    DtpResult compute();

    // The period line of the header.
    static QString periodText(int month, int year, const QString &clnt1);

private:
    db::Connection &m_cur;
    db::Connection *m_prev;
    int m_month;
    int m_year;
    QString m_clnt1, m_clnt2;
    QString m_folder;
};

} // namespace divuv
