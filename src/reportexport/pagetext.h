#pragma once
// The texts of a laid-out page as the exports that have no drawing need
// them: one line of text at a time, where it is printed, and the lines put
// in rows and columns (a spreadsheet, a table, a text file).
//
// A text item's lines are those the page shows: a line below the item's
// height is clipped there, as when the page is painted (reportrender.h).
// Lines that print at about the same height make a row; the left edges of
// the page's lines, close ones taken as one, are its columns. A column runs
// from its left edge to the next one (the last to the paper's right margin).

#include "pagemodel.h"

#include <QList>

namespace divuv::report {

// Millimetres of paper per character of a spreadsheet column (the default
// font of the sheets): a column as wide as on paper.
inline constexpr double kSheetMmPerCharacter = 1.85;

struct TextLine {
    QRectF rect; // mm: the item's left and width, this line's top and height
    QString text;
    Align align = Align::Left;
    FontSpec font;
    // The amount the line prints, as the page's item has it (DrawOp): for
    // the formats that hold numbers. Not for a line of several.
    bool hasAmount = false;
    Money amount;
    QString mask;
};

// The printed lines of page's text items, in drawing order; blank ones left
// out, control characters (a tab) made spaces.
QList<TextLine> textLines(const Page &page);

struct GridCell {
    int column = 0;
    // The columns the line's box covers from its own, up to the next cell
    // of the row: a title centred on the page spans them all.
    int span = 1;
    TextLine line;
};

struct GridRow {
    double top = 0; // mm
    double height = 0; // mm: the tallest line of the row
    QList<GridCell> cells; // by column; at most one per column
};

struct PageGrid {
    QList<double> columns; // left edges in mm, ascending
    QList<GridRow> rows; // top to bottom

    // Width of column c in mm, up to the next column or to rightEdge.
    double columnWidth(int c, double rightEdge) const;
};

// page's lines in rows and columns. Two lines that fall in the same cell
// (they do not on a page laid out without overlaps) share it, joined by a
// space in their left-to-right order (as a text: no amount).
PageGrid gridOf(const Page &page);

} // namespace divuv::report
