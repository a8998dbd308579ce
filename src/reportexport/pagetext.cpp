#include "pagetext.h"

#include <algorithm>

namespace divuv::report {

namespace {

// Edges closer than this are one.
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

// The lines of a text item that its page shows, in order, with their index
// among the item's lines: f(index, line) until it returns false. A line below
// the item's height is clipped there, as when the page is painted.
template <typename F> void shownLines(const DrawOp &op, F f)
{
    const double lh = op.lineHeight > 0 ? op.lineHeight : op.rect.height();
    const QStringView text(op.text);
    qsizetype start = 0;
    for (int i = 0; start <= text.size(); ++i) {
        if (i > 0 && op.rect.top() + i * lh >= op.rect.bottom() - 0.01)
            break;
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        if (!f(i, text.mid(start, end - start)))
            break;
        start = end + 1;
    }
}

// The columns' edges: the distinct edges (the first is the leftmost box's),
// those closer than the tolerance to the first of a run taken as that one;
// then the rightmost box's edge.
QList<double> columnEdges(const QList<double> &distinct, double right)
{
    QList<double> edges;
    if (distinct.isEmpty())
        return edges;
    edges << distinct.first();
    for (double x : distinct)
        if (x - edges.last() > kColumnTolerance)
            edges << x;
    if (right - edges.last() > kColumnTolerance)
        edges << right;
    if (edges.size() < 2) // one narrow text: one column as wide as the tolerance
        edges << edges.last() + kColumnTolerance;
    return edges;
}

// The index of the edge whose run holds x (the last edge at or left of it).
int edgeAt(const QList<double> &edges, double x)
{
    const auto it = std::upper_bound(edges.cbegin(), edges.cend(), x + 1e-6);
    return std::max(0, int(it - edges.cbegin()) - 1);
}

PageGrid placed(const Page &page, QList<double> edges)
{
    PageGrid grid;
    grid.edges = std::move(edges);
    const int columns = grid.columnCount();
    if (columns == 0)
        return grid;
    const auto clamp = [columns](int c) { return std::clamp(c, 0, columns - 1); };
    // The column starting at the edge of x; the column ending at the edge of
    // x (the one that x, less the tolerance, falls in).
    const auto startingAt = [&](double x) { return clamp(edgeAt(grid.edges, x)); };
    const auto endingAt = [&](double x) { return clamp(edgeAt(grid.edges, x - kColumnTolerance)); };

    QList<TextRow> rows = textRows(page);
    for (TextRow &textRow : rows) {
        GridRow row;
        row.top = textRow.top;
        row.height = textRow.height;
        for (TextLine &l : textRow.lines) {
            const int first = startingAt(l.rect.left());
            const int last = std::max(first, endingAt(l.rect.right()));
            const int column = l.align == Align::Right ? last : first;
            auto at = std::find_if(row.cells.begin(), row.cells.end(),
                                   [column](const GridCell &c) { return c.column >= column; });
            if (at != row.cells.end() && at->column == column) {
                // two lines in one cell: joined in their order on the line
                // (the lines come left to right)
                at->line.text += u' ' + l.text;
                at->line.hasAmount = false;
                continue;
            }
            row.cells.insert(at, GridCell{column, first, last - first + 1, std::move(l)});
        }
        // Boxes that overlap: the cell on the left gives way first (down to
        // its own column), then the one on the right.
        for (int i = 0; i + 1 < row.cells.size(); ++i) {
            GridCell &a = row.cells[i];
            GridCell &b = row.cells[i + 1];
            int aLast = a.first + a.span - 1;
            if (aLast >= b.first) {
                aLast = std::max(a.column, b.first - 1);
                a.span = aLast - a.first + 1;
                const int bLast = b.first + b.span - 1;
                b.first = std::max(b.first, aLast + 1);
                b.span = bLast - b.first + 1;
            }
        }
        grid.rows << std::move(row);
    }
    return grid;
}

} // namespace

QList<TextLine> textLines(const Page &page)
{
    QList<TextLine> out;
    for (const DrawOp &op : page.ops) {
        if (op.kind != DrawOp::Text || op.text.isEmpty())
            continue;
        const double lh = op.lineHeight > 0 ? op.lineHeight : op.rect.height();
        const bool oneLine = !op.text.contains(u'\n');
        shownLines(op, [&](int i, QStringView text) {
            if (text.trimmed().isEmpty())
                return true;
            TextLine line;
            line.rect = QRectF(op.rect.left(), op.rect.top() + i * lh, op.rect.width(), std::min(lh, op.rect.height()));
            line.text = printable(text.toString());
            line.align = op.align;
            line.font = op.font;
            if (op.hasAmount && oneLine) {
                line.hasAmount = true;
                line.amount = op.amount;
                line.mask = op.mask;
            }
            out << line;
            return true;
        });
    }
    return out;
}

QList<TextRow> textRows(const Page &page)
{
    QList<TextLine> lines = textLines(page);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TextLine &a, const TextLine &b) { return a.rect.top() < b.rect.top(); });
    QList<TextRow> rows;
    for (const TextLine &l : lines) {
        // The same row while its top is within 40 % of a line's height of the
        // row's first top (texts of one band in different fonts).
        const double h = std::max(l.rect.height(), 0.1);
        if (rows.isEmpty() || l.rect.top() - rows.last().top >= 0.4 * std::min(h, std::max(rows.last().height, 0.1))) {
            TextRow row;
            row.top = l.rect.top();
            rows << row;
        }
        TextRow &row = rows.last();
        row.height = std::max(row.height, l.rect.height());
        row.lines << l;
    }
    for (TextRow &row : rows)
        std::stable_sort(row.lines.begin(), row.lines.end(),
                         [](const TextLine &a, const TextLine &b) { return a.rect.left() < b.rect.left(); });
    return rows;
}

void ReportColumns::add(const Page &page)
{
    for (const DrawOp &op : page.ops) {
        if (op.kind != DrawOp::Text || op.text.isEmpty())
            continue;
        // the item's lines share its edges: those of an item that shows one
        bool shows = false;
        shownLines(op, [&shows](int, QStringView text) {
            shows = !text.trimmed().isEmpty();
            return !shows;
        });
        if (!shows)
            continue;
        m_right = m_edges.isEmpty() ? op.rect.right() : std::max(m_right, op.rect.right());
        // (pagetext.h) the box's left edge, and its right edge unless the
        // text is left-aligned
        addEdge(op.rect.left());
        if (op.align != Align::Left)
            addEdge(op.rect.right());
    }
}

void ReportColumns::addEdge(double x)
{
    const auto at = std::lower_bound(m_edges.begin(), m_edges.end(), x);
    if (at == m_edges.end() || *at != x)
        m_edges.insert(at, x);
}

QList<double> ReportColumns::edges() const
{
    return columnEdges(m_edges, m_right);
}

PageGrid ReportColumns::gridOf(const Page &page) const
{
    return placed(page, edges());
}

PageGrid gridOf(const Page &page)
{
    ReportColumns columns;
    columns.add(page);
    return columns.gridOf(page);
}

} // namespace divuv::report
