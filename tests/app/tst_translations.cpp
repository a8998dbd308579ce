// The toolkit's own texts are in Portuguese once the program starts: the file
// dialog, the standard buttons and the print preview's tool bar.

#include "translations.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest>

using namespace divuv;

// initTestCase installs the toolkit translations once; the later slots then check texts in
// Portuguese.
class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void toolkitTexts_data();
    void toolkitTexts();
    void standardButtons();

private:
    // Holds whether the install succeeded; it is set only in initTestCase.
    bool m_loaded = false;
};

void TestTranslations::initTestCase()
{
    // On failure, the message lists the folders searched, separated by spaces.
    m_loaded = installQtTranslations(*QCoreApplication::instance());
    QVERIFY2(m_loaded, qPrintable(qtTranslationFolders().join(QLatin1Char(' '))));
    // The default locale must be Brazilian Portuguese once the translations are installed.
    QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
}

void TestTranslations::toolkitTexts_data()
{
    // Each row gives the toolkit's translation context and the exact English source text,
    // including any '&'.
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("english");
    QTest::newRow("file dialog: look in") << "QFileDialog"
                                          << "Look in:";
    QTest::newRow("file dialog: file name") << "QFileDialog"
                                            << "File &name:";
    QTest::newRow("preview: print") << "QPrintPreviewDialog"
                                    << "Print";
    QTest::newRow("preview: page setup") << "QPrintPreviewDialog"
                                         << "Page setup";
    QTest::newRow("preview: fit page") << "QPrintPreviewDialog"
                                       << "Fit page";
    QTest::newRow("edit menu: paste") << "QLineEdit"
                                      << "&Paste";
}

void TestTranslations::toolkitTexts()
{
    QFETCH(QString, context);
    QFETCH(QString, english);
    // translate returns the source text unchanged when no translator has it, so an equal text
    // means no translation.
    const QString shown = QCoreApplication::translate(qPrintable(context), qPrintable(english));
    QVERIFY2(!shown.isEmpty() && shown != english, qPrintable(shown));
}

void TestTranslations::standardButtons()
{
    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    // The '&' mnemonic is removed before comparing, since a translation may place it on any
    // letter.
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
    QCOMPARE(box.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')), QStringLiteral("Salvar"));
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
