// Field encoders of the court data files and the record writer.

#include "courtfileregistry.h"
#include "encoders.h"
#include "numeric.h"
#include "recordwriter.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>

using namespace divuv;

// Qt Test case for the court-file field encoders and for RecordWriter. QTest runs each private
// slot as a test function. A slot named X_data fills the table of rows that X reads with QFETCH.
// cleanup runs after every test function.
class TstEncoders : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function, so a locale that one row of amountsIgnoreLocale sets cannot
    // carry over into the next test.
    void cleanup();

    void campoTexto_data();
    void campoTexto();
    void zeroPadding_data();
    void zeroPadding();
    void campoNumerico_data();
    void campoNumerico();
    void valorTexto_data();
    void valorTexto();
    void roundHalfAwayFromZero_data();
    void roundHalfAwayFromZero();
    void amountBeyondRangeIsAnError();
    void amountsIgnoreLocale_data();
    void amountsIgnoreLocale();
    void datas_data();
    void datas();
    void limpaTexto_data();
    void limpaTexto();
    void tiraAcentos_data();
    void tiraAcentos();
    void lineBreaksAndDigits_data();
    void lineBreaksAndDigits();
    void formataEmpenho_data();
    void formataEmpenho();
    void classeConta_data();
    void classeConta();
    void classeContaBancaria_data();
    void classeContaBancaria();
    void numberAndYear_data();
    void numberAndYear();

    // The writer tests go through RecordWriter: render builds one record into a QString, and write
    // sends it to a QIODevice with the layout's line end.
    void writerRecords();
    void writerEncodingChain_data();
    void writerEncodingChain();
    void writerNoLineEnd();
    void writerCp1252Bytes();
    void writerMissingValue();
    void writerFailedDevice();
    void registeredLayouts_data();
    void registeredLayouts();
};

void TstEncoders::cleanup()
{
    // Both locales are reset: Qt's default locale and the C library's locale. A test may change
    // either one.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, "C");
}

// ---------------------------------------------------------------- fitting

void TstEncoders::campoTexto_data()
{
    // n is the field width given to CampoTexto. expected is the text fitted to exactly n
    // characters, padded on the right or cut on the right.
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("padded") << 6 << "ab"
                            << "ab    ";
    QTest::newRow("cut keeps the left") << 3 << "abcdef"
                                        << "abc";
    QTest::newRow("empty gives spaces") << 4 << ""
                                        << "    ";
    QTest::newRow("exact") << 3 << "abc"
                           << "abc";
    // A width of zero gives an empty field, however long the text is.
    QTest::newRow("zero width") << 0 << "abc"
                                << "";
    QTest::newRow("euro is in the code page") << 3 << QString::fromUtf8("€") << QString::fromUtf8("€  ");
    // A character the code page lacks turns into '?' and still takes one column, so "Őx" in width
    // 4 becomes "?x  ".
    QTest::newRow("outside the code page") << 4 << QString::fromUtf8("Őx") << "?x  ";
    // A surrogate pair is one character and one '?', so the field keeps its width.
    QTest::newRow("surrogate pair") << 4 << QString::fromUtf8("a😀b") << "a?b ";
    // With width 2, 'a' and the emoji fill the field as "a?". The pair counts as one character, so
    // it is neither split nor counted twice.
    QTest::newRow("surrogate pair at the cut") << 2 << QString::fromUtf8("a😀b") << "a?";
}

void TstEncoders::campoTexto()
{
    QFETCH(int, n);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The free function and the writer must agree, so the same row is checked in both ways.
    QCOMPARE(CampoTexto(n, text), expected);
    // The writer fits every field the same way.
    RecordWriter writer;
    QString record;
    // A layout with one value field "T" of width n and no steps renders only that field. The
    // expected text has no line end, which shows that render adds none.
    QVERIFY(writer.render(RecordLayout("fit", {Field::value(QStringLiteral("T"), n)}), {{"T", text}}, &record));
    QCOMPARE(record, expected);
}

void TstEncoders::zeroPadding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("esquerda");
    QTest::addColumn<QString>("direita");
    QTest::addColumn<QString>("zeros");

    // CampoZerosEsquerda pads with zeros on the left and CampoZerosDireita pads on the right. Both
    // cut longer text to n. ZerosEsquerda only pads.
    QTest::newRow("short") << "12" << 5 << "00012"
                           << "12000"
                           << "00012";
    // "1234567" at width 5: both Campo forms keep the first five characters, "12345".
    // ZerosEsquerda returns all seven characters unchanged.
    QTest::newRow("long: cut keeps the left, ZerosEsquerda never cuts") << "1234567" << 5 << "12345"
                                                                        << "12345"
                                                                        << "1234567";
    QTest::newRow("empty") << "" << 3 << "000"
                           << "000"
                           << "000";
    QTest::newRow("exact") << "123" << 3 << "123"
                           << "123"
                           << "123";
}

void TstEncoders::zeroPadding()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, esquerda);
    QFETCH(QString, direita);
    QFETCH(QString, zeros);
    QCOMPARE(CampoZerosEsquerda(text, n), esquerda);
    QCOMPARE(CampoZerosDireita(text, n), direita);
    QCOMPARE(ZerosEsquerda(text, n), zeros);
}

void TstEncoders::campoNumerico_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("unsignedField");
    QTest::addColumn<QString>("signedField");

    // Empty text gives a field of zeros only, whether it is signed or not.
    QTest::newRow("empty") << "" << 4 << "0000"
                           << "0000";
    // Unsigned: '.' and '-' are dropped, so "123456" is padded to "00123456". Signed: '-' goes in
    // the first column and the remaining seven columns hold "0123456".
    QTest::newRow("dot and hyphen gone") << "12.345-6" << 8 << "00123456"
                                         << "-0123456";
    // Letters are kept, not dropped: accents are stripped and the letters upper-cased before
    // zero-padding.
    QTest::newRow("letters upper-cased, accents gone") << QString::fromUtf8("ação") << 6 << "00ACAO"
                                                       << "00ACAO";
    // Unlike CampoTexto, text longer than N is not cut: "1234567" at width 4 comes back whole.
    QTest::newRow("longer than N returned whole") << "1234567" << 4 << "1234567"
                                                  << "1234567";
    QTest::newRow("inner spaces removed") << " 12 34 " << 6 << "001234"
                                          << "001234";
    // The comma survives, so an amount's decimal part keeps its separator, while the thousands dot
    // goes.
    QTest::newRow("comma stays") << "1.234,50" << 10 << "0001234,50"
                                 << "0001234,50";
    QTest::newRow("negative amount") << "-1234,50" << 16 << "0000000001234,50"
                                     << "-000000001234,50";
    // A trailing minus still makes the signed field negative. The minus moves to the first column
    // and the digits take the other nine.
    QTest::newRow("sign anywhere") << "1234,50-" << 10 << "0001234,50"
                                   << "-001234,50";
    QTest::newRow("digits alone, leading zeros kept") << "0012" << 6 << "000012"
                                                      << "000012";
}

void TstEncoders::campoNumerico()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, unsignedField);
    QFETCH(QString, signedField);
    QCOMPARE(CampoNumerico(text, n), unsignedField);
    QCOMPARE(CampoNumericoSinal(text, n), signedField);
}

// ---------------------------------------------------------------- amounts

void TstEncoders::valorTexto_data()
{
    // casas is the number of decimal places. text is ValorTexto's output. The two field columns
    // are that text made into 16-wide numeric fields.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unsignedField"); // CampoTexto(16, CampoNumerico(text, 16))
    QTest::addColumn<QString>("signedField");

    // 1234.5 with two places becomes "1234,50". A comma is the decimal separator and there is no
    // thousands grouping.
    QTest::newRow("1234.5") << 1234.5 << 2 << "1234,50"
                            << "0000000001234,50"
                            << "0000000001234,50";
    QTest::newRow("-1234.5") << -1234.5 << 2 << "-1234,50"
                             << "0000000001234,50"
                             << "-000000001234,50";
    QTest::newRow("zero") << 0.0 << 2 << "0,00"
                          << "0000000000000,00"
                          << "0000000000000,00";
    // "12345678901234,56" has 17 characters. CampoNumerico returns it whole, then CampoTexto(16)
    // cuts on the right, so the final "6" is lost.
    QTest::newRow("17 characters lose the last digit") << 12345678901234.56 << 2 << "12345678901234,56"
                                                       << "12345678901234,5"
                                                       << "12345678901234,5";
    // Ties are decided on the decimal value, away from zero.
    QTest::newRow("tie 10.125") << 10.125 << 2 << "10,13"
                                << "0000000000010,13"
                                << "0000000000010,13";
    QTest::newRow("tie -10.125") << -10.125 << 2 << "-10,13"
                                 << "0000000000010,13"
                                 << "-000000000010,13";
    // The double nearest to 1.005 lies slightly below 1.005, yet the result is still "1,01". This
    // shows that rounding follows the decimal value.
    QTest::newRow("tie 1.005") << 1.005 << 2 << "1,01"
                               << "0000000000001,01"
                               << "0000000000001,01";
    QTest::newRow("tie 2.675") << 2.675 << 2 << "2,68"
                               << "0000000000002,68"
                               << "0000000000002,68";
    QTest::newRow("tie 0.005") << 0.005 << 2 << "0,01"
                               << "0000000000000,01"
                               << "0000000000000,01";
    QTest::newRow("below the tie") << 0.0049 << 2 << "0,00"
                                   << "0000000000000,00"
                                   << "0000000000000,00";
    // Rounding carries through every digit: 999.995 becomes "1000,00", one character longer than
    // the input's whole part.
    QTest::newRow("carry into the units") << 999.995 << 2 << "1000,00"
                                          << "0000000001000,00"
                                          << "0000000001000,00";
    // -0.004 rounds to zero and the text has no minus, so even the signed field comes out
    // unsigned.
    QTest::newRow("rounds to zero: no sign") << -0.004 << 2 << "0,00"
                                             << "0000000000000,00"
                                             << "0000000000000,00";
    QTest::newRow("negative zero") << -0.0 << 2 << "0,00"
                                   << "0000000000000,00"
                                   << "0000000000000,00";
    // 0.1 + 0.2 is a double slightly above 0.3. At two places the noise vanishes and gives "0,30".
    QTest::newRow("sum noise") << 0.1 + 0.2 << 2 << "0,30"
                               << "0000000000000,30"
                               << "0000000000000,30";
    // With zero places no comma is written: 2.5 ties and rounds up to "3".
    QTest::newRow("no decimals") << 2.5 << 0 << "3"
                                 << "0000000000000003"
                                 << "0000000000000003";
    QTest::newRow("four decimals") << 1.23455 << 4 << "1,2346"
                                   << "00000000001,2346"
                                   << "00000000001,2346";
}

void TstEncoders::valorTexto()
{
    QFETCH(double, value);
    QFETCH(int, casas);
    QFETCH(QString, text);
    QFETCH(QString, unsignedField);
    QFETCH(QString, signedField);
    // The amounts come as the doubles the product stores; they enter as Money.
    const Money amount = Money::fromDouble(value);
    QCOMPARE(ValorTexto(casas, amount), text);
    // The sign is dropped first, the text is padded with zeros to 16, then fitted to exactly 16
    // columns, which cuts texts of 17 characters.
    QCOMPARE(CampoTexto(16, CampoNumerico(ValorTexto(casas, amount), 16)), unsignedField);
    QCOMPARE(CampoTexto(16, CampoNumericoSinal(ValorTexto(casas, amount), 16)), signedField);
}

void TstEncoders::roundHalfAwayFromZero_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");

    // roundHalfAwayFromZero returns a double, so each expected value is the double nearest to the
    // rounded decimal.
    QTest::newRow("10.125") << 10.125 << 2 << 10.13;
    QTest::newRow("-10.125") << -10.125 << 2 << -10.13;
    QTest::newRow("1.005") << 1.005 << 2 << 1.01;
    QTest::newRow("0.5 to units") << 0.5 << 0 << 1.0;
    QTest::newRow("-0.5 to units") << -0.5 << 0 << -1.0;
    QTest::newRow("2.5 to units") << 2.5 << 0 << 3.0;
    QTest::newRow("already exact") << 12.34 << 2 << 12.34;
    QTest::newRow("large") << 12345678901234.56 << 2 << 12345678901234.56;
    // At zero places 12345678901234.5 ties and moves away from zero to 12345678901235.
    QTest::newRow("large to units") << 12345678901234.5 << 0 << 12345678901235.0;
    QTest::newRow("four places") << 0.00005 << 4 << 0.0001;
}

void TstEncoders::roundHalfAwayFromZero()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    const double got = divuv::roundHalfAwayFromZero(value, decimals);
    // Exactly the double nearest the decimal result, not merely close to it.
    QVERIFY2(got == expected, qPrintable(QString::number(got, 'g', 17)));
}

// An amount Money cannot hold stops the record instead of writing a wrong figure.
void TstEncoders::amountBeyondRangeIsAnError()
{
    RecordWriter writer;
    // A single 16-wide field: the value becomes two-place amount text, then a 16-column numeric
    // field.
    const RecordLayout layout("amount", {Field::value("V", 16, {step::ValorTexto(2), step::CampoNumerico(16)})});
    QString record;
    QVERIFY(!writer.render(layout, {{QStringLiteral("V"), 1e20}}, &record));
    QCOMPARE(writer.errorString(),
             QStringLiteral("amount, linha 1, campo 1 (V): o valor 100000000000000000000 está fora "
                            "do limite de um valor monetário"));
    // A value of this size is still accepted. Its 15 characters are padded with one zero to the 16
    // columns.
    QVERIFY(writer.render(layout, {{QStringLiteral("V"), 922337203685.47}}, &record));
    QCOMPARE(record, QStringLiteral("0922337203685,47"));
}

void TstEncoders::amountsIgnoreLocale_data()
{
    QTest::addColumn<QString>("locale");
    // The German and Brazilian locales write a comma as decimal separator and English writes a
    // dot. A formatting call that used either locale would change the output.
    QTest::newRow("German") << "de_DE";
    QTest::newRow("Brazilian") << "pt_BR";
    QTest::newRow("English") << "en_US";
    QTest::newRow("C") << "C";
}

void TstEncoders::amountsIgnoreLocale()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    // The C library's locale too, where the machine has it.
    std::setlocale(LC_ALL, (locale + QStringLiteral(".UTF-8")).toLatin1().constData());

    // Amount text keeps a comma and no thousands grouping in every locale.
    QCOMPARE(ValorTexto(2, Money::fromDouble(1234567.5)), QStringLiteral("1234567,50"));
    QCOMPARE(ValorTexto(2, Money::fromDouble(-0.5)), QStringLiteral("-0,50"));
    // recordValueText writes no fixed number of places: Money -1234.5 gives "-1234,5", 12.5 gives
    // "12,5", and a whole double 1234567.0 gives "1234567" with no decimal part.
    QCOMPARE(recordValueText(QVariant::fromValue(Money::fromDouble(-1234.5))), QStringLiteral("-1234,5"));
    // formatFixed takes its separator as an argument, so here it writes a dot whatever the locale.
    QCOMPARE(formatFixed(1234.5, 2, u'.'), QStringLiteral("1234.50"));
    QCOMPARE(recordValueText(QVariant(12.5)), QStringLiteral("12,5"));
    QCOMPARE(recordValueText(QVariant(1234567.0)), QStringLiteral("1234567"));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    RecordWriter writer(&buffer);
    const RecordLayout layout("amount", {Field::value("V", 10, {step::ValorTexto(2), step::CampoNumerico(10)})});
    // The plain double 1234.5 goes through the steps, and write appends "\r\n" after the ten bytes
    // of the record.
    QVERIFY(writer.write(layout, {{QStringLiteral("V"), 1234.5}}));
    QCOMPARE(buffer.data(), QByteArray("0001234,50\r\n"));
}

// ---------------------------------------------------------------- dates

void TstEncoders::datas_data()
{
    // date is the input variant, text is what DataDDMMAAAA writes, and valid is what DataValida
    // says.
    QTest::addColumn<QVariant>("date");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    // A null variant, a null date and a null date-time all render as the zero date "30121899" and
    // count as not valid.
    QTest::newRow("null variant") << QVariant() << "30121899" << false;
    QTest::newRow("null date") << QVariant(QDate()) << "30121899" << false;
    QTest::newRow("null date-time") << QVariant(QDateTime()) << "30121899" << false;
    // 1899-12-30 on its own is not valid, but the same day with a time of 12:00 is valid while
    // rendering the same eight characters.
    QTest::newRow("the zero date") << QVariant(QDate(1899, 12, 30)) << "30121899" << false;
    QTest::newRow("zero date with a time")
        << QVariant(QDateTime(QDate(1899, 12, 30), QTime(12, 0))) << "30121899" << true;
    QTest::newRow("leap day") << QVariant(QDate(2012, 2, 29)) << "29022012" << true;
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2013, 1, 5), QTime(23, 59))) << "05012013" << true;
    // The year 10000 makes the text nine characters long, since nothing is cut, and the date is
    // not valid.
    QTest::newRow("year 10000") << QVariant(QDate(10000, 1, 1)) << "010110000" << false;
    // The year is padded to four digits: 812 is written as "0812".
    QTest::newRow("year 812 gets a leading zero") << QVariant(QDate(812, 7, 9)) << "09070812" << true;
    QTest::newRow("last day of 9999") << QVariant(QDate(9999, 12, 31)) << "31129999" << true;
    // A string is not read as a date. It renders as the zero date and is not valid.
    QTest::newRow("text is no date") << QVariant(QStringLiteral("01/01/2012")) << "30121899" << false;
}

void TstEncoders::datas()
{
    QFETCH(QVariant, date);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(DataDDMMAAAA(date), text);
    QCOMPARE(DataValida(date), valid);
    // The QDate overloads are checked only on rows whose variant holds a QDate. Rows with a
    // date-time, a string or no value skip them.
    if (date.typeId() == QMetaType::QDate) {
        QCOMPARE(DataDDMMAAAA(date.toDate()), text);
        QCOMPARE(DataValida(date.toDate()), valid);
    }
}

// ---------------------------------------------------------------- text

void TstEncoders::limpaTexto_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Accents go, letters are upper-cased, and the apostrophe and slash become spaces. The en dash
    // vanishes and the spaces around it collapse to one.
    QTest::newRow("the example") << QString::fromUtf8("Ação d'Água – Saúde/Educação") << "ACAO D AGUA SAUDE EDUCACAO";
    QTest::newRow("trim, underscore and hyphen") << "  rua   tal_de-tal  "
                                                 << "RUA TALDETAL";
    // The hyphen and underscore are removed without a space, so "tal_de-tal" joins into
    // "TALDETAL". Spaces at the ends are trimmed.
    QTest::newRow("1 space") << "a b"
                             << "A B";
    QTest::newRow("4 spaces") << "a    b"
                              << "A B";
    // The counts in these rows match two passes that each turn every pair of spaces into one. For
    // example, 9 spaces become 5, then 3.
    QTest::newRow("5 spaces leave two") << "a     b"
                                        << "A  B";
    QTest::newRow("8 spaces leave two") << "a        b"
                                        << "A  B";
    QTest::newRow("9 spaces leave three") << "a         b"
                                          << "A   B";
    QTest::newRow("3 spaces leave one") << "a   b"
                                        << "A B";
    // Each run shrinks on its own: 2 and 3 spaces leave one, and 6 spaces leave two (6, then 3,
    // then 2).
    QTest::newRow("runs of spaces here and there") << "a  b   c      d e"
                                                   << "A B C  D E";
    QTest::newRow("quotes and backslash become spaces") << "a\"b\\c/d'e"
                                                        << "A B C D E";
    // CR becomes a space but LF is kept, so one LimpaTexto call can leave line breaks in the text.
    QTest::newRow("CR becomes a space, LF stays") << "a\rb\nc"
                                                  << "A B\nC";
    QTest::newRow("backquote and acute sign go") << QString::fromUtf8("a`b´c") << "ABC";
    // Only ASCII a to z are upper-cased. "ß" and "œ" pass through unchanged.
    QTest::newRow("only a to z are upper-cased") << QString::fromUtf8("straße œ") << QString::fromUtf8("STRAßE œ");
    // Tab, CR, LF and spaces at either end are trimmed. Compare the last row, where a tab and DEL
    // inside the text are kept.
    QTest::newRow("control characters at the ends") << "\t\n abc \r\n"
                                                    << "ABC";
    QTest::newRow("euro stays") << QString::fromUtf8("€ 10") << QString::fromUtf8("€ 10");
    QTest::newRow("em dash stays") << QString::fromUtf8("a—b") << QString::fromUtf8("A—B");
    QTest::newRow("empty") << ""
                           << "";
    // Digits, commas, dots, parentheses and '#' are not touched, so text that is already clean
    // comes back the same.
    QTest::newRow("clean text stays as it is") << "RUA 7, N. 12 (FUNDOS) #3"
                                               << "RUA 7, N. 12 (FUNDOS) #3";
    // Each "clean but for" row differs from clean text in one place only, so each rule is checked
    // on its own.
    QTest::newRow("clean but for a space at the end") << "ABC "
                                                      << "ABC";
    QTest::newRow("clean but for a space at the start") << " ABC"
                                                        << "ABC";
    QTest::newRow("clean but for a pair of spaces") << "A  B"
                                                    << "A B";
    QTest::newRow("clean but for one lower-case letter") << "ABc"
                                                         << "ABC";
    QTest::newRow("clean but for a slash") << "A/B"
                                           << "A B";
    QTest::newRow("tab and DEL inside stay") << "A\tB\x7F"
                                             << "A\tB\x7F";
}

void TstEncoders::limpaTexto()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(LimpaTexto(text), expected);
}

void TstEncoders::tiraAcentos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Each accented vowel, ç, ñ, ý and ÿ loses its accent. Spaces and order are kept.
    QTest::newRow("lower") << QString::fromUtf8("áâãàäå éêèë íîìï óôõòö úûùü ç ñ ýÿ")
                           << "aaaaaa eeee iiii ooooo uuuu c n yy";
    QTest::newRow("upper") << QString::fromUtf8("ÁÂÃÀÄÅ ÉÊÈË ÍÎÌÏ ÓÔÕÒÖ ÚÛÙÜ Ç Ñ Ý")
                           << "AAAAAA EEEE IIII OOOOO UUUU C N Y";
    // Letters outside the table pass through. Upper-case Ÿ stays while lower-case ÿ is mapped.
    QTest::newRow("not in the table") << QString::fromUtf8("ŸøØæß") << QString::fromUtf8("ŸøØæß");
}

void TstEncoders::tiraAcentos()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TiraAcentos(text), expected);
}

void TstEncoders::lineBreaksAndDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("semQuebra");
    QTest::addColumn<QString>("digits");

    // TiraQuebraLinha removes CR and LF without putting anything in their place. SoNumeros keeps
    // only the digits.
    QTest::newRow("CR LF") << "a1\r\nb2\nc3\r"
                           << "a1b2c3"
                           << "123";
    QTest::newRow("punctuated CPF") << "123.456.789-09"
                                    << "123.456.789-09"
                                    << "12345678909";
    QTest::newRow("no digits") << QString::fromUtf8("Ação") << QString::fromUtf8("Ação") << "";
    // Only ASCII 0 to 9 count as digits for SoNumeros. The two Arabic-Indic digits are dropped.
    QTest::newRow("other digits are not 0-9") << QString::fromUtf8("١٢3") << QString::fromUtf8("١٢3") << "3";
}

void TstEncoders::lineBreaksAndDigits()
{
    QFETCH(QString, text);
    QFETCH(QString, semQuebra);
    QFETCH(QString, digits);
    QCOMPARE(TiraQuebraLinha(text), semQuebra);
    QCOMPARE(SoNumeros(text), digits);
}

// ---------------------------------------------------------------- derivations

void TstEncoders::formataEmpenho_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("formato");
    QTest::addColumn<QString>("expected");

    // Format D, 7 characters: the 4th character is dropped and a zero put in front, so "123/456"
    // becomes "0123456".
    QTest::newRow("D, 7 characters") << "123/456"
                                     << "D"
                                     << "0123456";
    // Format D, 8 characters: the 5th character is dropped, so "1234/567" becomes "1234567".
    QTest::newRow("D, 8 characters") << "1234/567"
                                     << "D"
                                     << "1234567";
    QTest::newRow("D, 6 characters drop the 5th") << "123456"
                                                  << "D"
                                                  << "12346";
    // Nine characters keep positions 1 to 4 and 6 to 8 and lose the 5th and 9th, which gives seven
    // digits.
    QTest::newRow("D, 9 characters keep 1-4 and 6-8") << "1234/5678"
                                                      << "D"
                                                      << "1234567";
    // Format M puts a zero in front of 6 characters and leaves 7 characters alone. Neither drops
    // any character.
    QTest::newRow("M, 6 characters") << "123456"
                                     << "M"
                                     << "0123456";
    QTest::newRow("M, 7 characters") << "1234567"
                                     << "M"
                                     << "1234567";
    // Five characters or fewer, and any format other than D or M, return the number unchanged.
    QTest::newRow("5 characters unchanged") << "12/34"
                                            << "D"
                                            << "12/34";
    QTest::newRow("format P unchanged") << "123/456"
                                        << "P"
                                        << "123/456";
    QTest::newRow("empty format unchanged") << "123/456"
                                            << ""
                                            << "123/456";
}

void TstEncoders::formataEmpenho()
{
    QFETCH(QString, numero);
    QFETCH(QString, formato);
    QFETCH(QString, expected);
    QCOMPARE(FormataEmpenho(numero, formato), expected);
}

void TstEncoders::classeConta_data()
{
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("expected");

    // One row per rule, in rule order, plus codes that an earlier rule catches.
    QTest::newRow("311") << "311100"
                         << "1";
    QTest::newRow("3111 is 311") << "3111"
                                 << "1";
    QTest::newRow("312") << "3120"
                         << "1";
    QTest::newRow("1111") << "111101"
                          << "2";
    QTest::newRow("1118") << "1118"
                          << "2";
    QTest::newRow("153") << "1530"
                         << "2";
    QTest::newRow("4112") << "411200"
                          << "2";
    QTest::newRow("162") << "1620"
                         << "2";
    QTest::newRow("121") << "1210"
                         << "3";
    QTest::newRow("152") << "1520"
                         << "3";
    QTest::newRow("1119") << "1119"
                          << "2";
    QTest::newRow("4119") << "4119"
                          << "2";
    QTest::newRow("24") << "2410"
                        << "5";
    QTest::newRow("32") << "3210"
                        << "6";
    QTest::newRow("25") << "2500"
                        << "7";
    QTest::newRow("2610") << "2610"
                          << "7";
    QTest::newRow("3611") << "3611"
                          << "9";
    // A code starting with "111" but matching no listed prefix falls to the default class "7", the
    // same as short or empty codes.
    QTest::newRow("1110 matches no rule") << "1110"
                                          << "7";
    QTest::newRow("too short for any rule") << "3"
                                            << "7";
    QTest::newRow("empty") << ""
                           << "7";
}

void TstEncoders::classeConta()
{
    QFETCH(QString, conta);
    QFETCH(QString, expected);
    QCOMPARE(ClasseConta(conta), expected);
}

void TstEncoders::classeContaBancaria_data()
{
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("expected");

    // A stored class that has digits wins over the account, and only its digits are kept: " 3 "
    // gives "3".
    QTest::newRow("stored class wins") << "3114"
                                       << "5"
                                       << "5";
    QTest::newRow("stored class digits only") << "3111"
                                              << " 3 "
                                              << "3";
    // With no usable stored class, the account decides: 3114 gives 2, 3113 and 3121 give 5, 3111
    // and 3112 give 1.
    QTest::newRow("3114") << "311401"
                          << ""
                          << "2";
    QTest::newRow("3113") << "311301"
                          << ""
                          << "5";
    QTest::newRow("3121") << "312101"
                          << ""
                          << "5";
    QTest::newRow("3111") << "311101"
                          << ""
                          << "1";
    QTest::newRow("3112") << "311201"
                          << ""
                          << "1";
    // "X" has no digits, so it is ignored and the account 311401 gives "2".
    QTest::newRow("class without digits") << "311401"
                                          << "X"
                                          << "2";
    QTest::newRow("empty account") << ""
                                   << ""
                                   << "1";
}

void TstEncoders::classeContaBancaria()
{
    QFETCH(QString, conta);
    QFETCH(QString, classe);
    QFETCH(QString, expected);
    QCOMPARE(ClasseContaBancaria(conta, classe), expected);
}

void TstEncoders::numberAndYear_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("ano"); // the exercise year
    QTest::addColumn<QString>("expected");

    // The number is zero-padded to five digits and followed by the four-digit year: "1350/12" in
    // 2012 gives "01350" and "2012".
    QTest::newRow("1350/12") << "1350/12"
                             << "2012"
                             << "013502012";
    // A two-digit year becomes 20yy when that is at most one year after the exercise year,
    // otherwise 19yy. In 2012, 13 gives 2013, 14 gives 1914 and 93 gives 1993.
    QTest::newRow("8666/93") << "8666/93"
                             << "2012"
                             << "086661993";
    QTest::newRow("1310/2011") << "1310/2011"
                               << "2012"
                               << "013102011";
    QTest::newRow("four-digit year of the 1900s") << "8666/1993"
                                                  << "2012"
                                                  << "086661993";
    QTest::newRow("next year's law") << "15/13"
                                     << "2012"
                                     << "000152013";
    QTest::newRow("two years ahead is of the 1900s") << "15/14"
                                                     << "2012"
                                                     << "000151914";
    // In 1999, "00" means 2000, because 2000 is one year after the exercise year.
    QTest::newRow("00 in 1999") << "5/00"
                                << "1999"
                                << "000052000";
    // The thousands dot is removed before padding, so "1.310" is read as 1310.
    QTest::newRow("thousands dot") << "1.310/11"
                                   << "2012"
                                   << "013102011";
    QTest::newRow("spaces around the parts") << " 1350 / 12 "
                                             << "2012"
                                             << "013502012";
    // Anything else: CampoNumerico(5) followed by the exercise year, as the
    // field always wrote it (the field cuts it to nine).
    QTest::newRow("1310") << "1310"
                          << "2012"
                          << "013102012";
    QTest::newRow("empty") << ""
                           << "2012"
                           << "000002012";
    // CampoNumerico removes the space and does not cut, so the text keeps all its letters and the
    // result is longer than nine characters.
    QTest::newRow("text") << "LEI MUNICIPAL"
                          << "2012"
                          << "LEIMUNICIPAL2012";
    // A six-digit number is not read as number/year. The slash is dropped, giving "12345611",
    // followed by the exercise year.
    QTest::newRow("six-digit number") << "123456/11"
                                      << "2012"
                                      << "123456112012";
    QTest::newRow("three-digit year") << "1350/123"
                                      << "2012"
                                      << "13501232012";
    QTest::newRow("two slashes") << "1350/12/2"
                                 << "2012"
                                 << "13501222012";
    // An empty number part is not read as number/year either: "/12" becomes "00012" plus "2012".
    QTest::newRow("no number") << "/12"
                               << "2012"
                               << "000122012";
    QTest::newRow("year of letters") << "1350/AB"
                                     << "2012"
                                     << "1350AB2012";
}

void TstEncoders::numberAndYear()
{
    QFETCH(QString, numero);
    QFETCH(QString, ano);
    QFETCH(QString, expected);
    QCOMPARE(divuv::numberAndYear(numero, ano), expected);
}

// ---------------------------------------------------------------- writer

namespace {

// Built once and shared by the writer tests. The widths 6, 10, 50, 6 and 6 add up to the 78
// columns checked in writerRecords.
const RecordLayout &unitLayout()
{
    static const RecordLayout layout("unit",
                                     {
                                         Field::constant(QStringLiteral("000000")),
                                         Field::value(QStringLiteral("UNIDADE"), 10, {step::CampoZerosEsquerda(10)}),
                                         Field::value(QStringLiteral("NOME"), 50, {step::LimpaTexto()}),
                                         Field::value(QStringLiteral("CODAUDESP"), 6, {step::CampoNumerico(6)}),
                                         Field::constant(QStringLiteral("000000")),
                                     });
    return layout;
}

// Splits on LF and drops the empty piece after the last line end. Each line keeps its trailing
// '\r'.
QList<QByteArray> splitRecords(const QByteArray &data)
{
    QList<QByteArray> lines = data.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

void TstEncoders::writerRecords()
{
    // The file is written in a temporary directory, which is removed with dir at the end of the
    // test.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("UnidadeOrcamentaria.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    RecordWriter writer(&file);

    // Row 1 holds a null court code and an overlong name. Row 2 holds a null unit and an emoji.
    const QList<RecordValues> rows = {
        {{"UNIDADE", QStringLiteral("02001")},
         {"NOME", QString::fromUtf8("Secretaria de Educação")},
         {"CODAUDESP", 201062}},
        // Overlong name, null court code, an emoji in the name.
        {{"UNIDADE", QStringLiteral("1234567890123")},
         {"NOME", QString(60, u'x') + QString::fromUtf8("😀")},
         {"CODAUDESP", QVariant()}},
        {{"UNIDADE", QVariant()}, {"NOME", QString::fromUtf8("a😀b")}, {"CODAUDESP", QStringLiteral("12.3")}},
    };
    for (const RecordValues &row : rows)
        QVERIFY2(writer.write(unitLayout(), row), qPrintable(writer.errorString()));
    // recordsWritten counts only the records that write accepted.
    QCOMPARE(writer.recordsWritten(), qint64(3));
    // The file is closed before it is opened again for reading, so every record written is read
    // back.
    file.close();

    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const QList<QByteArray> lines = splitRecords(data);
    QCOMPARE(lines.size(), 3);
    for (const QByteArray &line : lines) {
        QVERIFY(line.endsWith('\r'));
        // Each record, without its '\r', is exactly recordLength bytes long, whatever the input
        // lengths.
        QCOMPARE(line.size() - 1, unitLayout().recordLength());
        QCOMPARE(unitLayout().recordLength(), 78);
    }
    // "02001" is padded to "0000002001", the name is cleaned and padded to 50, and 201062 fills
    // its six columns as it is.
    QCOMPARE(lines[0].chopped(1),
             QByteArray("000000"
                        "0000002001") +
                 QByteArray("SECRETARIA DE EDUCACAO").leftJustified(50, ' ') +
                 "201062"
                 "000000");
    // Row 1: the unit is cut to its left ten digits, the name of 60 x is upper-cased and cut to 50
    // so the emoji falls outside, and the null code becomes six zeros.
    QCOMPARE(lines[1].mid(6, 10), QByteArray("1234567890"));
    QCOMPARE(lines[1].mid(16, 50), QByteArray(50, 'X'));
    QCOMPARE(lines[1].mid(66, 6), QByteArray("000000"));
    // Row 2: a null unit becomes ten zeros, "a😀b" becomes "A?B ", and "12.3" loses its dot and
    // becomes "000123".
    QCOMPARE(lines[2].mid(6, 10), QByteArray("0000000000"));
    QCOMPARE(lines[2].mid(16, 4), QByteArray("A?B "));
    QCOMPARE(lines[2].mid(66, 6), QByteArray("000123"));
}

void TstEncoders::writerEncodingChain_data()
{
    // steps is the chain set on the field, width is its width, and value is the row value under
    // "V".
    QTest::addColumn<QList<EncoderStep>>("steps");
    QTest::addColumn<int>("width");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    using S = QList<EncoderStep>;
    QTest::newRow("unsigned amount") << S{step::ValorTexto(2), step::CampoNumerico(16)} << 16 << QVariant(-1234.5)
                                     << "0000000001234,50";
    QTest::newRow("signed amount") << S{step::ValorTexto(2), step::CampoNumericoSinal(16)} << 16 << QVariant(-1234.5)
                                   << "-000000001234,50";
    QTest::newRow("signed amount tie") << S{step::ValorTexto(2), step::CampoNumericoSinal(16)} << 16
                                       << QVariant(-10.125) << "-000000000010,13";
    QTest::newRow("amount of 17 characters cut")
        << S{step::ValorTexto(2), step::CampoNumerico(16)} << 16 << QVariant(12345678901234.56) << "12345678901234,5";
    // A null value goes through ValorTexto as zero, giving "0,00" padded with zeros.
    QTest::newRow("null amount") << S{step::ValorTexto(2), step::CampoNumerico(16)} << 16 << QVariant()
                                 << "0000000000000,00";
    // Absolute runs before ValorTexto, so the signed field receives no minus.
    QTest::newRow("absolute value") << S{step::Absolute(), step::ValorTexto(2), step::CampoNumericoSinal(16)} << 16
                                    << QVariant(-5.0) << "0000000000005,00";
    // The expected texts read fromScaled(v, s) as v divided by ten to the s. -1012500 at 5 is
    // -10.125, which rounds away from zero to -10,13.
    QTest::newRow("amount held as Money") << S{step::ValorTexto(2), step::CampoNumericoSinal(16)} << 16
                                          << QVariant::fromValue(Money::fromScaled(-1012500, 5)) << "-000000000010,13";
    QTest::newRow("absolute value of Money, then its text")
        << S{step::Absolute(), step::Trim()} << 8 << QVariant::fromValue(Money::fromScaled(-12345, 3)) << "12,345  ";
    // There is no numeric step, so "-7,00" is padded with spaces on the right, not with zeros.
    QTest::newRow("integer amount") << S{step::ValorTexto(2)} << 8 << QVariant(-7) << "-7,00   ";
    // The text is read as an amount: inner spaces are removed and the comma is the decimal
    // separator. 1234,565 ties and rounds to "1234,57".
    QTest::newRow("amount from text") << S{step::Trim(), step::ValorTexto(2)} << 8
                                      << QVariant(QStringLiteral(" 1 234,565 ")) << "1234,57 ";
    // Text with a thousands dot is not read as an amount and counts as zero.
    QTest::newRow("unreadable text is zero")
        << S{step::ValorTexto(2)} << 8 << QVariant(QStringLiteral("1.234,5")) << "0,00    ";
    QTest::newRow("date") << S{step::DataDDMMAAAA()} << 8 << QVariant(QDate(2012, 2, 29)) << "29022012";
    QTest::newRow("null date") << S{step::DataDDMMAAAA()} << 8 << QVariant(QMetaType(QMetaType::QDate)) << "30121899";
    // Append adds the shared value "year", set to "2013" below, after the padded number "00012".
    QTest::newRow("law number followed by the year") << S{step::CampoNumerico(5), step::Append(QStringLiteral("year"))}
                                                     << 9 << QVariant(QStringLiteral("12")) << "000122013";
    // FormataEmpenho reads its format from the shared value "format", which is "D", so "123/456"
    // becomes "0123456".
    QTest::newRow("commitment number") << S{step::FormataEmpenho(QStringLiteral("format")), step::CampoNumerico(7)} << 7
                                       << QVariant(QStringLiteral("123/456")) << "0123456";
    // LimpaTexto upper-cases and keeps the LF, TiraQuebraLinha removes it, and Left(4) keeps
    // "ABCD". The 5-wide field then adds one space.
    QTest::newRow("cut one short of the width") << S{step::LimpaTexto(), step::TiraQuebraLinha(), step::Left(4)} << 5
                                                << QVariant(QStringLiteral("ab\ncdef")) << "ABCD ";
    // IfEmpty replaces a null value with "99". The next row shows a non-empty 7 passing through as
    // "07".
    QTest::newRow("empty replaced") << S{step::IfEmpty(QStringLiteral("99")), step::CampoNumerico(2)} << 2 << QVariant()
                                    << "99";
    QTest::newRow("not empty kept") << S{step::IfEmpty(QStringLiteral("99")), step::CampoNumerico(2)} << 2
                                    << QVariant(7) << "07";
    QTest::newRow("trimmed account") << S{step::Trim(), step::CampoNumerico(12)} << 12
                                     << QVariant(QStringLiteral("  12345-6 ")) << "000000123456";
    // The stored class comes from the row's "CLASSVK" column, which is "4". Its digit wins over
    // the account 3114.
    QTest::newRow("bank class from the row")
        << S{step::ClasseContaBancaria(QStringLiteral("CLASSVK"))} << 1 << QVariant(QStringLiteral("3114")) << "4";
    QTest::newRow("chart class") << S{step::ClasseConta()} << 1 << QVariant(QStringLiteral("3611")) << "9";
    QTest::newRow("account with trailing zeros")
        << S{step::CampoZerosDireita(20)} << 20 << QVariant(QStringLiteral("1111010103")) << "11110101030000000000";
    QTest::newRow("integer column") << S{step::CampoNumerico(6)} << 6 << QVariant(qint64(42)) << "000042";
    // With no steps the value's text is only fitted to the width: "S" becomes "S   ".
    QTest::newRow("unchanged value padded") << S{} << 4 << QVariant(QStringLiteral("S")) << "S   ";
}

void TstEncoders::writerEncodingChain()
{
    QFETCH(QList<EncoderStep>, steps);
    QFETCH(int, width);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);

    // The layout is built by hand: a default RecordLayout gets its name and fields assigned, and
    // the field's steps are replaced by the row's chain.
    Field field = Field::value(QStringLiteral("V"), width);
    field.steps = steps;
    RecordLayout layout;
    layout.name = QStringLiteral("chain");
    layout.fields = {field};

    RecordWriter writer;
    // Shared values live on the writer and are read by the steps that name them. Here "year" is
    // for Append and "format" is for FormataEmpenho.
    writer.setShared(QStringLiteral("year"), QStringLiteral("2013"));
    writer.setShared(QStringLiteral("format"), QStringLiteral("D"));
    QString record;
    // Every row also carries "CLASSVK", which only the bank class row reads.
    QVERIFY2(writer.render(layout, {{QStringLiteral("V"), value}, {QStringLiteral("CLASSVK"), QStringLiteral("4")}},
                           &record),
             qPrintable(writer.errorString()));
    QCOMPARE(record, expected);
}

void TstEncoders::writerNoLineEnd()
{
    // A single record with no line end, and a record that ends in a zero field.
    const RecordLayout single("single",
                              {Field::constant(QStringLiteral("000000")), Field::value(QStringLiteral("year"), 4),
                               Field::constant(QStringLiteral("000000"))},
                              QByteArray());
    const RecordLayout zeroTail("zero tail",
                                {Field::constant(QStringLiteral("000000")),
                                 Field::value(QStringLiteral("V"), 16, {step::ValorTexto(2), step::CampoNumerico(16)}),
                                 Field::value(QStringLiteral("Z"), 38, {step::CampoNumerico(38)})});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    RecordWriter writer(&buffer);
    // The shared value may be an integer. 2013 fills the four-wide field as "2013".
    writer.setShared(QStringLiteral("year"), 2013);
    QVERIFY(writer.write(single));
    // 6 + 4 + 6 = 16 bytes and nothing after them.
    QCOMPARE(buffer.data(), QByteArray("0000002013000000"));

    // The buffer is emptied and rewound so that the second record is compared on its own.
    buffer.buffer().clear();
    buffer.seek(0);
    // The zero-tail layout passes no line end, so it ends in "\r\n". Its 6 + 16 + 38 = 60 bytes
    // end in zeros.
    QVERIFY(writer.write(zeroTail, {{QStringLiteral("V"), 1.5}, {QStringLiteral("Z"), QStringLiteral("0")}}));
    QCOMPARE(buffer.data(), QByteArray("000000") + "0000000000001,50" + QByteArray(38, '0') + "\r\n");
    QCOMPARE(zeroTail.recordLength(), 60);
}

void TstEncoders::writerCp1252Bytes()
{
    // One 8-wide field with no steps, so only the fitting and the code-page conversion act on the
    // text.
    const RecordLayout layout("bytes", {Field::value(QStringLiteral("T"), 8)});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    RecordWriter writer(&buffer);
    // The text counts seven characters, with the emoji as one, so a single space pads it to eight
    // before "\r\n".
    QVERIFY(writer.write(layout, {{QStringLiteral("T"), QString::fromUtf8("Ção€–Ő😀")}}));
    // Ç ã o € – as their code-page bytes; Ő and the emoji as one '?' each.
    QCOMPARE(buffer.data(), QByteArray("\xC7\xE3o\x80\x96??\x20\r\n"));
}

void TstEncoders::writerMissingValue()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    RecordWriter writer(&buffer);
    // The row lacks the CODAUDESP key altogether. A missing key is refused, although a null value
    // under the key is accepted, as writerRecords shows.
    QVERIFY(!writer.write(unitLayout(), {{"UNIDADE", QStringLiteral("1")}, {"NOME", QStringLiteral("x")}}));
    QVERIFY(writer.errorString().contains(QStringLiteral("CODAUDESP")));
    // The record is built in full before anything reaches the device, so a failure leaves the
    // buffer empty and the count at zero.
    QVERIFY(buffer.data().isEmpty()); // nothing of the broken record is written
    QCOMPARE(writer.recordsWritten(), qint64(0));

    // A step's second value missing is as much an error.
    const RecordLayout layout(
        "class", {Field::value(QStringLiteral("BALCO"), 1, {step::ClasseContaBancaria(QStringLiteral("CLASSVK"))})});
    QVERIFY(!writer.write(layout, {{"BALCO", QStringLiteral("3114")}}));
    QVERIFY(writer.errorString().contains(QStringLiteral("CLASSVK")));
}

void TstEncoders::writerFailedDevice()
{
    QBuffer buffer; // never opened
    RecordWriter writer(&buffer);
    // Writing to a device that is not open fails and leaves an error string. The record count does
    // not move.
    QVERIFY(!writer.write(unitLayout(), {{"UNIDADE", 1}, {"NOME", QStringLiteral("x")}, {"CODAUDESP", 1}}));
    QVERIFY(!writer.errorString().isEmpty());
    QCOMPARE(writer.recordsWritten(), qint64(0));

    // A writer built with no device also refuses to write.
    RecordWriter noDevice;
    QVERIFY(!noDevice.write(unitLayout(), {{"UNIDADE", 1}, {"NOME", QStringLiteral("x")}, {"CODAUDESP", 1}}));
}

void TstEncoders::registeredLayouts_data()
{
    // One row per layout of each registered court file, named after the layout. The file number
    // and the layout's index locate it again.
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("index");
    for (const CourtFileDef &def : courtFiles())
        for (int i = 0; i < def.layouts.size(); ++i)
            QTest::newRow(qPrintable(def.layouts[i].layout->name)) << def.number << i;
}

void TstEncoders::registeredLayouts()
{
    QFETCH(int, number);
    QFETCH(int, index);
    // courtFile looks the definition up by its number, and the entry carries the field count and
    // record length that the registry expects.
    const FileLayout &entry = courtFile(number)->layouts.at(index);
    const RecordLayout &layout = *entry.layout;
    // The registry's counts must match the layout itself, so changing a layout's fields without
    // changing its entry fails here.
    QCOMPARE(layout.fields.size(), entry.fields);
    QCOMPARE(layout.recordLength(), entry.length);
    // Every value null: the record still has its length and line end.
    RecordValues nulls;
    // Every field name and every step's second name gets a null value. Fields without a name, the
    // constants, are skipped.
    for (const Field &field : layout.fields) {
        // A field of zero width would add nothing to the record, so every registered field must be
        // at least one column wide.
        QVERIFY2(field.width > 0, qPrintable(layout.name));
        if (!field.name.isEmpty())
            nulls.insert(field.name, QVariant());
        for (const EncoderStep &s : field.steps)
            if (!s.name.isEmpty())
                nulls.insert(s.name, QVariant());
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    RecordWriter writer(&buffer);
    QVERIFY2(writer.write(layout, nulls), qPrintable(writer.errorString()));
    // Even with every value null, the bytes written equal the record length plus the layout's line
    // end.
    QCOMPARE(buffer.data().size(), entry.length + layout.lineEnd.size());
    QVERIFY(buffer.data().endsWith(layout.lineEnd));
}

// QTEST_GUILESS_MAIN builds a QCoreApplication and runs the test. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstEncoders)
#include "tst_encoders.moc"
