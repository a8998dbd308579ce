// The link and entity mappings over the tiny product: the description strip
// and the flagged codes against the funding-source table (present, missing,
// lacking a code), a save the database refuses, typed codes that are no
// number, and "&Voltar" dropping the edits.

#include "codemappings.h"
#include "codemappingwindows.h"
#include "courtcodetables.h"
#include "datapacket.h"
#include "dbgen.h"
#include "dialogs.h"
#include "dm.h"
#include "productfixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace divuv;

namespace {

QVariant scalar(Tdm &d, const QString &sql, const QVariantList &values = {})
{
    return d.Conexao.db().scalar(sql, values);
}

// Writes the funding-source table as kFonteRecursoFile in the folder handed to the window. A
// failed save returns from this helper only.
void writeTable(const QString &folder, const MemTable &t)
{
    QString error;
    QVERIFY2(DataPacket::save(QDir(folder).filePath(QString::fromUtf16(kFonteRecursoFile)), t, &error),
             qPrintable(error));
}

// Returns the list row holding the CODIGO, or -1 when there is none.
int linkRow(const LinkMapping &m, const QString &codigo)
{
    const int f = m.cdsFonte.fieldIndex(QStringLiteral("CODIGO"));
    for (int r = 0; r < m.cdsFonte.recordCount(); ++r)
        if (m.cdsFonte.valueAt(r, f).toString() == codigo)
            return r;
    return -1;
}

// Returns the list row holding the entity number, or -1 when there is none.
int entityRow(const EntityMapping &m, int empresa)
{
    const int f = m.cdsEntidade.fieldIndex(QStringLiteral("EMPRESA"));
    for (int r = 0; r < m.cdsEntidade.recordCount(); ++r)
        if (m.cdsEntidade.valueAt(r, f).toInt() == empresa)
            return r;
    return -1;
}

} // namespace

// Same setup as the allocation tests: each test gets a new fixture and an empty table folder.
class TestCodeMappings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void linkStripAndColours_data();
    void linkStripAndColours();
    void linkRefusedSaveKeepsTheEdit();
    void entityCodes();
    void entityWindowColours();

private:
    std::unique_ptr<test::ProductFixture> m_fx;
    std::unique_ptr<QTemporaryDir> m_tables;
};

void TestCodeMappings::init()
{
    m_fx = std::make_unique<test::ProductFixture>();
    m_tables = std::make_unique<QTemporaryDir>();
}

void TestCodeMappings::cleanup()
{
    m_tables.reset();
    m_fx.reset();
}

void TestCodeMappings::linkStripAndColours_data()
{
    QTest::addColumn<QString>("table"); // "builtin", "without07", "missing"
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("strip"); // "<null>" when left alone
    QTest::addColumn<bool>("flagged");
    // Every strip that is shown starts with 17 spaces and is followed by the description.
    const QString pad(17, QLatin1Char(' '));
    QTest::newRow("99 in the built-in table") << "builtin"
                                              << "99" << pad + QStringLiteral("Outros") << false;
    // The table written for without07 holds only 01 and 99, so 07 has no description and is
    // flagged.
    QTest::newRow("07 missing from the table") << "without07"
                                               << "07"
                                               << "" << true;
    // 9.9 keeps only its digits, 99, which the table has.
    QTest::newRow("dotted code reduced to digits") << "without07"
                                                   << "9.9" << pad + QStringLiteral("Outros") << false;
    QTest::newRow("empty code") << "builtin"
                                << ""
                                << "" << true;
    // Without a table the strip stays null, and only an empty code is flagged.
    QTest::newRow("no table: only empty codes flagged") << "missing"
                                                        << "07"
                                                        << "<null>" << false;
    QTest::newRow("no table, empty code") << "missing"
                                          << ""
                                          << "<null>" << true;
}

void TestCodeMappings::linkStripAndColours()
{
    QFETCH(QString, table);
    QFETCH(QString, code);
    QFETCH(QString, strip);
    QFETCH(bool, flagged);
    // builtin writes the built-in table made with "01", without07 writes a table of 01 and 99, and
    // missing writes nothing.
    if (table == QLatin1String("builtin"))
        writeTable(m_tables->path(), builtInCodeTable(QStringLiteral("01")));
    else if (table == QLatin1String("without07")) {
        MemTable t(codeTableFields());
        t.appendRow({QStringLiteral("01"), QStringLiteral("Recursos Ordinários")});
        t.appendRow({QStringLiteral("99"), QStringLiteral("Outros")});
        writeTable(m_tables->path(), t);
    }
    RecordingDialogs dialogs;
    Tdm d;
    TFrmRelacionarFonte w(d, m_tables->path());
    // Mostrar opens the mapping. The list has rows from the database whatever table is in the
    // folder.
    w.Mostrar();
    LinkMapping &m = w.mapping;
    QVERIFY(m.cdsFonte.recordCount() > 0);
    // Only row 0 gets the code. Row 1 keeps its own code and is used for the stripe colour.
    m.setCode(0, code);
    const QString shown = m.descriptionStrip(0);
    if (strip == QLatin1String("<null>"))
        QVERIFY(shown.isNull());
    else
        QCOMPARE(shown, strip);
    QCOMPARE(m.codeFlagged(0), flagged);
    // A flagged code cell is red, deeper when selected. An unflagged one has the stripe shade, or
    // the selected shade when selected.
    QCOMPARE(w.cellColour(0, 0, false), flagged ? QColor(255, 128, 128) : QColor(218, 218, 197));
    QCOMPARE(w.cellColour(0, 0, true), flagged ? QColor(255, 0, 0) : QColor(255, 182, 108));
    QCOMPARE(w.cellColour(1, 1, false), QColor(249, 249, 247));
}

void TestCodeMappings::linkRefusedSaveKeepsTheEdit()
{
    RecordingDialogs dialogs;
    Tdm d;
    LinkMapping m(d, m_tables->path());
    m.open();
    const QString codigo = m.cdsFonte.valueAt(0, m.cdsFonte.fieldIndex(QStringLiteral("CODIGO"))).toString();
    const QString grupo = m.cdsFonte.valueAt(0, m.cdsFonte.fieldIndex(QStringLiteral("VINGRUPO"))).toString();
    const QString vin = m.cdsFonte.valueAt(0, m.cdsFonte.fieldIndex(QStringLiteral("VINCODIGO"))).toString();
    const QString sql = QStringLiteral("SELECT VINCODIGO_TCE FROM VINCODIGO WHERE VINGRUPO = ? AND VINCODIGO = ?");
    // The database value before the edits, compared again after the refused save.
    const QVariant before = scalar(d, sql, {grupo, vin});
    m_fx->applyFault(dbgen::Fault::DatabaseLocked);
    m.setCode(0, QStringLiteral("42"));
    // Two edits, so the refused save has more than one pending change to roll back.
    m.setCode(1, QStringLiteral("43"));
    QVERIFY(!m.save());
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages.at(0).text.contains(QStringLiteral("bloqueado")));
    QVERIFY(!d.Conexao.inTransaction());
    // The refused save leaves the stored code and the transaction state untouched, while the list
    // keeps 42 for the retry.
    QCOMPARE(scalar(d, sql, {grupo, vin}), before);
    const int row = linkRow(m, codigo);
    QCOMPARE(m.cdsFonte.valueAt(row, m.cdsFonte.fieldIndex(QStringLiteral("VINCODIGO_TCE"))).toString(),
             QStringLiteral("42"));

    d.Conexao.db().execute(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'N'"));
    dialogs.clear();
    // Once the lock is lifted, the kept edits save and AlteracaoSalva shows.
    QVERIFY(m.save());
    QCOMPARE(dialogs.texts(), QStringList{AlteracaoSalva});
    QCOMPARE(scalar(d, sql, {grupo, vin}).toString(), QStringLiteral("42"));
}

// A code that is no number is refused with a box and changes nothing; a
// typed code left with "&Voltar" is not stored; "&OK" stores it.
void TestCodeMappings::entityCodes()
{
    RecordingDialogs dialogs;
    Tdm d;
    // Entity 123 starts without CODAUDESP, so it is flagged.
    d.Conexao.db().execute(QStringLiteral(
        "UPDATE OR INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (123, 'CÂMARA D''OESTE', NULL) "
        "MATCHING (EMPRESA)"));
    const QString sql = QStringLiteral("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 123");
    {
        EntityMapping m(d);
        m.open();
        const int row = entityRow(m, 123);
        QVERIFY(row >= 0);
        QVERIFY(m.codeFlagged(row));
        // 12A is refused: setCode returns false, shows the message and records no change.
        QVERIFY(!m.setCode(row, QStringLiteral("12A")));
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Código SAGRES inválido: informe somente números.")});
        QCOMPARE(m.cdsEntidade.changeCount(), 0);
        // A valid code is accepted but closed without save(), so the database stays null.
        QVERIFY(m.setCode(row, QStringLiteral("201")));
        m.close();
        QVERIFY(scalar(d, sql).isNull());
    }
    EntityMapping m(d);
    m.open();
    const int row = entityRow(m, 123);
    // Spaces around the digits are accepted. The stored value is 201 and the row is no longer
    // flagged.
    QVERIFY(m.setCode(row, QStringLiteral(" 201 ")));
    QVERIFY(!m.codeFlagged(row));
    dialogs.clear();
    QVERIFY(m.save());
    QCOMPARE(dialogs.texts(), QStringList{AlteracaoSalva});
    QCOMPARE(scalar(d, sql).toInt(), 201);
}

void TestCodeMappings::entityWindowColours()
{
    RecordingDialogs dialogs;
    Tdm d;
    // Entity 1 loses its code, so its code cell in column 2 is flagged.
    d.Conexao.db().execute(QStringLiteral("UPDATE TABEMPRESA SET CODAUDESP = NULL WHERE EMPRESA = 1"));
    TFSagreEntidade w(d);
    w.Mostrar();
    const int row = entityRow(w.mapping, 1);
    QCOMPARE(w.cellColour(row, 2, false), QColor(255, 128, 128));
    QCOMPARE(w.cellColour(row, 2, true), QColor(255, 0, 0));
    // Column 1 of the same row is not the code cell, so it gets the ordinary selected colour, not
    // red.
    QCOMPARE(w.cellColour(row, 1, true), QColor(255, 182, 108));
}

QTEST_MAIN(TestCodeMappings)
#include "tst_codemappings.moc"
