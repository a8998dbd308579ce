// The monthly run over the demo product, every month, for each entity and
// for every entity together: the run ends without any error row, every file
// of the registry is listed in the status list, every file that has a writer
// is written, and each of its records has its layout's length.

#include "courtfileregistry.h"
#include "courtfilerun.h"
#include "dialogs.h"
#include "encoders.h"
#include "errorlist.h"
#include "productfixture.h"
#include "statuslist.h"

#include "courtfilefixture.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QtTest>

#include <memory>

using namespace divuv;

namespace {

// The run's messages, and per file the rows its query found (the row
// progress's maximum) and the last position the progress reached.
struct Messages : GeraArquivoObserver {
    QStringList texts;
    int file = 0;
    QMap<int, int> range;
    QMap<int, int> done;
    void message(const RunMessage &m) override { texts << m.text; }
    void fileStarted(const CourtFileDef &def) override { file = def.number; }
    void partRange(int max) override { range[file] = max; }
    void partProgress(int position) override { done[file] = position; }
};

// "SEQ|TIPO|ID|ERRO" of every row of an error list.
QStringList errorRows(const ErrorList &errors)
{
    QStringList rows;
    for (int r = 0; r < errors.count(); ++r)
        rows << QStringList{errors.text(r, QStringLiteral("SEQ")), errors.text(r, QStringLiteral("TIPO")),
                            errors.text(r, QStringLiteral("ID")), errors.text(r, QStringLiteral("ERRO"))}
                    .join(QLatin1Char('|'));
    return rows;
}

} // namespace

class TstCourtFilesMonthlySet : public QObject {
    Q_OBJECT

    std::unique_ptr<test::CourtFileFixture> m_demo;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyMonthOnTheDemoProduct_data();
    void everyMonthOnTheDemoProduct();
};

void TstCourtFilesMonthlySet::initTestCase()
{
    m_demo = std::make_unique<test::CourtFileFixture>(test::CourtFileFixture::Data::Demo);
}

void TstCourtFilesMonthlySet::cleanupTestCase()
{
    m_demo.reset();
}

void TstCourtFilesMonthlySet::everyMonthOnTheDemoProduct_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("entity");
    QTest::addColumn<bool>("together"); // the city hall with every entity but the chamber
    for (int month = 1; month <= 12; ++month) {
        for (int entity = 1; entity <= 3; ++entity)
            QTest::addRow("month %d, entity %d", month, entity) << month << entity << false;
        QTest::addRow("month %d, every entity", month) << month << 1 << true;
    }
}

void TstCourtFilesMonthlySet::everyMonthOnTheDemoProduct()
{
    QFETCH(int, month);
    QFETCH(int, entity);
    QFETCH(bool, together);
    test::CourtFileFixture &product = *m_demo;
    const QString out = QDir(product.product().productDir())
                            .filePath(QStringLiteral("saida/%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(QDir().mkpath(out));
    // What the run changes in the database (January's reference dates, the
    // accounts' class) is rolled back after each run.
    product.begin();
    RecordingDialogs dlg;
    Messages messages;
    GeraArquivoRun run([&]() -> db::Connection & { return product.db(); });
    run.setObserver(&messages);
    GeraArquivoParams p;
    p.mes = month;
    p.empresa = QString::number(entity);
    p.somentePrefeitura = !together;
    // The entity's court code: the transfers of the city hall are written.
    p.unidade =
        product.db().scalar(QStringLiteral("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = ?"), {entity}).toString();
    p.caminho = out + QLatin1Char('/');
    const GeraArquivoRun::Outcome outcome = run.run(p);
    product.end();
    QVERIFY2(outcome == GeraArquivoRun::Outcome::Completed, qPrintable(messages.texts.join(QLatin1Char('\n'))));

    // The demo's own data passes every check of every file.
    QVERIFY2(run.errorList()->count() == 0, qPrintable(errorRows(*run.errorList()).join(QLatin1Char('\n'))));
    QVERIFY(!run.errorFlag());
    QVERIFY2(messages.texts.contains(GeraArquivoRun::mensagemFinal(false, true)),
             qPrintable(messages.texts.join(QLatin1Char('\n'))));

    QCOMPARE(run.statusList()->count(), int(courtFiles().size()));
    const QString prefix = GeraArquivoRun::filePrefix(p.unidade, monthPeriod(2012, month).last);
    for (const CourtFileDef &d : courtFiles()) {
        if (!d.write)
            continue;
        QFile file(QDir(out).filePath(prefix + d.name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(d.name));
        const QByteArray bytes = file.readAll();
        const bool lineEnds = !d.layouts.first().layout->lineEnd.isEmpty();
        QVERIFY2(bytes.isEmpty() || !lineEnds || bytes.endsWith("\r\n"), qPrintable(d.name));
        QList<int> lengths;
        for (const FileLayout &l : d.layouts)
            lengths << l.length;
        int records = 0;
        for (const QByteArray &line : bytes.split('\n')) {
            if (line.isEmpty())
                continue;
            ++records;
            const int length = int(line.endsWith('\r') ? line.size() - 1 : line.size());
            QVERIFY2(lengths.contains(length), qPrintable(QStringLiteral("%1: %2").arg(d.name).arg(length)));
        }
        // The row progress of a file with records: its maximum is the rows
        // the file went through (each written or left out), and it gets
        // there.
        if (records > 0) {
            QVERIFY2(messages.range.value(d.number) > 0, qPrintable(d.name));
            QCOMPARE(messages.done.value(d.number), messages.range.value(d.number));
        }
    }
}

QTEST_GUILESS_MAIN(TstCourtFilesMonthlySet)
#include "tst_courtfiles_monthlyset.moc"
