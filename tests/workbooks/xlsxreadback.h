#pragma once
// Reads a one-sheet .xlsx back for the tests: the zip's central directory,
// the sheet XML (inflated with zlib) and the number formats of the styles,
// so each cell can be compared with what was meant to be written. The
// archive is also read by Python's zipfile, which shares no code with ours:
// it must find the same members with the same bytes, every CRC right and
// every XML member well formed, or the read-back is not valid.

#include "independentread.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QXmlStreamReader>

#include <zlib.h>

namespace divuv::test {

struct XlsxCell {
    QString type; // "s" text, "n" number, "d" date (a number shown as a date)
    QString text; // the text, or the number as written
    QString format; // the number format, empty for general
    bool bold = false;
    double number() const { return text.toDouble(); }
    QDate date() const { return QDate(1899, 12, 30).addDays(qint64(text.toDouble())); }
};

class XlsxReadBack {
public:
    explicit XlsxReadBack(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return;
        m_zip = f.readAll();
        readStyles(entry("xl/styles.xml"));
        readSheet(entry("xl/worksheets/sheet1.xml"));
        if (m_valid)
            m_valid = sameForIndependentReader(path);
    }
    bool isValid() const { return m_valid; }
    // "A1" -> cell; a cell not written is absent.
    const QHash<QString, XlsxCell> &cells() const { return m_cells; }
    XlsxCell cell(const QString &ref) const { return m_cells.value(ref); }
    int lastRow() const { return m_lastRow; }
    QByteArray sheetXml() const { return m_sheetXml; }

    // The bytes of a member of the zip (stored or deflated).
    QByteArray entry(const char *name) const
    {
        const qsizetype at = centralRecord(name);
        if (at < 0)
            return {};
        const quint32 method = u16(at + 10), crc = u32(at + 16), csize = u32(at + 20), usize = u32(at + 24),
                      local = u32(at + 42);
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        const QByteArray raw = m_zip.mid(data, csize);
        if (method == 0)
            return crc32(0L, reinterpret_cast<const Bytef *>(raw.constData()), uInt(raw.size())) == crc ? raw
                                                                                                        : QByteArray();
        QByteArray out(usize, '\0');
        z_stream s{};
        inflateInit2(&s, -MAX_WBITS);
        s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
        s.avail_in = uInt(raw.size());
        s.next_out = reinterpret_cast<Bytef *>(out.data());
        s.avail_out = uInt(out.size());
        const int rc = inflate(&s, Z_FINISH);
        inflateEnd(&s);
        // Whole, and the bytes the zip's CRC says.
        if (rc != Z_STREAM_END || s.total_out != usize ||
            crc32(0L, reinterpret_cast<const Bytef *>(out.constData()), uInt(out.size())) != crc)
            return QByteArray();
        return out;
    }

    // A member's general purpose flags as its local header has them; -1 for
    // a member not in the zip.
    int entryFlags(const char *name) const
    {
        const qsizetype at = centralRecord(name);
        return at < 0 ? -1 : int(u16(u32(at + 42) + 6));
    }

    // The members' names, in the central directory's order.
    QStringList memberNames() const
    {
        QStringList names;
        const qsizetype eocd = m_zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
        if (eocd < 0)
            return names;
        qsizetype at = u32(eocd + 16);
        for (quint32 i = 0, count = u16(eocd + 10); i < count && at + 46 <= m_zip.size(); ++i) {
            const quint32 nlen = u16(at + 28), xlen = u16(at + 30), clen = u16(at + 32);
            names << QString::fromUtf8(m_zip.mid(at + 46, nlen));
            at += 46 + nlen + xlen + clen;
        }
        return names;
    }

private:
    bool sameForIndependentReader(const QString &path) const
    {
        QString why;
        const QJsonObject seen = independentRead(QStringLiteral("zip"), path, &why);
        if (seen.isEmpty()) {
            qWarning("zipfile cannot read %s: %s", qPrintable(path), qPrintable(why));
            return false;
        }
        QStringList theirs;
        for (const QJsonValue &v : seen.value(u"members").toArray())
            theirs << v.toString();
        const QStringList ours = memberNames();
        if (theirs != ours) {
            qWarning("zipfile finds the members %s, we find %s", qPrintable(theirs.join(u' ')),
                     qPrintable(ours.join(u' ')));
            return false;
        }
        const QJsonObject digests = seen.value(u"sha256").toObject();
        for (const QString &name : ours) {
            const QByteArray bytes = entry(name.toUtf8().constData());
            if (QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() !=
                digests.value(name).toString().toLatin1()) {
                qWarning("zipfile reads other bytes in the member %s", qPrintable(name));
                return false;
            }
        }
        return true;
    }

    quint32 u16(qsizetype at) const { return quint32(quint8(m_zip[at])) | quint32(quint8(m_zip[at + 1])) << 8; }
    quint32 u32(qsizetype at) const { return u16(at) | u16(at + 2) << 16; }

    // Where name's record in the central directory starts; -1 if absent.
    qsizetype centralRecord(const char *name) const
    {
        const qsizetype eocd = m_zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
        if (eocd < 0)
            return -1;
        const quint32 count = u16(eocd + 10);
        qsizetype at = u32(eocd + 16);
        for (quint32 i = 0; i < count && at + 46 <= m_zip.size(); ++i) {
            const quint32 nlen = u16(at + 28), xlen = u16(at + 30), clen = u16(at + 32);
            if (m_zip.mid(at + 46, nlen) == name)
                return at;
            at += 46 + nlen + xlen + clen;
        }
        return -1;
    }

    void readStyles(const QByteArray &xml)
    {
        QHash<int, QString> formats{{14, QStringLiteral("m/d/yyyy")}};
        QList<int> fonts; // bold per font index
        QXmlStreamReader r(xml);
        bool inXfs = false, inFonts = false;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                const auto n = r.name();
                if (n == QLatin1String("numFmt"))
                    formats.insert(r.attributes().value("numFmtId").toInt(),
                                   r.attributes().value("formatCode").toString());
                else if (n == QLatin1String("fonts"))
                    inFonts = true;
                else if (inFonts && n == QLatin1String("font"))
                    fonts.append(0);
                else if (inFonts && n == QLatin1String("b") && !fonts.isEmpty())
                    fonts.last() = 1;
                else if (n == QLatin1String("cellXfs"))
                    inXfs = true;
                else if (inXfs && n == QLatin1String("xf")) {
                    const int font = r.attributes().value("fontId").toInt();
                    m_styles.append({formats.value(r.attributes().value("numFmtId").toInt()),
                                     font < fonts.size() && fonts[font] == 1});
                }
            } else if (r.isEndElement()) {
                if (r.name() == QLatin1String("cellXfs"))
                    inXfs = false;
                else if (r.name() == QLatin1String("fonts"))
                    inFonts = false;
            }
        }
    }
    void readSheet(const QByteArray &xml)
    {
        m_sheetXml = xml;
        if (xml.isEmpty())
            return;
        QXmlStreamReader r(xml);
        XlsxCell current;
        QString ref;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                if (r.name() == QLatin1String("c")) {
                    current = {};
                    ref = r.attributes().value("r").toString();
                    const QString t = r.attributes().value("t").toString();
                    const int s = r.attributes().value("s").toInt();
                    if (s < m_styles.size()) {
                        current.format = m_styles[s].first;
                        current.bold = m_styles[s].second;
                    }
                    current.type = t.isEmpty() || t == QLatin1String("n") ? QStringLiteral("n") : QStringLiteral("s");
                    if (current.type == QLatin1String("n") && current.format.contains(QLatin1String("yy")))
                        current.type = QStringLiteral("d");
                } else if (r.name() == QLatin1String("t") || r.name() == QLatin1String("v")) {
                    current.text += r.readElementText();
                }
            } else if (r.isEndElement() && r.name() == QLatin1String("c")) {
                // Characters XML cannot hold are written escaped as _xHHHH_.
                current.text = unescaped(current.text);
                m_cells.insert(ref, current);
                int row = 0;
                for (QChar ch : ref)
                    if (ch.isDigit())
                        row = row * 10 + ch.digitValue();
                m_lastRow = qMax(m_lastRow, row);
            }
        }
        m_valid = !r.hasError();
    }

    // The spreadsheet's _xHHHH_ escapes read left to right, as it reads them.
    static QString unescaped(const QString &t)
    {
        QString out;
        for (qsizetype i = 0; i < t.size(); ++i) {
            bool ok = false;
            if (t[i] == u'_' && i + 6 < t.size() && t[i + 1] == u'x' && t[i + 6] == u'_') {
                const uint code = t.mid(i + 2, 4).toUInt(&ok, 16);
                if (ok) {
                    out += QChar(char16_t(code));
                    i += 6;
                    continue;
                }
            }
            out += t[i];
        }
        return out;
    }

    QByteArray m_zip;
    QByteArray m_sheetXml;
    QList<QPair<QString, bool>> m_styles;
    QHash<QString, XlsxCell> m_cells;
    int m_lastRow = 0;
    bool m_valid = false;
};

} // namespace divuv::test
