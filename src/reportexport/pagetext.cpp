#include "pagetext.h"

#include <algorithm>

namespace divuv::report {

namespace {

// Left edges closer than this are one column.
constexpr double kColumnTolerance = 1.5;

// Control characters (a tab, a stray byte of the database) print as a space:
// no export format is left to read them its own way.
QString printable(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    return out;
}

} // namespace

QList<TextLine> textLines(const Page &page)
{
    QList<TextLine> out;
    for (const DrawOp &op : page.ops) {
        if (op.kind != DrawOp::Text || op.text.isEmpty())
            continue;
        const QStringList lines = op.text.split(u'\n');
        const double lh = op.lineHeight > 0 ? op.lineHeight : op.rect.height();
        for (int i = 0; i < lines.size(); ++i) {
            const double top = op.rect.top() + i * lh;
            if (i > 0 && top >= op.rect.bottom() - 0.01)
                break; // clipped at the item's height
            if (lines.at(i).trimmed().isEmpty())
                continue;
            TextLine line;
            line.rect = QRectF(op.rect.left(), top, op.rect.width(), std::min(lh, op.rect.height()));
            line.text = printable(lines.at(i));
            line.align = op.align;
            line.font = op.font;
            if (op.hasAmount && lines.size() == 1) {
                line.hasAmount = true;
                line.amount = op.amount;
                line.mask = op.mask;
            }
            out << line;
        }
    }
    return out;
}

double PageGrid::columnWidth(int c, double rightEdge) const
{
    const double next = c + 1 < columns.size() ? columns.at(c + 1) : rightEdge;
    return std::max(0.0, next - columns.at(c));
}

PageGrid gridOf(const Page &page)
{
    QList<TextLine> lines = textLines(page);
    PageGrid grid;
    if (lines.isEmpty())
        return grid;

    QList<double> lefts;
    for (const TextLine &l : lines)
        lefts << l.rect.left();
    std::sort(lefts.begin(), lefts.end());
    for (double x : lefts)
        if (grid.columns.isEmpty() || x - grid.columns.last() > kColumnTolerance)
            grid.columns << x;
    const auto columnOf = [&grid](double x) {
        int c = 0;
        while (c + 1 < grid.columns.size() && grid.columns.at(c + 1) <= x + kColumnTolerance)
            ++c;
        return c;
    };

    std::stable_sort(lines.begin(), lines.end(),
                     [](const TextLine &a, const TextLine &b) { return a.rect.top() < b.rect.top(); });
    for (const TextLine &l : lines) {
        // The same row while its top is within 40 % of a line's height of the
        // row's first top (texts of one band in different fonts).
        const double h = std::max(l.rect.height(), 0.1);
        if (grid.rows.isEmpty() ||
            l.rect.top() - grid.rows.last().top >= 0.4 * std::min(h, std::max(grid.rows.last().height, 0.1))) {
            GridRow row;
            row.top = l.rect.top();
            grid.rows << row;
        }
        GridRow &row = grid.rows.last();
        row.height = std::max(row.height, l.rect.height());
        const int col = columnOf(l.rect.left());
        auto at =
            std::find_if(row.cells.begin(), row.cells.end(), [col](const GridCell &c) { return c.column >= col; });
        if (at != row.cells.end() && at->column == col) {
            // two lines in one cell: joined in their order on the line
            if (l.rect.left() < at->line.rect.left())
                at->line.text = l.text + u' ' + at->line.text;
            else
                at->line.text += u' ' + l.text;
            at->line.hasAmount = false;
            continue;
        }
        row.cells.insert(at, GridCell{col, 1, l});
    }
    for (GridRow &row : grid.rows) {
        for (int i = 0; i < row.cells.size(); ++i) {
            GridCell &cell = row.cells[i];
            const int next = i + 1 < row.cells.size() ? row.cells.at(i + 1).column : int(grid.columns.size());
            while (cell.column + cell.span < next &&
                   grid.columns.at(cell.column + cell.span) < cell.line.rect.right() - kColumnTolerance)
                ++cell.span;
        }
    }
    return grid;
}

} // namespace divuv::report
