#pragma once
// The texts of a laid-out page as the exports that have no drawing need
// them: one line of text at a time, where it is printed, and the lines put
// in rows and columns (a spreadsheet, a table, a text file).
//
// A text item's lines are those the page shows: a line below the item's
// height is clipped there, as when the page is painted (reportrender.h).
// Lines that print at about the same height make a row.
//
// The columns are those of the whole report, so that a column of a sheet
// holds one column of the report on every page. A line is aligned to an
// edge of its box, and that edge is where a column starts or ends: a
// left-aligned line starts a column at its left edge, a right-aligned one
// (an amount) ends one at its right edge, a centred one is centred between
// the edges of its box, which start and end columns; the left edge of a
// right-aligned line's box also starts a column, so that the text printed
// before an amount on its line keeps a column of its own. Edges closer than
// 1.5 mm are one. A line goes in the column of the edge it is aligned to (a
// centred one in the first its box covers): amounts that end under one
// another share a column however wide their boxes are, on every page.
//
//   ReportColumns columns;
//   for (each page) columns.add(page);          // a first reading: the edges only
//   for (each page) write(columns.gridOf(page)); // the rows, in those columns

#include "pagemodel.h"

#include <QList>

#include <algorithm>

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

struct TextRow {
    double top = 0; // mm
    double height = 0; // mm: the tallest line of the row
    QList<TextLine> lines; // left to right (by their box's left edge)
};

// page's lines in rows, top to bottom.
QList<TextRow> textRows(const Page &page);

struct GridCell {
    // The column the line is aligned in (the rule above): where a sheet
    // writes it.
    int column = 0;
    // The columns the line's box covers, from first, as far as the cells
    // beside it on the row leave free (a title centred on the page spans
    // them all); column is one of them.
    int first = 0;
    int span = 1;
    TextLine line;
};

struct GridRow {
    double top = 0; // mm
    double height = 0; // mm: the tallest line of the row
    QList<GridCell> cells; // left to right; at most one per column, none covering another
};

struct PageGrid {
    QList<double> edges; // mm, ascending: column c runs from edges[c] to edges[c + 1]
    QList<GridRow> rows; // top to bottom

    int columnCount() const { return std::max(0, int(edges.size()) - 1); }
    // Width of column c in mm.
    double columnWidth(int c) const { return edges.at(c + 1) - edges.at(c); }
};

// The columns of a report, from the edges of its pages' lines; a few bytes
// whatever the number of pages.
class ReportColumns {
public:
    // The edges page's lines are aligned to.
    void add(const Page &page);
    bool isEmpty() const { return m_edges.isEmpty(); }

    // The columns' edges (mm, ascending): the first where the leftmost box
    // starts, the last where the rightmost ends.
    QList<double> edges() const;

    // page's rows, each line in the column of the edge it is aligned to.
    // Two lines of a row in one column (they are not on a page laid out
    // without overlaps) share its cell, joined by a space in their
    // left-to-right order (as a text: no amount).
    PageGrid gridOf(const Page &page) const;

private:
    void addEdge(double x);
    QList<double> m_edges; // every distinct edge seen, ascending
    double m_right = 0; // the rightmost box's edge
};

// page's rows in the columns of that page alone (a report of one page).
PageGrid gridOf(const Page &page);

} // namespace divuv::report
