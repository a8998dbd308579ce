// Plain text for dot-matrix printers: the page's texts in its rows
// (pagetext.h) on a grid of characters, condensed print (17.14 characters per
// inch, the width of the report's 8-point texts) and 8 lines per inch, each
// text at the character nearest its place on paper (a right-aligned one ends
// there, a centred one is centred there); the report's columns are not needed.
// A text is never written over another: one that would come closer than two
// spaces to the text before it on its line moves right, a row that would fall
// on the line of the row above goes to the next line. Lines end in CR LF, each
// page in a form feed; code page 850, the printers' own.

#include "doscodepage.h"
#include "exporters.h"
#include "pagetext.h"

#include <algorithm>
#include <cmath>

namespace divuv::report {

namespace {

constexpr double kColumnMm = 25.4 / 17.14;
constexpr double kLineMm = 25.4 / 8.0;
// The fewest spaces between two texts of a line.
constexpr qsizetype kGap = 2;

class TextExporter : public StagedExporter {
protected:
    bool writeHead() override { return true; }

    bool writePage(const Page &page) override
    {
        QString text;
        int line = 0; // lines written on this page
        const double top = paper().top;
        const double left = paper().left;
        for (const TextRow &row : textRows(page)) {
            const int at = std::max(line, int(std::lround((row.top - top) / kLineMm)));
            for (; line < at; ++line)
                text += QStringLiteral("\r\n");
            // each text at its character, left to right
            QList<std::pair<qsizetype, QString>> texts;
            for (const TextLine &l : row.lines) {
                const QString t = l.text.trimmed();
                qsizetype start = 0;
                switch (l.align) {
                case Align::Left:
                    start = std::lround((l.rect.left() - left) / kColumnMm);
                    break;
                case Align::Right:
                    start = std::lround((l.rect.right() - left) / kColumnMm) - t.size();
                    break;
                case Align::Center:
                    start = std::lround((l.rect.center().x() - left) / kColumnMm) - t.size() / 2;
                    break;
                }
                texts.emplace_back(start, t);
            }
            std::stable_sort(texts.begin(), texts.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            QString printed;
            for (const auto &[wanted, t] : texts) {
                const qsizetype start = std::max<qsizetype>(wanted, printed.isEmpty() ? 0 : printed.size() + kGap);
                printed += QString(start - printed.size(), u' ') + t;
            }
            text += printed + QStringLiteral("\r\n");
            ++line;
        }
        text += u'\f';
        out().write(toCp850(text));
        return true;
    }

    bool writeTail() override { return true; }
};

} // namespace

std::unique_ptr<PageExporter> makeTextExporter()
{
    return std::make_unique<TextExporter>();
}

} // namespace divuv::report
