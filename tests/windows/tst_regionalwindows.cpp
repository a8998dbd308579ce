// The bidding-process grid of table 3: the file exists from the first
// opening, "&OK" saves what the grid holds, amounts typed with a decimal
// comma, Ctrl+Del removes a row, an unreadable file is refused; the company
// columns edited in the memo editor.
#include "dialogs.h"
#include "regionais.h"
#include "regionalwindows.h"

#include <QApplication>
#include <QPlainTextEdit>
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
        QCOMPARE(t.value(0, u"INICIAL").value<Money>(), Money::fromText(u"1234.56"));
        QCOMPARE(t.value(0, u"ADITIVOS").value<Money>(), Money::fromUnits(10));

        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<broken");
        f.close();
        TTabela_III bad(nullptr, dir.path());
        const int before = int(dialogs.messages.size());
        QVERIFY(!bad.openTable());
        QCOMPARE(int(dialogs.messages.size()), before + 1);
    }

    // F2 or a double click on a company column opens the memo editor with the
    // cell's text; its "&OK" puts the new text into the row (a blank last row
    // becomes a row and a new blank one follows), "Cancelar" and Esc leave it;
    // the file changes only with the window's "&OK". F2 elsewhere opens no
    // memo editor.
    void memoEditor_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("trigger"); // "F2" or "double click"
        QTest::addColumn<QString>("answer");  // "ok", "cancel", "esc"
        QTest::addColumn<QString>("caption"); // empty: no memo editor
        QTest::addColumn<QString>("cell");    // the cell afterwards
        QTest::addColumn<int>("rows");        // grid rows afterwards
        const QString typed = QStringLiteral("ALFA LTDA\nBETA S/A");
        QTest::newRow("participants, OK") << 0 << 2 << "F2" << "ok" << "Empresas Participantes" << typed << 2;
        QTest::newRow("winners, OK") << 0 << 3 << "F2" << "ok" << "Empresa(s) Vencedora (s)" << typed << 2;
        QTest::newRow("winners, double click") << 0 << 3 << "double click" << "ok" << "Empresa(s) Vencedora (s)"
                                               << typed << 2;
        QTest::newRow("Cancelar") << 0 << 2 << "F2" << "cancel" << "Empresas Participantes" << "ALFA" << 2;
        QTest::newRow("Esc") << 0 << 3 << "F2" << "esc" << "Empresa(s) Vencedora (s)" << "GAMA" << 2;
        QTest::newRow("blank row, OK") << 1 << 2 << "F2" << "ok" << "Empresas Participantes" << typed << 3;
        QTest::newRow("process number") << 0 << 0 << "F2" << "ok" << "" << "001/2012" << 2;
    }
    void memoEditor()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, trigger);
        QFETCH(QString, answer);
        QFETCH(QString, caption);
        QFETCH(QString, cell);
        QFETCH(int, rows);
        RecordingDialogs dialogs;
        QTemporaryDir dir;
        TTabela_III w(nullptr, dir.path());
        QVERIFY(w.openTable());
        const QStringList first{"001/2012", "CONVITE", "ALFA", "GAMA", "100", "0"};
        for (int c = 0; c < 6; ++c)
            w.wwDBGrid1->setItem(0, c, new QTableWidgetItem(first[c]));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.wwDBGrid1->setCurrentCell(row, column);
        w.wwDBGrid1->setFocus();

        QString seenCaption, seenText;
        bool wraps = false;
        QTimer::singleShot(0, &w, [&] {
            auto *editor = qobject_cast<MemoEditor *>(QApplication::activeModalWidget());
            if (!editor)
                return;
            seenCaption = editor->windowTitle();
            seenText = editor->text();
            wraps = editor->memo->lineWrapMode() == QPlainTextEdit::WidgetWidth;
            editor->memo->setPlainText(QStringLiteral("ALFA LTDA\nBETA S/A"));
            if (answer == QLatin1String("ok"))
                editor->btnOK->click();
            else if (answer == QLatin1String("cancel"))
                editor->btnCancelar->click();
            else
                QTest::keyClick(editor, Qt::Key_Escape);
        });
        if (trigger == QLatin1String("F2")) {
            QTest::keyClick(w.wwDBGrid1, Qt::Key_F2);
        } else {
            const QRect r = w.wwDBGrid1->visualItemRect(w.wwDBGrid1->item(row, column));
            QTest::mouseClick(w.wwDBGrid1->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(w.wwDBGrid1->viewport(), Qt::LeftButton, {}, r.center());
        }
        QTest::qWait(0);
        QCOMPARE(seenCaption, caption);
        if (!caption.isEmpty()) {
            QVERIFY(wraps);
            QCOMPARE(seenText, row == 0 ? first[column] : QString());
        }
        const QTableWidgetItem *item = w.wwDBGrid1->item(row, column);
        QCOMPARE(item ? item->text() : QString(), cell);
        QCOMPARE(w.wwDBGrid1->rowCount(), rows);

        // Nothing reaches the file before the window's "&OK".
        MemTable saved;
        QVERIFY(openLicitProcesso(dir.path(), saved));
        QCOMPARE(saved.rowCount(), 0);
        w.btnOKClick();
        QVERIFY(openLicitProcesso(dir.path(), saved));
        QCOMPARE(saved.rowCount(), rows - 1);
        QStringList stored;
        for (int i = 0; i < saved.rowCount(); ++i)
            stored << saved.value(i, column).toString();
        QVERIFY2(stored.contains(cell), qPrintable(stored.join(u'|')));
        w.close();
    }
};

QTEST_MAIN(TstRegionalWindows)
#include "tst_regionalwindows.moc"
