// The pension fund's statements on a small journal and budget worked out by
// hand: each row's own filter, the prefix of an account by its level, the
// balancing items and the sum lines.
#include "courtfilefixture.h"
#include "database.h"
#include "funprev.h"
#include "funprev_report.h"
#include "reportlayout.h"

#include <QtTest>

#include <memory>

using namespace divuv;

namespace {

QString amounts(const FunPrevIIRow &x)
{
    return QStringLiteral("%1|%2 %3 %4 %5 %6")
        .arg(x.balco, x.titco, x.devMes.toPlainString(), x.creMes.toPlainString(), x.devAcu.toPlainString(),
             x.creAcu.toPlainString());
}

QDate d(int m, int day)
{
    return QDate(2012, m, day);
}

// The four amounts of every row whose caption (item nameItem) reads caption,
// in page order; "-" for an amount that prints nothing.
QStringList printed(const report::Document &doc, const char *caption, const char *nameItem = "TITCO")
{
    QStringList out;
    for (const report::Page &p : doc.pages)
        for (const report::DrawOp *n : p.findAll(QString::fromLatin1(nameItem))) {
            if (n->text.trimmed() != QString::fromUtf8(caption).trimmed())
                continue;
            QStringList row;
            for (const char *item : {"DevMes", "CreMes", "DevAcu", "CreAcu"}) {
                QString text = QStringLiteral("-");
                for (const report::DrawOp *op : p.findAll(QString::fromLatin1(item)))
                    if (qAbs(op->rect.top() - n->rect.top()) < 0.01)
                        text = op->text;
                row << text;
            }
            out << row.join(u' ');
        }
    return out;
}

} // namespace

class TstPensionFund : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fx = std::make_unique<test::CourtFileFixture>(); }
    void cleanupTestCase() { m_fx.reset(); }
    void init() { m_fx->reset(); }

    void prefix_data()
    {
        QTest::addColumn<QString>("balco");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("first level") << "310000"
                                     << "31";
        QTest::newRow("second level") << "311000"
                                      << "311";
        QTest::newRow("third level") << "311100"
                                     << "3111";
        // Not 31111: its siblings 311111... are not under it.
        QTest::newRow("account ending in a zero") << "311110"
                                                  << "311110";
        QTest::newRow("account") << "391101"
                                 << "391101";
    }
    void prefix()
    {
        QFETCH(QString, balco);
        QFETCH(QString, prefix);
        QCOMPARE(funPrevPrefix(balco), prefix);
    }

    // Revenue 1922.01 counts in the TOTAL only, 1920 in its rows only; the
    // expense 3.1.90.05 in its rows, not in the TOTAL; lines of other funds
    // never.
    void execucao()
    {
        const QString recdis = QStringLiteral("INSERT INTO RECDIS (FICHA, CODRE, TIPO) VALUES (?, ?, ?)");
        m_fx->exec(recdis, {99001, QStringLiteral("1210.29.01.00"), QStringLiteral("PR")});
        m_fx->exec(recdis, {99002, QStringLiteral("1922.01.00.00"), QStringLiteral("PR")});
        m_fx->exec(recdis, {99003, QStringLiteral("1920.00.00.00"), QStringLiteral("PR")});
        m_fx->exec(recdis, {99004, QStringLiteral("1210.29.01.00"), QVariant()});
        const QString receit = QStringLiteral("INSERT INTO RECEIT (ID, FICHA, DTLAN, VAREC) VALUES (?, ?, ?, ?)");
        m_fx->exec(receit, {1, 99001, d(3, 10), 100.0});
        m_fx->exec(receit, {2, 99001, d(1, 10), 50.0});
        m_fx->exec(receit, {3, 99002, d(3, 11), 20.0});
        m_fx->exec(receit, {4, 99003, d(3, 12), 7.0});
        m_fx->exec(receit, {5, 99004, d(3, 12), 999.0});
        m_fx->exec(receit, {6, 99001, d(4, 1), 5000.0});
        m_fx->exec(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1210.29.01.00', 'PATRONAL')"));
        m_fx->exec(QStringLiteral("INSERT INTO TABCATEC (CATEC, NOME) VALUES ('3.1.00.00.00', 'PESSOAL')"));
        m_fx->exec(QStringLiteral("INSERT INTO DESDIS (FICHA, CATEC, TIPO) VALUES (99101, '3.1.90.05.00', 'PR')"));
        m_fx->exec(QStringLiteral("INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM) VALUES (99101, 99101, ?, 200)"),
                   {d(3, 5)});

        const FunPrevIResult r = FunPrevI(m_fx->db(), d(3, 1), d(3, 31)).compute();
        QHash<QString, QString> rec, des;
        for (const FunPrevIRow &x : r.receitas)
            rec.insert(x.conta, x.valMes.toPlainString() + u' ' + x.valAcu.toPlainString());
        for (const FunPrevIRow &x : r.despesas)
            des.insert(x.conta, x.valMes.toPlainString() + u' ' + x.valAcu.toPlainString());
        QCOMPARE(r.receitas.size(), 23);
        QCOMPARE(r.despesas.size(), 18);
        QCOMPARE(rec.value("1000.00.00"), QStringLiteral("107 157"));
        QCOMPARE(rec.value("1210.29.01"), QStringLiteral("100 150"));
        QCOMPARE(rec.value("1920.00.00"), QStringLiteral("7 7"));
        QCOMPARE(rec.value("1922.00.00"), QStringLiteral("0 0"));
        QCOMPARE(rec.value("TOTAL"), QStringLiteral("120 170"));
        QCOMPARE(des.value("3.0.00.00"), QStringLiteral("200 200"));
        QCOMPARE(des.value("3.1.00.00"), QStringLiteral("200 200"));
        QCOMPARE(des.value("3.1.90.05"), QStringLiteral("200 200"));
        QCOMPARE(des.value("TOTAL"), QStringLiteral("0 0"));
        QCOMPARE(r.receitas.at(4).nome, QStringLiteral("        PATRONAL"));
        QCOMPARE(r.receitas.at(10).nome, QStringLiteral("     (Rend. Aplicação)")); // 1321.00.00, no name
        QCOMPARE(r.despesas.at(1).nome, QStringLiteral("  PESSOAL"));
        QVERIFY(r.receitas.last().nome.isEmpty());

        // On the page the revenue fills the credit columns and the expense
        // the debit ones, a sum over no rows as "0,00"; the other columns
        // stay empty.
        AnnexReport a{buildFunPrevIReport(r), {}};
        const report::Document doc = report::layoutReport(a.report);
        QCOMPARE(printed(doc, "TOTAL", "CONTA"), (QStringList{"- 120,00 - 170,00", "0,00 - 0,00 -"}));
        QCOMPARE(printed(doc, "1922.00.00", "CONTA"), (QStringList{"- 0,00 - 0,00"}));
    }

    // The balance sheet and the variations of March.
    void acompanhamento()
    {
        seedJournal();

        const FunPrevIIResult r = FunPrevII(m_fx->db(), d(3, 1), d(3, 31)).compute();
        const auto list = [](const QList<FunPrevIIRow> &rows) {
            QStringList out;
            for (const FunPrevIIRow &x : rows)
                out << amounts(x);
            return out;
        };
        QCOMPARE(list(r.ativo),
                 (QStringList{"310000|ATIVO 370 0 1370 0", "311000|  DISPONIVEL 370 0 1370 0",
                              "311100|    BANCOS 370 0 1370 0", "311110|      BANCO A 300 0 1300 0",
                              "311111|      BANCO B 70 0 70 0", "391101|PASSIVO REAL DESCOBERTO 100 0 100 0"}));
        QCOMPARE(list(r.passivo),
                 (QStringList{"320000|PASSIVO 0 300 0 350", "321000|  CIRCULANTE 0 300 0 350",
                              "321100|    FORNECEDORES 0 300 0 350", "321101|      FORN X 0 300 0 350",
                              "|SOMA:  470 300 1470 350"}));
        QCOMPARE(list(r.varAti), (QStringList{"410000|VAR ATIVAS 30 0 30 0", "411101|      DESPESA VP 30 0 30 0"}));
        // 491101 did not move in March: a surplus of 0 with the year's amount.
        QCOMPARE(list(r.varPas),
                 (QStringList{"420000|VAR PASSIVAS 0 80 0 80", "421101|      RECEITA VP 0 80 0 80",
                              "491101|RESULTADO PATRIMONIAL (Superávit) 0 0 0 40", "|SOMA:  30 80 30 120"}));

        // "ATIVO" once, on the first page; the rule over the sum lines only.
        AnnexReport a{buildFunPrevIIReport(r), {}};
        const report::Document doc = report::layoutReport(a.report);
        int ativo = 0, regras = 0;
        for (const report::Page &p : doc.pages) {
            ativo += p.findAll(QStringLiteral("lblAtivo")).size();
            regras += p.findAll(QStringLiteral("ppLine8")).size() + p.findAll(QStringLiteral("ppLine4")).size();
        }
        QCOMPARE(ativo, 1);
        QCOMPARE(regras, 2);

        // On the page zero prints "0,00": the surplus of 0 and the columns a
        // nature does not use; both sum lines print their figures.
        QCOMPARE(printed(doc, "RESULTADO PATRIMONIAL (Superávit)"), (QStringList{"0,00 0,00 0,00 40,00"}));
        QCOMPARE(printed(doc, "SOMA:"), (QStringList{"470,00 300,00 1.470,00 350,00", "30,00 80,00 30,00 120,00"}));
        QCOMPARE(printed(doc, "      FORN X"), (QStringList{"0,00 300,00 0,00 350,00"}));
    }

    // Each step of the progress is told once the work it closes is done: the
    // journal is read before 25, 50 and 75 (the period's totals, the year's,
    // the journal's accounts), the chart before 100, and nothing after it.
    // What each step's work read comes from the attachment's monitoring
    // counters, seen by another attachment at each step.
    void acompanhamentoProgress()
    {
        seedJournal();
        db::Connection watcher;
        watcher.open(m_fx->product().connectParams());
        const QVariant computing = m_fx->db().scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
        QHash<QString, qint64> seen;
        // The tables the computing attachment read since the last call.
        const auto readSince = [&] {
            watcher.startTransaction(); // a new snapshot of the counters
            db::Query q(watcher);
            q.prepare(QStringLiteral(
                "SELECT TRIM(t.MON$TABLE_NAME), r.MON$RECORD_SEQ_READS + r.MON$RECORD_IDX_READS "
                "FROM MON$ATTACHMENTS a JOIN MON$TABLE_STATS t ON t.MON$STAT_ID = a.MON$STAT_ID "
                "JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = t.MON$RECORD_STAT_ID "
                "WHERE a.MON$ATTACHMENT_ID = ? AND TRIM(t.MON$TABLE_NAME) IN ('CONDIA', 'CONPLA') ORDER BY 1"));
            q.exec({computing});
            QStringList read;
            while (q.next()) {
                if (q.integer(1) > seen.value(q.string(0)))
                    read << q.string(0);
                seen.insert(q.string(0), q.integer(1));
            }
            watcher.commit();
            return read.join(u' ');
        };
        readSince();
        QStringList steps;
        const FunPrevIIResult r = FunPrevII(m_fx->db(), d(3, 1), d(3, 31)).compute([&](int position, int maximum) {
            steps << QStringLiteral("%1/%2: %3").arg(position).arg(maximum).arg(readSince());
        });
        steps << QStringLiteral("after: ") + readSince();
        watcher.close();
        QCOMPARE(steps,
                 (QStringList{"5/100: ", "25/100: CONDIA", "50/100: CONDIA", "75/100: CONDIA", "100/100: CONPLA",
                              "after: "}));
        QCOMPARE(r.varPas.size(), 4); // the statement, as acompanhamento() checks it
    }

private:
    // The chart and the journal of the balance sheet of March.
    void seedJournal()
    {
        const QString conpla = QStringLiteral("INSERT INTO CONPLA (BALCO, TITCO) VALUES (?, ?)");
        for (const auto &[b, t] : QList<std::pair<const char *, const char *>>{{"310000", "ATIVO"},
                                                                               {"311000", "DISPONIVEL"},
                                                                               {"311100", "BANCOS"},
                                                                               {"320000", "PASSIVO"},
                                                                               {"321000", "CIRCULANTE"},
                                                                               {"321100", "FORNECEDORES"},
                                                                               {"410000", "VAR ATIVAS"},
                                                                               {"420000", "VAR PASSIVAS"}})
            m_fx->exec(conpla, {QString::fromLatin1(b), QString::fromLatin1(t)});
        const QString condia =
            QStringLiteral("INSERT INTO CONDIA (ID, BALCO, TITCO, DATAE, DEBIT, CREDI) VALUES (?, ?, ?, ?, ?, ?)");
        const QList<QVariantList> lines = {
            {"311110", "BANCO A", d(1, 2), 1000.0, 0.0},  {"311110", "BANCO A", d(3, 5), 500.0, 0.0},
            {"311110", "BANCO A", d(3, 6), 0.0, 200.0},   {"311111", "BANCO B", d(3, 7), 70.0, 0.0},
            {"321101", "FORN X", d(3, 8), 0.0, 300.0},    {"321101", "FORN X", d(2, 8), 0.0, 50.0},
            {"391101", "RESULTADO", d(3, 9), 100.0, 0.0}, {"491101", "RESULTADO VP", d(2, 9), 0.0, 40.0},
            {"421101", "RECEITA VP", d(3, 9), 0.0, 80.0}, {"411101", "DESPESA VP", d(3, 9), 30.0, 0.0},
            {"311110", "BANCO A", d(4, 1), 9999.0, 0.0},
        };
        int id = 0;
        for (const QVariantList &x : lines)
            m_fx->exec(condia, QVariantList{++id} + x);
    }

    std::unique_ptr<test::CourtFileFixture> m_fx;
};

QTEST_MAIN(TstPensionFund)
#include "tst_pensionfund.moc"
