// The payments of the month of annexes TC-12 and TC-13 against the payments
// court file (file 17) on the generator's tiny product: the same amounts for
// the payments the file covers (budgetary lines other than remainders,
// commitments not annulled), every entity.
#include "anexo_xii.h"
#include "commitmentfiles.h"
#include "courtfile.h"
#include "courtfilefixture.h"

#include <QtTest>

#include <memory>

using namespace divuv;

class TstPaymentsAgreement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<test::CourtFileFixture>(test::CourtFileFixture::Data::Tiny);
    }
    void cleanupTestCase() { m_fx.reset(); }

    void sameAsFile17_data()
    {
        QTest::addColumn<int>("month");
        for (int month : {1, 3, 6, 12})
            QTest::newRow(qPrintable(QString::number(month))) << month;
    }
    void sameAsFile17()
    {
        QFETCH(int, month);
        m_fx->reset();
        db::Connection &c = m_fx->db();
        QList<qint64> entities;
        db::Query e(c);
        e.prepare(QStringLiteral("SELECT EMPRESA FROM TABEMPRESA"));
        e.exec();
        while (e.next())
            entities << e.integer(0);
        m_fx->entities = EntityFilter(entities, true);

        // The file: the amount of each record (16 characters from 42, "0000000000300,00").
        const auto out = m_fx->run(writePagamentos, 17, month);
        Money file;
        int records = 0;
        for (const QByteArray &line : out.lines()) {
            file += Money::fromVariant(QString::fromLatin1(line.mid(42, 16)).replace(u',', u'.'));
            ++records;
        }

        // The annexes, over the payments of lines the file covers.
        QSet<int> covered;
        db::Query q(c);
        q.prepare(QStringLiteral("SELECT DP.PKEMP FROM DESPES DP INNER JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
                                 "WHERE DD.EXTRA = 'N' AND (NOT DD.BALCO LIKE '3211%' OR DD.BALCO IS NULL) "
                                 "AND DP.VADEM > 0"));
        q.exec();
        while (q.next())
            covered.insert(int(q.integer(0)));
        const MonthPeriod period = monthPeriod(2012, month);
        const AnexoXIIResult xii = AnexoXII(c, period.first, period.last).compute();
        Money annex, outside;
        for (const AnexoXIIRow &r : xii.rows)
            (covered.contains(r.pkemp) ? annex : outside) += r.vapag;
        QCOMPARE(annex.toPlainString(), file.toPlainString());
        QCOMPARE(annex + outside, xii.total);
        // TC-13 lists the payments by their order's record: payments whose
        // order has no record (the generator writes a few) are in TC-12 only.
        const Money semOrdem = Money::fromVariant(
            c.scalar(QStringLiteral("SELECT CAST(COALESCE(SUM(V.VAPAG), 0) AS NUMERIC(18, 2)) "
                                    "FROM VIEWVAPAG_ORDPG(?, ?) V "
                                    "WHERE NOT EXISTS (SELECT 1 FROM ORDPAG O WHERE O.ORDPG = V.ORDPG)"),
                     {period.first, period.last}));
        QCOMPARE((AnexoXIII(c, period.first, period.last).compute().total + semOrdem).toPlainString(),
                 xii.total.toPlainString());
        if (month == 3)
            QVERIFY2(records > 0, "the tiny product pays in March");
    }

private:
    std::unique_ptr<test::CourtFileFixture> m_fx;
};

QTEST_MAIN(TstPaymentsAgreement)
#include "tst_paymentsagreement.moc"
