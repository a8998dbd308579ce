/*
 * Checks each page of a laid-out document on its model and returns one readable fault per problem.
 * Every draw op's box is tested against the paper less its margins. A text op is also tested on
 * its line count times line height against the box height, and on each line's width against the
 * box width. Each non-blank line then leaves the rectangle its glyphs cover. Those rectangles,
 * sorted by top, are compared pairwise to find overlapping text that comes from different ops.
 */
#include "pagecheck.h"

#include <algorithm>

namespace divuv::test {

namespace {

using report::Align;
using report::DrawOp;

// Slack for every comparison, so rounding in measured widths and positions does not count as a
// fault.
constexpr double kTolerance = 0.05; // mm

// The printed extent of one trimmed line, with the op it came from (lines of one op are never
// compared) and its text for the message.
struct Ink {
    QRectF rect;
    const DrawOp *op = nullptr;
    QString line;
};

QString describe(const DrawOp &op)
{
    QString text = op.text;
    // Newlines shown as '|' keep each fault on one line. Longer text is cut to 57 characters plus
    // "...", 60 in all.
    text.replace(u'\n', u'|');
    if (text.size() > 60)
        text = text.left(57) + QStringLiteral("...");
    return QStringLiteral("%1 \"%2\"").arg(op.name.isEmpty() ? QStringLiteral("(sem nome)") : op.name, text);
}

QString mm(double v)
{
    return QString::number(v, 'f', 1);
}

bool inside(const QRectF &area, const QRectF &r)
{
    return r.left() >= area.left() - kTolerance && r.top() >= area.top() - kTolerance &&
        r.right() <= area.right() + kTolerance && r.bottom() <= area.bottom() + kTolerance;
}

} // namespace

QStringList pageFaults(const report::Document &doc)
{
    QStringList faults;
    for (int p = 0; p < doc.pages.size(); ++p) {
        const report::Page &page = doc.pages.at(p);
        const QRectF area(doc.paper.left, doc.paper.top, page.size.width() - doc.paper.left - doc.paper.right,
                          page.size.height() - doc.paper.top - doc.paper.bottom);
        const QString where = QStringLiteral("página %1: ").arg(p + 1);
        QList<Ink> inks;
        for (const DrawOp &op : page.ops) {
            // The box is normalized so that an end point before the start (negative width or
            // height) still gives left <= right for the area test.
            const QRectF box = op.kind == DrawOp::Line ? QRectF(op.rect.topLeft(), op.rect.bottomRight()).normalized()
                                                       : op.rect.normalized();
            if (!inside(area, box))
                faults << where + describe(op) +
                        QStringLiteral(" fora da área de impressão (%1..%2 x %3..%4 mm)")
                            .arg(mm(box.left()), mm(box.right()), mm(box.top()), mm(box.bottom()));
            if (op.kind != DrawOp::Text || op.text.isEmpty())
                continue;
            const QStringList lines = op.text.split(u'\n');
            // The op's own line height when positive, else the font's. Three lines of 4 mm need a
            // box at least 12 mm high, give or take the tolerance.
            const double lh = op.lineHeight > 0 ? op.lineHeight : report::lineHeightMm(op.font);
            if (lines.size() * lh > op.rect.height() + kTolerance)
                faults << where + describe(op) +
                        QStringLiteral(": %1 linha(s) de %2 mm numa caixa de %3 mm de altura")
                            .arg(lines.size())
                            .arg(mm(lh), mm(op.rect.height()));
            for (int i = 0; i < lines.size(); ++i) {
                const QString &line = lines.at(i);
                const double advance = report::textWidthMm(op.font, line);
                if (advance > op.rect.width() + kTolerance)
                    faults << where + describe(op) +
                            QStringLiteral(": \"%1\" mede %2 mm numa caixa de %3 mm")
                                .arg(line, mm(advance), mm(op.rect.width()));
                const QString trimmed = line.trimmed();
                if (trimmed.isEmpty())
                    continue;
                int lead = 0;
                // Counts leading spaces; the trimmed line is not empty, so a non-space character
                // stops this before the end.
                while (line.at(lead).isSpace())
                    ++lead;
                const double leading = report::textWidthMm(op.font, line.left(lead));
                double x = op.rect.left();
                if (op.align == Align::Right)
                    x = op.rect.right() - advance;
                else if (op.align == Align::Center)
                    x = op.rect.center().x() - advance / 2;
                // Ink begins after the leading spaces' width, spans only the trimmed text and sits
                // on row i of the box at top + i * lh.
                const QRectF ink(x + leading, op.rect.top() + i * lh, report::textWidthMm(op.font, trimmed), lh);
                inks.append({ink, &op, trimmed});
            }
        }
        // Two texts whose printed extents meet (a hair of slack for glyphs
        // that touch the line above or the word beside).
        std::sort(inks.begin(), inks.end(), [](const Ink &a, const Ink &b) { return a.rect.top() < b.rect.top(); });
        for (int i = 0; i < inks.size(); ++i) {
            // Shrinking by 0.1 mm on each side lets rectangles that only touch pass.
            const QRectF a = inks.at(i).rect.adjusted(0.1, 0.1, -0.1, -0.1);
            // Inks are sorted by top, so once a later top reaches a's bottom no further ink can
            // overlap and the inner loop stops.
            for (int j = i + 1; j < inks.size() && inks.at(j).rect.top() + 0.1 < a.bottom(); ++j) {
                if (inks.at(j).op == inks.at(i).op)
                    continue;
                const QRectF b = inks.at(j).rect.adjusted(0.1, 0.1, -0.1, -0.1);
                if (a.intersects(b))
                    faults << where +
                            QStringLiteral("\"%1\" (%2) sobre \"%3\" (%4)")
                                .arg(inks.at(i).line, inks.at(i).op->name, inks.at(j).line, inks.at(j).op->name);
            }
        }
    }
    return faults;
}

} // namespace divuv::test
