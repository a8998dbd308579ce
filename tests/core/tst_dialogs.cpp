// The dialog seam without windows: the buttons of each set, the answer of a
// program with nothing installed (the box on the standard error, answered
// with its default button), the captions of the typed boxes, and a recording
// fake that gives back what was installed before it.

#include "dialogs.h"

#include <QFile>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

using namespace divuv;

Q_DECLARE_METATYPE(divuv::MsgButtons)
Q_DECLARE_METATYPE(divuv::MsgIcon)

namespace {

// What fn writes to the standard error.
template <typename Fn> QByteArray stderrOf(Fn fn)
{
    // The output is captured in a temporary file; if it cannot be opened, fn is not run and the
    // empty result makes the caller's comparison fail.
    QTemporaryFile file;
    if (!file.open())
        return {};
    // Flushing first keeps text already buffered for the standard error out of the capture.
    std::fflush(stderr);
    // The real standard error is duplicated so it can be put back after fn, and dup2 then sends
    // everything written to descriptor 2 during fn into the temporary file.
    const int saved = dup(STDERR_FILENO);
    dup2(file.handle(), STDERR_FILENO);
    fn();
    // Flushed again before the descriptor is restored, so text fn left in the stdio buffer lands
    // in the file and not on the real standard error.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    // The writes went through the descriptor, so the file is read back from its start.
    file.seek(0);
    return file.readAll();
}

} // namespace

// Runs with no GUI application, so every answer comes from the built-in fallback or from a
// RecordingDialogs created in the test.
class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a set, the result codes of its buttons in display order, their captions with
    // '&' before the accelerator, and the result for closing without a button: Cancel where the
    // set has one, otherwise OK, No or Abort.
    void buttonSets_data()
    {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("closed");
        QTest::newRow("Ok") << MsgButtons::Ok << QList<int>{mrOk} << QStringList{"OK"} << int(mrOk);
        QTest::newRow("OkCancel") << MsgButtons::OkCancel << QList<int>{mrOk, mrCancel} << QStringList{"OK", "Cancelar"}
                                  << int(mrCancel);
        QTest::newRow("YesNo") << MsgButtons::YesNo << QList<int>{mrYes, mrNo} << QStringList{"&Sim", "&Não"}
                               << int(mrNo);
        QTest::newRow("YesNoCancel") << MsgButtons::YesNoCancel << QList<int>{mrYes, mrNo, mrCancel}
                                     << QStringList{"&Sim", "&Não", "Cancelar"} << int(mrCancel);
        QTest::newRow("RetryCancel") << MsgButtons::RetryCancel << QList<int>{mrRetry, mrCancel}
                                     << QStringList{"&Repetir", "Cancelar"} << int(mrCancel);
        QTest::newRow("AbortRetryIgnore") << MsgButtons::AbortRetryIgnore << QList<int>{mrAbort, mrRetry, mrIgnore}
                                          << QStringList{"&Anular", "&Repetir", "&Ignorar"} << int(mrAbort);
    }

    void buttonSets()
    {
        QFETCH(MsgButtons, buttons);
        QFETCH(QList<int>, results);
        QFETCH(QStringList, texts);
        QFETCH(int, closed);
        QList<int> gotResults;
        QStringList gotTexts;
        // Whole lists are compared, so the order and the count of the buttons are checked too, not
        // only which ones appear.
        for (const MsgButton &b : buttonsOf(buttons)) {
            gotResults.append(b.result);
            gotTexts.append(b.text);
        }
        QCOMPARE(gotResults, results);
        QCOMPARE(gotTexts, texts);
        QCOMPARE(closedResult(buttons), closed);
    }

    // With mrNone the first button of the set answers; a default in the set answers as is; a
    // default outside the set, such as Cancel for yes/no, also falls back to the first button.
    void nothingInstalledAnswersTheDefault_data()
    {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("expected");
        QTest::newRow("OK box") << MsgButtons::Ok << int(mrNone) << int(mrOk);
        QTest::newRow("yes/no, no default") << MsgButtons::YesNo << int(mrNone) << int(mrYes);
        QTest::newRow("yes/no, default no") << MsgButtons::YesNo << int(mrNo) << int(mrNo);
        QTest::newRow("OK/cancel, default cancel") << MsgButtons::OkCancel << int(mrCancel) << int(mrCancel);
        QTest::newRow("default not in the set") << MsgButtons::YesNo << int(mrCancel) << int(mrYes);
        QTest::newRow("abort/retry/ignore, default ignore")
            << MsgButtons::AbortRetryIgnore << int(mrIgnore) << int(mrIgnore);
    }

    void nothingInstalledAnswersTheDefault()
    {
        QFETCH(MsgButtons, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, expected);
        // Starts at -1, no result code in these rows, so a lambda that never ran fails the
        // comparison.
        int answer = -1;
        const QByteArray err = stderrOf([&] {
            // Each of the two carriage returns becomes one blank, giving the two blanks of the
            // expected line, and the caption becomes the bracketed prefix.
            answer = MessageBox(QStringLiteral("Linha 1\r\rLinha 2"), QStringLiteral("Aviso"), MsgIcon::Warning,
                                buttons, defaultButton);
        });
        QCOMPARE(answer, expected);
        // One line, under its caption.
        QCOMPARE(QString::fromUtf8(err), QStringLiteral("[Aviso] Linha 1  Linha 2\n"));
    }

    // With nothing installed, ShowMessage prints under DIV-UV, a file request answers an empty
    // path and a text input answers false and leaves the proposed value as it was.
    void nothingInstalledCancelsQuestions()
    {
        QCOMPARE(QString::fromUtf8(stderrOf([] { ShowMessage(QStringLiteral("sem título")); })),
                 QStringLiteral("[DIV-UV] sem título\n"));
        QVERIFY(Dialogs::instance()
                    .file({FileRequest::Save, QStringLiteral("Salvar"), QString(), QStringLiteral("a.txt"), QString()})
                    .isEmpty());
        QString value = QStringLiteral("proposto");
        QVERIFY(!Dialogs::instance().inputText(QStringLiteral("Nova Pasta"), QStringLiteral("Digite o Nome:"), value));
        QCOMPARE(value, QStringLiteral("proposto"));
    }

    void typedCaptions_data()
    {
        QTest::addColumn<MsgIcon>("icon");
        QTest::addColumn<QString>("caption");
        QTest::newRow("warning") << MsgIcon::Warning << QStringLiteral("Aviso");
        QTest::newRow("error") << MsgIcon::Error << QStringLiteral("Erro");
        QTest::newRow("information") << MsgIcon::Information << QStringLiteral("Informações");
        QTest::newRow("question") << MsgIcon::Question << QStringLiteral("Confirmação");
        QTest::newRow("none") << MsgIcon::None << QStringLiteral("DIV-UV");
    }

    // MessageDlg takes no caption; the rows show it chosen from the icon, DIV-UV for None, while
    // the icon and the default button pass through unchanged.
    void typedCaptions()
    {
        QFETCH(MsgIcon, icon);
        QFETCH(QString, caption);
        // Creating the fake installs it until it leaves scope at the end of this function, so the
        // call below is recorded instead of printed.
        RecordingDialogs dialogs;
        MessageDlg(QStringLiteral("texto"), icon, MsgButtons::YesNo, mrNo);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].caption, caption);
        QCOMPARE(dialogs.messages[0].icon, icon);
        QCOMPARE(dialogs.messages[0].defaultButton, int(mrNo));
    }

    // The fake created last receives the calls and its destruction brings back the one before it,
    // so outer records only the message sent after the block.
    void recordingRestoresWhatWasInstalled()
    {
        RecordingDialogs outer;
        {
            RecordingDialogs inner;
            ShowMessage(QStringLiteral("dentro"));
        }
        ShowMessage(QStringLiteral("fora"));
        QCOMPARE(outer.texts(), QStringList{QStringLiteral("fora")});
    }
};

QTEST_GUILESS_MAIN(TestDialogs)
#include "tst_dialogs.moc"
