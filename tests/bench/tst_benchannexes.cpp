// The annexes benchmark writes what the user gets: its PDF and the exports
// beside it carry the product's LOGO picture, not the program's coat of arms;
// and a product without the previous exercise's database still gets its LC 101
// statements, after the program's warning, instead of ending the benchmark.
#include "dbgen.h"
#include "frmqj_lc101.h"
#include "productfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace divuv;

namespace {

QString benchProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bench/bench_annexes"));
}

// Runs the benchmark once over the reports named, into folder; its status,
// with what it said on the console in *err.
int runBench(const test::ProductFixture &fx, const QString &folder, const QStringList &extra, QByteArray *err)
{
    QProcess p;
    p.start(benchProgram(),
            QStringList{QStringLiteral("--db"), fx.databasePath(), QStringLiteral("--product"), fx.productDir(),
                        QStringLiteral("--month"), QStringLiteral("3"), QStringLiteral("--entity"), QStringLiteral("1"),
                        QStringLiteral("--folder"), folder, QStringLiteral("--once")} +
                extra);
    if (!p.waitForFinished(300000))
        return -1;
    *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The pictures of a PDF (pdfimages -list): "page WxH" for each.
QStringList pdfPictures(const QString &pdfimages, const QString &pdf)
{
    QProcess p;
    p.start(pdfimages, {QStringLiteral("-list"), pdf});
    if (!p.waitForFinished(60000))
        return {QStringLiteral("pdfimages did not end")};
    QStringList out;
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines.mid(2)) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() > 4)
            out << QStringLiteral("%1 %2x%3")
                       .arg(QString::fromLatin1(f[0]), QString::fromLatin1(f[3]), QString::fromLatin1(f[4]));
    }
    return out;
}

// How many pixels of a page picture have the green of the LOGO's disc (a
// colour the shipped coat of arms does not use).
int logoPixels(const QString &png)
{
    const QImage page(png);
    const QRgb green = qRgb(0, 122, 61);
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            n += (page.pixel(x, y) & 0xffffff) == (green & 0xffffff);
    return n;
}

} // namespace

class TestBenchAnnexes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!QFileInfo(benchProgram()).isExecutable())
            QSKIP("the benchmark is not built beside the tests");
    }

    // The PDF and every export of a report show the product's picture, as
    // the preview does (the exports are written after the benchmark's own
    // PDF, whose name the PDF export takes).
    void logoInEveryFile()
    {
        const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
        if (pdfimages.isEmpty())
            QSKIP("pdfimages (poppler-utils) is not installed (bash scripts/install-deps.sh --tests installs it)");
        test::ProductFixture fx;
        dbgen::writeLogo(fx.connection());
        fx.closeConnection();
        const QImage logo = QImage::fromData(dbgen::logoPicture());
        QTemporaryDir out;
        QByteArray err;
        QCOMPARE(runBench(fx, out.path(),
                          {QStringLiteral("--only"), QStringLiteral("FrmAnexo_I,FrmFunPrev_II"),
                           QStringLiteral("--formats"), QStringLiteral("png,pdf")},
                          &err),
                 0);
        for (const char *report : {"FrmAnexo_I", "FrmFunPrev_II"}) {
            const QString name = QString::fromLatin1(report);
            const QStringList pictures =
                pdfPictures(pdfimages, QDir(out.path()).filePath(name + QStringLiteral(".pdf")));
            const QString own = QStringLiteral("1 %1x%2").arg(logo.width()).arg(logo.height());
            QVERIFY2(pictures.contains(own), qPrintable(name + QStringLiteral(": ") + pictures.join(u',')));
            QVERIFY2(pictures.filter(QStringLiteral(" 120x140")).isEmpty(),
                     qPrintable(name + QStringLiteral(": ") + pictures.join(u','))); // the shipped coat of arms
            const QString png = QDir(out.path()).filePath(name + QStringLiteral("-1.png"));
            QVERIFY2(QFileInfo::exists(png), qPrintable(png));
            QVERIFY2(logoPixels(png) > 100, qPrintable(name));
        }
    }

    // Without the previous exercise's database the LC 101 statements are
    // written without it, after the warning the program shows.
    void withoutPreviousYear()
    {
        test::ProductFixture fx;
        QVERIFY(QFile::remove(fx.databasePath(fx.year() - 1)));
        QTemporaryDir out;
        QByteArray err;
        QCOMPARE(runBench(fx, out.path(),
                          {QStringLiteral("--only"), QStringLiteral("ImpAnexo3,ImpAnexo10,FrmAnexo_II"),
                           QStringLiteral("--formats"), QStringLiteral("txt")},
                          &err),
                 0);
        QVERIFY2(QString::fromUtf8(err).contains(lc101SemBaseAnterior(fx.year() - 1)), err.constData());
        QCOMPARE(err.count(lc101SemBaseAnterior(fx.year() - 1).toUtf8()), 1); // once for the run
        for (const char *name : {"ImpAnexo3", "ImpAnexo10", "FrmAnexo_II"})
            for (const char *suffix : {".pdf", ".txt"}) {
                const QFileInfo f(QDir(out.path()).filePath(QString::fromLatin1(name) + QLatin1String(suffix)));
                QVERIFY2(f.exists() && f.size() > 0, qPrintable(f.fileName()));
            }
    }
};

QTEST_GUILESS_MAIN(TestBenchAnnexes)
#include "tst_benchannexes.moc"
