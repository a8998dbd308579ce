// The regional tables 1 to 3 and the extra annex on a small fixture whose
// figures are worked out by hand, and their rows on the demo product.
#include "database.h"
#include "datapacket.h"
#include "productfixture.h"
#include "regionais.h"
#include "regionais_report.h"
#include "reportlayout.h"

#include <QtTest>

#include <memory>

using namespace divuv;

namespace {

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// Suppliers:
//   99001 ALFA LTDA, every part of the address
//   99002 BETA ME, only a city
//   99003 GAMA, only a street
//   99004 DELTA, sixty commitments of January (a list longer than 256 characters)
// Allocations: 92001 budgetary; 92002 extra-budgetary 321101 (remainders); 92003 extra-budgetary 313001.
// Commitments (key, number, allocation, supplier, date, amount, element, modality, process, liquidated):
//   940001 1 92001 ALFA 10 Feb 1000 39 CONVITE 12/2012, liquidated 5 Mar, paid 600 on 10 Mar and 400 on 5 Apr
//   940002 2 92001 ALFA 15 Mar  500 39 DISPENSA, annulled by 100 on 25 Mar (940008)
//   940003 3 92001 BETA 20 Mar  300 30 dispensa 7, liquidated 20 Mar, paid 25 Mar
//   940004 4 92001 GAMA  2 Apr  800 39 (after the month)
//   940005 5 92001 GAMA  1 Mar  200 44 (not an element of 3)
//   940006 6 92002 BETA  5 Jan  100 39, no modality, liquidated 20 Jan, paid 12 Mar
//   940007 7 92003 GAMA  2 Mar   50 39 CONVITE 3
void seed(db::Connection &c)
{
    for (const char *t : {"DESCSUB", "DESSUB", "RATEIO_PAGAMENTO", "DESPES"})
        c.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    const QVariant null;
    const QList<QVariantList> suppliers = {
        {99001, "ALFA LTDA", "RUA A, 1", "SALA 2", "VILA", "MV", "12345-000", "12.345.678/0001-90"},
        {99002, "BETA ME", null, "", "CIDADE", null, "", "111.222.333-44"},
        {99003, "GAMA", "RUA G", null, null, null, null, null},
        {99004, "DELTA", "RUA D", null, null, null, null, null},
    };
    for (const QVariantList &x : suppliers)
        c.execute(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, ENDER, COMPL, CEPCI, UF, CEP, INSMF) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  x);
    const QVariant empresa = c.scalar(QStringLiteral("SELECT FIRST 1 EMPRESA FROM TABEMPRESA ORDER BY EMPRESA"));
    const QList<QVariantList> allocations = {{92001, "N", null}, {92002, "S", "321101"}, {92003, "S", "313001"}};
    for (const QVariantList &x : allocations)
        c.execute(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, PODER, ORGAO, UNIDADE, FUNCAO, "
                                 "SUBFUNCAO, PROGRAMA, PROJATIV) VALUES (?, ?, ?, ?, '01', '002', '03', '04', '122', "
                                 "'0001', '2001')"),
                  {x[0], empresa, x[1], x[2]});
    // PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, ELEMENTO, LICIT, PROCLIC, DTLIQ, PKEMPA
    const QList<QVariantList> commitments = {
        {940001, 1, 92001, 99001, d(2012, 2, 10), 1000.0, "39", "CONVITE", "12/2012", d(2012, 3, 5), null},
        {940002, 2, 92001, 99001, d(2012, 3, 15), 500.0, "39", "DISPENSA", null, null, null},
        {940003, 3, 92001, 99002, d(2012, 3, 20), 300.0, "30", "dispensa", "7", d(2012, 3, 20), null},
        {940004, 4, 92001, 99003, d(2012, 4, 2), 800.0, "39", "CONVITE", "9", null, null},
        {940005, 5, 92001, 99003, d(2012, 3, 1), 200.0, "44", null, null, null, null},
        {940006, 6, 92002, 99002, d(2012, 1, 5), 100.0, "39", null, null, d(2012, 1, 20), null},
        {940007, 7, 92003, 99003, d(2012, 3, 2), 50.0, "39", "CONVITE", "3", null, null},
        {940008, 2, 92001, 99001, d(2012, 3, 25), -100.0, "39", "DISPENSA", null, null, 940002},
    };
    for (const QVariantList &x : commitments)
        c.execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, ELEMENTO, LICIT, "
                                 "PROCLIC, DTLIQ, PKEMPA, TPEM, DESDOBRO, VINGRUPO, VINCODIGO, PRODU, SUBEM) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'OR', '01', '001', '100', 'MATERIAL', 0)"),
                  x);
    for (int i = 0; i < 60; ++i)
        c.execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, ELEMENTO, SUBEM) "
                                 "VALUES (?, ?, 92001, 99004, ?, 1, '39', 0)"),
                  {950000 + i, 1000 + i, d(2012, 1, 10)});
    // PK_ID, PKEMP, DTLAN, VALOR
    const QList<QVariantList> payments = {
        {1, 940001, d(2012, 3, 10), 600.0},
        {2, 940001, d(2012, 4, 5), 400.0},
        {3, 940003, d(2012, 3, 25), 300.0},
        {4, 940006, d(2012, 3, 12), 100.0},
    };
    for (const QVariantList &x : payments)
        c.execute(
            QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (PK_ID, PKEMP, NUMSUB, DTLAN, VALOR) VALUES (?, ?, 0, ?, ?)"),
            x);
}

} // namespace

class TstRegionais : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<test::ProductFixture>();
        seed(m_fx->connection());
    }

    void cleanupTestCase() { m_fx.reset(); }

    void dates()
    {
        QCOMPARE(regionalDate(12, 2012), d(2012, 12, 31));
        QCOMPARE(regionalDate(2, 2012), d(2012, 2, 29));
        QDate a, b;
        anexoExtraPeriod(1, 2012, &a, &b);
        QCOMPARE(a, d(2012, 1, 2));
        QCOMPARE(b, d(2012, 1, 31));
        anexoExtraPeriod(3, 2012, &a, &b);
        QCOMPARE(a, d(2012, 3, 1));
        QCOMPARE(b, d(2012, 3, 31));
    }

    void address_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all") << QStringList{"RUA A", "SALA 2", "VILA", "MV", "12345-000"}
                             << "RUA A - SALA 2 - VILA/MV - 12345-000";
        QTest::newRow("street only") << QStringList{"RUA G", "", "", "", ""} << "RUA G";
        QTest::newRow("no street") << QStringList{"", "", "VILA", "MV", ""} << " - VILA/MV";
        QTest::newRow("state without city") << QStringList{"RUA", "", "", "MV", "1"} << "RUA/MV - 1";
    }

    void address()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, expected);
        QCOMPARE(enderecoCompleto(parts[0], parts[1], parts[2], parts[3], parts[4]), expected);
    }

    void bidding_data()
    {
        QTest::addColumn<QString>("licit");
        QTest::addColumn<QString>("numlic");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dispensa") << "DISPENSA"
                                  << "5" << QStringLiteral("não há");
        QTest::newRow("other case") << "Dispensa"
                                    << "5"
                                    << "Dispensa 5";
        QTest::newRow("modality") << "CONVITE"
                                  << "12/2012"
                                  << "CONVITE 12/2012";
        QTest::newRow("empty") << ""
                               << ""
                               << " ";
    }

    void bidding()
    {
        QFETCH(QString, licit);
        QFETCH(QString, numlic);
        QFETCH(QString, expected);
        QCOMPARE(licitacaoTexto(licit, numlic), expected);
    }

    // Table 1 for March: one row per supplier and bidding pair of the
    // commitments of element 3 up to 31 March.
    void tabela1()
    {
        QStringList rows;
        for (const TabelaIRow &r : tabelaI(m_fx->connection(), regionalDate(3, 2012)))
            rows << QStringList{r.nome, r.endereco, r.insmf, r.licitacao}.join(u'|');
        const QStringList expected{
            "ALFA LTDA|RUA A, 1 - SALA 2 - VILA/MV - 12345-000|12.345.678/0001-90|CONVITE 12/2012",
            QStringLiteral("ALFA LTDA|RUA A, 1 - SALA 2 - VILA/MV - 12345-000|12.345.678/0001-90|não há"),
            "BETA ME| - CIDADE|111.222.333-44| ",
            "BETA ME| - CIDADE|111.222.333-44|dispensa 7",
            "DELTA|RUA D|| ",
            "GAMA|RUA G||CONVITE 3",
        };
        QCOMPARE(rows, expected);
    }

    // Table 2 for March: committed not liquidated, liquidated not paid, paid;
    // an annulment reduces its commitment; April's payment is left out.
    void tabela2()
    {
        const QList<TabelaIIRow> rows = tabelaII(m_fx->connection(), regionalDate(3, 2012));
        QStringList got;
        for (const TabelaIIRow &r : rows)
            got << QStringLiteral("%1 %2 %3 %4 %5 [%6]")
                       .arg(QString::number(r.codif), r.nome, r.empenhado.toPlainString(), r.liquidado.toPlainString(),
                            r.pago.toPlainString(), r.lista.left(20));
        const QStringList expected{
            "99001 ALFA LTDA 400 400 600 [1, 2]",
            "99002 BETA ME 0 0 400 [3, 6]",
            "99004 DELTA 60 0 0 [1000, 1001, 1002, 10]",
            "99003 GAMA 50 0 0 [7]",
        };
        QCOMPARE(got, expected);
        QCOMPARE(rows[2].lista.size(), 256);
        QVERIFY(rows[2].lista.endsWith(QStringLiteral("1040, 1041, 1042")));
    }

    // The extra annex of March, per kind of commitment.
    void anexoExtra_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("totals");
        QTest::newRow("budgetary") << 0 << QStringList{"1 0 2012-03-05 0 1000 0 ALFA LTDA",
                                                       "1 0 2012-03-10 0 0 600 ALFA LTDA",
                                                       "2 0 2012-03-15 500 0 0 ALFA LTDA",
                                                       "2 0 2012-03-25 -100 0 0 ALFA LTDA",
                                                       "3 0 2012-03-20 300 300 0 BETA ME",
                                                       "3 0 2012-03-25 0 0 300 BETA ME",
                                                       "5 0 2012-03-01 200 0 0 GAMA"}
                                   << "900 1300 900";
        QTest::newRow("extra-budgetary") << 1 << QStringList{"7 0 2012-03-02 50 0 0 GAMA"} << "50 0 0";
        QTest::newRow("remainders") << 2 << QStringList{"6 0 2012-03-12 0 0 100 BETA ME"} << "0 0 100";
    }

    void anexoExtra()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, rows);
        QFETCH(QString, totals);
        QDate a, b;
        anexoExtraPeriod(3, 2012, &a, &b);
        const AnexoExtraResult r = divuv::anexoExtra(m_fx->connection(), a, b, AnexoExtraKind(kind));
        QStringList got;
        for (const AnexoExtraRow &x : r.rows)
            got << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(QString::number(x.nempg), QString::number(x.numsub), x.datae.toString(Qt::ISODate),
                            x.v.toPlainString(), x.l.toPlainString(), x.p.toPlainString(), x.nome);
        QCOMPARE(got, rows);
        QCOMPARE(QStringList({r.v.toPlainString(), r.l.toPlainString(), r.p.toPlainString()}).join(u' '), totals);
        const AnexoExtraRow &first = r.rows.first();
        QCOMPARE(
            QStringList({first.tpem, first.poder, first.orgao, first.funcao, first.subfuncao, first.programa,
                         first.projativ, first.elemento, first.desdobro, first.vingrupo, first.vincodigo, first.produ})
                .join(u' '),
            QStringLiteral("OR 01 002 04 122 0001 2001 39 01 001 100 MATERIAL"));
    }

    // Table 3: the file exists from the first opening; what is saved is what
    // the next opening loads, the amounts exactly (the file keeps them in
    // floating-point columns, as it always has); an unreadable file is refused.
    void licitProcesso()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TCEQJLICITPROCESSO.XML"));
        MemTable t;
        QString error;
        QVERIFY2(openLicitProcesso(dir.path(), t, &error), qPrintable(error));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(t.rowCount(), 0);
        QCOMPARE(t.fields(), licitProcessoFields());

        // A double would write "123456789012345.7".
        const Money aditivos = Money::fromText(u"123456789012345.67");
        t.appendRow({QStringLiteral("020/2012"), QStringLiteral("CONVITE"), QStringLiteral("ALFA\nBETA"),
                     QStringLiteral("ALFA"), 1500.5, QVariant::fromValue(aditivos)});
        t.appendRow({QStringLiteral("010/2012"), QStringLiteral("TOMADA DE PREÇOS"), QStringLiteral("GAMA"),
                     QStringLiteral("GAMA"), 99.0, QVariant()});
        MemTable unsaved;
        QVERIFY(openLicitProcesso(dir.path(), unsaved, &error));
        QCOMPARE(unsaved.rowCount(), 0);

        QVERIFY2(saveLicitProcesso(dir.path(), t, &error), qPrintable(error));
        MemTable again;
        QVERIFY2(openLicitProcesso(dir.path(), again, &error), qPrintable(error));
        const MemTable ordered = licitProcessoOrdered(again);
        QCOMPARE(ordered.rowCount(), 2);
        QCOMPARE(ordered.text(0, u"PROCESSO"), QStringLiteral("010/2012"));
        QCOMPARE(ordered.text(0, u"MODALIDADE"), QStringLiteral("TOMADA DE PREÇOS"));
        QCOMPARE(ordered.text(1, u"PARTICIPANTES"), QStringLiteral("ALFA\nBETA"));
        QCOMPARE(ordered.value(1, u"INICIAL").value<Money>(), Money::fromText(u"1500.5"));
        QCOMPARE(ordered.value(1, u"ADITIVOS").value<Money>(), aditivos);
        QCOMPARE(ordered.fields(), licitProcessoFields());
        {
            QFile saved(path);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            const QByteArray bytes = saved.readAll();
            QVERIFY2(bytes.contains("<FIELD attrname=\"ADITIVOS\" fieldtype=\"r8\"/>"), bytes.constData());
            QVERIFY2(bytes.contains(" ADITIVOS=\"123456789012345.67\""), bytes.constData());
        }
        QVERIFY(ordered.value(0, u"ADITIVOS").isNull());

        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a packet");
        f.close();
        MemTable bad;
        bad.appendRow();
        QVERIFY(!openLicitProcesso(dir.path(), bad, &error));
        QVERIFY(error.contains(QStringLiteral("TCEQJLICITPROCESSO.XML")));
        QCOMPARE(bad.rowCount(), 1);
    }

    // The reports: the month in the heading, the dates of the extra annex
    // shown only beside a movement, its totals and signatures.
    void reports()
    {
        AnnexInput in;
        in.connection = &m_fx->connection();
        in.tag = 3;
        in.monthText = QStringLiteral("03 - Março");
        in.client.entity = QStringLiteral("MUNICÍPIO DE TESTE");
        in.client.exerciseYear = 2012;
        in.client.signatories.treasurer = QStringLiteral("JOÃO TESOUREIRO");

        AnnexReport t2 = tabelaIIAnnex(in);
        t2.fill(t2.report);
        const report::Document d2 = report::layoutReport(t2.report);
        QCOMPARE(d2.pages.first().find(QStringLiteral("MesRef"))->text, QStringLiteral("03/2012"));
        QCOMPARE(d2.pages.first().find(QStringLiteral("Nome"))->text, QStringLiteral("MUNICÍPIO DE TESTE"));
        const QList<const report::DrawOp *> pago = d2.pages.first().findAll(QStringLiteral("PAGO"));
        QCOMPARE(pago.size(), 4);
        QCOMPARE(pago.first()->text, QStringLiteral("600,00"));
        QCOMPARE(d2.pages.first().findAll(QStringLiteral("LIQUIDADO")).last()->text, QStringLiteral("0,00"));

        AnnexReport t1 = tabelaIAnnex(in);
        t1.fill(t1.report);
        QCOMPARE(report::layoutReport(t1.report).pages.first().findAll(QStringLiteral("cpLicitacao")).size(), 6);

        MemTable processos(licitProcessoFields());
        processos.appendRow({QStringLiteral("2"), QStringLiteral("CONVITE"), QStringLiteral("A"), QStringLiteral("A"),
                             1234.5, QVariant()});
        processos.appendRow(
            {QStringLiteral("1"), QStringLiteral("CONVITE"), QStringLiteral("B"), QStringLiteral("B"), 10.0, 2.0});
        // A number of an older file that no amount holds prints as it is, not as zero.
        processos.appendRow({QStringLiteral("3"), QStringLiteral("CONVITE"), QStringLiteral("C"), QStringLiteral("C"),
                             1e20, QVariant()});
        AnnexReport t3 = tabelaIIIAnnex(in, processos);
        t3.fill(t3.report);
        const report::Document d3 = report::layoutReport(t3.report);
        QCOMPARE(d3.pages.first().findAll(QStringLiteral("PROCESSO")).first()->text, QStringLiteral("1"));
        const QList<const report::DrawOp *> inicial = d3.pages.first().findAll(QStringLiteral("INICIAL"));
        QCOMPARE(inicial.size(), 3);
        QCOMPARE(inicial.at(1)->text, QStringLiteral("1.234,50"));
        QCOMPARE(inicial.at(2)->text, QStringLiteral("100.000.000.000.000.000.000,00"));
        QCOMPARE(d3.pages.first().findAll(QStringLiteral("ADITIVOS")).at(2)->text, QStringLiteral("0,00"));

        AnnexReport x = anexoExtraAnnex(in, AnexoExtraKind::Orcamentarios);
        x.fill(x.report);
        const report::Document dx = report::layoutReport(x.report);
        // "MES REFERENTE" over the month, at the right under the page number.
        const report::DrawOp *mes = dx.pages.first().find(QStringLiteral("MesRef"));
        const report::DrawOp *caption = dx.pages.first().find(QStringLiteral("lblMesReferente"));
        QCOMPARE(mes->text, QStringLiteral("03 - Março"));
        QVERIFY(caption);
        QCOMPARE(caption->text, QStringLiteral("MES REFERENTE"));
        QVERIFY(caption->rect.bottom() <= mes->rect.top() + 0.01);
        QCOMPARE(caption->rect.right(), mes->rect.right());
        QVERIFY(dx.pages.first().find(QStringLiteral("Pagina"))->rect.bottom() <= caption->rect.top() + 0.01);
        const report::Page &first = dx.pages.first();
        QStringList emissao;
        for (const report::DrawOp *op : first.findAll(QStringLiteral("EMISSAO")))
            if (!op->text.isEmpty())
                emissao << op->text;
        QCOMPARE(emissao, QStringList({"15/03/2012", "25/03/2012", "20/03/2012", "01/03/2012"}));
        QCOMPARE(first.findAll(QStringLiteral("LIQUIDACAO")).first()->text, QStringLiteral("05/03/2012"));
        QCOMPARE(dx.pages.last().find(QStringLiteral("TotL"))->text, QStringLiteral("1.300,00"));
        QCOMPARE(dx.pages.last().find(QStringLiteral("nome3"))->text, QStringLiteral("JOÃO TESOUREIRO"));
    }

    // The demo product: the suppliers of table 1 are those of table 2, and
    // every row of table 2 lists its commitments.
    void demoProduct()
    {
        test::ProductFixture demo;
        const QDate end = regionalDate(6, demo.year());
        QSet<QString> names1, names2;
        for (const TabelaIRow &r : tabelaI(demo.connection(), end))
            names1.insert(r.nome);
        const QList<TabelaIIRow> rows = tabelaII(demo.connection(), end);
        QVERIFY(!rows.isEmpty());
        for (const TabelaIIRow &r : rows) {
            names2.insert(r.nome);
            QVERIFY2(!r.lista.isEmpty(), qPrintable(r.nome));
        }
        QCOMPARE(names1, names2);
        QDate a, b;
        anexoExtraPeriod(6, demo.year(), &a, &b);
        const AnexoExtraResult x = divuv::anexoExtra(demo.connection(), a, b, AnexoExtraKind::Orcamentarios);
        QVERIFY(!x.rows.isEmpty());
        Money v, l, p;
        for (const AnexoExtraRow &row : x.rows) {
            QVERIFY(row.datae >= a && row.datae <= b);
            QVERIFY2(!row.nome.isEmpty(), "every row finds its commitment's data");
            v += row.v;
            l += row.l;
            p += row.p;
        }
        QCOMPARE(v, x.v);
        QCOMPARE(l, x.l);
        QCOMPARE(p, x.p);
    }

private:
    std::unique_ptr<test::ProductFixture> m_fx;
};

QTEST_MAIN(TstRegionais)
#include "tst_regionais.moc"
