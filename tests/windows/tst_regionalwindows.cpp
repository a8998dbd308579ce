// The bidding-process grid of table 3: the file exists from the first
// opening, "&OK" saves what the grid holds, amounts typed with a decimal
// comma, Ctrl+Del removes a row, an unreadable file is refused.
#include "dialogs.h"
#include "regionais.h"
#include "regionalwindows.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace divuv;

class TstRegionalWindows : public QObject {
    Q_OBJECT

private slots:
    void biddingGrid()
    {
        RecordingDialogs dialogs;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TCEQJLICITPROCESSO.XML"));
        {
            TTabela_III w(nullptr, dir.path());
            QVERIFY(w.openTable());
            QVERIFY(QFileInfo::exists(path));
            QCOMPARE(w.wwDBGrid1->rowCount(), 1); // the blank row to type in
            const QStringList row{"020/2012", "CONVITE", "ALFA\nBETA", "ALFA", "1.234,56", "10"};
            for (int c = 0; c < 6; ++c)
                w.wwDBGrid1->setItem(0, c, new QTableWidgetItem(row[c]));
            QCOMPARE(w.wwDBGrid1->rowCount(), 2);
            w.wwDBGrid1->setItem(1, 0, new QTableWidgetItem(QStringLiteral("010/2012")));
            QCOMPARE(w.rows().rowCount(), 2);
            w.wwDBGrid1->setCurrentCell(1, 0);
            w.deleteCurrentRow(false);
            w.btnOKClick();
            QCOMPARE(dialogs.messages.last().text, QStringLiteral("Dados Salvos !"));
            // Edits after the save are not kept by "Fechar".
            w.wwDBGrid1->setItem(0, 1, new QTableWidgetItem(QStringLiteral("PREGÃO")));
            w.btncancelar->click();
        }
        MemTable t;
        QVERIFY(openLicitProcesso(dir.path(), t));
        QCOMPARE(t.rowCount(), 1);
        QCOMPARE(trimRight(t.text(0, u"MODALIDADE")), QStringLiteral("CONVITE"));
        QCOMPARE(t.value(0, u"INICIAL").toDouble(), 1234.56);
        QCOMPARE(t.value(0, u"ADITIVOS").toDouble(), 10.0);

        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<broken");
        f.close();
        TTabela_III bad(nullptr, dir.path());
        const int before = int(dialogs.messages.size());
        QVERIFY(!bad.openTable());
        QCOMPARE(int(dialogs.messages.size()), before + 1);
    }
};

QTEST_MAIN(TstRegionalWindows)
#include "tst_regionalwindows.moc"
