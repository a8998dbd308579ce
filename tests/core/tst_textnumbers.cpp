// Text, number and date utilities: digits, dots and spaces, the ASCII
// upper-casing, zero-padded numbers, the rounding of amounts and month lengths.

#include "dates.h"
#include "numbers.h"
#include "text.h"

#include <QtTest>

using namespace divuv;

class TestTextNumbers : public QObject {
    Q_OBJECT

private slots:
    void soNumeros_data();
    void soNumeros();
    void tiraPontos_data();
    void tiraPontos();
    void soEspacos_data();
    void soEspacos();
    void upperAscii_data();
    void upperAscii();
    void allDigits_data();
    void allDigits();
    void arredondaValor_data();
    void arredondaValor();
    void numeroComZeros_data();
    void numeroComZeros();
    void ultimoDiaMes_data();
    void ultimoDiaMes();
};

void TestTextNumbers::soNumeros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("CNPJ") << QStringLiteral("12.345.678/0001-95") << QStringLiteral("12345678000195");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("no digits") << QStringLiteral("abc -./") << QString();
    // Only ASCII digits count: other scripts' digits are dropped.
    QTest::newRow("non-ASCII digits") << QStringLiteral("1\u0661\uFF12 3") << QStringLiteral("13");
}

void TestTextNumbers::soNumeros()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SoNumeros(text), expected);
}

void TestTextNumbers::tiraPontos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("account") << QStringLiteral("3.1.1.1.01.99") << QStringLiteral("31110199");
    QTest::newRow("amount keeps comma") << QStringLiteral("1.234.567,89") << QStringLiteral("1234567,89");
    QTest::newRow("only dots") << QStringLiteral("...") << QString();
    QTest::newRow("none") << QStringLiteral("12 34") << QStringLiteral("12 34");
}

void TestTextNumbers::tiraPontos()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TiraPontos(text), expected);
}

void TestTextNumbers::soEspacos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("three spaces") << QStringLiteral("   ") << true;
    QTest::newRow("space and letter") << QStringLiteral(" a") << false;
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("300 spaces") << QString(300, u' ') << true;
    QTest::newRow("tab is not a space") << QStringLiteral("\t") << false;
}

void TestTextNumbers::soEspacos()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(SoEspacos(text), expected);
}

void TestTextNumbers::upperAscii_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letters a to z") << QStringLiteral("deadlock Pk_x") << QStringLiteral("DEADLOCK PK_X");
    // Accented letters keep their case, so positions and lengths match the text.
    QTest::newRow("accents keep their case") << QStringLiteral("ação é") << QStringLiteral("AçãO é");
    QTest::newRow("digits and signs") << QStringLiteral("drux_8 {a}") << QStringLiteral("DRUX_8 {A}");
    QTest::newRow("empty") << QString() << QString();
}

void TestTextNumbers::upperAscii()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(divuv::upperAscii(text), expected);
}

void TestTextNumbers::allDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("digits") << QStringLiteral("0123456789") << true;
    QTest::newRow("one digit") << QStringLiteral("7") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("sign") << QStringLiteral("-1") << false;
    QTest::newRow("space") << QStringLiteral("1 2") << false;
    QTest::newRow("decimal comma") << QStringLiteral("1,5") << false;
    QTest::newRow("non-ASCII digit") << QStringLiteral("1\u0661") << false;
}

void TestTextNumbers::allDigits()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(divuv::allDigits(text), expected);
}

void TestTextNumbers::arredondaValor_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    // Ties on the decimal value go away from zero (binary rounding gives
    // 10.12, 2.67, 1.00 and -0.00 for the first four).
    QTest::newRow("10.125") << 2 << 10.125 << 10.13;
    QTest::newRow("2.675") << 2 << 2.675 << 2.68;
    QTest::newRow("1.005") << 2 << 1.005 << 1.01;
    QTest::newRow("-0.005") << 2 << -0.005 << -0.01;
    QTest::newRow("-2.675") << 2 << -2.675 << -2.68;
    QTest::newRow("2.5 to units") << 0 << 2.5 << 3.0;
    QTest::newRow("-2.5 to units") << 0 << -2.5 << -3.0;
    QTest::newRow("below the tie") << 2 << 1.2349999 << 1.23;
    QTest::newRow("four places") << 4 << 1.23455 << 1.2346;
    QTest::newRow("carry into units") << 2 << 9.995 << 10.0;
    QTest::newRow("large amount") << 2 << 12345678.905 << 12345678.91;
    QTest::newRow("zero") << 2 << 0.0 << 0.0;
}

void TestTextNumbers::arredondaValor()
{
    QFETCH(int, digits);
    QFETCH(double, value);
    QFETCH(double, expected);
    // Exact equality: the result must be the double nearest the decimal.
    QCOMPARE(ArredondaValor(digits, value), expected);
}

void TestTextNumbers::numeroComZeros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pad") << QStringLiteral("7") << 2 << QStringLiteral("07");
    QTest::newRow("cut to the right") << QStringLiteral("1.234") << 2 << QStringLiteral("34");
    QTest::newRow("empty") << QString() << 3 << QStringLiteral("000");
    QTest::newRow("no digits") << QStringLiteral("abc") << 2 << QStringLiteral("00");
    QTest::newRow("zero width") << QStringLiteral("123") << 0 << QString();
    QTest::newRow("exact") << QStringLiteral("12-3") << 3 << QStringLiteral("123");
    // Texts count up to 255 characters.
    QTest::newRow("beyond 255") << QString(255, u'1') + QStringLiteral("999") << 3 << QStringLiteral("111");
    QTest::newRow("width capped at 255") << QStringLiteral("5") << 300 << QString(254, u'0') + u'5';
}

void TestTextNumbers::numeroComZeros()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(NumeroComZeros(text, n), expected);
}

void TestTextNumbers::ultimoDiaMes_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("expected");
    QTest::newRow("Feb 2012 leap") << 2 << 2012 << 29;
    QTest::newRow("Dec 2011") << 12 << 2011 << 31;
    QTest::newRow("Feb 2023") << 2 << 2023 << 28;
    QTest::newRow("Feb 2000 leap (400)") << 2 << 2000 << 29;
    QTest::newRow("Feb 2100 not leap (100)") << 2 << 2100 << 28;
    QTest::newRow("Apr") << 4 << 2024 << 30;
    QTest::newRow("Jan") << 1 << 2024 << 31;
}

void TestTextNumbers::ultimoDiaMes()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, expected);
    QCOMPARE(UltimoDiaMes(month, year), expected);
}

QTEST_GUILESS_MAIN(TestTextNumbers)
#include "tst_textnumbers.moc"
