#include "report.h"

#include "reportformat.h"

namespace divuv::report {

namespace {

Item itemOf(ItemKind kind, const QString &name, const QRectF &rect)
{
    Item it;
    it.kind = kind;
    it.name = name;
    it.rect = rect;
    return it;
}

} // namespace

Item &Band::add(const Item &item)
{
    items.append(item);
    return items.last();
}

Item &Band::addText(const QString &name, const QRectF &r, const QString &text, Align a)
{
    Item it = itemOf(ItemKind::Text, name, r);
    it.text = text;
    it.align = a;
    return add(it);
}

Item &Band::addField(const QString &name, const QRectF &r, const QString &field, const QString &format, Align a)
{
    Item it = itemOf(ItemKind::Field, name, r);
    it.field = field;
    it.format = format;
    it.align = a;
    return add(it);
}

Item &Band::addExpression(const QString &name, const QRectF &r, Expression e, const QString &format, Align a)
{
    Item it = itemOf(ItemKind::Expression, name, r);
    it.expression = std::move(e);
    it.format = format;
    it.align = a;
    return add(it);
}

Item &Band::addCalc(const QString &name, const QRectF &r, CalcKind kind, const QString &field, const QString &format,
                    Align a, ResetScope reset, const QString &resetGroup)
{
    Item it = itemOf(ItemKind::Calc, name, r);
    it.calc = kind;
    it.field = field;
    it.format = format;
    it.align = a;
    it.reset = reset;
    it.resetGroup = resetGroup;
    return add(it);
}

Item &Band::addSum(const QString &name, const QRectF &r, const QString &field, const QString &format, Align a,
                   const QString &resetGroup)
{
    return addCalc(name, r, CalcKind::Sum, field, format, a,
                   resetGroup.isEmpty() ? ResetScope::Report : ResetScope::Group, resetGroup);
}

Item &Band::addPageNumber(const QString &name, const QRectF &r, const QString &pattern, Align a)
{
    Item it = itemOf(ItemKind::PageNumber, name, r);
    it.text = pattern;
    it.align = a;
    return add(it);
}

Item &Band::addImage(const QString &name, const QRectF &r, const QImage &image)
{
    Item it = itemOf(ItemKind::Image, name, r);
    it.image = image;
    return add(it);
}

Item &Band::addHLine(const QString &name, double x, double y, double width, double penWidth)
{
    Item it = itemOf(ItemKind::Line, name, QRectF(x, y, width, 0));
    it.penWidth = penWidth;
    return add(it);
}

Item &Band::addVLine(const QString &name, double x, double y, double height, double penWidth)
{
    Item it = itemOf(ItemKind::Line, name, QRectF(x, y, 0, height));
    it.penWidth = penWidth;
    return add(it);
}

Item &Band::addRect(const QString &name, const QRectF &r, double penWidth, const QColor &fill)
{
    Item it = itemOf(ItemKind::Rect, name, r);
    it.penWidth = penWidth;
    it.fill = fill;
    return add(it);
}

SubReport &Band::addSubReport(const QString &name, double x, double width, std::shared_ptr<Section> section)
{
    subReports.append(SubReport{name, x, width, std::move(section)});
    return subReports.last();
}

Item *Band::item(const QString &name)
{
    for (Item &it : items)
        if (it.name.compare(name, Qt::CaseInsensitive) == 0)
            return &it;
    return nullptr;
}

Section::Section(const QString &sectionName) : name(sectionName)
{
    const QString prefix = sectionName.isEmpty() ? QString() : sectionName + u'.';
    title.name = prefix + QStringLiteral("title");
    columnHeader.name = prefix + QStringLiteral("columnHeader");
    detail.name = prefix + QStringLiteral("detail");
    summary.name = prefix + QStringLiteral("summary");
}

Group &Section::addGroup(const QString &groupName, const QString &field)
{
    const QString prefix = name.isEmpty() ? QString() : name + u'.';
    Group g;
    g.name = groupName;
    g.field = field;
    g.header.name = prefix + groupName + QStringLiteral(".header");
    g.footer.name = prefix + groupName + QStringLiteral(".footer");
    groups.append(g);
    return groups.last();
}

QList<Band *> Section::bands()
{
    QList<Band *> out{&title, &columnHeader};
    for (Group &g : groups)
        out << &g.header;
    out << &detail;
    for (qsizetype i = groups.size() - 1; i >= 0; --i)
        out << &groups[i].footer;
    out << &summary;
    return out;
}

Report::Report()
{
    pageHeader.name = QStringLiteral("pageHeader");
    pageFooter.name = QStringLiteral("pageFooter");
    sections.append(Section());
}

Section &Report::addSection(const QString &sectionName)
{
    sections.append(Section(sectionName));
    return sections.last();
}

namespace {

void collectBands(Band *b, QList<Band *> &out);

void collectSection(Section &s, QList<Band *> &out)
{
    for (Band *b : s.bands())
        collectBands(b, out);
}

void collectBands(Band *b, QList<Band *> &out)
{
    out << b;
    for (SubReport &sr : b->subReports)
        if (sr.section)
            collectSection(*sr.section, out);
}

} // namespace

QList<Band *> Report::allBands()
{
    QList<Band *> out;
    collectBands(&pageHeader, out);
    for (Section &s : sections)
        collectSection(s, out);
    collectBands(&pageFooter, out);
    return out;
}

Item *Report::item(const QString &name)
{
    const QList<Item *> all = items(name);
    return all.isEmpty() ? nullptr : all.first();
}

QList<Item *> Report::items(const QString &name)
{
    QList<Item *> out;
    for (Band *b : allBands())
        for (Item &it : b->items)
            if (it.name.compare(name, Qt::CaseInsensitive) == 0)
                out << &it;
    return out;
}

Band *Report::band(const QString &name)
{
    for (Band *b : allBands())
        if (b->name.compare(name, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

bool Report::setText(const QString &name, const QString &text)
{
    const QList<Item *> all = items(name);
    for (Item *it : all)
        it->text = text;
    return !all.isEmpty();
}

bool Report::setAmount(const QString &name, Money value, const QString &mask)
{
    const QList<Item *> all = items(name);
    for (Item *it : all) {
        it->text = formatNumber(value, mask);
        it->amount = value;
        it->format = mask;
    }
    return !all.isEmpty();
}

bool Report::setVisible(const QString &name, bool visible)
{
    const QList<Item *> all = items(name);
    for (Item *it : all)
        it->visible = visible;
    return !all.isEmpty();
}

} // namespace divuv::report
