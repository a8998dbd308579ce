// The coat of arms of the report headers (the shipped picture, or the
// product's from its LOGO rows) and the data pipelines a template reads by
// name, on pipelines held in memory.
#include "coatofarms.h"
#include "courtheader.h"
#include "datapipelines.h"
#include "dbgen.h"
#include "money.h"
#include "pipeline.h"
#include "report.h"
#include "reportlayout.h"
#include "reporttemplate.h"

#include <QBuffer>
#include <QDate>
#include <QtTest>

#include <memory>

using namespace divuv;
using namespace divuv::report;

namespace {

QByteArray png(const QColor &colour, const QSize &size = QSize(12, 14))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

std::shared_ptr<ListPipeline> logoRows(const QList<QVariant> &pictures)
{
    auto p = std::make_shared<ListPipeline>(QStringList{QStringLiteral("ID"), QStringLiteral("LOGO")});
    int id = 0;
    for (const QVariant &v : pictures)
        p->append({++id, v});
    return p;
}

Report courtReport()
{
    Report r;
    r.name = QStringLiteral("FrmAnexo_II");
    r.paper = Paper{PaperSize::A4, Orientation::Landscape};
    addCourtHeader(r,
                   {QStringLiteral("ANEXO TC-02"), QStringLiteral("BALANCETE DA RECEITA"), QString(), QString(), {}});
    return r;
}

QRgb centre(const QImage &img)
{
    return img.pixel(img.width() / 2, img.height() / 2);
}

} // namespace

class TstCoatOfArms : public QObject {
    Q_OBJECT

private slots:
    // The court header prints the shipped picture in its own box, beside
    // the court's name and above the title, on every page.
    void headerCarriesTheShippedPicture()
    {
        QVERIFY(!shippedCoatOfArms().isNull());
        Report r = courtReport();
        r.main().pipeline = std::make_shared<ListPipeline>(QStringList{QStringLiteral("N")});
        for (int i = 0; i < 120; ++i)
            static_cast<ListPipeline &>(*r.main().pipeline).append({i});
        r.main().detail.height = 5;
        r.main().detail.addField(QStringLiteral("N"), QRectF(0, 0, 20, 5), QStringLiteral("N"));
        const Document doc = layoutReport(r);
        QVERIFY(doc.pageCount() > 1);
        for (const Page &p : doc.pages) {
            const DrawOp *arms = p.find(kCoatOfArmsItem);
            QVERIFY(arms);
            QCOMPARE(arms->kind, DrawOp::Image);
            QCOMPARE(arms->image, shippedCoatOfArms());
            QVERIFY(arms->rect.bottom() <= p.find(QStringLiteral("Titulo"))->rect.top());
            QVERIFY(arms->rect.right() <= p.find(QStringLiteral("Tribunal"))->rect.left());
            QVERIFY(arms->rect.right() <= p.find(QStringLiteral("Estado"))->rect.left());
        }
    }

    // The product's picture is the first LOGO row that holds one Qt reads;
    // without any, the shipped picture.
    void pictureFromLogoRows_data()
    {
        QTest::addColumn<QList<QVariant>>("rows");
        QTest::addColumn<QColor>("expected"); // invalid: the shipped picture
        const QVariant none{QMetaType::fromType<QByteArray>()};
        QTest::newRow("no rows") << QList<QVariant>{} << QColor();
        QTest::newRow("null picture") << QList<QVariant>{none} << QColor();
        QTest::newRow("bytes that are no picture")
            << QList<QVariant>{QVariant(QByteArray("not a picture"))} << QColor();
        QTest::newRow("PNG") << QList<QVariant>{QVariant(png(Qt::red))} << QColor(Qt::red);
        QTest::newRow("first readable row")
            << QList<QVariant>{none, QVariant(QByteArray("xx")), QVariant(png(Qt::green)), QVariant(png(Qt::blue))}
            << QColor(Qt::green);
        QTest::newRow("the generator's BMP") << QList<QVariant>{QVariant(dbgen::logoPicture())} << QColor(Qt::white);
    }

    void pictureFromLogoRows()
    {
        QFETCH(QList<QVariant>, rows);
        QFETCH(QColor, expected);
        auto logo = logoRows(rows);
        const QImage picture = coatOfArms(*logo);
        if (!expected.isValid()) {
            QCOMPARE(picture, shippedCoatOfArms());
            QVERIFY(logoPicture(*logo).isNull());
        } else {
            QCOMPARE(QColor(centre(picture)), expected);
        }

        Report r = courtReport();
        QCOMPARE(setCoatOfArms(r, picture), 1);
        const DrawOp *arms = layoutReport(r).pages.first().find(kCoatOfArmsItem);
        QCOMPARE(arms->image, picture);
    }

    // Templates read the pipelines by name (letter case ignored), at their
    // first row: texts through the item's mask, pictures from their bytes.
    // A pipeline, field or row that is not there skips the item.
    void templateReadsNamedPipelines_data()
    {
        QTest::addColumn<QByteArray>("add");
        QTest::addColumn<QString>("text"); // the added text item's text; empty: no text item
        QTest::addColumn<QColor>("picture"); // the added image's centre; invalid: no image item
        QTest::newRow("client's name") << QByteArray(R"({"type": "text", "name": "X", "pipeline": "Cliente",
                                                          "field": "CLNT1", "x": 0, "y": 30, "width": 80, "height": 5})")
                                       << QStringLiteral("PREFEITURA DE QJ") << QColor();
        QTest::newRow("name in other case") << QByteArray(R"({"type": "text", "name": "X", "pipeline": "cliente",
                                                               "field": "clnt1", "x": 0, "y": 30, "width": 80, "height": 5})")
                                            << QStringLiteral("PREFEITURA DE QJ") << QColor();
        QTest::newRow("number through its mask")
            << QByteArray("{\"type\": \"text\", \"name\": \"X\", \"pipeline\": \"Cliente\", \"field\": \"SALDO\", "
                          "\"format\": \"#,0.00;-#,0.00\", \"x\": 0, \"y\": 30, \"width\": 80, \"height\": 5}")
            << QStringLiteral("1.234,50") << QColor();
        QTest::newRow("picture") << QByteArray(R"({"type": "image", "name": "X", "pipeline": "Pipeline_LOGO",
                                                   "field": "LOGO", "x": 0, "y": 30, "width": 20, "height": 20})")
                                 << QString() << QColor(Qt::blue);
        QTest::newRow("unknown pipeline") << QByteArray(R"({"type": "text", "name": "X", "pipeline": "Outro",
                                                             "field": "CLNT1", "x": 0, "y": 30, "width": 80, "height": 5})")
                                          << QString() << QColor();
        QTest::newRow("unknown field") << QByteArray(R"({"type": "text", "name": "X", "pipeline": "Cliente",
                                                          "field": "NADA", "x": 0, "y": 30, "width": 80, "height": 5})")
                                       << QString() << QColor();
        QTest::newRow("pipeline without rows")
            << QByteArray(R"({"type": "text", "name": "X", "pipeline": "Vazio", "field": "CLNT1",
                              "x": 0, "y": 30, "width": 80, "height": 5})")
            << QString() << QColor();
        QTest::newRow("field that is no picture")
            << QByteArray(R"({"type": "image", "name": "X", "pipeline": "Cliente", "field": "CLNT1",
                              "x": 0, "y": 30, "width": 20, "height": 20})")
            << QString() << QColor();
    }

    void templateReadsNamedPipelines()
    {
        QFETCH(QByteArray, add);
        QFETCH(QString, text);
        QFETCH(QColor, picture);
        DataPipelines pipelines;
        auto cliente = std::make_shared<ListPipeline>(
            QStringList{QStringLiteral("CLNT1"), QStringLiteral("MEXER"), QStringLiteral("SALDO")});
        cliente->append({QStringLiteral("PREFEITURA DE QJ"), 2012, QVariant::fromValue(Money::fromVariant(1234.5))});
        cliente->append({QStringLiteral("SEGUNDA LINHA"), 2013, QVariant::fromValue(Money())});
        pipelines.add(kClientPipeline, cliente);
        pipelines.add(kLogoPipeline, logoRows({QVariant(png(Qt::blue)), QVariant(png(Qt::red))}));
        pipelines.add(QStringLiteral("Vazio"), std::make_shared<ListPipeline>(QStringList{QStringLiteral("CLNT1")}));

        Report r = courtReport();
        const QByteArray json = R"({"format": "divuv-report-template", "version": 1, "add": [)" + add + "]}";
        QString error;
        QVERIFY2(applyTemplateText(r, json, QString(), &error, &pipelines), qPrintable(error));
        const QList<Item *> added = r.items(QStringLiteral("X"));
        QCOMPARE(added.size(), text.isEmpty() && !picture.isValid() ? 0 : 1);
        const Page page = layoutReport(r).pages.first();
        if (!text.isEmpty())
            QCOMPARE(page.find(QStringLiteral("X"))->text, text);
        if (picture.isValid())
            QCOMPARE(QColor(centre(page.find(QStringLiteral("X"))->image)), picture);

        // Without the pipelines a bound item is skipped; the rest applies.
        Report plain = courtReport();
        QVERIFY(applyTemplateText(plain, json, QString(), &error));
        QVERIFY(plain.items(QStringLiteral("X")).isEmpty());
    }
};

QTEST_MAIN(TstCoatOfArms)
#include "tst_coatofarms.moc"
