// The bidding-process grid of table 3: the file exists from the first
// opening, "&OK" saves what the grid holds, amounts typed with a decimal
// comma, Ctrl+Del removes a row, an unreadable file is refused; amounts typed
// as the user types them, read exactly or refused; the company columns edited
// in the memo editor.
#include "dialogs.h"
#include "regionais.h"
#include "regionalwindows.h"

#include <QApplication>
#include <QLineEdit>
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

    // The amounts show as the report prints them in every cell, the one being
    // edited too: typed with a decimal comma or point, kept and read back.
    void amountsAsPrinted_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored"); // the file's INICIAL
        QTest::newRow("decimal comma") << "1234,56"
                                       << "1.234,56"
                                       << "1234.56";
        QTest::newRow("with its dots") << "1.234.567,8"
                                       << "1.234.567,80"
                                       << "1234567.8";
        QTest::newRow("decimal point") << "2500.5"
                                       << "2.500,50"
                                       << "2500.5";
        QTest::newRow("whole") << "10"
                               << "10,00"
                               << "10";
    }
    void amountsAsPrinted()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        RecordingDialogs dialogs;
        QTemporaryDir dir;
        const int amount = 4; // "Valor Contrato Inicial"
        {
            TTabela_III w(nullptr, dir.path());
            QVERIFY(w.openTable());
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.wwDBGrid1->setCurrentCell(0, amount);
            w.wwDBGrid1->setFocus();
            QTest::keyClick(w.wwDBGrid1, Qt::Key_F2);
            QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
            QTest::keyClicks(QApplication::focusWidget(), typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::qWait(0); // the editor's text goes to the cell once the key is handled
            QCOMPARE(w.wwDBGrid1->item(0, amount)->text(), shown);
            w.btnOKClick();
        }
        MemTable t;
        QVERIFY(openLicitProcesso(dir.path(), t));
        QCOMPARE(t.rowCount(), 1);
        QCOMPARE(t.text(0, u"INICIAL"), stored);

        TTabela_III again(nullptr, dir.path());
        QVERIFY(again.openTable());
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.wwDBGrid1->item(0, amount)->text(), shown);
        again.wwDBGrid1->setCurrentCell(0, amount);
        again.wwDBGrid1->setFocus();
        QTest::keyClick(again.wwDBGrid1, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), shown);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(again.rows().text(0, u"INICIAL"), stored);
    }

    // Amounts typed into the grid as the user types them: read exactly (a
    // double would lose the cents of the largest), written to the file and
    // shown again on the next opening; a text that is no amount, or one beyond
    // what an amount holds, is refused by "&OK" with the cell named, and the
    // file keeps what it had.
    void typedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved"); // the file's INICIAL; "" none; "refused"
        QTest::addColumn<QString>("shown"); // the cell, as the report prints it
        QTest::newRow("grouped, decimal comma") << "1.234,56"
                                                << "1234.56"
                                                << "1.234,56";
        QTest::newRow("decimal point") << "0.1"
                                       << "0.1"
                                       << "0,10";
        QTest::newRow("negative") << "-5,5"
                                  << "-5.5"
                                  << "-5,50";
        QTest::newRow("beyond a double's cents") << "123.456.789.012.345,67"
                                                 << "123456789012345.67"
                                                 << "123.456.789.012.345,67";
        QTest::newRow("blank") << ""
                               << ""
                               << "";
        QTest::newRow("letters") << "12a"
                                 << "refused"
                                 << "12a";
        QTest::newRow("beyond an amount") << "1e20"
                                          << "refused"
                                          << "1e20";
    }

    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(QString, shown);
        RecordingDialogs dialogs;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TCEQJLICITPROCESSO.XML"));
        const auto fileBytes = [&path] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        {
            TTabela_III w(nullptr, dir.path());
            QVERIFY(w.openTable());
            const QByteArray empty = fileBytes();
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            const auto type = [&w](int column, const QString &text) {
                w.wwDBGrid1->setCurrentCell(0, column);
                w.wwDBGrid1->setFocus();
                QTest::keyClick(w.wwDBGrid1, Qt::Key_F2);
                auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                QVERIFY(editor);
                editor->selectAll();
                QTest::keyClick(editor, Qt::Key_Delete);
                QTest::keyClicks(editor, text);
                QTest::keyClick(editor, Qt::Key_Return);
                QCoreApplication::processEvents(); // the grid takes the text on its next turn
            };
            type(0, QStringLiteral("001/2012"));
            type(4, typed);
            QCOMPARE(w.wwDBGrid1->item(0, 4) ? w.wwDBGrid1->item(0, 4)->text() : QString(), shown);
            w.wwDBGrid1->setCurrentCell(0, 0);
            w.btnOK->click();
            if (saved == QLatin1String("refused")) {
                QCOMPARE(dialogs.texts(),
                         QStringList{QStringLiteral("Valor inválido na linha 1, coluna \"Valor Contrato Inicial\": "
                                                    "\"%1\". Informe o valor como 1.234,56.")
                                         .arg(typed)});
                QCOMPARE(w.wwDBGrid1->currentRow(), 0);
                QCOMPARE(w.wwDBGrid1->currentColumn(), 4);
                QCOMPARE(fileBytes(), empty);
                return;
            }
            QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Dados Salvos !")});
        }
        const QByteArray bytes = fileBytes();
        QCOMPARE(bytes.contains(" INICIAL=\""), !saved.isEmpty());
        if (!saved.isEmpty())
            QVERIFY2(bytes.contains(" INICIAL=\"" + saved.toLatin1() + '"'), bytes.constData());
        TTabela_III again(nullptr, dir.path());
        QVERIFY(again.openTable());
        QCOMPARE(again.wwDBGrid1->item(0, 4)->text(), shown);
        QCOMPARE(again.rows().text(0, u"INICIAL"), saved);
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
        QTest::addColumn<QString>("answer"); // "ok", "cancel", "esc"
        QTest::addColumn<QString>("caption"); // empty: no memo editor
        QTest::addColumn<QString>("cell"); // the cell afterwards
        QTest::addColumn<int>("rows"); // grid rows afterwards
        const QString typed = QStringLiteral("ALFA LTDA\nBETA S/A");
        QTest::newRow("participants, OK") << 0 << 2 << "F2"
                                          << "ok"
                                          << "Empresas Participantes" << typed << 2;
        QTest::newRow("winners, OK") << 0 << 3 << "F2"
                                     << "ok"
                                     << "Empresa(s) Vencedora (s)" << typed << 2;
        QTest::newRow("winners, double click") << 0 << 3 << "double click"
                                               << "ok"
                                               << "Empresa(s) Vencedora (s)" << typed << 2;
        QTest::newRow("Cancelar") << 0 << 2 << "F2"
                                  << "cancel"
                                  << "Empresas Participantes"
                                  << "ALFA" << 2;
        QTest::newRow("Esc") << 0 << 3 << "F2"
                             << "esc"
                             << "Empresa(s) Vencedora (s)"
                             << "GAMA" << 2;
        QTest::newRow("blank row, OK") << 1 << 2 << "F2"
                                       << "ok"
                                       << "Empresas Participantes" << typed << 3;
        QTest::newRow("process number") << 0 << 0 << "F2"
                                        << "ok"
                                        << ""
                                        << "001/2012" << 2;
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
