// Money and Ratio: exact sums, rounding half away from zero on the decimal
// value, the ways in from scaled integers, text and double, a QVariant
// holding Money that converts to nothing by itself, and the ways out: the
// text of a court file, a workbook's number, a page's text.
#include "money.h"
#include "numeric.h"

#include "../workbooks/xlsxreadback.h"
#include "accountrules.h"
#include "fields.h"
#include "reportformat.h"
#include "xlsxsheet.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace divuv;

namespace {
// Parses a literal through Money::fromText and stops the whole run with qFatal if it fails, so a
// mistyped amount in a row cannot quietly become zero and then match another zero.
Money m(const char *text)
{
    bool ok = false;
    const Money v = Money::fromText(QString::fromLatin1(text), &ok);
    if (!ok)
        qFatal("bad amount in a test: %s", text);
    return v;
}
} // namespace

class TstMoney : public QObject {
    Q_OBJECT

private slots:
    void sumsOfManyCentsAreExact()
    {
        // 0.01 a million times, and 0.10 + 0.20 ten thousand times: a double
        // drifts in both, Money does not.
        Money cents;
        double d = 0;
        for (int i = 0; i < 1000000; ++i) {
            cents += m("0.01");
            d += 0.01;
        }
        // One million additions of 0.01 are exactly 10000 whole units, and fromUnits takes whole
        // units.
        QCOMPARE(cents, Money::fromUnits(10000));
        // The double sum misses 10000.0, which shows the drift the Money sum avoids.
        QVERIFY(d != 10000.0);
        Money s;
        for (int i = 0; i < 10000; ++i)
            s += m("0.10") + m("0.20");
        // 10000 additions of 0.30 give 3000, printed with two decimals and the given comma
        // separator.
        QCOMPARE(s.toString(2, u','), QStringLiteral("3000,00"));
        QCOMPARE((m("1234.5678") - m("1234.5678")).isZero(), true);
        // Multiplying by an integer stays exact: -12.34 times 3 is -37.02.
        QCOMPARE(m("-12.34") * 3, m("-37.02"));
    }

    // Each row gives an amount text, a number of decimals and the toString result. Ties round away
    // from zero on the decimal value, so 2.675 at 2 gives 2,68, and -999.9995 at 3 carries into
    // -1000,000. An amount that rounds to zero prints without a sign. More decimals than an amount
    // holds are padded with zeros.
    void rounding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text"); // toString(decimals, ',')
        QTest::newRow("tie up at 2") << "2.675" << 2 << "2,68";
        QTest::newRow("tie up at 2, negative") << "-2.675" << 2 << "-2,68";
        QTest::newRow("below tie at 2") << "2.6749" << 2 << "2,67";
        QTest::newRow("below tie, negative") << "-2.6749" << 2 << "-2,67";
        QTest::newRow("half cent") << "0.005" << 2 << "0,01";
        QTest::newRow("minus half cent") << "-0.005" << 2 << "-0,01";
        QTest::newRow("negative zero at 2") << "-0.004" << 2 << "0,00";
        QTest::newRow("negative zero at 0") << "-0.4999" << 0 << "0";
        QTest::newRow("tie at 0") << "-0.5" << 0 << "-1";
        QTest::newRow("carry into units") << "9.995" << 2 << "10,00";
        QTest::newRow("carry, negative") << "-999.9995" << 3 << "-1000,000";
        QTest::newRow("four places as is") << "-0.0001" << 4 << "-0,0001";
        QTest::newRow("padded beyond four") << "1.5" << 6 << "1,500000";
        QTest::newRow("tie at 3") << "10.1245" << 3 << "10,125";
        QTest::newRow("tie at 1") << "-0.05" << 1 << "-0,1";
        QTest::newRow("zero") << "0" << 2 << "0,00";
        // These two rows are the ends of the tick range: qint64's maximum and minimum, read with
        // four decimals.
        QTest::newRow("largest amount") << "922337203685477.5807" << 4 << "922337203685477,5807";
        QTest::newRow("smallest amount") << "-922337203685477.5808" << 4 << "-922337203685477,5808";
    }

    void rounding()
    {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        const Money v = m(value.toLatin1().constData());
        QCOMPARE(v.toString(decimals, u','), text);
        // rounded() returns an amount, so it is only checked up to Money::Decimals, where there is
        // still something to round away.
        if (decimals <= Money::Decimals) {
            // rounded() is the same rounding, as an amount.
            QCOMPARE(v.rounded(decimals).toString(decimals, u','), text);
            // Rounding a second time must change nothing, and this is compared at full precision
            // so that leftover ticks would show.
            QCOMPARE(v.rounded(decimals).toString(Money::Decimals, u','),
                     v.rounded(decimals).rounded(decimals).toString(Money::Decimals, u','));
        }
    }

    void twoDecimalTextAndCents()
    {
        // With no arguments, toString uses two decimals and a comma, and the tie 1234.565 goes to
        // 1234,57.
        QCOMPARE(m("1234.565").toString(), QStringLiteral("1234,57"));
        QCOMPARE(m("1234.565").toString(u'.'), QStringLiteral("1234.57"));
        // -0.0049 rounds to zero and prints unsigned, and roundedToCents gives the default amount,
        // which is zero.
        QCOMPARE(m("-0.0049").toString(), QStringLiteral("0,00"));
        QCOMPARE(m("-0.0049").roundedToCents(), Money());
        // Away from zero for negatives: -10.125 becomes -10.13.
        QCOMPARE(m("-10.125").roundedToCents(), m("-10.13"));
    }

    // toPlainString uses a point, drops trailing zeros and a bare point, and prints -0 as 0.
    void plainText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("plain");
        QTest::newRow("whole") << "100"
                               << "100";
        QTest::newRow("trailing zeros go") << "1234.5000"
                                           << "1234.5";
        QTest::newRow("smallest") << "-0.0001"
                                  << "-0.0001";
        QTest::newRow("zero") << "-0"
                              << "0";
        QTest::newRow("large") << "922337203685477.5807"
                               << "922337203685477.5807";
    }

    void plainText()
    {
        QFETCH(QString, value);
        QFETCH(QString, plain);
        QCOMPARE(m(value.toLatin1().constData()).toPlainString(), plain);
    }

    // fromScaled reads an integer as having the given number of decimals and turns it into ticks,
    // which are ten-thousandths here (-7 units are -70000 ticks). Finer scales round half away
    // from zero: 1234550 at 6 decimals is 12345.50 ticks, which becomes 12346.
    void scaledIntegers_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("ticks");
        QTest::newRow("units") << qint64(-7) << 0 << true << qint64(-70000);
        QTest::newRow("cents") << qint64(123456789) << 2 << true << qint64(12345678900);
        QTest::newRow("four decimals") << qint64(-125) << 4 << true << qint64(-125);
        QTest::newRow("six decimals, tie") << qint64(1234550) << 6 << true << qint64(12346);
        QTest::newRow("six decimals, tie, negative") << qint64(-1234550) << 6 << true << qint64(-12346);
        QTest::newRow("six decimals, below tie") << qint64(1234549) << 6 << true << qint64(12345);
        // 5e13 at 18 decimals is 0.00005, which is half a tick, so it rounds up to 1.
        QTest::newRow("eighteen decimals") << qint64(50000000000000) << 18 << true << qint64(1); // 0.00005
        // qint64's maximum read as cents would need 100 times its value in ticks, so the call
        // fails and gives 0.
        QTest::newRow("too large for cents") << qint64(9223372036854775807LL) << 2 << false << qint64(0);
        // 922337203685477 units times 10000 still fits in qint64.
        QTest::newRow("largest units") << qint64(922337203685477LL) << 0 << true << qint64(9223372036854770000LL);
        // Only scales from 0 through 18 are accepted; -1 and 19 fail and give 0.
        QTest::newRow("negative scale") << qint64(1) << -1 << false << qint64(0);
        QTest::newRow("scale too fine") << qint64(1) << 19 << false << qint64(0);
    }

    // good starts as the opposite of the expected flag, so a call that never sets the flag fails
    // the check.
    void scaledIntegers()
    {
        QFETCH(qint64, value);
        QFETCH(int, decimals);
        QFETCH(bool, ok);
        QFETCH(qint64, ticks);
        bool good = !ok;
        QCOMPARE(Money::fromScaled(value, decimals, &good).ticks(), ticks);
        QCOMPARE(good, ok);
    }

    // fromText takes a point or a comma, surrounding blanks, a leading plus, a missing integer
    // part and an exponent, and it rounds at the fifth decimal half away from zero. A value too
    // small to reach half a tick gives 0 and succeeds. Text that is malformed or out of range
    // gives 0 and false.
    void text_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("ticks");
        QTest::newRow("point") << "1234.56" << true << qint64(12345600);
        QTest::newRow("comma") << "-1234,56" << true << qint64(-12345600);
        QTest::newRow("blanks and plus") << "  +0.5 " << true << qint64(5000);
        QTest::newRow("no integer digits") << ".25" << true << qint64(2500);
        QTest::newRow("fifth decimal tie") << "0.00005" << true << qint64(1);
        QTest::newRow("fifth decimal tie, negative") << "-0.00005" << true << qint64(-1);
        // -0.3333|3333... is below the tie, so it gives -3333.
        QTest::newRow("many decimals") << "-0.333333333333333" << true << qint64(-3333);
        QTest::newRow("exponent") << "1.5E-3" << true << qint64(15);
        QTest::newRow("exponent up") << "2.5e+3" << true << qint64(25000000);
        QTest::newRow("tiny") << "1e-300" << true << qint64(0);
        QTest::newRow("too large") << "1e20" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("two separators") << "1.2.3" << false << qint64(0);
        QTest::newRow("letters") << "12abc" << false << qint64(0);
        QTest::newRow("bare exponent") << "1e" << false << qint64(0);
    }

    void text()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, ticks);
        // Same trick as above: the flag starts wrong so that an untouched flag is caught.
        bool good = !ok;
        QCOMPARE(Money::fromText(text, &good).ticks(), ticks);
        QCOMPARE(good, ok);
    }

    // The one way in from floating point.
    void fromDouble_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("plain");
        // fromDouble rounds the double's decimal text, not its binary value. 2.675 stays 2.675
        // even though the stored double is slightly below it, and 0.12345 becomes 0.1235 whether
        // the double lies above or below the written tie.
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << true << "0.3";
        QTest::newRow("2.675 stays 2.675") << 2.675 << true << "2.675";
        QTest::newRow("10.125") << 10.125 << true << "10.125";
        QTest::newRow("1.005") << 1.005 << true << "1.005";
        QTest::newRow("fifth decimal tie") << 0.00005 << true << "0.0001";
        QTest::newRow("fifth decimal tie, negative") << -0.00005 << true << "-0.0001";
        QTest::newRow("sum drift") << 1234.5600000000002 << true << "1234.56";
        QTest::newRow("tie on the text, the double above it") << 0.12345 << true << "0.1235";
        QTest::newRow("tie on the text, the double below it") << 2.00005 << true << "2.0001";
        QTest::newRow("tie on the text, negative") << -2.00005 << true << "-2.0001";
        QTest::newRow("tie on the text, the double times 10^4 below it") << 12.34565 << true << "12.3457";
        QTest::newRow("tie on the text, the double times 10^4 above it") << 1.00015 << true << "1.0002";
        QTest::newRow("just below a tie") << 0.123449999 << true << "0.1234";
        QTest::newRow("just above a tie") << 0.123450001 << true << "0.1235";
        QTest::newRow("ten million and a tie") << 10000000.00005 << true << "10000000.0001";
        // Magnitudes below half a tick give 0 with success, and the sign is lost.
        QTest::newRow("tiny") << 1e-300 << true << "0";
        QTest::newRow("tiny, negative") << -1e-300 << true << "0";
        QTest::newRow("negative zero") << -0.0 << true << "0";
        QTest::newRow("huge but in range") << 123456789012.34 << true << "123456789012.34";
        // 1e15 is past the largest amount, about 9.22e14, so the call fails and gives 0; the same
        // happens for infinity and NaN.
        QTest::newRow("beyond range") << 1e15 << false << "0";
        QTest::newRow("beyond range, negative") << -2.5e20 << false << "0";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false << "0";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << false << "0";
    }

    void fromDouble()
    {
        QFETCH(double, value);
        QFETCH(bool, ok);
        QFETCH(QString, plain);
        bool good = !ok;
        const Money v = Money::fromDouble(value, &good);
        QCOMPARE(good, ok);
        QCOMPARE(v.toPlainString(), plain);
    }

    // Whatever road a double takes in, it reads as its shortest decimal text
    // rounded at the fourth decimal: values of every size, and values at,
    // beside and between half ticks.
    void fromDoubleAsItsText()
    {
        // A fixed seed gives the same values on every run, so a failure can be reproduced.
        QRandomGenerator random(20121231);
        QList<double> values;
        // 5000 random values per power of ten, from 1e-7 up to 1e14.
        for (int exponent = -7; exponent <= 14; ++exponent) {
            const double size = std::pow(10.0, exponent);
            for (int i = 0; i < 5000; ++i)
                values.append(random.generateDouble() * size);
        }
        for (int i = 0; i < 20000; ++i) {
            // Tick counts below 2e9, with every third one multiplied by 1000 to reach about 2e12
            // ticks.
            const qint64 ticks = qint64(random.bounded(2000000000)) * (i % 3 == 0 ? 1000 : 1);
            // Two expressions for the same half tick, because they can round to different doubles;
            // each is also tried with its nearest neighbour on either side.
            for (const double tie : {(double(ticks) + 0.5) / 1e4, double(ticks) / 1e4 + 0.00005}) {
                values.append(tie);
                values.append(std::nextafter(tie, 0.0));
                values.append(std::nextafter(tie, 1e300));
            }
            // Exact tick values and exact cent values are added as well.
            values.append(double(ticks) / 1e4);
            values.append(double(ticks) / 100.0);
        }
        for (const double v : std::as_const(values)) {
            for (const double signedValue : {v, -v}) {
                bool viaText = false, direct = false;
                // The reference result comes from formatting with formatFixed and parsing with
                // fromText. fromDouble must match both the amount and the success flag for each
                // sign.
                const Money expected = Money::fromText(formatFixed(signedValue, 4, u'.'), &viaText);
                const Money got = Money::fromDouble(signedValue, &direct);
                // The failure message prints the double with 17 significant digits, so the exact
                // input can be entered again.
                if (got != expected || direct != viaText)
                    QFAIL(qPrintable(QStringLiteral("%1: %2, expected %3")
                                         .arg(QString::number(signedValue, 'g', 17), got.toPlainString(),
                                              expected.toPlainString())));
            }
        }
    }

    // These are two roundings: fromDouble first rounds at four decimals on the text, then toString
    // rounds to cents. 2.675 gives 2,68, where rounding the double itself gives 2.67; -0.001
    // becomes -0.0010 and then an unsigned 0,00.
    void doubleThenCents_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("cents");
        QTest::newRow("2.675") << 2.675 << "2,68";
        QTest::newRow("10.125") << 10.125 << "10,13";
        QTest::newRow("-10.125") << -10.125 << "-10,13";
        QTest::newRow("1.005") << 1.005 << "1,01";
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0,30";
        QTest::newRow("-0.001") << -0.001 << "0,00";
    }

    void doubleThenCents()
    {
        QFETCH(double, value);
        QFETCH(QString, cents);
        QCOMPARE(Money::fromDouble(value).toString(2, u','), cents);
    }

    // fromVariant has no flag, so any failure shows up as zero. A null variant, even a typed null
    // double, gives 0. A stored Money comes back unchanged. An int counts whole units, so 12 is
    // 120000 ticks. A double goes the fromDouble way, and text goes the fromText way, where
    // "1.234,5" gives 0 just like "abc".
    void fromVariant_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("ticks");
        QTest::newRow("null") << QVariant() << qint64(0);
        QTest::newRow("null double") << QVariant(QMetaType::fromType<double>()) << qint64(0);
        QTest::newRow("money") << QVariant::fromValue(Money::fromTicks(-5)) << qint64(-5);
        QTest::newRow("int") << QVariant(12) << qint64(120000);
        QTest::newRow("double") << QVariant(0.1 + 0.2) << qint64(3000);
        QTest::newRow("text with comma") << QVariant(QStringLiteral("1.234,5")) << qint64(0);
        QTest::newRow("text decimal comma") << QVariant(QStringLiteral(" -1234,5 ")) << qint64(-12345000);
        QTest::newRow("text, many decimals") << QVariant(QStringLiteral("0.12345")) << qint64(1235);
        QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << qint64(0);
    }

    void fromVariant()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, ticks);
        QCOMPARE(Money::fromVariant(value).ticks(), ticks);
    }

    // Comparison works on the exact value, so 10.00 equals 10 and a single tick below zero is less
    // than the default amount. sign() returns -1, 0 or 1.
    void compareAbsSign()
    {
        QVERIFY(m("-0.0001") < Money());
        QVERIFY(m("10.00") == m("10"));
        QVERIFY(m("10.01") > m("10"));
        QCOMPARE(m("-3.5").abs(), m("3.5"));
        QCOMPARE(m("3.5").abs(), m("3.5"));
        QCOMPARE(m("-3.5").sign(), -1);
        QCOMPARE(Money().sign(), 0);
        QCOMPARE(m("0.0001").sign(), 1);
    }

    // A Money in a QVariant converts to nothing by itself: code that reads
    // it as a double, an integer or a text gets nothing and says so; it is
    // read as Money, or as text through textOfValue.
    void variantConvertsToNothing_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text"); // textOfValue
        QTest::newRow("cents") << "1234.56"
                               << "1234.56";
        QTest::newRow("whole") << "100"
                               << "100";
        QTest::newRow("negative, four decimals") << "-0.0125"
                                                 << "-0.0125";
        // This amount has more digits than a double holds, so its text is exact only if
        // textOfValue reads it as Money.
        QTest::newRow("beyond a double's digits") << "922337203685477.5807"
                                                  << "922337203685477.5807";
    }

    void variantConvertsToNothing()
    {
        QFETCH(QString, value);
        QFETCH(QString, text);
        const Money v = m(value.toLatin1().constData());
        const QVariant asMoney = QVariant::fromValue(v);
        bool ok = true;
        // ok is preset to true before each call, so a conversion that leaves it alone would fail
        // the following check.
        QCOMPARE(asMoney.toDouble(&ok), 0.0);
        QVERIFY(!ok);
        ok = true;
        QCOMPARE(asMoney.toLongLong(&ok), 0);
        QVERIFY(!ok);
        QCOMPARE(asMoney.toString(), QString());
        QCOMPARE(asMoney.value<double>(), 0.0);
        QCOMPARE(qvariant_cast<QString>(asMoney), QString());
        QVERIFY(!asMoney.canConvert<double>());
        QVERIFY(!asMoney.canConvert<QString>());
        QVariant converted = asMoney;
        QVERIFY(!converted.convert(QMetaType::fromType<double>()));

        // Reading it as Money, directly or through fromVariant, returns the amount stored.
        QCOMPARE(asMoney.value<Money>(), v);
        QCOMPARE(Money::fromVariant(asMoney), v);
        QCOMPARE(textOfValue(asMoney), text);
        // A null Money variant gives empty text, not "0".
        QCOMPARE(textOfValue(QVariant(QMetaType::fromType<Money>())), QString()); // null
        QCOMPARE(textOfValue(QVariant(12.5)), QStringLiteral("12.5"));
        QVERIFY(!asMoney.isNull());
        // Two variants holding equal amounts compare equal.
        QCOMPARE(asMoney, QVariant::fromValue(v));
    }

    // The ways out, with amounts a double gets wrong: a court file's amount
    // field and the COP file's amount, a workbook's
    // amount cell (the number as written into the sheet) and a page's text.
    void exits_data()
    {
        QTest::addColumn<QStringList>("parts"); // summed as Money
        QTest::addColumn<QString>("courtFile"); // field::money(.., 18): no sign
        QTest::addColumn<QString>("cop"); // ValorCOP
        QTest::addColumn<QString>("cell"); // XlsxSheet::writeMoney
        QTest::addColumn<QString>("page"); // "#,0.00;-#,0.00"
        // As doubles: 1.001 + 1.674 = 2.67499999999999982..., cents 2.67.
        QTest::newRow("half cent of a sum") << QStringList{"1.001", "1.674"} << "000000000000002,68"
                                            << "+00000000000000268"
                                            << "2.675"
                                            << "2,68";
        // As doubles: 0.1 + 0.2 = 0.30000000000000004.
        QTest::newRow("0.1 + 0.2") << QStringList{"0.1", "0.2"} << "000000000000000,30"
                                   << "+00000000000000030"
                                   << "0.3"
                                   << "0,30";
        // As doubles: 1.005 is 1.00499999999999989..., cents 1.00.
        QTest::newRow("negative half cent") << QStringList{"-1.005"} << "000000000000001,01"
                                            << "-00000000000000101"
                                            << "-1.005"
                                            << "-1,01";
        // As doubles the three parts sum to 10000000000000.0039..., cents .00.
        QTest::newRow("1e13 and a half cent")
            << QStringList{"3333333333333.335", "3333333333333.335", "3333333333333.335"} << "010000000000000,01"
            << "+01000000000000001"
            << "10000000000000.005"
            << "10.000.000.000.000,01";
        // As a double: 900719925474099.25 (its steps are an eighth).
        QTest::newRow("beyond a double's cents") << QStringList{"900719925474099.27"} << "900719925474099,27"
                                                 << "+90071992547409927"
                                                 << "900719925474099.27"
                                                 << "900.719.925.474.099,27";
    }

    void exits()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, courtFile);
        QFETCH(QString, cop);
        QFETCH(QString, cell);
        QFETCH(QString, page);
        // The parts are summed as Money, so the rows' half cents are exact before any exit rounds
        // them.
        Money amount;
        for (const QString &p : parts)
            amount += m(p.toLatin1().constData());

        // One money field V of width 18. The rows show the court-file form: 15 zero-padded integer
        // digits, a comma and two cent digits, with no sign even for negatives.
        const RecordLayout layout(QStringLiteral("exits"), {field::money(QStringLiteral("V"), 18)}, QByteArray());
        RecordWriter writer;
        QString record;
        // errorString explains a render failure in the test output.
        QVERIFY2(writer.render(layout, {{QStringLiteral("V"), QVariant::fromValue(amount)}}, &record),
                 qPrintable(writer.errorString()));
        QCOMPARE(record, courtFile);

        bool ok = false;
        // ValorCOP gives a sign followed by 17 digits of cents, rounded half away from zero.
        QCOMPARE(ValorCOP(amount, &ok), cop);
        QVERIFY(ok);

        // The temporary directory and the workbook are removed when the test returns.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("exits.xlsx"));
        {
            XlsxSheet sheet;
            QVERIFY(sheet.open(path));
            sheet.writeMoney(0, 0, amount);
            QVERIFY(sheet.commit());
        }
        const test::XlsxReadBack book(path);
        QVERIFY(book.isValid());
        // The cell has type "n" (number), and its text is the full four-decimal plain amount, such
        // as 2.675, not cents.
        QCOMPARE(book.cell(QStringLiteral("A1")).type, QStringLiteral("n"));
        QCOMPARE(book.cell(QStringLiteral("A1")).text, cell);

        // With this pattern, thousands are grouped with a point and cents follow a comma, rounded
        // half away from zero.
        QCOMPARE(report::formatNumber(QVariant::fromValue(amount), QStringLiteral("#,0.00;-#,0.00")), page);
        // formatValue gives the same text without grouping. remove changes page in place, which is
        // harmless because this is its last use.
        QCOMPARE(report::formatValue(QVariant::fromValue(amount)), page.remove(u'.'));
    }

    // Ratio divides two amounts. scaled(d) is the quotient rounded to d decimals as an integer:
    // 1/8 is 0.125, which gives 13 at 2 decimals. percentText is the quotient times 100 at d
    // decimals, so 1/16 gives 6,25. -1/16 at 1 decimal is -0.0625, which gives -0,1, and its
    // percentage -6.25 gives -6,3.
    void ratio_data()
    {
        QTest::addColumn<Money>("numerator");
        QTest::addColumn<Money>("denominator");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<qint64>("scaled");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("percent");
        QTest::newRow("two thirds") << m("2") << m("3") << 2 << qint64(67) << "0,67"
                                    << "66,67";
        QTest::newRow("one eighth, tie") << m("1") << m("8") << 2 << qint64(13) << "0,13"
                                         << "12,50";
        QTest::newRow("tie in the percentage") << m("1") << m("16") << 2 << qint64(6) << "0,06"
                                               << "6,25";
        QTest::newRow("percentage tie at 1") << m("-1") << m("16") << 1 << qint64(-1) << "-0,1"
                                             << "-6,3";
        QTest::newRow("negative over negative") << m("-2") << m("-3") << 4 << qint64(6667) << "0,6667"
                                                << "66,6667";
        QTest::newRow("rounds to zero") << m("-0.0001") << m("1000") << 2 << qint64(0) << "0,00"
                                        << "0,00";
        QTest::newRow("above one") << m("5400000.00") << m("10000000.00") << 2 << qint64(54) << "0,54"
                                   << "54,00";
        // 900000000000000 divided by 0.0003 is 3e18, which fits in qint64. The percentage, 3e20,
        // does not fit and shows as qint64's maximum.
        QTest::newRow("large amounts") << m("900000000000000") << m("0.0003") << 0 << qint64(3000000000000000000LL)
                                       << "3000000000000000000"
                                       << "9223372036854775807";
        QTest::newRow("no places") << m("7") << m("2") << 0 << qint64(4) << "4"
                                   << "350";
        // With a zero denominator the ratio is undefined, and every output is zero.
        QTest::newRow("zero denominator") << m("7") << Money() << 2 << qint64(0) << "0,00"
                                          << "0,00";
    }

    void ratio()
    {
        QFETCH(Money, numerator);
        QFETCH(Money, denominator);
        QFETCH(int, decimals);
        QFETCH(qint64, scaled);
        QFETCH(QString, text);
        QFETCH(QString, percent);
        const Ratio r(numerator, denominator);
        // The ratio is defined exactly when the denominator is not zero.
        QCOMPARE(r.isDefined(), !denominator.isZero());
        QCOMPARE(r.scaled(decimals), scaled);
        QCOMPARE(r.toString(decimals), text);
        QCOMPARE(r.percentText(decimals), percent);
    }

    void ratioOfAnAmountAndACount()
    {
        // An average: 100.00 over 3 months, as an amount and as cents.
        const Ratio avg(m("100"), 3);
        // Dividing an amount by a count gives an amount at four decimals: 100/3 is 33.3333, and to
        // two decimals it is 33,33.
        QCOMPARE(avg.toMoney(), m("33.3333"));
        QCOMPARE(avg.toString(2), QStringLiteral("33,33"));
        // -0.0002/4 is -0.00005, half a tick, so it rounds away from zero to -0.0001.
        QCOMPARE(Ratio(m("-0.0002"), 4).toMoney(), m("-0.0001")); // -0.00005, away from zero
        QCOMPARE(Ratio(1, 3).scaled(4), qint64(3333));
        // 1/8 as a percentage is 12.50, which at two places is 1250.
        QCOMPARE(Ratio(1, 8).percentScaled(2), qint64(1250));
        QVERIFY(!Ratio(1, 0).isDefined());
    }
};

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TstMoney)
#include "tst_money.moc"
