#include "reportlayout.h"

#include "reportformat.h"

#include <QCache>
#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

namespace divuv::report {

namespace {

constexpr double kEps = 1e-6;

// The positions of a pipeline's fields by upper-cased name (of a name given
// twice, the last one), made once for all its rows.
using FieldPositions = QHash<QString, qsizetype>;

// One row of a pipeline: its values in the pipeline's order, found by name
// through the positions its rows share.
struct RowData {
    std::shared_ptr<const FieldPositions> positions;
    QList<QVariant> values;
};

// The value of field (any case) in row.
QVariant fieldOf(const RowData &row, const QString &field)
{
    if (!row.positions)
        return {};
    // Most reports name their fields in capitals already: no copy then.
    auto it = row.positions->constFind(field);
    if (it == row.positions->cend())
        it = row.positions->constFind(field.toUpper());
    return it != row.positions->cend() ? row.values.at(it.value()) : QVariant();
}

// Running value of a Calc item.
struct Acc {
    Money sum;
    qint64 count = 0;
    QVariant last;

    void add(CalcKind kind, const QVariant &v)
    {
        switch (kind) {
        case CalcKind::Sum:
            if (v.isValid() && !v.isNull())
                sum += Money::fromVariant(v);
            break;
        case CalcKind::Count:
            ++count;
            break;
        case CalcKind::Last:
            last = v;
            break;
        }
    }
    void merge(const Acc &o)
    {
        sum += o.sum;
        count += o.count;
        if (o.last.isValid())
            last = o.last;
    }
    QVariant value(CalcKind kind) const
    {
        switch (kind) {
        case CalcKind::Sum:
            return QVariant::fromValue(sum);
        case CalcKind::Count:
            return QVariant::fromValue(count);
        case CalcKind::Last:
            return last;
        }
        return {};
    }
};

struct CalcSlot {
    const Band *band = nullptr;
    int index = -1;
    Item item; // the definition as it was when the pass started
    Acc acc;
    int page = -1; // page the values belong to (ResetScope::Page)
};

struct ItemInst {
    const Item *item = nullptr; // the band's item, or this printing's copy of it
    QStringList lines;
    double shift = 0;
    double height = 0;
    bool hasAmount = false; // the text prints an amount (DrawOp::amount)
    Money amount;
};

struct BandInst {
    const Band *band = nullptr;
    // A copy of the band's items for a band whose beforePrint may change them.
    std::shared_ptr<QList<Item>> own;
    QList<ItemInst> items;
    double height = 0;
    bool visible = false;
    bool isDetail = false;
    RowData row;
};

struct SectionRun;

// A column of the page being filled: the body, or one sub-report of a band.
struct Flow {
    double x = 0;
    double width = 0;
    int page = 0;
    double y = 0;
    double freshY = 0; // y right after the page's fixed headers in this flow
    bool top = true;
    SectionRun *run = nullptr; // the section whose column header repeats
    int keepDepth = 0;
    // The bands held back while a group keeps together, and where the groups
    // inside it start and end among them: where each open group started, and
    // the [start, end) of each one already closed.
    QList<BandInst> kept;
    QList<qsizetype> keptOpen;
    QList<std::pair<qsizetype, qsizetype>> keptUnits;
};

struct SectionRun {
    Section *sec = nullptr;
    Flow *flow = nullptr;
    QList<CalcSlot> calcSlots;
    RowData row;
    std::shared_ptr<const FieldPositions> positions; // of the section's pipeline
    int recordNo = 0;
};

struct PageNumberRef {
    int op;
    QString pattern;
};

struct PageState {
    Page page;
    double bodyTop = 0;
    QList<Acc> pageAcc; // one per page-band calc
    RowData lastRow;
    QList<PageNumberRef> pageNumbers;
};

// A stretched text to wrap: the item's font and width, the text and a hash of
// all of them (made once for the spool and the cache below).
struct WrapKey {
    FontSpec font;
    double width;
    QString text;
    size_t hash;

    WrapKey(const Item &it, const QString &t)
        : font(it.font), width(it.rect.width()), text(t),
          hash(qHashMulti(0, t, width, font.family, font.size, font.bold, font.italic, font.underline))
    {
    }
    bool operator==(const WrapKey &o) const
    {
        return hash == o.hash && width == o.width && font == o.font && text == o.text;
    }
    friend size_t qHash(const WrapKey &k, size_t seed) { return k.hash ^ seed; }
};

// The lines of every stretched text as the counting pass wrapped them, in the
// order it wrapped them: the drawing pass meets the same texts in the same
// order and takes their lines from here instead of measuring them again. A
// text that is not the one recorded at its place (a report that lays out
// differently once it knows its page count) ends the replay; past about 4 MB
// nothing more is recorded and the drawing pass wraps the rest itself.
class WrapSpool {
public:
    void record(const WrapKey &key, const QStringList &lines)
    {
        if (m_full)
            return;
        const size_t start = m_data.size();
        m_data.push_back(quint32(key.hash));
        m_data.push_back(quint32(quint64(key.hash) >> 32));
        m_data.push_back(quint32(key.text.size()));
        m_data.push_back(quint32(lines.size()));
        // Each line is a piece of the text, after the spaces and line breaks
        // where it was broken.
        const QString &text = key.text;
        qsizetype at = 0;
        for (const QString &line : lines) {
            while (!QStringView(text).mid(at).startsWith(line)) {
                if (at >= text.size() || (text[at] != u' ' && text[at] != u'\n' && text[at] != u'\r'))
                    return stop(start);
                ++at;
            }
            if (m_data.size() + 2 > kLimit)
                return stop(start);
            m_data.push_back(quint32(at));
            m_data.push_back(quint32(line.size()));
            at += line.size();
        }
    }

    // The lines recorded for this text at this place; false when there are none.
    bool take(const WrapKey &key, QStringList *lines)
    {
        if (m_next + kHead > m_data.size())
            return false;
        const size_t count = m_data[m_next + 3];
        if (m_data[m_next] != quint32(key.hash) || m_data[m_next + 1] != quint32(quint64(key.hash) >> 32) ||
            m_data[m_next + 2] != quint32(key.text.size()) || m_next + kHead + 2 * count > m_data.size()) {
            m_next = m_data.size(); // out of step: wrap the rest
            return false;
        }
        lines->clear();
        lines->reserve(qsizetype(count));
        for (size_t i = 0, at = m_next + kHead; i < count; ++i, at += 2)
            lines->append(key.text.mid(m_data[at], m_data[at + 1]));
        m_next += kHead + 2 * count;
        return true;
    }

    // The next pass replays from the first text.
    void rewind() { m_next = 0; }

private:
    static constexpr size_t kLimit = size_t(1) << 20; // 4-byte entries
    // A text's entries: its hash (two), its length, the number of its lines;
    // then where each line starts and how long it is.
    static constexpr size_t kHead = 4;

    // Records nothing more (and drops the text being recorded at `from`).
    void stop(size_t from)
    {
        m_data.resize(from);
        m_full = true;
    }

    std::vector<quint32> m_data;
    size_t m_next = 0;
    bool m_full = false;
};

// How the stretched texts of one layout were wrapped: in order for the
// drawing pass, and the texts wrapped last with their lines, since the same
// names and descriptions come back row after row (at most about 2 MB).
struct Wrapping {
    WrapSpool spool;
    QCache<WrapKey, QStringList> recent{2 << 20};
};

class Engine;

class ContextImpl : public BandContext {
public:
    ContextImpl(const Engine *e, SectionRun *run, const RowData *row, int page, BandInst *inst,
                const QHash<QString, QVariant> *pageCalcs)
        : m_e(e), m_run(run), m_row(row), m_page(page), m_inst(inst), m_pageCalcs(pageCalcs)
    {
    }

    QVariant value(const QString &field) const override { return m_row ? fieldOf(*m_row, field) : QVariant(); }
    bool hasField(const QString &field) const override
    {
        return m_row && m_row->positions && m_row->positions->contains(field.toUpper());
    }
    QVariant calc(const QString &name) const override;
    int page() const override { return m_page + 1; }
    int pageCount() const override;
    int recordNumber() const override { return m_run ? m_run->recordNo : 0; }
    int pass() const override;

    Item *item(const QString &name) override
    {
        if (!m_inst || !m_inst->own)
            return nullptr;
        for (Item &it : *m_inst->own)
            if (it.name.compare(name, Qt::CaseInsensitive) == 0)
                return &it;
        return nullptr;
    }
    void setBandVisible(bool visible) override
    {
        if (m_inst)
            m_inst->visible = visible;
    }

private:
    const Engine *m_e;
    SectionRun *m_run;
    const RowData *m_row;
    int m_page;
    BandInst *m_inst;
    const QHash<QString, QVariant> *m_pageCalcs;
};

class Engine {
public:
    // Pages go to sink as they are finished; without a sink the pass only
    // counts them and draws nothing.
    Engine(Report &r, int pass, int pageCountHint, PageSink *sink, Wrapping &wrapping)
        : m_r(r), m_pass(pass), m_pageCountHint(pageCountHint), m_sink(sink), m_wrapping(wrapping)
    {
    }

    // The number of pages; -1 when the sink refused a page.
    int run();

    int pass() const { return m_pass; }
    int pageCountHint() const { return m_pageCountHint; }

private:
    friend class ContextImpl;

    double bodyBottom() const { return m_bodyBottom; }
    bool fresh(const Flow &f) const { return f.y <= f.freshY + kEps; }

    void registerSlots(SectionRun &run);
    void registerBandSlots(const Band &band, QList<CalcSlot> &out);
    BandInst makeInst(const Band &band, SectionRun *run, const RowData *row, int page,
                      const QHash<QString, QVariant> *pageCalcs = nullptr);
    void emitInst(const BandInst &inst, double x, double y, int page);
    void ensurePage(int index, bool withColumnHeader);
    void breakPage(Flow &f);
    void rawBreak(Flow &f);
    void place(Flow &f, const BandInst &inst);
    void placeNow(Flow &f, const BandInst &inst);
    void beginKeep(Flow &f);
    void endKeep(Flow &f);
    void flushKeep(Flow &f);
    void placeKept(Flow &f, const QList<BandInst> &bands, const QHash<qsizetype, QList<qsizetype>> &units,
                   qsizetype from, qsizetype to, bool outermost);
    void placeBand(Flow &f, const Band &band, SectionRun &run, const RowData *row, bool detail = false);
    void placeSubReports(Flow &f, const Band &band);
    void runSection(Section &sec, Flow &f);
    bool readRow(SectionRun &run, const QStringList &fields);
    void updateCalcs(SectionRun &run);
    QHash<QString, QVariant> pageCalcValues(int page, bool header) const;
    PageState &pageAt(int page) { return m_window[page - m_base]; }
    const PageState &pageAt(int page) const { return m_window.at(page - m_base); }
    int pagesMade() const { return m_base + int(m_window.size()); }
    QStringList wrapped(const Item &it, const QString &text);
    void retireBefore(int page);
    void retireFirst();

    Report &m_r;
    int m_pass;
    int m_pageCountHint;
    PageSink *m_sink;
    Wrapping &m_wrapping;
    bool m_refused = false;
    QSizeF m_paper;
    double m_bodyBottom = 0;
    // The pages still open, from page m_base on; those before it were handed
    // out, and their page-band values are summed up in m_doneAcc.
    QList<PageState> m_window;
    int m_base = 0;
    QList<Acc> m_doneAcc;
    // First pages of the bands whose side-by-side sub-reports are not all
    // laid out yet: the next one starts there again, so those pages stay open.
    QList<int> m_pins;
    SectionRun *m_topRun = nullptr;
    QList<CalcSlot> m_pageSlots;
};

QVariant ContextImpl::calc(const QString &name) const
{
    if (m_pageCalcs) {
        for (auto it = m_pageCalcs->cbegin(); it != m_pageCalcs->cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
    }
    if (m_run) {
        for (const CalcSlot &s : m_run->calcSlots)
            if (s.item.name.compare(name, Qt::CaseInsensitive) == 0)
                return s.acc.value(s.item.calc);
    }
    return {};
}

int ContextImpl::pageCount() const
{
    return m_e->pageCountHint();
}

int ContextImpl::pass() const
{
    return m_e->pass();
}

void Engine::registerBandSlots(const Band &band, QList<CalcSlot> &out)
{
    for (int i = 0; i < band.items.size(); ++i) {
        if (band.items.at(i).kind != ItemKind::Calc)
            continue;
        CalcSlot s;
        s.band = &band;
        s.index = i;
        s.item = band.items.at(i);
        out << s;
    }
}

void Engine::registerSlots(SectionRun &run)
{
    for (Band *b : run.sec->bands())
        registerBandSlots(*b, run.calcSlots);
}

BandInst Engine::makeInst(const Band &band, SectionRun *run, const RowData *row, int page,
                          const QHash<QString, QVariant> *pageCalcs)
{
    BandInst inst;
    inst.band = &band;
    inst.visible = band.visible;
    if (!band.visible)
        return inst;
    inst.items.reserve(band.items.size());
    if (band.beforePrint) {
        inst.own = std::make_shared<QList<Item>>(band.items);
        for (Item &it : *inst.own) // detached first: the items are this printing's own
            inst.items.append(ItemInst{&it, {}, 0, 0, false, {}});
    } else {
        for (const Item &it : band.items)
            inst.items.append(ItemInst{&it, {}, 0, 0, false, {}});
    }
    ContextImpl ctx(this, run, row, page, &inst, pageCalcs);
    if (band.beforePrint)
        band.beforePrint(ctx);
    if (!inst.visible)
        return inst;

    for (int i = 0; i < inst.items.size(); ++i) {
        ItemInst &ii = inst.items[i];
        const Item &it = *ii.item;
        ii.height = it.rect.height();
        if (!it.visible)
            continue;
        QString text;
        bool isText = true;
        // A value printed through the item's mask; an amount is kept as well.
        const auto print = [&](const QVariant &v) {
            text = formatValue(v, it.format, it.blankWhenZero);
            ii.hasAmount = v.metaType() == QMetaType::fromType<Money>() && !text.isEmpty();
            if (ii.hasAmount)
                ii.amount = v.value<Money>();
        };
        switch (it.kind) {
        case ItemKind::Text:
        case ItemKind::PageNumber:
            text = it.text;
            ii.hasAmount = it.amount.has_value() && !text.isEmpty();
            if (ii.hasAmount)
                ii.amount = *it.amount;
            break;
        case ItemKind::Field:
            // Counting pages needs the text only where it sets the height.
            if (m_sink || it.stretch)
                print(ctx.value(it.field));
            break;
        case ItemKind::Expression:
            if (it.expression)
                print(it.expression(ctx));
            break;
        case ItemKind::Calc: {
            if (!m_sink && !it.stretch)
                break;
            QVariant v;
            bool found = false;
            if (run) {
                for (const CalcSlot &s : run->calcSlots) {
                    if (s.band == &band && s.index == i) {
                        v = s.acc.value(s.item.calc);
                        found = true;
                        break;
                    }
                }
            }
            if (!found && pageCalcs)
                v = ctx.calc(it.name);
            print(v);
            break;
        }
        default:
            isText = false;
            break;
        }
        if (!isText)
            continue;
        if (it.stretch) {
            ii.lines = text.isEmpty() ? QStringList() : wrapped(it, text);
            ii.height = std::max(it.rect.height(), double(ii.lines.size()) * lineHeightMm(it.font));
        } else if (!text.isEmpty()) {
            ii.lines = text.contains(u'\n') ? text.split(u'\n') : QStringList{text};
        }
    }

    // Items under a stretched item (below it, overlapping its width)
    // move down with it, and so does the rest of their line: the items that
    // start at the same height. A column beside the stretched text keeps its
    // place, and the band grows to the longest of them.
    double grow = 0;
    bool moves = false;
    for (const ItemInst &ii : std::as_const(inst.items)) {
        if (!ii.item->visible)
            continue;
        grow = std::max(grow, ii.height - ii.item->rect.height());
        moves = moves || (ii.item->stretch && ii.height - ii.item->rect.height() > kEps);
    }
    if (!moves) { // no item grew enough to move another one
        inst.height = band.height + grow;
        for (ItemInst &ii : inst.items)
            if (ii.item->fitBandHeight && (ii.item->kind == ItemKind::Line || ii.item->kind == ItemKind::Rect))
                ii.height = std::max(0.0, inst.height - ii.item->rect.top());
        return inst;
    }
    QList<int> order;
    for (int i = 0; i < inst.items.size(); ++i)
        if (inst.items.at(i).item->visible)
            order << i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return inst.items.at(a).item->rect.top() < inst.items.at(b).item->rect.top();
    });
    const auto across = [](const QRectF &a, const QRectF &b) {
        return a.left() < b.right() - kEps && b.left() < a.right() - kEps;
    };
    grow = 0;
    for (int k = 0; k < order.size();) {
        // The items that start at this height, and how far the line moves.
        const double top = inst.items.at(order.at(k)).item->rect.top();
        int end = k;
        while (end < order.size() && inst.items.at(order.at(end)).item->rect.top() <= top + kEps)
            ++end;
        double shift = 0;
        for (int j = 0; j < k; ++j) {
            const ItemInst &above = inst.items.at(order.at(j));
            const double growth = above.height - above.item->rect.height();
            if (!above.item->stretch || growth <= kEps || above.item->rect.bottom() > top + kEps)
                continue;
            for (int m = k; m < end; ++m) {
                if (across(above.item->rect, inst.items.at(order.at(m)).item->rect)) {
                    shift = std::max(shift, above.shift + growth);
                    break;
                }
            }
        }
        for (int m = k; m < end; ++m) {
            ItemInst &ii = inst.items[order.at(m)];
            ii.shift = shift;
            grow = std::max(grow, shift + ii.height - ii.item->rect.height());
        }
        k = end;
    }
    inst.height = band.height + std::max(0.0, grow);
    for (ItemInst &ii : inst.items)
        if (ii.item->fitBandHeight && (ii.item->kind == ItemKind::Line || ii.item->kind == ItemKind::Rect))
            ii.height = std::max(0.0, inst.height - ii.item->rect.top() - ii.shift);
    return inst;
}

// The counting pass wraps and records; the passes that draw replay.
QStringList Engine::wrapped(const Item &it, const QString &text)
{
    const WrapKey key(it, text);
    QStringList lines;
    if (m_sink && m_wrapping.spool.take(key, &lines))
        return lines;
    if (const QStringList *known = m_wrapping.recent.object(key)) {
        lines = *known;
    } else {
        lines = wrapText(it.font, text, it.rect.width());
        qsizetype bytes = 160 + 2 * text.size(); // with the cache's own
        for (const QString &line : std::as_const(lines))
            bytes += 64 + 2 * line.size();
        m_wrapping.recent.insert(key, new QStringList(lines), bytes);
    }
    if (!m_sink)
        m_wrapping.spool.record(key, lines);
    return lines;
}

void Engine::emitInst(const BandInst &inst, double x, double y, int page)
{
    PageState &ps = pageAt(page);
    for (const ItemInst &ii : inst.items) {
        if (!m_sink)
            break; // counting pages: nothing is drawn
        const Item &it = *ii.item;
        if (!it.visible)
            continue;
        DrawOp op;
        op.name = it.name;
        op.rect = QRectF(x + it.rect.left(), y + it.rect.top() + ii.shift, it.rect.width(), ii.height);
        op.color = it.color;
        op.fill = it.fill;
        op.penWidth = it.penWidth;
        switch (it.kind) {
        case ItemKind::Line:
            op.kind = DrawOp::Line;
            if (it.fitBandHeight)
                op.rect.setHeight(ii.height);
            else
                op.rect.setHeight(it.rect.height());
            break;
        case ItemKind::Rect:
            op.kind = DrawOp::Rect;
            break;
        case ItemKind::Image:
            op.kind = DrawOp::Image;
            op.image = it.image;
            op.keepAspect = it.keepAspect;
            if (it.image.isNull())
                continue;
            break;
        default: {
            op.kind = DrawOp::Text;
            op.font = it.font;
            op.align = it.align;
            op.lineHeight = lineHeightMm(it.font);
            QString text = ii.lines.size() == 1 ? ii.lines.first() : ii.lines.join(u'\n');
            if (it.kind == ItemKind::PageNumber) {
                ps.pageNumbers.append(PageNumberRef{int(ps.page.ops.size()), text});
                text.replace(QStringLiteral("{n}"), QString::number(page + 1));
            }
            if (text.isEmpty() && !op.fill.isValid())
                continue;
            op.text = text;
            if (ii.hasAmount && !it.stretch) {
                op.hasAmount = true;
                op.amount = ii.amount;
                op.mask = it.format;
            }
            break;
        }
        }
        ps.page.ops.append(std::move(op));
    }
    if (inst.isDetail) {
        ps.lastRow = inst.row;
        ContextImpl ctx(this, nullptr, &inst.row, page, nullptr, nullptr);
        for (int i = 0; i < m_pageSlots.size(); ++i) {
            const Item &it = m_pageSlots.at(i).item;
            const QVariant v =
                it.field.isEmpty() ? (it.expression ? it.expression(ctx) : QVariant()) : fieldOf(inst.row, it.field);
            ps.pageAcc[i].add(it.calc, v);
        }
    }
}

QHash<QString, QVariant> Engine::pageCalcValues(int page, bool header) const
{
    QHash<QString, QVariant> out;
    for (int i = 0; i < m_pageSlots.size(); ++i) {
        const Item &it = m_pageSlots.at(i).item;
        Acc acc;
        if (it.reset == ResetScope::Report) {
            // Running value up to this page (a header sees the pages before it).
            const int last = header ? page - 1 : page;
            acc = m_doneAcc.at(i);
            for (int p = m_base; p <= last && p < pagesMade(); ++p)
                acc.merge(pageAt(p).pageAcc.at(i));
        } else if (!header && page >= m_base && page < pagesMade()) {
            acc = pageAt(page).pageAcc.at(i);
        }
        out.insert(it.name, acc.value(it.calc));
    }
    return out;
}

void Engine::ensurePage(int index, bool withColumnHeader)
{
    while (pagesMade() <= index) {
        const int p = pagesMade();
        PageState ps;
        ps.page.size = m_paper;
        for (int i = 0; i < m_pageSlots.size(); ++i)
            ps.pageAcc.append(Acc());
        m_window.append(ps);
        double y = m_r.paper.top;
        const QHash<QString, QVariant> calcs = pageCalcValues(p, true);
        const RowData *row = m_topRun ? &m_topRun->row : nullptr;
        const BandInst header = makeInst(m_r.pageHeader, nullptr, row, p, &calcs);
        if (header.visible) {
            emitInst(header, m_r.paper.left, y, p);
            y += header.height;
        }
        if (withColumnHeader && m_topRun) {
            const BandInst ch = makeInst(m_topRun->sec->columnHeader, m_topRun, &m_topRun->row, p);
            if (ch.visible) {
                emitInst(ch, m_r.paper.left, y, p);
                y += ch.height;
            }
        }
        pageAt(p).bodyTop = y;
    }
}

void Engine::breakPage(Flow &f)
{
    ++f.page;
    retireBefore(f.page);
    ensurePage(f.page, true);
    f.y = pageAt(f.page).bodyTop;
    if (!f.top && f.run) {
        const BandInst ch = makeInst(f.run->sec->columnHeader, f.run, &f.run->row, f.page);
        if (ch.visible) {
            emitInst(ch, f.x, f.y, f.page);
            f.y += ch.height;
        }
    }
    f.freshY = f.y;
}

// A page break before a section that prints its own title and column header.
void Engine::rawBreak(Flow &f)
{
    ++f.page;
    retireBefore(f.page);
    ensurePage(f.page, !f.top);
    f.y = pageAt(f.page).bodyTop;
    f.freshY = f.y;
}

void Engine::placeNow(Flow &f, const BandInst &inst)
{
    if (inst.height > bodyBottom() - f.y + kEps && !fresh(f))
        breakPage(f);
    emitInst(inst, f.x, f.y, f.page);
    f.y += inst.height;
}

void Engine::place(Flow &f, const BandInst &inst)
{
    if (!inst.visible)
        return;
    if (f.keepDepth > 0) {
        f.kept.append(inst);
        return;
    }
    placeNow(f, inst);
}

void Engine::beginKeep(Flow &f)
{
    ++f.keepDepth;
    f.keptOpen.append(f.kept.size());
}

void Engine::endKeep(Flow &f)
{
    if (f.keepDepth == 0)
        return;
    const qsizetype start = f.keptOpen.isEmpty() ? 0 : f.keptOpen.takeLast();
    if (--f.keepDepth == 0)
        flushKeep(f);
    else if (f.kept.size() > start)
        f.keptUnits.append({start, f.kept.size()});
}

void Engine::flushKeep(Flow &f)
{
    if (f.kept.isEmpty())
        return;
    const QList<BandInst> kept = std::move(f.kept);
    f.kept.clear();
    // The groups inside, by where they start, the widest first (groups nest,
    // so the first band of a group may start several).
    QHash<qsizetype, QList<qsizetype>> units;
    for (const auto &[start, end] : std::as_const(f.keptUnits))
        units[start].append(end);
    for (QList<qsizetype> &ends : units)
        std::sort(ends.begin(), ends.end(), std::greater<>());
    f.keptUnits.clear();
    // The groups still open go on from the start of what is held next.
    for (qsizetype &start : f.keptOpen)
        start = 0;
    placeKept(f, kept, units, 0, kept.size(), true);
}

// Places bands[from, to) together: on the next page when they do not fit on
// this one. When they do not fit on a page at all, each of the groups kept
// together inside them is placed together in turn, and the bands between them
// one by one. A group inside that is longer than a page itself starts where
// it is (the outermost one on a page of its own, as it always has).
void Engine::placeKept(Flow &f, const QList<BandInst> &bands, const QHash<qsizetype, QList<qsizetype>> &units,
                       qsizetype from, qsizetype to, bool outermost)
{
    double total = 0;
    for (qsizetype i = from; i < to; ++i)
        total += bands.at(i).height;
    if (total > bodyBottom() - f.y + kEps && !fresh(f) && (outermost || total <= bodyBottom() - f.freshY + kEps))
        breakPage(f);
    const bool fits = total <= bodyBottom() - f.y + kEps;
    for (qsizetype i = from; i < to;) {
        // The widest group inside [from, to) that starts here.
        qsizetype end = i;
        if (const auto it = units.constFind(i); !fits && it != units.cend())
            for (const qsizetype e : it.value())
                if (e <= to && !(i == from && e == to)) {
                    end = e;
                    break;
                }
        if (end > i + 1) {
            placeKept(f, bands, units, i, end, false);
            i = end;
        } else {
            placeNow(f, bands.at(i));
            ++i;
        }
    }
}

void Engine::placeBand(Flow &f, const Band &band, SectionRun &run, const RowData *row, bool detail)
{
    if (!band.visible)
        return;
    BandInst inst = makeInst(band, &run, row, f.page);
    if (!inst.visible)
        return;
    if (detail) {
        inst.isDetail = true;
        inst.row = *row;
    }
    if (!band.subReports.isEmpty())
        flushKeep(f);
    if (!band.subReports.isEmpty() && f.keepDepth > 0) {
        // Sub-reports flow across pages: they cannot be held back.
        placeNow(f, inst);
    } else {
        place(f, inst);
    }
    placeSubReports(f, band);
}

void Engine::placeSubReports(Flow &f, const Band &band)
{
    if (band.subReports.isEmpty())
        return;
    const int startPage = f.page;
    const double startY = f.y;
    int endPage = startPage;
    double endY = startY;
    int remaining = 0;
    for (const SubReport &sr : band.subReports)
        remaining += sr.section ? 1 : 0;
    for (const SubReport &sr : band.subReports) {
        if (!sr.section)
            continue;
        const bool pinned = --remaining > 0;
        if (pinned)
            m_pins.append(startPage);
        Flow child;
        child.top = false;
        child.x = f.x + sr.x;
        child.width = sr.width > 0 ? sr.width : f.width - sr.x;
        child.page = startPage;
        child.y = startY;
        child.freshY = fresh(f) ? startY : -1.0;
        try {
            runSection(*sr.section, child);
        } catch (...) {
            if (pinned)
                m_pins.removeLast();
            throw;
        }
        if (pinned)
            m_pins.removeLast();
        if (child.page > endPage || (child.page == endPage && child.y > endY)) {
            endPage = child.page;
            endY = child.y;
        }
    }
    if (endPage > f.page)
        f.freshY = pageAt(endPage).bodyTop;
    f.page = endPage;
    f.y = endY;
}

bool Engine::readRow(SectionRun &run, const QStringList &fields)
{
    if (!run.sec->pipeline->next())
        return false;
    if (!run.positions) {
        auto positions = std::make_shared<FieldPositions>();
        positions->reserve(fields.size());
        for (qsizetype i = 0; i < fields.size(); ++i)
            positions->insert(fields.at(i), i);
        run.positions = std::move(positions);
    }
    RowData row{run.positions, {}};
    row.values.reserve(fields.size());
    for (int i = 0; i < fields.size(); ++i)
        row.values.append(run.sec->pipeline->value(i));
    run.row = std::move(row);
    ++run.recordNo;
    return true;
}

void Engine::updateCalcs(SectionRun &run)
{
    ContextImpl ctx(this, &run, &run.row, run.flow->page, nullptr, nullptr);
    for (CalcSlot &s : run.calcSlots) {
        if (s.item.reset == ResetScope::Page && s.page != run.flow->page) {
            s.acc = Acc();
            s.page = run.flow->page;
        }
        const QVariant v = s.item.field.isEmpty() ? (s.item.expression ? s.item.expression(ctx) : QVariant())
                                                  : fieldOf(run.row, s.item.field);
        s.acc.add(s.item.calc, v);
    }
}

void Engine::runSection(Section &sec, Flow &f)
{
    SectionRun run;
    run.sec = &sec;
    run.flow = &f;
    registerSlots(run);
    SectionRun *const previousFlowRun = f.run;
    SectionRun *const previousTop = m_topRun;
    f.run = &run;
    if (f.top)
        m_topRun = &run;

    Pipeline *pipe = sec.pipeline.get();
    QStringList fields;
    bool has = false;
    bool synthetic = false;
    if (pipe) {
        pipe->open();
        fields = pipe->fieldNames();
        for (QString &name : fields)
            name = name.toUpper();
        has = readRow(run, fields);
    } else {
        has = true;
        synthetic = true;
        run.recordNo = 1;
    }

    try {
        if (sec.newPage && !fresh(f))
            rawBreak(f);
        // A page that held nothing before the section's title and column
        // header still counts as empty after them.
        const bool wasFresh = fresh(f);
        placeBand(f, sec.title, run, &run.row);
        placeBand(f, sec.columnHeader, run, &run.row);
        if (wasFresh && f.kept.isEmpty())
            f.freshY = f.y;

        const int ng = int(sec.groups.size());
        QVariantList keys;
        RowData prev;
        bool any = false;
        auto keyOf = [&](int g) {
            const Group &grp = sec.groups.at(g);
            if (!grp.field.isEmpty())
                return fieldOf(run.row, grp.field);
            if (grp.key) {
                ContextImpl ctx(this, &run, &run.row, f.page, nullptr, nullptr);
                return grp.key(ctx);
            }
            return QVariant();
        };
        auto closeGroup = [&](int g) {
            placeBand(f, sec.groups.at(g).footer, run, &prev);
            if (sec.groups.at(g).keepTogether)
                endKeep(f);
        };
        auto openGroup = [&](int g) {
            const Group &grp = sec.groups.at(g);
            for (CalcSlot &s : run.calcSlots)
                if (s.item.reset == ResetScope::Group && s.item.resetGroup.compare(grp.name, Qt::CaseInsensitive) == 0)
                    s.acc = Acc();
            if (grp.newPage && !fresh(f)) {
                flushKeep(f);
                breakPage(f);
            }
            if (grp.keepTogether)
                beginKeep(f);
            placeBand(f, grp.header, run, &run.row);
        };

        while (has) {
            QVariantList newKeys;
            for (int g = 0; g < ng; ++g)
                newKeys << keyOf(g);
            int level = 0;
            if (any) {
                level = ng;
                for (int g = 0; g < ng; ++g) {
                    if (keys.at(g) != newKeys.at(g)) {
                        level = g;
                        break;
                    }
                }
                for (int g = ng - 1; g >= level; --g)
                    closeGroup(g);
            }
            for (int g = level; g < ng; ++g)
                openGroup(g);
            keys = newKeys;
            updateCalcs(run);
            placeBand(f, sec.detail, run, &run.row, true);
            prev = run.row;
            any = true;
            has = synthetic ? false : readRow(run, fields);
        }
        if (any)
            for (int g = ng - 1; g >= 0; --g)
                closeGroup(g);
        run.row = prev;
        placeBand(f, sec.summary, run, &run.row);
        flushKeep(f);
    } catch (...) {
        if (pipe)
            pipe->close();
        f.run = previousFlowRun;
        m_topRun = previousTop;
        throw;
    }
    if (pipe)
        pipe->close();
    f.run = previousFlowRun;
    if (!f.top)
        m_topRun = previousTop;
    // The body keeps its last section as the one whose column header repeats
    // until the next section starts; a finished section has no header to repeat.
    if (f.top)
        m_topRun = nullptr;
}

void Engine::retireBefore(int page)
{
    for (int pin : std::as_const(m_pins))
        page = std::min(page, pin);
    while (m_base < page && !m_window.isEmpty() && !m_refused)
        retireFirst();
}

// Prints the footer of the first open page, fills in its page numbers and
// hands it to the sink.
void Engine::retireFirst()
{
    const int p = m_base;
    const QHash<QString, QVariant> calcs = pageCalcValues(p, false);
    const BandInst footer = makeInst(m_r.pageFooter, nullptr, &pageAt(p).lastRow, p, &calcs);
    if (footer.visible)
        emitInst(footer, m_r.paper.left, m_paper.height() - m_r.paper.bottom - footer.height, p);
    PageState ps = m_window.takeFirst();
    ++m_base;
    for (int i = 0; i < m_doneAcc.size(); ++i)
        m_doneAcc[i].merge(ps.pageAcc.at(i));
    if (!m_sink)
        return;
    for (const PageNumberRef &ref : std::as_const(ps.pageNumbers)) {
        QString text = ref.pattern;
        text.replace(QStringLiteral("{n}"), QString::number(p + 1));
        text.replace(QStringLiteral("{m}"), QString::number(m_pageCountHint));
        ps.page.ops[ref.op].text = text;
    }
    if (!m_sink->addPage(std::move(ps.page)))
        m_refused = true;
}

int Engine::run()
{
    m_paper = m_r.paper.sizeMm();
    m_bodyBottom = m_paper.height() - m_r.paper.bottom - (m_r.pageFooter.visible ? m_r.pageFooter.height : 0.0);
    registerBandSlots(m_r.pageHeader, m_pageSlots);
    registerBandSlots(m_r.pageFooter, m_pageSlots);
    m_doneAcc.resize(m_pageSlots.size());

    Flow body;
    body.top = true;
    body.x = m_r.paper.left;
    body.width = m_r.paper.contentWidth();
    body.page = 0;
    for (int s = 0; s < m_r.sections.size(); ++s) {
        Section &sec = m_r.sections[s];
        m_topRun = nullptr;
        if (pagesMade() == 0) {
            ensurePage(0, false);
            body.y = pageAt(0).bodyTop;
            body.freshY = body.y;
        }
        runSection(sec, body);
        if (m_refused)
            return -1;
    }
    if (pagesMade() == 0)
        ensurePage(0, false);
    while (!m_window.isEmpty() && !m_refused)
        retireFirst();
    return m_refused ? -1 : m_base;
}

// Keeps every page: the whole document at once.
class DocumentSink : public PageSink {
public:
    explicit DocumentSink(Document &doc) : m_doc(doc) {}
    void begin(int) override { m_doc.pages.clear(); }
    bool addPage(Page &&page) override
    {
        m_doc.pages.append(std::move(page));
        return true;
    }

private:
    Document &m_doc;
};

} // namespace

int layoutReport(Report &report, PageSink &sink)
{
    if (report.beforePass)
        report.beforePass(1);
    Wrapping wrapping;
    int count = Engine(report, 1, 0, nullptr, wrapping).run();
    // "page n of m" shows the count of the pass before. A report whose
    // callbacks lay it out differently once they know the count is laid out
    // again until the count it shows is the count it has.
    for (int pass = 2;; ++pass) {
        if (report.beforePass)
            report.beforePass(2);
        sink.begin(count);
        wrapping.spool.rewind();
        const int made = Engine(report, 2, count, &sink, wrapping).run();
        if (made < 0 || made == count || pass == 4)
            return made;
        count = made;
    }
}

Document layoutReport(Report &report)
{
    Document doc;
    doc.title = report.title;
    doc.paper = report.paper;
    DocumentSink sink(doc);
    layoutReport(report, sink);
    return doc;
}

} // namespace divuv::report
