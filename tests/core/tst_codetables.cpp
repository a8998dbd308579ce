// Court code tables: built-in rows written when missing, look-ups, the code
// picker's filter and choice.

#include "codepicker.h"
#include "courtcodetables.h"
#include "datapacket.h"
#include "dialogs.h"
#include "tflista.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace divuv;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// bytes.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY inside a void helper returns only from the helper; the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns the picker's codes in shown order, one for each current row.
QStringList shownCodes(const CodePicker &p)
{
    QStringList out;
    for (int r = 0; r < p.rowCount(); ++r)
        out << p.codigoAt(r);
    return out;
}

// Both ends are included: range(10000051, 10000054) gives the four strings "10000051" to
// "10000054", each with the prefix in front.
QStringList range(int from, int to, const QString &prefix = {})
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << prefix + QString::number(i);
    return out;
}

// The exact notice for a missing table with no built-in rows, including the carriage returns and
// the trailing space.
const QString kNotFound = QStringLiteral("Arquivo XML não encontrado, faça o Download do Módulo:\r\r"
                                         "Arquivos Auxiliares (Tabdef)\r\rInstale a Atualização ");

} // namespace

class TestCodeTables : public QObject {
    Q_OBJECT
private slots:
    void builtInTableWrittenWhenMissing_data();
    void builtInTableWrittenWhenMissing();
    void builtInRowsExact();
    void existingFileIsUsed();
    void fileNameInAnyCase();
    void budgetRevenueMissing();
    void unreadableFileLeftAlone();
    void unwritableFolder();
    void filter_data();
    void filter();
    void choice();
    void lookup();
    void subElementLookup();
    void lookupFailures();
    void windowResults();
};

// Each row gives the list number, the file the picker must write, every code in order, and the
// first and last descriptions. "08" has 1+25 = 26 codes and "03" has 1+26 = 27.
void TestCodeTables::builtInTableWrittenWhenMissing_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("01") << "01"
                        << "TCEQJ_FONTE_RECURSO_2012.XML"
                        << QStringList{"05", "06", "09", "10", "12", "13", "14", "15", "16", "17", "18", "99"}
                        << "Recursos do FUNDEB - Magistério (60%)"
                        << "Outros";
    QTest::newRow("08") << "08"
                        << "TCEQJ_RECEITAEXT_2012.XML" << QStringList{"10000010"} + range(10000051, 10000075)
                        << "CONSIGNAÇÕES - INSS"
                        << "Transferência para a Câmara";
    QTest::newRow("03") << "03"
                        << "TCEQJ_DESPESAEXT_2012.XML" << QStringList{"20000010"} + range(20000051, 20000076)
                        << "RESTOS A PAGAR"
                        << "Outras transferências";
}

// The empty temporary folder holds no table file, so the pass must build one silently and select
// row 0.
void TestCodeTables::builtInTableWrittenWhenMissing()
{
    QFETCH(QString, lista);
    QFETCH(QString, file);
    QFETCH(QStringList, codes);
    QFETCH(QString, first);
    QFETCH(QString, last);

    QTemporaryDir dir;
    RecordingDialogs dialogs;
    CodePicker p(dir.path());
    p.lista = lista;
    p.pesquisar();
    QCOMPARE(shownCodes(p), codes);
    QCOMPARE(p.descricaoAt(0), first);
    QCOMPARE(p.descricaoAt(p.rowCount() - 1), last);
    QCOMPARE(p.current(), 0);
    QVERIFY(dialogs.messages.isEmpty());

    // the file left behind is the packet of the table built from nothing
    const QByteArray bytes = readFile(QDir(dir.path()).filePath(file));
    // The written file must match the packet of the built-in table byte for byte.
    QCOMPARE(bytes, DataPacket::write(builtInCodeTable(lista)));
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" standalone=\"yes\"?>"));
    QString log;
    // One "i 0 4" triple per row, e.g. "1 0 4 2 0 4 … 12 0 4" for list 01; trimmed removes the
    // last space.
    for (int i = 1; i <= codes.size(); ++i)
        log += QStringLiteral("%1 0 4 ").arg(i);
    QVERIFY(bytes.contains("CHANGE_LOG=\"" + log.trimmed().toLatin1() + "\""));
    // Every row is stored with RowState 4, one row per code.
    QCOMPARE(bytes.count("<ROW RowState=\"4\" CODIGO="), codes.size());

    // and the next opening reads it back the same
    CodePicker again(dir.path());
    again.lista = lista;
    again.pesquisar();
    QCOMPARE(shownCodes(again), codes);
    QCOMPARE(readFile(QDir(dir.path()).filePath(file)), bytes);
}

// The exact code|description pairs of list 01. Then lists 08 and 03 are compared row by row from
// the second row on.
void TestCodeTables::builtInRowsExact()
{
    const QList<CodeRow> fontes = builtInCodeRows(QStringLiteral("01"));
    QStringList got;
    for (const CodeRow &r : fontes)
        got << r.codigo + QLatin1Char('|') + r.descricao;
    QCOMPARE(got,
             (QStringList{"05|Recursos do FUNDEB - Magistério (60%)", "06|Recursos do FUNDEB - Outras Despesas (40%)",
                          "09|Recursos Transferidos pelo SUS", "10|Recursos de Convênios",
                          "12|Contribuições Previdênciários", "13|Recursos Próprios - (Ordinário, não vinculado)",
                          "14|Operação de Crédito", "15|Recursos Transferidos pelo FNDE",
                          "16|Recursos Transferidos pelo FNAS", "17|Impostos e Transferências MDE",
                          "18|Impostos e Transferências Saúde", "99|Outros"}));

    // the extra-budget lists share their rows from the second on
    const QList<CodeRow> rec = builtInCodeRows(QStringLiteral("08"));
    const QList<CodeRow> desp = builtInCodeRows(QStringLiteral("03"));
    // The row counts 26 and 27 match the counts in builtInTableWrittenWhenMissing.
    QCOMPARE(rec.size(), 26);
    QCOMPARE(desp.size(), 27);
    // The loop stops at rec.size(), so the last row of 03 is not compared. Codes are compared
    // after their first four characters, e.g. "0051" in both "10000051" and "20000051".
    for (int i = 1; i < rec.size(); ++i) {
        QCOMPARE(desp.at(i).descricao, rec.at(i).descricao);
        QCOMPARE(desp.at(i).codigo.mid(4), rec.at(i).codigo.mid(4));
    }
    // A linear search that returns an empty description for an unknown code.
    const auto descricaoOf = [&](const QString &code) {
        for (const CodeRow &r : rec)
            if (r.codigo == code)
                return r.descricao;
        return QString();
    };
    QCOMPARE(descricaoOf("10000051"), QStringLiteral("Serviços da Dívida"));
    QCOMPARE(descricaoOf("10000061"), QStringLiteral("Restos a Pagar - Educação (FUNDEB)"));
    QCOMPARE(descricaoOf("10000066"), QStringLiteral("Consignações - INSS (FUNDEB 60%)"));
    QCOMPARE(descricaoOf("10000072"), QStringLiteral("Consignações - Previdência Própria (Educação - demais)"));
    // List 11 has no built-in rows; budgetRevenueMissing relies on this.
    QVERIFY(builtInCodeRows(QStringLiteral("11")).isEmpty());
}

// A table file already in the folder replaces the built-in rows and is not rewritten. Each
// pesquisar reads the file again, so a rewritten file shows 26 rows.
void TestCodeTables::existingFileIsUsed()
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    MemTable t(codeTableFields());
    t.appendRow({QStringLiteral("10009999"), QStringLiteral("Baixada do site")}, MemTable::Unchanged);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("TCEQJ_RECEITAEXT_2012.XML"));
    QVERIFY(DataPacket::save(path, t));
    const QByteArray before = readFile(path);

    CodePicker p(dir.path());
    p.lista = QStringLiteral("08");
    p.pesquisar();
    QCOMPARE(shownCodes(p), QStringList{"10009999"});
    QCOMPARE(readFile(path), before);

    // each pass reads the file afresh
    writeFile(path, DataPacket::write(builtInCodeTable(QStringLiteral("08"))));
    p.pesquisar();
    QCOMPARE(p.rowCount(), 26);
    QVERIFY(dialogs.messages.isEmpty());
}

// A file whose name differs only in case is taken as the table by both the picker and
// CourtCodeTable::load, and no upper-case copy is written.
void TestCodeTables::fileNameInAnyCase()
{
    // a table downloaded under another case of its name is the table
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    MemTable t(codeTableFields());
    t.appendRow({QStringLiteral("10009999"), QStringLiteral("Baixada do site")}, MemTable::Unchanged);
    QVERIFY(DataPacket::save(QDir(dir.path()).filePath(QStringLiteral("tceqj_receitaext_2012.xml")), t));

    CodePicker p(dir.path());
    p.lista = QStringLiteral("08");
    p.pesquisar();
    QCOMPARE(shownCodes(p), QStringList{"10009999"});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"tceqj_receitaext_2012.xml"}); // no second file

    CourtCodeTable table;
    QCOMPARE(table.load(dir.path(), QStringLiteral("TCEQJ_RECEITAEXT_2012.XML")), CourtCodeTable::Loaded);
    QVERIFY(table.contains(QStringLiteral("10009999")));
    QVERIFY(dialogs.messages.isEmpty());
}

// With no file and no built-in rows, the pass shows nothing and gives one information notice. It
// writes nothing, so the folder stays empty.
void TestCodeTables::budgetRevenueMissing()
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    CodePicker p(dir.path());
    p.lista = QStringLiteral("11");
    p.codigo = QStringLiteral("1112");
    p.pesquisar();
    QCOMPARE(p.rowCount(), 0);
    QVERIFY(!p.hasChoice());
    QVERIFY(p.chosenCode().isEmpty());
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.at(0).text, kNotFound);
    QCOMPARE(dialogs.messages.at(0).caption, QStringLiteral("ATENÇÃO"));
    QCOMPARE(dialogs.messages.at(0).icon, MsgIcon::Information);
    QVERIFY(QDir(dir.path()).isEmpty());

    // typing in the code box runs the pass again; the notice is not repeated
    p.codigo = QStringLiteral("11125");
    p.pesquisar();
    QCOMPARE(dialogs.messages.size(), 1);

    // once the table is downloaded it is shown
    MemTable t(codeTableFields());
    t.appendRow({QStringLiteral("11125000"), QStringLiteral("Impostos sobre o Patrimônio e a Renda")},
                MemTable::Unchanged);
    // The code filter "11125" is a prefix of "11125000", so the saved row passes it.
    QVERIFY(DataPacket::save(QDir(dir.path()).filePath(QStringLiteral("TCEQJ_RECEITAORC_2012.XML")), t));
    p.pesquisar();
    QCOMPARE(shownCodes(p), QStringList{"11125000"});
}

// A packet cut at 700 bytes gives no rows and one message naming the file, even over two passes,
// and the file is not replaced with the built-in rows.
void TestCodeTables::unreadableFileLeftAlone()
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("TCEQJ_FONTE_RECURSO_2012.XML"));
    const QByteArray broken = DataPacket::write(builtInCodeTable(QStringLiteral("01"))).left(700);
    writeFile(path, broken);

    CodePicker p(dir.path());
    p.lista = QStringLiteral("01");
    p.pesquisar();
    p.pesquisar();
    QCOMPARE(p.rowCount(), 0);
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(dialogs.messages.at(0).text.contains(QStringLiteral("TCEQJ_FONTE_RECURSO_2012.XML")),
             qPrintable(dialogs.messages.at(0).text));
    QCOMPARE(readFile(path), broken);

    // a packet with other columns is refused the same way
    dialogs.clear();
    MemTable other({FieldDef::string(QStringLiteral("COD"), 10)});
    const QByteArray otherBytes = DataPacket::write(other);
    writeFile(path, otherBytes);
    CodePicker q(dir.path());
    q.lista = QStringLiteral("01");
    q.pesquisar();
    QCOMPARE(q.rowCount(), 0);
    QCOMPARE(dialogs.messages.size(), 1);
    // The refusal names the missing CODIGO column, and the other packet's bytes stay as written.
    QVERIFY(dialogs.messages.at(0).text.contains(QStringLiteral("CODIGO")));
    QCOMPARE(readFile(path), otherBytes);
}

// A folder that does not exist cannot take the file, but the 27 built-in rows are still shown,
// with one error naming the file.
void TestCodeTables::unwritableFolder()
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("nao-existe"));
    CodePicker p(folder);
    p.lista = QStringLiteral("03");
    p.pesquisar();
    QCOMPARE(p.rowCount(), 27); // the built-in rows are still offered
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages.at(0).text.contains(QStringLiteral("TCEQJ_DESPESAEXT_2012.XML")));
    QCOMPARE(dialogs.messages.at(0).icon, MsgIcon::Error);
    // "2000007" keeps 20000070 to 20000076, seven rows, and the write is not tried again.
    p.codigo = QStringLiteral("2000007");
    p.pesquisar();
    QCOMPARE(p.rowCount(), 7);
    QCOMPARE(dialogs.messages.size(), 1); // not tried again
}

void TestCodeTables::filter_data()
{
    // codigo filters by code prefix from the first character, and pesquisa filters by description.
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("pesquisa");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no filter") << ""
                               << "" << QStringList{"10000010"} + range(10000051, 10000075);
    // "1000005" keeps 10000051 to 10000059, nine rows.
    QTest::newRow("code prefix") << "1000005"
                                 << "" << range(10000051, 10000059);
    QTest::newRow("whole code") << "10000075"
                                << "" << QStringList{"10000075"};
    // When both boxes are filled, only the code filter applies, and "dívida" is ignored.
    QTest::newRow("code box wins over description") << "1000006"
                                                    << "dívida" << range(10000060, 10000069);
    QTest::newRow("code not a prefix") << "0000051"
                                       << "" << QStringList{};
    // Case is folded only for ASCII letters: "cONSIGNA" matches "CONSIGNAÇÕES" and "Consignações".
    QTest::newRow("description, any case of ASCII letters")
        << ""
        << "cONSIGNA" << QStringList{"10000010", "10000053", "10000054", "10000055"} + range(10000065, 10000074);
    QTest::newRow("accented letter typed as stored")
        << ""
        << "câmara" << QStringList{"10000063", "10000068", "10000073", "10000075"};
    QTest::newRow("accented letter not folded") << ""
                                                << "CÂMARA" << QStringList{};
    // The capital row 10000010, "CONSIGNAÇÕES - INSS", is missed because Ç and Õ are not folded to
    // ç and õ; only 10000065 to 10000069 match.
    QTest::newRow("capital row needs its own accents") << ""
                                                       << "consignações - inss" << range(10000065, 10000069);
    // The text is matched as it stands and finds no row.
    QTest::newRow("SQL-looking text is literal") << ""
                                                 << "' or 1=1 --" << QStringList{};
}

void TestCodeTables::filter()
{
    QFETCH(QString, codigo);
    QFETCH(QString, pesquisa);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    CodePicker p(dir.path());
    p.lista = QStringLiteral("08");
    p.codigo = codigo;
    p.pesquisa = pesquisa;
    p.pesquisar();
    QCOMPARE(shownCodes(p), expected);
    // A non-empty result selects row 0; an empty one leaves no current row (-1).
    QCOMPARE(p.current(), expected.isEmpty() ? -1 : 0);
}

// chosenCode follows the current row. setCurrent(3) picks the fourth code, "10" (after 05, 06,
// 09), and an index past the end is ignored.
void TestCodeTables::choice()
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;
    CodePicker p(dir.path());
    p.lista = QStringLiteral("01");
    p.pesquisar();
    QCOMPARE(p.chosenCode(), QStringLiteral("05"));
    p.setCurrent(3);
    QCOMPARE(p.chosenCode(), QStringLiteral("10"));
    p.setCurrent(99); // out of range: stays
    QCOMPARE(p.chosenCode(), QStringLiteral("10"));

    // A description no row has empties the list, so nothing is chosen.
    p.pesquisa = QStringLiteral("nada disso");
    p.pesquisar();
    QVERIFY(!p.hasChoice());
    QVERIFY(p.chosenCode().isEmpty());

    // showHelp is static and its message goes to the recorder like any other.
    CodePicker::showHelp();
    QCOMPARE(
        dialogs.messages.last().text,
        QStringLiteral(
            "Atulize o Arquivo XML, faça o Download do Módulo:\r\rArquivos Auxiliares (Tabdef)\r\rInstale o Aplicativo "));
    QCOMPARE(dialogs.messages.last().caption, QStringLiteral("ATENÇÃO"));
}

// Trailing blanks are ignored in stored codes and in the searched code. With a repeated code, the
// first row wins ("Impostos", not "repetido"), and only the whole code matches.
void TestCodeTables::lookup()
{
    QTemporaryDir dir;
    MemTable t(codeTableFields());
    t.appendRow({QStringLiteral("11125000   "), QStringLiteral("IPTU")}, MemTable::Unchanged);
    t.appendRow({QStringLiteral("1112"), QStringLiteral("Impostos")}, MemTable::Unchanged);
    t.appendRow({QStringLiteral("1112"), QStringLiteral("repetido")}, MemTable::Unchanged);
    QVERIFY(DataPacket::save(QDir(dir.path()).filePath(QStringLiteral("TCEQJ_RECEITAORC_2012.XML")), t));

    CourtCodeTable table;
    QCOMPARE(table.load(dir.path(), QStringLiteral("TCEQJ_RECEITAORC_2012.XML")), CourtCodeTable::Loaded);
    QCOMPARE(table.find(QStringLiteral("11125000")), 0);
    QCOMPARE(table.find(QStringLiteral("11125000 ")), 0);
    QCOMPARE(table.descricao(QStringLiteral("1112")), QStringLiteral("Impostos"));
    QVERIFY(!table.contains(QStringLiteral("111250"))); // whole value, not a prefix
    QVERIFY(!table.contains(QStringLiteral(" 11125000"))); // only trailing blanks are ignored
    // An empty code is never found.
    QVERIFY(!table.contains(QString()));
}

// The sub-element table is looked up by element and sub-element together, and find returns the row
// index. A single code against this two-part key finds nothing.
void TestCodeTables::subElementLookup()
{
    QTemporaryDir dir;
    MemTable t(subElementFields());
    t.appendRow({QStringLiteral("30"), QStringLiteral("01"), QStringLiteral("Combustíveis")}, MemTable::Unchanged);
    t.appendRow({QStringLiteral("30"), QStringLiteral("02"), QStringLiteral("Gás")}, MemTable::Unchanged);
    t.appendRow({QStringLiteral("39"), QStringLiteral("01"), QStringLiteral("Serviços")}, MemTable::Unchanged);
    QVERIFY(DataPacket::save(QDir(dir.path()).filePath(QStringLiteral("TCEQJ_SUBELEMDESP_2012.XML")), t));

    CourtCodeTable table;
    QCOMPARE(table.load(dir.path(), QStringLiteral("TCEQJ_SUBELEMDESP_2012.XML")), CourtCodeTable::Loaded);
    QCOMPARE(table.find(QStringList{"30", "02"}), 1);
    QCOMPARE(table.find(QStringList{"39", "01"}), 2);
    QCOMPARE(table.find(QStringList{"39", "02"}), -1);
    QCOMPARE(table.find(QStringLiteral("30")), -1);
}

// load reports Missing or Unreadable, and the error names the file. A failed load leaves no rows
// to look up.
void TestCodeTables::lookupFailures()
{
    QTemporaryDir dir;
    CourtCodeTable table;
    QCOMPARE(table.load(dir.path(), QStringLiteral("TCEQJ_ELEMENTODESP_2012.XML")), CourtCodeTable::Missing);
    QVERIFY(table.error().contains(QStringLiteral("TCEQJ_ELEMENTODESP_2012.XML")));
    QCOMPARE(table.table().rowCount(), 0);

    // A text file with the right name but not a data packet is Unreadable.
    writeFile(QDir(dir.path()).filePath(QStringLiteral("TCEQJ_ELEMENTODESP_2012.XML")),
              "CODIGO;DESCRICAO\n30;Material\n");
    QCOMPARE(table.load(dir.path(), QStringLiteral("TCEQJ_ELEMENTODESP_2012.XML")), CourtCodeTable::Unreadable);
    QVERIFY(table.error().contains(QStringLiteral("TCEQJ_ELEMENTODESP_2012.XML")));
    QVERIFY(!table.contains(QStringLiteral("30")));

    // the sub-element table needs its own columns
    QVERIFY(DataPacket::save(QDir(dir.path()).filePath(QStringLiteral("TCEQJ_SUBELEMDESP_2012.XML")),
                             builtInCodeTable(QStringLiteral("01"))));
    QCOMPARE(table.load(dir.path(), QStringLiteral("TCEQJ_SUBELEMDESP_2012.XML")), CourtCodeTable::Unreadable);
    QVERIFY(table.error().contains(QStringLiteral("ELEMENTO")));
}

// singleShot(0) runs after exec() has started the dialog's event loop, so the clicks and keys
// reach a shown window. Each block builds a fresh window over the same empty folder.
void TestCodeTables::windowResults()
{
    QTemporaryDir dir;
    RecordingDialogs dialogs;

    { // "&Voltar": result 2, nothing chosen by the caller
        // The cancel button ends the dialog with mrCancel.
        TFLista w(dir.path());
        w.LISTA = QStringLiteral("08");
        QTimer::singleShot(0, w.btncancelar, &QPushButton::click);
        QCOMPARE(w.exec(), int(mrCancel));
    }
    { // the code prefix set before showing filters the grid; Enter in the grid is "&OK"
        TFLista w(dir.path());
        w.LISTA = QStringLiteral("08");
        w.edCodigo->setText(QStringLiteral("1000005"));
        QTimer::singleShot(0, &w, [&w] {
            QCOMPARE(w.DBGrid1->model()->rowCount(), 9);
            // Row 2 of the nine filtered rows is 10000053, after 51 and 52.
            w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(2, 1));
            QTest::keyClick(w.DBGrid1, Qt::Key_Return);
        });
        QCOMPARE(w.exec(), int(mrOk));
        QVERIFY(w.hasChoice());
        QCOMPARE(w.codigoEscolhido(), QStringLiteral("10000053"));
    }
    { // Enter in the description box searches instead of closing; Esc is "&Voltar"
        TFLista w(dir.path());
        w.LISTA = QStringLiteral("01");
        QTimer::singleShot(0, &w, [&w] {
            // "sus" matches only "Recursos Transferidos pelo SUS", code 09, ignoring case.
            w.edPesquisa->setText(QStringLiteral("sus"));
            QTest::keyClick(w.edPesquisa, Qt::Key_Return);
            QCOMPARE(w.isVisible(), true);
            QCOMPARE(w.DBGrid1->model()->rowCount(), 1);
            QCOMPARE(w.codigoEscolhido(), QStringLiteral("09"));
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        QCOMPARE(w.exec(), int(mrCancel));
    }
    { // "&OK" over an empty list: result 1, but nothing to choose
        TFLista w(dir.path());
        w.LISTA = QStringLiteral("01");
        // No code in list 01 starts with "7", so the grid is empty; OK still returns mrOk but
        // leaves no choice.
        w.edCodigo->setText(QStringLiteral("7"));
        QTimer::singleShot(0, w.btnOK, &QPushButton::click);
        QCOMPARE(w.exec(), int(mrOk));
        QVERIFY(!w.hasChoice());
        QVERIFY(w.codigoEscolhido().isEmpty());
    }
    // None of the four windows records a message, since the built-in rows are written without
    // notice.
    QVERIFY(dialogs.messages.isEmpty());
}

// Runs each private slot in declaration order, feeding the *_data rows to the slot of the same
// name.
QTEST_MAIN(TestCodeTables)
#include "tst_codetables.moc"
