// The monthly run over the demo product in January: every file of the
// registry is listed in the status list, every file that has a writer is
// written, and each of its records has its layout's length.

#include "courtfileregistry.h"
#include "courtfilerun.h"
#include "dialogs.h"
#include "encoders.h"
#include "productfixture.h"
#include "statuslist.h"

#include "courtfilefixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace divuv;

class TstCourtFilesMonthlySet : public QObject {
    Q_OBJECT

private slots:
    void januaryOnTheDemoProduct();
};

void TstCourtFilesMonthlySet::januaryOnTheDemoProduct()
{
    test::CourtFileFixture product(test::CourtFileFixture::Data::Demo);
    const QString out = QDir(product.product().productDir()).filePath(QStringLiteral("saida"));
    QVERIFY(QDir().mkpath(out));
    RecordingDialogs dlg;
    GeraArquivoRun run([&]() -> db::Connection & { return product.db(); });
    GeraArquivoParams p;
    p.mes = 1;
    p.empresa = QStringLiteral("1");
    // The city hall's court code: its transfers are written.
    p.unidade = product.db().scalar(QStringLiteral("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1")).toString();
    p.caminho = out + QLatin1Char('/');
    const GeraArquivoRun::Outcome outcome = run.run(p);
    QVERIFY(outcome == GeraArquivoRun::Outcome::Completed);

    QCOMPARE(run.statusList()->count(), int(courtFiles().size()));
    for (const CourtFileDef &d : courtFiles()) {
        if (!d.write)
            continue;
        QFile file(QDir(out).filePath(ZerosEsquerda(p.unidade, 6) + QStringLiteral("012012") + d.name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(d.name));
        const QByteArray bytes = file.readAll();
        const bool lineEnds = !d.layouts.first().layout->lineEnd.isEmpty();
        QVERIFY2(bytes.isEmpty() || !lineEnds || bytes.endsWith("\r\n"), qPrintable(d.name));
        QList<int> lengths;
        for (const FileLayout &l : d.layouts)
            lengths << l.length;
        for (const QByteArray &line : bytes.split('\n')) {
            if (line.isEmpty())
                continue;
            const int length = int(line.endsWith('\r') ? line.size() - 1 : line.size());
            QVERIFY2(lengths.contains(length), qPrintable(QStringLiteral("%1: %2").arg(d.name).arg(length)));
        }
    }
}

QTEST_GUILESS_MAIN(TstCourtFilesMonthlySet)
#include "tst_courtfiles_monthlyset.moc"
