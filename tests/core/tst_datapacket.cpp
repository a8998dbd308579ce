// The XML data packet: value forms, escapes, declarations, row states,
// names, packets of earlier versions, what an independent XML parser reads
// in what we write, and malformed input.

#include "datapacket.h"
#include "independentread.h"
#include "translations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>

using namespace divuv;

// Tests the XML data-packet reader and writer by building MemTable tables, writing them with
// DataPacket::write or save, and reading bytes back with read or load. Most cases write, check the
// exact attribute text, read back, then write again and demand identical bytes, so reader and
// writer must agree exactly. Failure cases check that read, load, write and save report a
// Portuguese message and leave the target table or file as it was. Stored packets under the folder
// named by DIVUV_TEST_DATA, and an independent XML parser reached through test::independentRead,
// check compatibility in both directions. The metatype declaration lets FieldKind be a QTest data
// column.
Q_DECLARE_METATYPE(divuv::FieldKind)

namespace {

// The declaration that Windows-1252 packets start with: no encoding attribute, so a reader falls
// back to the packet's default code page.
const QByteArray kAnsiDecl = "<?xml version=\"1.0\" standalone=\"yes\"?>";
const QByteArray kUtf8Decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";

// A packet with the two code-table columns and the given ROW elements.
QByteArray codePacket(const QByteArray &rows, const QByteArray &params = "<PARAMS/>",
                      const QByteArray &decl = kAnsiDecl)
{
    // Both columns are FixedChar strings of width 256, the same FIELD lines byteExactBuiltInForm
    // expects, so tests built on this helper can compare against written output; params replaces
    // the whole PARAMS element and decl the whole declaration.
    return decl +
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" WIDTH=\"256\"/>"
        "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" WIDTH=\"256\"/>"
        "</FIELDS>" +
        params + "</METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

// Flattens a table into "CODIGO=DESCRICAO" strings in row order, so rowStates can compare which
// rows survive, their values and their order in one QCOMPARE.
QStringList codes(const MemTable &t)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.text(r, u"CODIGO") + QLatin1Char('=') + t.text(r, u"DESCRICAO");
    return out;
}

} // namespace

// Each private slot is run by QtTest; an "X_data" slot fills a table of rows and the slot "X" runs
// once per row, reading the columns with QFETCH.
class TestDataPacket : public QObject {
    Q_OBJECT
private slots:
    // Runs before every other slot, so the translated messages exist before any test matches them.
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void byteExactBuiltInForm();
    void fieldAttributes();
    void readAttributeText_data();
    void readAttributeText();
    void declarations_data();
    void declarations();
    void charactersOutsideCodePage();
    void namesOutsideCodePage_data();
    void namesOutsideCodePage();
    void nameReferenceToAsciiRefused();
    void namesThatCannotBeAttributes_data();
    void namesThatCannotBeAttributes();
    void earlierPackets_data();
    void earlierPackets();
    void writtenPacketsAreXml_data();
    void writtenPacketsAreXml();
    void rowStates_data();
    void rowStates();
    void inserted_rows_survive_a_reload();
    void malformed_data();
    void malformed();
    void loadNamesFileAndLeavesItAlone();
    void saveToUnwritableFolder();
    void hasFields();
    void currencyHoldsMoney_data();
    void currencyHoldsMoney();
};

// The messages as the user reads them: the XML reader's own in Portuguese.
void TestDataPacket::initTestCase()
{
    // Many expected reasons in malformed and elsewhere are the Qt XML reader's messages in
    // Portuguese, so without these translations those comparisons fail.
    QVERIFY(installQtTranslations(*QCoreApplication::instance()));
}

void TestDataPacket::roundTrip_data()
{
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<QVariant>("value");
    // A null QByteArray means the attribute must be absent (a null value), while an empty but
    // non-null one, as in "empty text is not null", means V="" must be present.
    QTest::addColumn<QByteArray>("written"); // the attribute as it stands in the file; empty: absent

    const QDate d(2012, 1, 31);
    // Trailing spaces of fixed-length text are kept as written, not trimmed.
    QTest::newRow("fixed-length text") << FieldKind::FixedChar << QVariant(QStringLiteral("10000051  "))
                                       << QByteArray("10000051  ");
    QTest::newRow("text with markup") << FieldKind::String << QVariant(QStringLiteral("<a href=\"x\">'b'</a>"))
                                      << QByteArray("&lt;a href=&quot;x&quot;&gt;&apos;b&apos;&lt;/a&gt;");
    QTest::newRow("empty text is not null")
        << FieldKind::String << QVariant(QString(QLatin1String(""))) << QByteArray("");
    QTest::newRow("16-bit text") << FieldKind::WideString << QVariant(QStringLiteral("Ação"))
                                 << QByteArray("A\xE7\xE3o");
    // Written as -2147483647 - 1 because 2147483648 does not fit an int literal, so negating it
    // would not yield an int.
    QTest::newRow("negative i4") << FieldKind::Integer << QVariant(-2147483647 - 1) << QByteArray("-2147483648");
    QTest::newRow("i2") << FieldKind::SmallInt << QVariant(-32768) << QByteArray("-32768");
    QTest::newRow("16-digit r8") << FieldKind::Float << QVariant(1234567890123456.0) << QByteArray("1234567890123456");
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet it is written with 16 significant digits as
    // "0.3"; the read-back check passes because QCOMPARE on doubles is fuzzy.
    QTest::newRow("r8 fraction") << FieldKind::Float << QVariant(0.1 + 0.2) << QByteArray("0.3");
    QTest::newRow("r8 16 significant digits")
        << FieldKind::Float << QVariant(-1.0 / 3) << QByteArray("-0.3333333333333333");
    QTest::newRow("r8 large") << FieldKind::Float << QVariant(2.5e20) << QByteArray("2.5e+20");
    // Negative zero loses its sign: it is written as "0".
    QTest::newRow("r8 negative zero") << FieldKind::Float << QVariant(-0.0) << QByteArray("0");
    QTest::newRow("currency") << FieldKind::Money << QVariant(-1234.56) << QByteArray("-1234.56");
    QTest::newRow("fixed decimal") << FieldKind::Fixed << QVariant(99999999.99) << QByteArray("99999999.99");
    // Carriage return, line feed, tab and backslash become three-digit padded decimal references,
    // and only the ampersand uses a named entity.
    QTest::newRow("memo with CR LF tab backslash ampersand")
        << FieldKind::Memo << QVariant(QStringLiteral("a\r\nb\tc\\d&e"))
        << QByteArray("a&#013;&#010;b&#009;c&#092;d&amp;e");
    QTest::newRow("memo with other control characters")
        << FieldKind::Memo << QVariant(QString::fromUtf16(u"x\u0001y\u001Fz")) << QByteArray("x&#001;y&#031;z");
    QTest::newRow("date") << FieldKind::Date << QVariant(d) << QByteArray("20120131");
    // Milliseconds follow the seconds as three digits with no separator: 14:05:07 and 250 ms give
    // "T14:05:07250".
    QTest::newRow("dateTime with milliseconds")
        << FieldKind::DateTime << QVariant(QDateTime(d, QTime(14, 5, 7, 250))) << QByteArray("20120131T14:05:07250");
    // A date-time exactly at midnight is written as the bare date; one millisecond later, in the
    // next row, the full time comes back.
    QTest::newRow("dateTime at midnight")
        << FieldKind::DateTime << QVariant(QDateTime(d, QTime(0, 0))) << QByteArray("20120131");
    QTest::newRow("dateTime one ms after midnight")
        << FieldKind::DateTime << QVariant(QDateTime(d, QTime(0, 0, 0, 1))) << QByteArray("20120131T00:00:00001");
    QTest::newRow("dateTime last ms of the day")
        << FieldKind::DateTime << QVariant(QDateTime(d, QTime(23, 59, 59, 999))) << QByteArray("20120131T23:59:59999");
    QTest::newRow("SQLdateTime") << FieldKind::SqlTimeStamp << QVariant(QDateTime(d, QTime(8, 0, 1, 2)))
                                 << QByteArray("20120131T08:00:01002");
    QTest::newRow("boolean true") << FieldKind::Boolean << QVariant(true) << QByteArray("TRUE");
    QTest::newRow("boolean false") << FieldKind::Boolean << QVariant(false) << QByteArray("FALSE");
    QTest::newRow("null i4") << FieldKind::Integer << QVariant() << QByteArray();
    // A null of string type, unlike an empty string, must be written as an absent attribute.
    QTest::newRow("null text") << FieldKind::String << QVariant(QMetaType::fromType<QString>()) << QByteArray();
    QTest::newRow("null dateTime") << FieldKind::DateTime << QVariant() << QByteArray();
}

void TestDataPacket::roundTrip()
{
    QFETCH(FieldKind, kind);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, written);

    // Text kinds except Memo get width 50; other kinds get width 0, meaning no WIDTH attribute.
    FieldDef f{QStringLiteral("V"), kind, isTextKind(kind) && kind != FieldKind::Memo ? 50 : 0};
    // A fixed column needs a width and decimals; 15 and 2 match the FIELD line fieldAttributes
    // expects for VALOR.
    if (kind == FieldKind::Fixed) {
        f.width = 15;
        f.decimals = 2;
    }
    // The integer key K always comes first in the ROW, so V can only be preceded by a space, and
    // "/>" after its value proves V is the last attribute.
    MemTable t({FieldDef::of(QStringLiteral("K"), FieldKind::Integer), f});
    t.appendRow({1, value});
    const QByteArray bytes = DataPacket::write(t);

    // Searching only from the first ROW keeps the FIELD metadata out of the attribute checks.
    const qsizetype row = bytes.indexOf("<ROW ");
    QVERIFY(row > 0);
    const QByteArray rowText = bytes.mid(row);
    if (written.isNull())
        QVERIFY2(!rowText.contains(" V="), rowText.constData());
    else
        QVERIFY2(rowText.contains(" V=\"" + written + "\"/>"), rowText.constData());

    MemTable back;
    QString error;
    QVERIFY2(DataPacket::read(bytes, back, &error), qPrintable(error));
    // The read must rebuild the same field definitions, widths and decimals included, or the later
    // rewrite could not match byte for byte.
    QCOMPARE(back.fields(), t.fields());
    QCOMPARE(back.rowCount(), 1);
    const QVariant got = back.value(0, 1);
    if (written.isNull()) {
        QVERIFY(!got.isValid());
    } else if (kind == FieldKind::Money) {
        QCOMPARE(Money::fromVariant(got), Money::fromVariant(value));
    } else if (kind == FieldKind::Float || kind == FieldKind::Fixed) {
        QCOMPARE(got.toDouble(), value.toDouble());
    } else if (kind == FieldKind::DateTime || kind == FieldKind::SqlTimeStamp) {
        // Compared through toDateTime so that only the moment counts, not the variant's stored
        // type.
        QCOMPARE(got.toDateTime(), value.toDateTime());
    } else {
        QCOMPARE(got, value);
    }
    // the packet the reader produced writes the same bytes again
    QCOMPARE(DataPacket::write(back), bytes);
}

// A table built from nothing and saved, as the code picker writes its built-in rows.
void TestDataPacket::byteExactBuiltInForm()
{
    // Appended rows with no state given are marked inserted: each ROW carries RowState="4" and
    // CHANGE_LOG lists one triple per row, "1 0 4" through "3 0 4".
    MemTable t(
        {FieldDef::fixedChar(QStringLiteral("CODIGO"), 256), FieldDef::fixedChar(QStringLiteral("DESCRICAO"), 256)});
    t.appendRow({QStringLiteral("05"), QStringLiteral("Recursos do FUNDEB - Magistério (60%)")});
    t.appendRow({QStringLiteral("10"), QStringLiteral("Recursos de Convênios")});
    t.appendRow({QStringLiteral("99"), QStringLiteral("Outros")});
    // Two spaces separate the declaration from DATAPACKET, and text in the code page is written as
    // single bytes, not references.
    const QByteArray expected =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" WIDTH=\"256\"/>"
        "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" WIDTH=\"256\"/>"
        "</FIELDS><PARAMS CHANGE_LOG=\"1 0 4 2 0 4 3 0 4\"/></METADATA><ROWDATA>"
        "<ROW RowState=\"4\" CODIGO=\"05\" DESCRICAO=\"Recursos do FUNDEB - Magist\xE9rio (60%)\"/>"
        "<ROW RowState=\"4\" CODIGO=\"10\" DESCRICAO=\"Recursos de Conv\xEAnios\"/>"
        "<ROW RowState=\"4\" CODIGO=\"99\" DESCRICAO=\"Outros\"/>"
        "</ROWDATA></DATAPACKET>";
    QCOMPARE(DataPacket::write(t), expected);

    // written as unchanged rows: no row states, no log
    t.mergeChangeLog();
    // After merging, each row counts as unchanged, so PARAMS is empty and no ROW carries RowState.
    const QByteArray merged = DataPacket::write(t);
    QVERIFY(merged.contains("<PARAMS/>"));
    QVERIFY(!merged.contains("RowState"));
    QVERIFY(merged.contains("<ROW CODIGO=\"99\" DESCRICAO=\"Outros\"/>"));
}

void TestDataPacket::fieldAttributes()
{
    // Each flag shows up as its own FIELD attribute in a fixed order: required, readonly, hidden,
    // then DECIMALS before WIDTH.
    FieldDef id = FieldDef::of(QStringLiteral("ID"), FieldKind::Integer);
    id.required = true;
    FieldDef nome = FieldDef::string(QStringLiteral("NOME"), 45);
    nome.readOnly = true;
    nome.hidden = true;
    FieldDef valor{QStringLiteral("VALOR"), FieldKind::Fixed, 15, 2};
    MemTable t({id, nome, valor, FieldDef::of(QStringLiteral("OBS"), FieldKind::Memo),
                FieldDef::of(QStringLiteral("TOTAL"), FieldKind::Money)});
    // Parameters are kept as ordered name/value pairs and written in that order as attributes of
    // PARAMS.
    t.params = {{QStringLiteral("LCID"), QStringLiteral("1046")},
                {QStringLiteral("DEFAULT_ORDER"), QStringLiteral("1")}};
    const QByteArray bytes = DataPacket::write(t);
    QVERIFY(bytes.contains("<FIELD attrname=\"ID\" fieldtype=\"i4\" required=\"true\"/>"));
    QVERIFY(bytes.contains(
        "<FIELD attrname=\"NOME\" fieldtype=\"string\" readonly=\"true\" hidden=\"true\" WIDTH=\"45\"/>"));
    QVERIFY(bytes.contains("<FIELD attrname=\"VALOR\" fieldtype=\"fixed\" DECIMALS=\"2\" WIDTH=\"15\"/>"));
    QVERIFY(bytes.contains("<FIELD attrname=\"OBS\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"));
    QVERIFY(bytes.contains("<FIELD attrname=\"TOTAL\" fieldtype=\"r8\" SUBTYPE=\"Money\"/>"));
    QVERIFY(bytes.contains("<PARAMS LCID=\"1046\" DEFAULT_ORDER=\"1\"/>"));
    // A table without rows still writes an open and a close ROWDATA tag, and reads back with zero
    // rows.
    QVERIFY(bytes.contains("<ROWDATA></ROWDATA>"));

    MemTable back;
    QVERIFY(DataPacket::read(bytes, back));
    QCOMPARE(back.fields(), t.fields());
    QCOMPARE(back.params, t.params);
    QCOMPARE(back.rowCount(), 0);
}

// Attribute text as other writers may produce it.
void TestDataPacket::readAttributeText_data()
{
    QTest::addColumn<QByteArray>("attribute");
    QTest::addColumn<QString>("expected");
    // Each row places the attribute text between double quotes in a DESCRICAO value and expects
    // the decoded string.
    QTest::newRow("ampersand between letters") << QByteArray("A&amp;B") << QStringLiteral("A&B");
    QTest::newRow("named entities") << QByteArray("&lt;&gt;&quot;&apos;") << QStringLiteral("<>\"'");
    QTest::newRow("padded references") << QByteArray("&#013;&#010;&#009;&#092;") << QStringLiteral("\r\n\t\\");
    // Hex references take either x or X, and a reference above U+FFFF becomes a surrogate pair in
    // the QString.
    QTest::newRow("other references") << QByteArray("&#65;&#x42;&#X43;&#233;&#8364;&#128512;")
                                      << QString::fromUtf16(u"ABCé€\U0001F600");
    // References to characters XML itself forbids are still accepted and give those code units;
    // &#55357; yields the lone surrogate 0xD83D.
    QTest::newRow("references to characters XML cannot carry")
        << QByteArray("&#001;&#000;&#x1F;&#65535;&#xFFFE;&#55357;&#64976;")
        << QString(std::array<QChar, 7>{QChar(1), QChar(0), QChar(0x1F), QChar(0xFFFF), QChar(0xFFFE), QChar(0xD83D),
                                        QChar(0xFDD0)}
                       .data(),
                   7);
    // XML attribute normalization: the two bytes "\r\n" become one space, and each lone CR, LF or
    // tab becomes one space, giving "a b c d e".
    QTest::newRow("raw line breaks read as spaces") << QByteArray("a\r\nb\nc\td\re") << QStringLiteral("a b c d e");
    // Inside double quotes a single quote and a raw '>' need no escaping.
    QTest::newRow("raw quote of the other kind") << QByteArray("it's") << QStringLiteral("it's");
    QTest::newRow("raw greater-than") << QByteArray("a>b") << QStringLiteral("a>b");
}

void TestDataPacket::readAttributeText()
{
    QFETCH(QByteArray, attribute);
    QFETCH(QString, expected);
    MemTable t;
    QString error;
    QVERIFY2(DataPacket::read(codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"" + attribute + "\"/>"), t, &error),
             qPrintable(error));
    QCOMPARE(t.text(0, u"DESCRICAO"), expected);
}

void TestDataPacket::declarations_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // All five rows must read to the same text, "Ção €", from different declarations and byte
    // forms.
    QTest::newRow("no encoding named: Windows-1252") << codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"\xC7\xE3o \x80\"/>");
    QTest::newRow("UTF-8") << codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"\xC3\x87\xC3\xA3o \xE2\x82\xAC\"/>",
                                         "<PARAMS/>", kUtf8Decl);
    // The UTF-8 byte-order mark before the declaration must be skipped, not read as content.
    QTest::newRow("UTF-8 with byte-order mark") << "\xEF\xBB\xBF" +
            codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"\xC3\x87\xC3\xA3o \xE2\x82\xAC\"/>", "<PARAMS/>", kUtf8Decl);
    // The euro sign comes as a reference here, since ISO-8859-1 has no byte for it.
    QTest::newRow("ISO-8859-1 named") << codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"\xC7\xE3o &#8364;\"/>", "<PARAMS/>",
                                                    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    // The declaration's attributes may use single quotes, and the encoding name matches regardless
    // of case.
    QTest::newRow("single quotes in the declaration")
        << codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"\xC3\x87\xC3\xA3o \xE2\x82\xAC\"/>", "<PARAMS/>",
                      "<?xml version='1.0' encoding='utf-8'?>");
}

void TestDataPacket::declarations()
{
    QFETCH(QByteArray, bytes);
    MemTable t;
    QString error;
    QVERIFY2(DataPacket::read(bytes, t, &error), qPrintable(error));
    QCOMPARE(t.rowCount(), 1);
    QCOMPARE(t.text(0, u"DESCRICAO"), QStringLiteral("Ção €"));
}

void TestDataPacket::charactersOutsideCodePage()
{
    MemTable t({FieldDef::string(QStringLiteral("T"), 100)});
    // Mixes characters in and out of the code page, an astral character, and U+FFFF, which XML
    // does not allow as a raw character.
    const QString text = QString::fromUtf16(u"Ω € ç \U0001F600 \uFFFF");
    t.appendRow({text});

    // The default encoding is the code page: Ω becomes &#937;, the astral character one reference,
    // &#128512;, not a surrogate pair, while € and ç stay single bytes.
    const QByteArray ansi = DataPacket::write(t);
    QVERIFY(ansi.startsWith(kAnsiDecl + "  <DATAPACKET"));
    QVERIFY2(ansi.contains("T=\"&#937; \x80 \xE7 &#128512; &#65535;\""), ansi.constData());

    // In UTF-8 everything is written raw except U+FFFF, which is written as a reference even here.
    const QByteArray utf8 = DataPacket::write(t, PacketEncoding::Utf8);
    QVERIFY(utf8.startsWith(kUtf8Decl + "  <DATAPACKET"));
    QVERIFY(utf8.contains(QString::fromUtf16(u"T=\"Ω € ç \U0001F600 &#65535;\"").toUtf8()));

    // Both forms must read back to the very same QString.
    for (const QByteArray &bytes : {ansi, utf8}) {
        MemTable back;
        QVERIFY(DataPacket::read(bytes, back));
        QCOMPARE(back.text(0, u"T"), text);
    }
}

// A name cannot carry a character reference: a Windows-1252 packet whose
// names hold a character the code page lacks is written in UTF-8, declared.
void TestDataPacket::namesOutsideCodePage_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("param");
    // Stored as int because PacketEncoding is not a declared metatype; the slot casts it back.
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("written"); // the ROW attribute as written
    QTest::addColumn<QByteArray>("declaration");

    const int ansi = int(PacketEncoding::Ansi), utf8 = int(PacketEncoding::Utf8);
    // Asking for the code page with a name outside it yields a UTF-8 declaration and UTF-8 name
    // bytes, for the field and parameter alike.
    QTest::newRow("greek, ansi") << QString::fromUtf16(u"VALORΩ") << QString::fromUtf16(u"PΩ") << ansi
                                 << QString::fromUtf16(u"VALORΩ=\"x\"").toUtf8() << kUtf8Decl;
    QTest::newRow("astral, ansi") << QString::fromUtf16(u"C\U0001F600") << QString::fromUtf16(u"\U0001F600") << ansi
                                  << QString::fromUtf16(u"C\U0001F600=\"x\"").toUtf8() << kUtf8Decl;
    // Names whose letters the code page has keep the code-page declaration and single-byte
    // letters.
    QTest::newRow("code page letters stay") << QString::fromUtf16(u"DESCRIÇÃO") << QString::fromUtf16(u"AÇÃO") << ansi
                                            << QByteArray("DESCRI\xC7\xC3O=\"x\"") << kAnsiDecl;
    QTest::newRow("greek, utf-8") << QString::fromUtf16(u"VALORΩ") << QString::fromUtf16(u"PΩ") << utf8
                                  << QString::fromUtf16(u"VALORΩ=\"x\"").toUtf8() << kUtf8Decl;
}

void TestDataPacket::namesOutsideCodePage()
{
    QFETCH(QString, field);
    QFETCH(QString, param);
    QFETCH(int, encoding);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, declaration);

    MemTable t({FieldDef::string(field, 10)});
    t.params.append({param, QStringLiteral("1")});
    t.appendRow({QStringLiteral("x")});
    const QByteArray bytes = DataPacket::write(t, PacketEncoding(encoding));
    QVERIFY(bytes.startsWith(declaration + "  <DATAPACKET"));
    QVERIFY2(bytes.contains(written), bytes.constData());
    // No reference appears anywhere in the output, because neither names nor the value "x" need
    // one.
    QVERIFY(!bytes.contains("&#")); // no reference in a name

    MemTable back;
    QString error;
    QVERIFY2(DataPacket::read(bytes, back, &error), qPrintable(error));
    QCOMPARE(back.fieldCount(), 1);
    QCOMPARE(back.field(0).name, field);
    QCOMPARE(back.text(0, field), QStringLiteral("x"));
    // The parameter name must survive the switch of encoding as well as the field name.
    QVERIFY(back.params.contains(std::pair{param, QStringLiteral("1")}));
}

// Names written with references by an earlier writer are read; such a
// reference stands only for a character beyond ASCII: it cannot put a quote,
// '=' or space into a name.
void TestDataPacket::nameReferenceToAsciiRefused()
{
    MemTable back;
    QString error;
    // A reference inside a ROW attribute name that resolves to an ASCII character makes the whole
    // read fail with a message.
    QVERIFY(!DataPacket::read(codePacket("<ROW CODIGO=\"1\" DESCRICAO&#61;=\"A\"/>"), back, &error));
    QVERIFY(!error.isEmpty());
    // The same packet without the reference reads, so the refusal comes from the reference alone.
    QVERIFY(DataPacket::read(codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"A\"/>"), back, &error));
}

// A name no encoding can write as an attribute name is refused, and the file
// already there is kept.
void TestDataPacket::namesThatCannotBeAttributes_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("reason");
    // Each reason is the part of the Portuguese message that names the bad name, quoted, or
    // reports the duplicate.
    QTest::newRow("space") << QStringList{"NOME CURTO"} << QStringList{} << QStringLiteral("\"NOME CURTO\"");
    QTest::newRow("leading digit") << QStringList{"1A"} << QStringList{} << QStringLiteral("\"1A\"");
    QTest::newRow("colon") << QStringList{"A:B"} << QStringList{} << QStringLiteral("\"A:B\"");
    QTest::newRow("empty") << QStringList{""} << QStringList{} << QStringLiteral("\"\"");
    // RowState is refused as a column name, since ROW elements already carry an attribute of that
    // name.
    QTest::newRow("column named RowState")
        << QStringList{"RowState"} << QStringList{} << QStringLiteral("\"RowState\"");
    QTest::newRow("column twice") << QStringList{"A", "B", "A"} << QStringList{}
                                  << QStringLiteral("A aparece duas vezes");
    QTest::newRow("parameter with a space")
        << QStringList{"A"} << QStringList{"MEU PARAMETRO"} << QStringLiteral("parâmetro \"MEU PARAMETRO\"");
    QTest::newRow("parameter twice") << QStringList{"A"} << QStringList{"LCID", "LCID"}
                                     << QStringLiteral("LCID aparece duas vezes");
}

void TestDataPacket::namesThatCannotBeAttributes()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, params);
    QFETCH(QString, reason);
    QList<FieldDef> defs;
    for (const QString &f : fields)
        defs << FieldDef::string(f, 10);
    MemTable t(defs);
    for (const QString &p : params)
        t.params.append({p, QStringLiteral("1")});
    t.appendRow({QStringLiteral("x")});

    QString error;
    // write refuses the table before producing any bytes, returning an empty array and a message.
    QVERIFY(DataPacket::write(t, PacketEncoding::Ansi, &error).isEmpty());
    QVERIFY2(error.contains(reason), qPrintable(error));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LOG_ERROS.XML"));
    MemTable good({FieldDef::string(QStringLiteral("A"), 1)});
    // A valid packet is saved first so the failed save below can be shown to leave it alone.
    QVERIFY(DataPacket::save(path, good));
    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray kept = before.readAll();
    // The failed save names the file in its message next to the reason, and the bytes on disk must
    // be those saved before.
    QVERIFY(!DataPacket::save(path, t, &error));
    QVERIFY2(error.contains(QStringLiteral("LOG_ERROS.XML")) && error.contains(reason), qPrintable(error));
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), kept);
}

// Packets as the program wrote them before the writer changed: the code
// tables of the demo generator, an error list, the bidding-process grid, and
// a table of every kind whose names the writer then wrote with references.
void TestDataPacket::earlierPackets_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    // An invalid expected value asks for a null, which the slot accepts as either an invalid or a
    // null variant.
    QTest::addColumn<QVariant>("expected"); // invalid: null

    const QString fonte = QStringLiteral("TCEQJ_FONTE_RECURSO_2012.XML"),
                  sub = QStringLiteral("TCEQJ_SUBELEMDESP_2012.XML"), log = QStringLiteral("LOG_ERROS.XML"),
                  licit = QStringLiteral("TCEQJLICITPROCESSO.XML"), kinds = QStringLiteral("TIPOS.XML");
    const QDate d(2012, 1, 31);
    // Row and column indexes are zero-based, while rows gives the total the file must yield.
    QTest::newRow("code table, accented text")
        << fonte << 12 << 0 << "DESCRICAO" << QVariant(QStringLiteral("Recursos do FUNDEB - Magistério (60%)"));
    QTest::newRow("code table, last row") << fonte << 12 << 11 << "CODIGO" << QVariant(QStringLiteral("99"));
    QTest::newRow("sub-element table") << sub << 33 << 32 << "DESCRICAO" << QVariant(QStringLiteral("OUTROS"));
    QTest::newRow("error list, escapes and line breaks")
        << log << 2 << 0 << "SOLUCAO"
        << QVariant(QStringLiteral("Corrija o cadastro em C:\\DRUX\\ARQ2012\r\nLinha 2\tcom tabulação"));
    QTest::newRow("error list, markup") << log << 2 << 0 << "ERRO"
                                        << QVariant(
                                               QStringLiteral("CPF/CNPJ inválido: \"12.345.678/0001-00\" & <outro>"));
    QTest::newRow("error list, euro sign")
        << log << 2 << 1 << "ERRO" << QVariant(QStringLiteral("Histórico com \\ e €"));
    QTest::newRow("error list, null") << log << 2 << 1 << "ID" << QVariant();
    QTest::newRow("grid, memo with a line break")
        << licit << 2 << 0 << "PARTICIPANTES" << QVariant(QStringLiteral("Empresa A\r\nEmpresa B"));
    QTest::newRow("grid, floating number") << licit << 2 << 1 << "INICIAL" << QVariant(0.3);
    QTest::newRow("grid, null number") << licit << 2 << 0 << "ADITIVOS" << QVariant();
    // TIPOS.XML holds a name written with a reference; reading it gives the plain name VALORΩ,
    // which fieldIndex can then find.
    QTest::newRow("name written with a reference")
        << kinds << 2 << 0 << QString::fromUtf16(u"VALORΩ") << QVariant(QString::fromUtf16(u"Ω \U0001F600"));
    QTest::newRow("date and time with milliseconds")
        << kinds << 2 << 0 << "DT" << QVariant(QDateTime(d, QTime(14, 5, 7, 250)));
    QTest::newRow("timestamp at midnight") << kinds << 2 << 0 << "TS" << QVariant(QDateTime(d, QTime(0, 0)));
    QTest::newRow("16-bit integer") << kinds << 2 << 0 << "I2" << QVariant(-32768);
    QTest::newRow("boolean among nulls") << kinds << 2 << 1 << "B" << QVariant(false);
    QTest::newRow("null date") << kinds << 2 << 1 << "D" << QVariant();
}

void TestDataPacket::earlierPackets()
{
    QFETCH(QString, file);
    QFETCH(int, rows);
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    MemTable t;
    QString error;
    // The packets sit in a packets folder under the path held by DIVUV_TEST_DATA.
    QVERIFY2(DataPacket::load(QDir(qEnvironmentVariable("DIVUV_TEST_DATA")).filePath(QStringLiteral("packets/") + file),
                              t, &error),
             qPrintable(error));
    QCOMPARE(t.rowCount(), rows);
    const int f = t.fieldIndex(field);
    QVERIFY(f >= 0);
    const QVariant got = t.value(row, f);
    if (!expected.isValid())
        QVERIFY(!got.isValid() || got.isNull());
    else if (expected.typeId() == QMetaType::Double)
        QCOMPARE(got.toDouble(), expected.toDouble());
    else
        QCOMPARE(got, expected);
}

// What we write is XML: Python's own parser (xml.etree, decoding as the
// declaration says) reads the names and values we meant. The packets of the
// program's files are written byte for byte as before.
void TestDataPacket::writtenPacketsAreXml_data()
{
    QTest::addColumn<QByteArray>("packet"); // read, then written
    QTest::addColumn<QByteArray>("declaration");
    // false only where the stored packet's names used references; rewriting it writes raw UTF-8
    // names, so bytes differ but must still start with kUtf8Decl.
    QTest::addColumn<bool>("sameBytes"); // written as it was

    auto earlier = [](const char *file) {
        QFile f(
            QDir(qEnvironmentVariable("DIVUV_TEST_DATA")).filePath(QStringLiteral("packets/") + QLatin1String(file)));
        // An unreadable file gives an empty array, which the slot rejects with its first check.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QTest::newRow("code table of the demo generator") << earlier("TCEQJ_FONTE_RECURSO_2012.XML") << kAnsiDecl << true;
    QTest::newRow("sub-element table of the demo generator")
        << earlier("TCEQJ_SUBELEMDESP_2012.XML") << kAnsiDecl << true;
    QTest::newRow("error list") << earlier("LOG_ERROS.XML") << kAnsiDecl << true;
    QTest::newRow("bidding-process grid") << earlier("TCEQJLICITPROCESSO.XML") << kAnsiDecl << true;
    QTest::newRow("names with references, of the earlier writer") << earlier("TIPOS.XML") << kUtf8Decl << false;

    MemTable text({FieldDef::fixedChar(QStringLiteral("CODIGO"), 20),
                   FieldDef::string(QStringLiteral("DESCRIÇÃO"), 100),
                   FieldDef::of(QStringLiteral("OBS"), FieldKind::Memo)});
    // Characters such as ‘ ’ Œ ž are in the Windows-1252 code page and stay single bytes, while
    // the second row's Ω and astral character need references.
    text.appendRow(
        {QStringLiteral("1"), QStringLiteral("Ação € ‘aspas’ Œ ž"), QStringLiteral("A & B <c> \"d\" 'e'\r\n\tC:\\x")});
    text.appendRow({QStringLiteral("2"), QString::fromUtf16(u"Ω fora da página \U0001F600"), QString()});
    QTest::newRow("code-page text, markup, line breaks, other characters")
        << DataPacket::write(text) << kAnsiDecl << true;

    MemTable names({FieldDef::string(QString::fromUtf16(u"VALORΩ"), 10), FieldDef::string(QStringLiteral("NOME"), 10)});
    names.params.append({QString::fromUtf16(u"PΩ"), QStringLiteral("1")});
    names.appendRow({QStringLiteral("x"), QStringLiteral("Ação")});
    // A name outside the code page forces a UTF-8 declaration even though write is called with the
    // default encoding.
    QTest::newRow("names outside the code page") << DataPacket::write(names) << kUtf8Decl << true;

    MemTable kinds(
        {FieldDef::of(QStringLiteral("D"), FieldKind::Date), FieldDef::of(QStringLiteral("DT"), FieldKind::DateTime),
         FieldDef::of(QStringLiteral("B"), FieldKind::Boolean), FieldDef::of(QStringLiteral("N"), FieldKind::Integer),
         FieldDef::of(QStringLiteral("T"), FieldKind::String)});
    const QDate d(2012, 1, 31);
    kinds.appendRow({d, QDateTime(d, QTime(14, 5, 7, 250)), true, 7, QStringLiteral("a")});
    // A row of nulls writes a ROW with no column attributes, which the independent parser must see
    // as absent keys.
    kinds.appendRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    QTest::newRow("dates and nulls") << DataPacket::write(kinds) << kAnsiDecl << true;
}

void TestDataPacket::writtenPacketsAreXml()
{
    QFETCH(QByteArray, packet);
    QFETCH(QByteArray, declaration);
    QFETCH(bool, sameBytes);
    QVERIFY(!packet.isEmpty());
    MemTable t;
    QString error;
    QVERIFY2(DataPacket::read(packet, t, &error), qPrintable(error));
    // Rewritten with the default encoding; the declaration column says what that must produce for
    // each packet.
    const QByteArray written = DataPacket::write(t);
    QVERIFY(written.startsWith(declaration + "  <DATAPACKET"));
    // When sameBytes is true, the read followed by write must reproduce the input exactly.
    if (sameBytes)
        QCOMPARE(written, packet);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PACOTE.XML"));
    // Saved to a file because the independent reader takes a path rather than bytes.
    QVERIFY(DataPacket::save(path, t));
    const QJsonObject seen = test::independentRead(QStringLiteral("packet"), path, &error);
    // An empty object signals that the independent parser failed, with its reason in error.
    QVERIFY2(!seen.isEmpty(), qPrintable(error));

    // The parser must report the field names in the same order as the table's columns.
    const QJsonArray fields = seen.value(u"fields").toArray();
    QCOMPARE(fields.size(), t.fieldCount());
    for (int f = 0; f < t.fieldCount(); ++f)
        QCOMPARE(fields.at(f).toObject().value(u"attrname").toString(), t.field(f).name);
    const QJsonObject params = seen.value(u"params").toObject();
    for (const auto &p : t.params)
        QCOMPARE(params.value(p.first).toString(), p.second);
    const QJsonArray rows = seen.value(u"rows").toArray();
    QCOMPARE(rows.size(), t.rowCount());
    for (int r = 0; r < t.rowCount(); ++r) {
        const QJsonObject row = rows.at(r).toObject();
        for (int f = 0; f < t.fieldCount(); ++f) {
            const FieldDef &def = t.field(f);
            const QVariant v = t.value(r, f);
            const bool null = !v.isValid() || v.isNull();
            // A null must be an absent attribute and a non-null a present one; row.contains
            // differs from null in both cases.
            QVERIFY2(row.contains(def.name) != null, qPrintable(def.name)); // a null is an absent attribute
            // Values are compared only for text kinds, whose attribute text equals toString; dates
            // and numbers have packet-specific forms.
            if (!null && isTextKind(def.kind))
                QCOMPARE(row.value(def.name).toString(), v.toString());
        }
    }
}

void TestDataPacket::rowStates_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<QList<int>>("inserted"); // rows of the result marked inserted

    // With no RowState and no log, every row is current and none is marked inserted.
    QTest::newRow("no row states: every row")
        << codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"a\"/><ROW CODIGO=\"2\" DESCRICAO=\"b\"/>")
        << QStringList{"1=a", "2=b"} << QList<int>{};
    // A row with RowState 2, per the row names a deletion, is dropped from the result while the
    // rows on either side keep their order.
    QTest::newRow("deleted row hidden")
        << codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"a\"/><ROW RowState=\"2\" CODIGO=\"2\" DESCRICAO=\"b\"/>"
                      "<ROW CODIGO=\"3\" DESCRICAO=\"c\"/>",
                      "<PARAMS CHANGE_LOG=\"2 0 2\"/>")
        << QStringList{"1=a", "3=c"} << QList<int>{};
    // Log entries come in threes; in "3 1 8" row 3, the after-image, completes row 1, taking
    // CODIGO 1 from it and DESCRICAO "new", and the result stands where row 3 stood, after "2=b".
    QTest::newRow("after-image completed from its before-image through the log")
        << codePacket("<ROW RowState=\"1\" CODIGO=\"1\" DESCRICAO=\"old\"/><ROW CODIGO=\"2\" DESCRICAO=\"b\"/>"
                      "<ROW RowState=\"8\" DESCRICAO=\"new\"/>",
                      "<PARAMS CHANGE_LOG=\"3 1 8\"/>")
        << QStringList{"2=b", "1=new"} << QList<int>{};
    // Without a log the after-image is paired with the row right before it.
    QTest::newRow("after-image right after its before-image, no log")
        << codePacket("<ROW RowState=\"1\" CODIGO=\"1\" DESCRICAO=\"old\"/><ROW RowState=\"8\" DESCRICAO=\"new\"/>")
        << QStringList{"1=new"} << QList<int>{};
    // A row marked 4 stays in the result and is marked Inserted; result index 1 is the second row.
    QTest::newRow("inserted rows kept and marked")
        << codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"a\"/><ROW RowState=\"4\" CODIGO=\"2\" DESCRICAO=\"b\"/>",
                      "<PARAMS CHANGE_LOG=\"2 0 4\"/>")
        << QStringList{"1=a", "2=b"} << QList<int>{1};
    // "1 0 4 2 0 2" marks row 1 inserted and row 2 deleted although neither ROW carries a state,
    // so "2=b" is dropped and result row 0 is marked.
    QTest::newRow("state taken from the log when the row has none")
        << codePacket(
               "<ROW CODIGO=\"1\" DESCRICAO=\"a\"/><ROW CODIGO=\"2\" DESCRICAO=\"b\"/><ROW CODIGO=\"3\" DESCRICAO=\"c\"/>",
               "<PARAMS CHANGE_LOG=\"1 0 4 2 0 2\"/>")
        << QStringList{"1=a", "3=c"} << QList<int>{0};
    // The non-number "x" and the incomplete trailing entry make the log be ignored, yet the
    // RowState on the ROW still hides row 2.
    QTest::newRow("malformed log ignored")
        << codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"a\"/><ROW RowState=\"2\" CODIGO=\"2\" DESCRICAO=\"b\"/>",
                      "<PARAMS CHANGE_LOG=\"1 x 4 9 9\"/>")
        << QStringList{"1=a"} << QList<int>{};
    // The triples (7 0 2), (1 5 8), (0 0 0) and (-1 -1 8) each name a row 0, negative, or beyond
    // the single row, so none applies and the row stays unchanged.
    QTest::newRow("log pointing outside the rows ignored")
        << codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"a\"/>", "<PARAMS CHANGE_LOG=\"7 0 2 1 5 8 0 0 0 -1 -1 8\"/>")
        << QStringList{"1=a"} << QList<int>{};
}

void TestDataPacket::rowStates()
{
    QFETCH(QByteArray, packet);
    QFETCH(QStringList, current);
    QFETCH(QList<int>, inserted);
    MemTable t;
    QString error;
    QVERIFY2(DataPacket::read(packet, t, &error), qPrintable(error));
    QCOMPARE(codes(t), current);
    QList<int> marked;
    // Collects result rows whose mark is Inserted, to compare with the expected zero-based list.
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.rowMark(r) == MemTable::Inserted)
            marked << r;
    QCOMPARE(marked, inserted);
}

void TestDataPacket::inserted_rows_survive_a_reload()
{
    MemTable t(
        {FieldDef::fixedChar(QStringLiteral("CODIGO"), 256), FieldDef::fixedChar(QStringLiteral("DESCRICAO"), 256)});
    // The first row is appended as Unchanged, so it gets no RowState and no log entry; only rows 2
    // and 3 appear in CHANGE_LOG.
    t.appendRow({QStringLiteral("1"), QStringLiteral("a")}, MemTable::Unchanged);
    t.appendRow({QStringLiteral("2"), QStringLiteral("b")});
    t.appendRow({QStringLiteral("3"), QStringLiteral("c")});
    const QByteArray bytes = DataPacket::write(t);
    QVERIFY(bytes.contains("CHANGE_LOG=\"2 0 4 3 0 4\""));
    QVERIFY(bytes.contains("<ROW CODIGO=\"1\""));
    MemTable back;
    QVERIFY(DataPacket::read(bytes, back));
    // Reading must restore each row's mark, or the rewrite would lose the RowState attributes and
    // the log.
    QCOMPARE(DataPacket::write(back), bytes);
}

void TestDataPacket::malformed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason"); // part of the message

    const QByteArray good = codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"a\"/><ROW CODIGO=\"2\" DESCRICAO=\"b\"/>");
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("nenhum elemento");
    QTest::newRow("plain text") << QByteArray("CODIGO;DESCRICAO\n1;a\n")
                                << QStringLiteral("Etiqueta inicial esperada. (linha 1, coluna 1)");
    QTest::newRow("truncated inside a row")
        << good.left(good.indexOf("DESCRICAO=\"b") + 12) << QStringLiteral("fim inesperado");
    QTest::newRow("truncated after a row") << good.left(good.indexOf("</ROWDATA>")) << QStringLiteral("não fechado");
    QTest::newRow("unknown field type")
        << QByteArray("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i8\"/></FIELDS>"
                      "<PARAMS/></METADATA><ROWDATA/></DATAPACKET>")
        << QStringLiteral("tipo desconhecido \"i8\"");
    QTest::newRow("unknown subtype")
        << QByteArray("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"B\" fieldtype=\"bin.hex\" "
                      "SUBTYPE=\"Binary\"/></FIELDS><PARAMS/></METADATA><ROWDATA/></DATAPACKET>")
        << QStringLiteral("SUBTYPE \"Binary\"");
    const QByteArray control = codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"a\x01\"/>");
    QTest::newRow("control character") << control
                                       << QStringLiteral("(linha 1, coluna %1)").arg(control.indexOf('\x01') + 1);
    // The explicit length keeps the bytes from the NUL onwards, which a terminated literal would
    // cut off.
    const QByteArray nul = codePacket(QByteArray("<ROW CODIGO=\"1\" DESCRICAO=\"a\0\"/>", 33));
    QTest::newRow("NUL byte") << nul << QStringLiteral("(linha 1, coluna %1)").arg(nul.indexOf('\0') + 1);
    QTest::newRow("unknown entity") << codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"&nbsp;\"/>")
                                    << QStringLiteral("Entidade 'nbsp' não declarada");
    QTest::newRow("bare ampersand") << codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"A & B\"/>")
                                    << QStringLiteral("Esperado '#'");
    QTest::newRow("reference beyond Unicode") << codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"&#1114112;\"/>")
                                              << QStringLiteral("Referência de caracteres inválida");
    QTest::newRow("less-than in a value")
        << codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"a<b\"/>") << QStringLiteral("'<'");
    QTest::newRow("repeated attribute") << codePacket("<ROW CODIGO=\"1\" CODIGO=\"2\"/>")
                                        << QStringLiteral("Atributo 'CODIGO' redefinido");
    QTest::newRow("mismatched end tag") << QByteArray("<DATAPACKET><METADATA></FIELDS></DATAPACKET>")
                                        << QStringLiteral("Incompatibilidade de etiqueta");
    QTest::newRow("other root") << QByteArray("<?xml version=\"1.0\"?><TABLE/>") << QStringLiteral("<TABLE>");
    QTest::newRow("no fields") << QByteArray("<DATAPACKET Version=\"2.0\"><ROWDATA/></DATAPACKET>")
                               << QStringLiteral("FIELDS");
    // A second root element after the first one is extra content, not a second packet.
    QTest::newRow("two roots") << good + "<DATAPACKET/>" << QStringLiteral("Conteúdo extra no fim do documento");
    // A DOCTYPE, with its entity declarations, is refused before any entity could be expanded.
    QTest::newRow("doctype") << QByteArray("<!DOCTYPE x [<!ENTITY a \"b\">]><DATAPACKET/>")
                             << QStringLiteral("não suportada");
    // 100000 nested elements must be refused with a depth message rather than read.
    QTest::newRow("deep nesting") << QByteArray("<DATAPACKET>") + QByteArray("<a>").repeated(100000)
                                  << QStringLiteral("aninhados demais");
    // These are code-page bytes that are not valid UTF-8, so the declared encoding is enforced,
    // not guessed.
    QTest::newRow("invalid UTF-8 under a UTF-8 declaration")
        << codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"\xC7\xE3o\"/>", "<PARAMS/>", kUtf8Decl) << QStringLiteral("UTF-8");
    QTest::newRow("unknown encoding") << codePacket("", "<PARAMS/>", "<?xml version=\"1.0\" encoding=\"x-nothing\"?>")
                                      << QStringLiteral("x-nothing");
    // The message names the value, the field and the 1-based record number.
    QTest::newRow("letters in an integer")
        << QByteArray("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS></METADATA>"
                      "<ROWDATA><ROW N=\"12a\"/></ROWDATA></DATAPACKET>")
        << QStringLiteral("valor inválido \"12a\" no campo N do registro 1");
    // 40000 does not fit a 16-bit integer; the first row is valid, so the message must name record
    // 2.
    QTest::newRow("i2 out of range")
        << QByteArray("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i2\"/></FIELDS></METADATA>"
                      "<ROWDATA><ROW N=\"1\"/><ROW N=\"40000\"/></ROWDATA></DATAPACKET>")
        << QStringLiteral("registro 2");
    // February 30 has the right shape but no such date exists, so the value itself must be
    // rejected.
    QTest::newRow("impossible date")
        << QByteArray("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"D\" fieldtype=\"date\"/></FIELDS></METADATA>"
                      "<ROWDATA><ROW D=\"20120230\"/></ROWDATA></DATAPACKET>")
        << QStringLiteral("20120230");
    // The last five digits give 60000 ms, a full minute past the seconds, which is refused rather
    // than carried over.
    QTest::newRow("milliseconds past a minute")
        << QByteArray("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"D\" fieldtype=\"dateTime\"/></FIELDS></METADATA>"
                      "<ROWDATA><ROW D=\"20120131T10:00:60000\"/></ROWDATA></DATAPACKET>")
        << QStringLiteral("20120131T10:00:60000");
    // Booleans are read only as the words the writer uses, TRUE and FALSE, so "1" is rejected.
    QTest::newRow("boolean word")
        << QByteArray("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"B\" fieldtype=\"boolean\"/></FIELDS></METADATA>"
                      "<ROWDATA><ROW B=\"1\"/></ROWDATA></DATAPACKET>")
        << QStringLiteral("campo B");
    QTest::newRow("field without name")
        << QByteArray("<DATAPACKET><METADATA><FIELDS><FIELD fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>")
        << QStringLiteral("não tem nome");
}

void TestDataPacket::malformed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // The target already holds a column and a row, so each failure can be shown to leave it
    // unchanged.
    MemTable t({FieldDef::string(QStringLiteral("KEEP"), 10)});
    t.appendRow({QStringLiteral("untouched")});
    QString error;
    QVERIFY(!DataPacket::read(bytes, t, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(t.fieldCount(), 1);
    QCOMPARE(t.text(0, u"KEEP"), QStringLiteral("untouched"));
}

void TestDataPacket::loadNamesFileAndLeavesItAlone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TCEQJ_RECEITAORC_2012.XML"));
    // The last ROW tag is left unclosed so the load fails with a line number.
    const QByteArray broken = codePacket("<ROW CODIGO=\"1\" DESCRICAO=\"a\"/><ROW CODIGO=\"2\"");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(broken);
    }
    MemTable t;
    QString error;
    // The message names the file and the line, and the file on disk must keep its broken bytes.
    QVERIFY(!DataPacket::load(path, t, &error));
    QVERIFY2(error.contains(QStringLiteral("TCEQJ_RECEITAORC_2012.XML")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("linha 1")), qPrintable(error));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), broken);

    // A missing file fails too, and the message still names it.
    QVERIFY(!DataPacket::load(dir.filePath(QStringLiteral("NADA.XML")), t, &error));
    QVERIFY(error.contains(QStringLiteral("NADA.XML")));
}

void TestDataPacket::saveToUnwritableFolder()
{
    QTemporaryDir dir;
    MemTable t({FieldDef::string(QStringLiteral("A"), 1)});
    t.appendRow({QStringLiteral("x")});
    QString error;
    // The subfolder does not exist, so the save cannot create its file.
    const QString path = dir.filePath(QStringLiteral("sem-pasta/LOG_ERROS.XML"));
    QVERIFY(!DataPacket::save(path, t, &error));
    QVERIFY2(error.contains(QStringLiteral("LOG_ERROS.XML")), qPrintable(error));

    // The same table saves and loads in the existing folder, so the failure above came only from
    // the path.
    const QString good = dir.filePath(QStringLiteral("LOG_ERROS.XML"));
    QVERIFY(DataPacket::save(good, t, &error));
    MemTable back;
    QVERIFY(DataPacket::load(good, back, &error));
    QCOMPARE(back.text(0, u"A"), QStringLiteral("x"));
}

void TestDataPacket::hasFields()
{
    MemTable t({FieldDef::string(QStringLiteral("CODIGO"), 20), FieldDef::of(QStringLiteral("N"), FieldKind::Integer)});
    QString error;
    // Names match regardless of case, and a FixedChar of width 256 accepts a string column of
    // width 20.
    QVERIFY(DataPacket::hasFields(t, {FieldDef::fixedChar(QStringLiteral("codigo"), 256)}, &error));
    QVERIFY(!DataPacket::hasFields(t, {FieldDef::fixedChar(QStringLiteral("DESCRICAO"), 256)}, &error));
    QVERIFY(error.contains(QStringLiteral("DESCRICAO")));
    // A different kind under the same name fails the check.
    QVERIFY(!DataPacket::hasFields(t, {FieldDef::of(QStringLiteral("N"), FieldKind::Float)}, &error));
}

// A currency column keeps Money, read exactly from the file's text and
// written back as the same text a double of the amount gave.
void TestDataPacket::currencyHoldsMoney_data()
{
    QTest::addColumn<QVariant>("value"); // as set into the column
    QTest::addColumn<QByteArray>("written"); // the attribute in the file
    QTest::addColumn<bool>("holdsMoney");
    // holdsMoney tells whether the column keeps the value as Money rather than as a double.
    QTest::newRow("double with cents") << QVariant(-1234.56) << QByteArray("-1234.56") << true;
    QTest::newRow("double sum with drift") << QVariant(0.1 + 0.2) << QByteArray("0.3") << true;
    // Trailing zeros are not written: 100.0 becomes "100".
    QTest::newRow("whole double") << QVariant(100.0) << QByteArray("100") << true;
    QTest::newRow("four decimals") << QVariant(-0.0125) << QByteArray("-0.0125") << true;
    QTest::newRow("16 significant digits") << QVariant(123456789012.3456) << QByteArray("123456789012.3456") << true;
    QTest::newRow("negative zero") << QVariant(-0.0) << QByteArray("0") << true;
    // Money::fromTicks(-1) is written "-0.0001", so one tick is one ten-thousandth and Money keeps
    // four decimals.
    QTest::newRow("money") << QVariant::fromValue(Money::fromTicks(-1)) << QByteArray("-0.0001") << true;
    // Text with a decimal comma is accepted and written with a point and no trailing zero.
    QTest::newRow("text") << QVariant(QStringLiteral("12,50")) << QByteArray("12.5") << true;
    QTest::newRow("integer") << QVariant(7) << QByteArray("7") << true;
    // A fifth decimal is rounded to four places: -0.33335 is kept as -0.3334 and 2.00005 as
    // 2.0001.
    QTest::newRow("text, fifth decimal rounds")
        << QVariant(QStringLiteral("-0.33335")) << QByteArray("-0.3334") << true;
    QTest::newRow("fifth decimal rounds") << QVariant(2.00005) << QByteArray("2.0001") << true;
    // 2.5e20 lies beyond what Money holds, so it stays a double and is written in exponent form.
    QTest::newRow("beyond Money, kept as a double") << QVariant(2.5e20) << QByteArray("2.5e+20") << false;
}

void TestDataPacket::currencyHoldsMoney()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, written);
    QFETCH(bool, holdsMoney);
    MemTable t({FieldDef::of(QStringLiteral("V"), FieldKind::Money)});
    t.appendRow({value});
    // The kind of value stored depends on the value, not only on the column kind.
    QCOMPARE(t.value(0, 0).metaType() == QMetaType::fromType<Money>(), holdsMoney);
    // setValue keeps the same form as appendRow.
    t.appendRow({});
    t.setValue(1, 0, value);
    QCOMPARE(t.value(1, 0), t.value(0, 0));
    if (holdsMoney)
        QCOMPARE(t.money(0, u"V"), Money::fromText(QString::fromLatin1(written)));

    const QByteArray bytes = DataPacket::write(t);
    // The row was appended, so it is marked inserted and carries RowState="4".
    QVERIFY2(bytes.contains("<ROW RowState=\"4\" V=\"" + written + "\"/>"), bytes.constData());
    MemTable back;
    QString error;
    QVERIFY2(DataPacket::read(bytes, back, &error), qPrintable(error));
    // Reading keeps the same choice between Money and double that setting the value made.
    QCOMPARE(back.value(0, 0).metaType() == QMetaType::fromType<Money>(), holdsMoney);
    if (holdsMoney)
        QCOMPARE(back.money(0, u"V"), t.value(0, 0).value<Money>());
    QCOMPARE(DataPacket::write(back), bytes);
}

QTEST_GUILESS_MAIN(TestDataPacket)
#include "tst_datapacket.moc"
