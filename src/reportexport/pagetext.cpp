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

// The edges a line is aligned to (pagetext.h): its left edge, unless it is
// right-aligned; its right edge, unless it is left-aligned.
template <typename Add> void alignedEdges(const TextLine &l, Add add)
{
    add(l.rect.left());
    if (l.align != Align::Left)
        add(l.rect.right());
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

    for (const TextRow &textRow : textRows(page)) {
        GridRow row;
        row.top = textRow.top;
        row.height = textRow.height;
        for (const TextLine &l : textRow.lines) {
            GridCell cell{0, startingAt(l.rect.left()), 1, l};
            const int last = std::max(cell.first, endingAt(l.rect.right()));
            cell.column = l.align == Align::Right ? last : cell.first;
            cell.first = std::min(cell.first, cell.column);
            cell.span = last - cell.first + 1;
            auto at = std::find_if(row.cells.begin(), row.cells.end(),
                                   [&](const GridCell &c) { return c.column >= cell.column; });
            if (at != row.cells.end() && at->column == cell.column) {
                // two lines in one cell: joined in their order on the line
                // (the lines come left to right)
                at->line.text += u' ' + l.text;
                at->line.hasAmount = false;
                continue;
            }
            row.cells.insert(at, cell);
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
        grid.rows << row;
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
    add(textLines(page));
}

void ReportColumns::add(const QList<TextLine> &lines)
{
    for (const TextLine &l : lines) {
        m_right = m_edges.isEmpty() ? l.rect.right() : std::max(m_right, l.rect.right());
        alignedEdges(l, [this](double x) { addEdge(x); });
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
