#include "reporttemplate.h"

#include "datapipelines.h"
#include "report.h"
#include "reportformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace divuv::report {

namespace {

const QString kFormatTag = QStringLiteral("divuv-report-template");
constexpr int kVersion = 1;

void applyGeometry(Item &it, const QJsonObject &o)
{
    QRectF r = it.rect;
    if (o.contains(QLatin1String("x")))
        r.moveLeft(o.value(QLatin1String("x")).toDouble(r.left()));
    if (o.contains(QLatin1String("y")))
        r.moveTop(o.value(QLatin1String("y")).toDouble(r.top()));
    if (o.contains(QLatin1String("width")))
        r.setWidth(o.value(QLatin1String("width")).toDouble(r.width()));
    if (o.contains(QLatin1String("height")))
        r.setHeight(o.value(QLatin1String("height")).toDouble(r.height()));
    it.rect = r;
}

bool parseAlign(const QString &s, Align &out)
{
    const QString l = s.toLower();
    if (l == QLatin1String("left"))
        out = Align::Left;
    else if (l == QLatin1String("center"))
        out = Align::Center;
    else if (l == QLatin1String("right"))
        out = Align::Right;
    else
        return false;
    return true;
}

void applyStyle(Item &it, const QJsonObject &o)
{
    if (o.contains(QLatin1String("font"))) {
        const QJsonObject f = o.value(QLatin1String("font")).toObject();
        if (f.contains(QLatin1String("family")))
            it.font.family = f.value(QLatin1String("family")).toString(it.font.family);
        if (f.contains(QLatin1String("size")))
            it.font.size = f.value(QLatin1String("size")).toDouble(it.font.size);
        if (f.contains(QLatin1String("bold")))
            it.font.bold = f.value(QLatin1String("bold")).toBool(it.font.bold);
        if (f.contains(QLatin1String("italic")))
            it.font.italic = f.value(QLatin1String("italic")).toBool(it.font.italic);
        if (f.contains(QLatin1String("underline")))
            it.font.underline = f.value(QLatin1String("underline")).toBool(it.font.underline);
    }
    if (o.contains(QLatin1String("align")))
        parseAlign(o.value(QLatin1String("align")).toString(), it.align);
    if (o.contains(QLatin1String("color"))) {
        const QColor c(o.value(QLatin1String("color")).toString());
        if (c.isValid())
            it.color = c;
    }
    if (o.contains(QLatin1String("fill"))) {
        const QColor c(o.value(QLatin1String("fill")).toString());
        if (c.isValid())
            it.fill = c;
    }
    if (o.contains(QLatin1String("format")))
        it.format = o.value(QLatin1String("format")).toString(it.format);
    if (o.contains(QLatin1String("blankWhenZero")))
        it.blankWhenZero = o.value(QLatin1String("blankWhenZero")).toBool(it.blankWhenZero);
    if (o.contains(QLatin1String("stretch")))
        it.stretch = o.value(QLatin1String("stretch")).toBool(it.stretch);
}

// Reads key of o (any case) into value when it is one of the two names;
// false for any other text. An absent key leaves value.
template <typename E>
bool parseChoice(const QJsonObject &o, const char *key, std::pair<const char *, E> first,
                 std::pair<const char *, E> second, E &value)
{
    if (!o.contains(QLatin1String(key)))
        return true;
    const QString s = o.value(QLatin1String(key)).toString().toLower();
    for (const auto &[name, e] : {first, second}) {
        if (s == QLatin1String(name)) {
            value = e;
            return true;
        }
    }
    return false;
}

bool parsePaper(const QJsonObject &o, Paper &paper)
{
    Paper p = paper;
    if (!parseChoice(o, "size", std::pair{"a4", PaperSize::A4}, std::pair{"letter", PaperSize::Letter}, p.size) ||
        !parseChoice(o, "orientation", std::pair{"portrait", Orientation::Portrait},
                     std::pair{"landscape", Orientation::Landscape}, p.orientation))
        return false;
    const QJsonObject m = o.value(QLatin1String("margins")).toObject();
    p.left = m.value(QLatin1String("left")).toDouble(p.left);
    p.top = m.value(QLatin1String("top")).toDouble(p.top);
    p.right = m.value(QLatin1String("right")).toDouble(p.right);
    p.bottom = m.value(QLatin1String("bottom")).toDouble(p.bottom);
    paper = p;
    return true;
}

} // namespace

QString templateFileName(const QString &windowName)
{
    return QStringLiteral("TCEQJ_") + windowName + QStringLiteral(".RTM");
}

QString findTemplate(const QString &folder, const QString &windowName)
{
    if (folder.isEmpty() || windowName.isEmpty())
        return QString();
    const QString wanted = templateFileName(windowName);
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(wanted)).isFile())
        return dir.filePath(wanted);
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString &e : entries)
        if (e.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return QString();
}

bool applyTemplateText(Report &report, const QByteArray &text, const QString &baseDir, QString *error,
                       const DataPipelines *pipelines)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &pe);
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (doc.isNull() || !doc.isObject())
        return fail(QStringLiteral("not a JSON object"));
    const QJsonObject root = doc.object();
    if (root.value(QLatin1String("format")).toString() != kFormatTag)
        return fail(QStringLiteral("no \"format\": \"%1\"").arg(kFormatTag));
    if (root.value(QLatin1String("version")).toInt(kVersion) > kVersion)
        return fail(QStringLiteral("newer version"));

    // Check the whole file before touching the report.
    Paper paper = report.paper;
    if (root.contains(QLatin1String("paper")) && !parsePaper(root.value(QLatin1String("paper")).toObject(), paper))
        return fail(QStringLiteral("invalid paper"));

    report.paper = paper;
    const QJsonArray items = root.value(QLatin1String("items")).toArray();
    for (const QJsonValue &v : items) {
        const QJsonObject o = v.toObject();
        const QString name = o.value(QLatin1String("name")).toString();
        if (name.isEmpty())
            continue;
        for (Item *it : report.items(name)) {
            applyGeometry(*it, o);
            applyStyle(*it, o);
            if (o.contains(QLatin1String("text")))
                it->text = o.value(QLatin1String("text")).toString();
            if (o.contains(QLatin1String("visible")))
                it->visible = o.value(QLatin1String("visible")).toBool(true);
        }
    }
    const QJsonArray adds = root.value(QLatin1String("add")).toArray();
    for (const QJsonValue &v : adds) {
        const QJsonObject o = v.toObject();
        Band *band = report.band(o.value(QLatin1String("band")).toString(QStringLiteral("pageHeader")));
        if (!band)
            continue;
        const QString type = o.value(QLatin1String("type")).toString(QStringLiteral("text")).toLower();
        Item it;
        it.name = o.value(QLatin1String("name")).toString();
        // A value of a named data pipeline ("Cliente", "Pipeline_LOGO"): its first row.
        const bool bound = o.contains(QLatin1String("pipeline"));
        QVariant value;
        if (bound) {
            Pipeline *p = pipelines ? pipelines->find(o.value(QLatin1String("pipeline")).toString()) : nullptr;
            bool ok = false;
            if (p)
                value = firstRowValue(*p, o.value(QLatin1String("field")).toString(), &ok);
            if (!ok)
                continue;
        }
        if (type == QLatin1String("text")) {
            it.kind = ItemKind::Text;
            it.text = o.value(QLatin1String("text")).toString();
        } else if (type == QLatin1String("image")) {
            it.kind = ItemKind::Image;
            if (bound) {
                if (!it.image.loadFromData(value.toByteArray()))
                    continue;
            } else {
                QString file = o.value(QLatin1String("file")).toString();
                if (QFileInfo(file).isRelative() && !baseDir.isEmpty())
                    file = QDir(baseDir).filePath(file);
                if (!it.image.load(file))
                    continue;
            }
        } else {
            continue;
        }
        applyGeometry(it, o);
        applyStyle(it, o);
        if (bound && it.kind == ItemKind::Text)
            it.text = formatValue(value, it.format, it.blankWhenZero);
        band->items.append(it);
    }
    return true;
}

TemplateResult applyTemplateOverride(Report &report, const QString &folder, const QString &windowName,
                                     QString *ignoredPath, const DataPipelines *pipelines)
{
    const QString path = findTemplate(folder, windowName.isEmpty() ? report.name : windowName);
    if (path.isEmpty())
        return TemplateResult::NotFound;
    QFile f(path);
    QString why;
    if (f.open(QIODevice::ReadOnly) &&
        applyTemplateText(report, f.readAll(), QFileInfo(path).absolutePath(), &why, pipelines))
        return TemplateResult::Applied;
    if (ignoredPath)
        *ignoredPath = path;
    return TemplateResult::Ignored;
}

} // namespace divuv::report
