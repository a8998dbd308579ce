#pragma once
// One-sheet .xlsx workbook written row by row (constant memory: a row is
// written once the next one starts, so rows must come in ascending order; a
// cell of an earlier row is ignored; within a row, columns may come in any
// order, and a cell written twice keeps the last value).
//
// The cells are handed in batches to a thread of the sheet's own that turns
// them into the sheet's XML, deflated into the zip as it goes (zipwriter.h),
// so the caller's next rows (a cursor's fetch) are read while the previous
// ones are written; at most a few batches wait between the two. Texts are
// inline strings; amounts, integers and dates are numbers (a date is Excel's
// day number, shown dd/mm/yyyy).
//
// The workbook is written to a hidden temporary file beside the target and
// renamed over it by commit(); a run that fails or is abandoned leaves the
// target as it was (no half-written workbook under the chosen name).
//
//   XlsxSheet sheet;
//   if (!sheet.open(path, &error)) ...
//   sheet.setColumn(0, 10);
//   sheet.writeString(0, 0, "EMPENHO", XlsxSheet::Bold);
//   ...
//   if (!sheet.commit(&error)) ...

#include "money.h"
#include "stagedfile.h"

#include <QDate>
#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace divuv {

class XlsxSheet {
public:
    enum Style { Plain, Bold };

    XlsxSheet();
    ~XlsxSheet(); // discards an uncommitted workbook
    XlsxSheet(const XlsxSheet &) = delete;
    XlsxSheet &operator=(const XlsxSheet &) = delete;

    // Starts the workbook for target. False, with a message for the user,
    // when the folder is missing or cannot be written.
    bool open(const QString &target, QString *error = nullptr);
    bool isOpen() const { return m_writer != nullptr; }

    // Width of column col (0-based) in character units; before any row.
    void setColumn(int col, double width);

    // Rows and columns 0-based. An empty string writes nothing.
    void writeString(int row, int col, const QString &text, Style style = Plain);
    void writeInteger(int row, int col, qint64 value);
    // An amount: a number shown with two decimals and thousands grouping.
    void writeMoney(int row, int col, Money value);
    // An amount shown through formatCode, the spreadsheet's number format
    // ("#,##0.00;(#,##0.00)"), bold or not.
    void writeNumber(int row, int col, Money value, const QString &formatCode, Style style = Plain);
    // A date value shown as dd/mm/yyyy; an invalid date writes nothing. A
    // date before 1900, which a spreadsheet cannot hold, is written as its
    // text dd/mm/yyyy.
    void writeDate(int row, int col, const QDate &date);

    // Closes the workbook and moves it over the target. False, with a
    // message, when it cannot (the disk, or a row beyond the 1,048,576 a
    // sheet holds); the target is then left as it was.
    bool commit(QString *error = nullptr);
    // Drops the workbook; the target is left as it was.
    void discard();

    const QString &target() const { return m_target; }

    // The message for a target that cannot be written, with the reason.
    static QString cannotWrite(const QString &target, const QString &reason);

private:
    class Writer;
    struct Cell;

    Cell &add(int row, int col);
    // Waits for every queued cell to be written and stops the writer.
    void finishWriting();

    std::unique_ptr<Writer> m_writer;
    // The number styles of writeNumber, in the order first asked for.
    std::vector<std::pair<std::string, bool>> m_numberStyles;
    QString m_target;
    StagedFile m_staged;
};

} // namespace divuv
