#pragma once
// A report described in code: paper, page header and footer, and one or more
// sections printed one after another (the first is the body; the others are
// the sub-reports that follow its summary). A section has a title band, a
// column header repeated on each of its pages, a detail band printed once per
// row of its pipeline, nested groups with headers and footers, and a summary.
// A band may carry sub-reports, laid out below its own items and side by side.
//
// Coordinates are millimetres: items relative to their band's top-left corner
// (the left margin, or the left edge of the sub-report's column).
//
// Typical use by a report window:
//   Report r;
//   r.name = "FrmAnexo_II";           // template "TCEQJ_FrmAnexo_II.RTM"
//   r.paper = {PaperSize::A4, Orientation::Landscape};
//   addCourtHeader(r, {...});         // courtheader.h
//   Section &body = r.main();
//   body.pipeline = std::make_shared<QueryPipeline>(conn, sql, params);
//   body.detail.height = 4;
//   body.detail.addField("NOME", {20, 0, 80, 4}, "NOME");
//   body.detail.addField("MES", {100, 0, 25, 4}, "MES", kMoney, Align::Right).blankWhenZero = true;
//   body.summary.addSum("TotMes", {100, 1, 25, 4}, "MES", kMoney, Align::Right);
//   applyTemplateOverride(r, templateFolder);   // reporttemplate.h
//   r.setText("Nome", entityName);
//   preview(r);                                 // windows/reportpreview.h

#include "money.h"
#include "pagemodel.h"
#include "pipeline.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace divuv::report {

// The money masks of the court reports.
inline const QString kMoney = QStringLiteral("#,0.00;-#,0.00");
inline const QString kMoneyParens = QStringLiteral("#,0.00;(#,0.00)");

enum class ItemKind {
    Text, // static text (text)
    Field, // value of a field of the current row (field)
    Expression, // value computed by a callback (expression)
    Calc, // sum / count / last value of a field or expression, with a reset scope
    PageNumber, // text with {n} (this page) and {m} (page count)
    Image,
    Line, // from rect.topLeft() to rect.bottomRight()
    Rect,
};

enum class CalcKind { Sum, Count, Last };
// When a Calc starts again from zero. In the page header and footer, Page
// covers the detail rows placed on that page and Report the rows up to it (in
// the header: up to the previous page). In the other bands, Page restarts with
// the first row read after the page changed (the row that breaks the page
// still counts on the page before), Group at the header of resetGroup, and
// Report never (the running value of the section).
enum class ResetScope { Report, Page, Group };

class Context;
class BandContext;
using Expression = std::function<QVariant(const Context &)>;

struct Item {
    ItemKind kind = ItemKind::Text;
    QString name;
    QRectF rect;

    QString text; // Text; PageNumber pattern
    QString field; // Field; source of a Calc
    Expression expression; // Expression; source of a Calc without a field
    CalcKind calc = CalcKind::Sum;
    ResetScope reset = ResetScope::Report;
    QString resetGroup; // the group whose header resets a ResetScope::Group calc

    QString format; // number or date mask (reportformat.h)
    bool blankWhenZero = false;
    // Text: the amount its text prints (Report::setAmount), so that an export
    // can hold it as a number.
    std::optional<Money> amount;
    // Text wraps at the item's width and the item grows downwards to show all
    // of it; items below it in the band move down and the band grows with it.
    bool stretch = false;
    bool visible = true;

    FontSpec font;
    Align align = Align::Left;
    QColor color = Qt::black;
    QColor fill; // Rect fill, text background
    double penWidth = 0.2; // Line; Rect border (0: none)
    QImage image;
    bool keepAspect = true;
    bool fitBandHeight = false; // Line/Rect: reaches the bottom of the band as printed

    Item &bold(bool on = true)
    {
        font.bold = on;
        return *this;
    }
    Item &size(double points)
    {
        font.size = points;
        return *this;
    }
    Item &blank(bool on = true)
    {
        blankWhenZero = on;
        return *this;
    }
};

struct Section;

struct SubReport {
    QString name;
    double x = 0; // left edge within the band
    double width = 0; // column width
    std::shared_ptr<Section> section;
};

struct Band {
    QString name;
    double height = 0;
    bool visible = true;
    QList<Item> items;
    QList<SubReport> subReports;
    // Called each time the band is about to print, with a private copy of its
    // items: change texts, hide items or the whole band for this printing only.
    std::function<void(BandContext &)> beforePrint;

    Item &add(const Item &item);
    Item &addText(const QString &name, const QRectF &r, const QString &text, Align a = Align::Left);
    Item &addField(const QString &name, const QRectF &r, const QString &field, const QString &format = QString(),
                   Align a = Align::Left);
    Item &addExpression(const QString &name, const QRectF &r, Expression e, const QString &format = QString(),
                        Align a = Align::Left);
    Item &addCalc(const QString &name, const QRectF &r, CalcKind kind, const QString &field,
                  const QString &format = QString(), Align a = Align::Right, ResetScope reset = ResetScope::Report,
                  const QString &resetGroup = QString());
    // Sum of field, reset by the group's header when resetGroup is given.
    Item &addSum(const QString &name, const QRectF &r, const QString &field, const QString &format = kMoney,
                 Align a = Align::Right, const QString &resetGroup = QString());
    Item &addPageNumber(const QString &name, const QRectF &r,
                        const QString &pattern = QStringLiteral("Página {n} de {m}"), Align a = Align::Right);
    Item &addImage(const QString &name, const QRectF &r, const QImage &image);
    Item &addHLine(const QString &name, double x, double y, double width, double penWidth = 0.2);
    Item &addVLine(const QString &name, double x, double y, double height, double penWidth = 0.2);
    Item &addRect(const QString &name, const QRectF &r, double penWidth = 0.2, const QColor &fill = QColor());
    SubReport &addSubReport(const QString &name, double x, double width, std::shared_ptr<Section> section);

    Item *item(const QString &name);
};

struct Group {
    QString name;
    QString field; // a new group starts when this field's value changes
    Expression key; // or when this value changes (used when field is empty)
    Band header;
    Band footer;
    bool newPage = false; // each group starts on a new page
    bool keepTogether = false; // move the whole group to the next page when it does not fit
};

struct Section {
    QString name;
    std::shared_ptr<Pipeline> pipeline; // none: a single row without fields
    bool newPage = false; // start on a new page
    Band title; // once, at the start of the section
    Band columnHeader; // at the start and at the top of each further page
    Band detail;
    QList<Group> groups; // outermost first
    Band summary;

    explicit Section(const QString &name = QString());
    Group &addGroup(const QString &groupName, const QString &field);
    // Every band of the section in printing order (not those of its sub-reports).
    QList<Band *> bands();
};

class Report {
public:
    Report();

    QString name; // window name; the template override file is "TCEQJ_" + name + ".RTM"
    QString title; // document title (PDF metadata, preview caption)
    Paper paper;
    Band pageHeader;
    Band pageFooter;
    QList<Section> sections;
    // Called at the start of each layout pass (the layout runs twice): reset
    // running values kept by the callbacks here.
    std::function<void(int pass)> beforePass;

    Section &main() { return sections.first(); }
    Section &addSection(const QString &sectionName);

    // Items by name, across every band, group and sub-report.
    Item *item(const QString &name);
    QList<Item *> items(const QString &name);
    Band *band(const QString &name);
    QList<Band *> allBands();
    // Sets the text of / shows or hides every item called name; false when none.
    bool setText(const QString &name, const QString &text);
    // The text of the items of that name is the amount through the mask; the
    // items keep the amount as well.
    bool setAmount(const QString &name, Money value, const QString &mask);
    bool setVisible(const QString &name, bool visible);
};

// What callbacks see while a band is being printed.
class Context {
public:
    virtual ~Context() = default;
    // Field of the row being printed (a group footer and the summary see the
    // last row of their range). Case-insensitive; invalid when no such field.
    virtual QVariant value(const QString &field) const = 0;
    virtual bool hasField(const QString &field) const = 0;
    // Current value of the Calc item called name in this section (or in the
    // page header/footer): a Money for sums, an int for counts.
    virtual QVariant calc(const QString &name) const = 0;
    virtual int page() const = 0; // 1-based
    virtual int pageCount() const = 0; // 0 during the first pass
    virtual int recordNumber() const = 0; // rows read so far in this section
    virtual int pass() const = 0; // 1 or 2
    Money money(const QString &field) const { return Money::fromVariant(value(field)); }
};

class BandContext : public Context {
public:
    // This printing's copy of the band's item called name, or nullptr.
    virtual Item *item(const QString &name) = 0;
    virtual void setBandVisible(bool visible) = 0;
};

} // namespace divuv::report
