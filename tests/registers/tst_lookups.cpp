// Lookup dialogs: the account search with bound values, the link tree and its
// choice, the remembered account, the general query search, and Enter, which
// searches in a search box and chooses in a list.

#include "database.h"
#include "dialogs.h"
#include "dm.h"
#include "lookups.h"
#include "productfixture.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

using namespace divuv;

namespace {

// Runs a one-row aggregate query with bound values and returns its first column as an integer,
// closing the query before returning.
qint64 count(Tdm &d, const QString &sql, const QVariantList &values = {})
{
    db::Query q(d.Conexao.db(), sql);
    q.exec(values);
    q.next();
    const qint64 n = q.integer(0);
    q.close();
    return n;
}

} // namespace

// Each test gets a fresh fixture, and the remembered account is emptied first.
class TestLookups : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void accountSearchSql_data();
    void accountSearchSql();
    void accountSearchRuns();
    void accountRemembered();
    void accountAmounts();
    void unknownLinkGroupOpensTheTree();
    void linkTree();
    void generalQuery();
    void enterSearchesAndChooses_data();
    void enterSearchesAndChooses();
    void longSearchLeavesTheWindowPainted();

private:
    std::unique_ptr<test::ProductFixture> m_fx;
};

void TestLookups::init()
{
    m_fx = std::make_unique<test::ProductFixture>();
    // ultimaContaEscolhida() returns the last chosen account as shared state that outlives any
    // dialog. Clearing it keeps one test's choice from presetting the next.
    ultimaContaEscolhida().clear();
}

void TestLookups::cleanup()
{
    m_fx.reset();
}

void TestLookups::accountSearchSql_data()
{
    QTest::addColumn<QStringList>("fields"); // conta, recur, banco, tipos (comma), vingrupo, vincodigo, balco
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    // Blank or whitespace-only fields add no condition, and the SQL keeps its trailing space.
    QTest::newRow("nothing filled") << QStringList{"", "  ", "", "", "", "", ""} << "SELECT * FROM DESCON "
                                    << QVariantList{};
    // The bank, quote included, is bound and cast to VARCHAR(1024) for an equality match.
    QTest::newRow("bank with a quote") << QStringList{"", "", "0'1", "", "", "", ""}
                                       << "SELECT * FROM DESCON  WHERE DESCON.BANCO = CAST(? AS VARCHAR(1024))"
                                       << QVariantList{"0'1"};
    // Link fields use LIKE with a trailing %, and each space becomes _. The cast length is the
    // pattern's length: "0 1" becomes "0_1%", four characters.
    QTest::newRow("link fields: spaces match any character")
        << QStringList{"", "", "", "", "0 1", " 2", ""}
        << "SELECT * FROM DESCON  WHERE DESCON.VINGRUPO LIKE CAST(? AS VARCHAR(4)) ESCAPE '\\' AND "
           "DESCON.VINCODIGO LIKE CAST(? AS VARCHAR(3)) ESCAPE '\\'"
        << QVariantList{"0_1%", "_2%"};
    // A typed % or _ is escaped with a backslash. "%" gives "\%%" (three characters) and "_ "
    // gives "\__%" (four).
    QTest::newRow("link fields: a typed % or _ is a character")
        << QStringList{"", "", "", "", "%", "_ ", ""}
        << "SELECT * FROM DESCON  WHERE DESCON.VINGRUPO LIKE CAST(? AS VARCHAR(3)) ESCAPE '\\' AND "
           "DESCON.VINCODIGO LIKE CAST(? AS VARCHAR(4)) ESCAPE '\\'"
        << QVariantList{"\\%%", "\\__%"};
    // Each type is bound in its own condition, joined by or inside parentheses. Plan code 3111
    // becomes the prefix "3111%", five characters.
    QTest::newRow("plan code and types")
        << QStringList{"", "", "", "FM,EF", "", "", "3111"}
        << "SELECT * FROM DESCON  WHERE (  DESCON.TIPO = ? or   DESCON.TIPO = ?) AND DESCON.BALCO LIKE CAST(? AS VARCHAR(5)) ESCAPE '\\'"
        << QVariantList{"FM", "EF", "3111%"};
}

void TestLookups::accountSearchSql()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    // The types are split only when the field is non-empty, since splitting an empty string gives
    // one empty item.
    ContaSearch s{fields[0], fields[1], fields[2], fields[3].isEmpty() ? QStringList{} : fields[3].split(','),
                  fields[4], fields[5], fields[6]};
    const BoundSql f = contaSearchSql(s);
    QCOMPARE(f.sql, sql);
    QCOMPARE(f.values, values);
}

void TestLookups::accountSearchRuns()
{
    RecordingDialogs dialogs;
    Tdm d;
    TFrmpesqconta w(d.Conexao);
    const qint64 all = count(d, QStringLiteral("SELECT COUNT(*) FROM DESCON"));
    QVERIFY(all > 0);
    // With every box empty the search returns the whole table.
    w.Procurar();
    QCOMPARE(qint64(w.cdsLocDescon.recordCount()), all);

    // typed text is a value: quotes and SQL are searched for, never run
    w.EDITCONTA->setText(QStringLiteral("' OR 1=1 --"));
    // The typed text is bound, so it is searched as a literal account and matches nothing.
    w.Procurar();
    QCOMPARE(w.cdsLocDescon.recordCount(), 0);
    w.EDITCONTA->clear();
    w.editbanco->setText(QStringLiteral("x' OR 'a'='a"));
    w.Procurar();
    QCOMPARE(w.cdsLocDescon.recordCount(), 0);
    // texts longer than the searches' patterns find nothing instead of failing
    w.editbanco->setText(QString(1500, QLatin1Char('1')));
    w.edbalco->setText(QString(1500, QLatin1Char('3')));
    // 1500 characters exceed the bank's VARCHAR(1024) cast. The search still returns no rows and
    // shows no box.
    w.Procurar();
    QCOMPARE(w.cdsLocDescon.recordCount(), 0);
    w.edbalco->clear();

    // a real bank finds its accounts
    db::Query q(d.Conexao.db(), QStringLiteral("SELECT FIRST 1 BANCO FROM DESCON WHERE BANCO IS NOT NULL"));
    q.exec();
    QVERIFY(q.next());
    const QString banco = q.string(0);
    q.close();
    w.editbanco->setText(banco);
    // The count must equal that of a direct equality query on the bank.
    w.Procurar();
    QCOMPARE(qint64(w.cdsLocDescon.recordCount()),
             count(d, QStringLiteral("SELECT COUNT(*) FROM DESCON WHERE BANCO = ?"), {banco}));
    QVERIFY(dialogs.messages.isEmpty());
}

void TestLookups::accountRemembered()
{
    RecordingDialogs dialogs;
    Tdm d;
    QString chosen;
    {
        TFrmpesqconta w(d.Conexao);
        // exec() blocks in its own event loop, so the choice is made from a zero-delay timer that
        // fires once the dialog runs.
        QTimer::singleShot(0, &w, [&] {
            QVERIFY(w.cdsLocDescon.recordCount() > 2);
            // Record 2 is chosen, so the remembered account is not simply the first one.
            w.cdsLocDescon.setRecNo(2);
            chosen = w.cdsLocDescon.string(QStringLiteral("CONTA"));
            w.btnOK->click();
        });
        QCOMPARE(w.exec(), int(mrOk));
    }
    QVERIFY(!chosen.isEmpty());
    QCOMPARE(ultimaContaEscolhida(), chosen);
    {
        TFrmpesqconta w(d.Conexao);
        QString current;
        // A new dialog opens positioned on the remembered account, which is read before
        // cancelling.
        QTimer::singleShot(0, &w, [&] {
            current = w.cdsLocDescon.string(QStringLiteral("CONTA"));
            w.btnCancelar->click();
        });
        QCOMPARE(w.exec(), int(mrCancel));
        QCOMPARE(current, chosen);
    }
    QCOMPARE(ultimaContaEscolhida(), chosen); // cancel keeps the last choice
}

void TestLookups::accountAmounts()
{
    RecordingDialogs dialogs;
    Tdm d;
    db::Query pick(d.Conexao.db(), QStringLiteral("SELECT FIRST 1 CONTA FROM DESCON ORDER BY CONTA"));
    pick.exec();
    QVERIFY(pick.next());
    const QString conta = pick.string(0);
    pick.close();
    db::Query upd(d.Conexao.db(),
                  QStringLiteral("UPDATE DESCON SET DEBIT = ?, CREDI = NULL, SALDO = ? WHERE CONTA = ?"));
    // 1234567.895 and -0.5 check rounding and sign. CREDI is null and shows as an empty cell.
    upd.exec({1234567.895, -0.5, conta});
    upd.close();

    TFrmpesqconta w(d.Conexao);
    w.Procurar();
    QAbstractItemModel *m = w.grid->model();
    int row = -1;
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->index(r, 1).data().toString() == conta)
            row = r;
    QVERIFY(row >= 0);
    auto shown = [&](int column) {
        auto *delegate = qobject_cast<QStyledItemDelegate *>(w.grid->itemDelegateForIndex(m->index(row, column)));
        return delegate ? delegate->displayText(m->index(row, column).data(), QLocale::c()) : QStringLiteral("?");
    };
    // "#,0.00;-#,0.00": DEBIT, CREDI (null), SALDO
    QCOMPARE(shown(3), QStringLiteral("1.234.567,90"));
    QCOMPARE(shown(4), QString());
    QCOMPARE(shown(5), QStringLiteral("-0,50"));
    {
        // The same columns holding Money (a NUMERIC column) or whole units.
        auto *delegate = qobject_cast<QStyledItemDelegate *>(w.grid->itemDelegateForIndex(m->index(row, 3)));
        QVERIFY(delegate);
        // Money values go through the same format: -12345678950 ticks show as -1.234.567,90, and
        // -49 ticks show as 0,00, with no minus sign.
        QCOMPARE(delegate->displayText(QVariant::fromValue(Money::fromTicks(-12345678950)), QLocale::c()),
                 QStringLiteral("-1.234.567,90"));
        QCOMPARE(delegate->displayText(QVariant::fromValue(Money::fromTicks(-49)), QLocale::c()),
                 QStringLiteral("0,00"));
        // A plain integer is shown as a whole amount with ,00.
        QCOMPARE(delegate->displayText(QVariant(1234), QLocale::c()), QStringLiteral("1.234,00"));
    }
    QCOMPARE(shown(1), conta); // other columns as they are

    // the grid follows the data set, and a title click orders by its column
    w.cdsLocDescon.setRecNo(row);
    QCOMPARE(w.grid->currentIndex().row(), row);
    // Emitting sectionClicked sorts by column 1 and puts the data set on record 0. The edited
    // account was picked as the lowest, so it comes first.
    w.grid->horizontalHeader()->sectionClicked(1);
    QCOMPARE(w.cdsLocDescon.recNo(), 0);
    QCOMPARE(m->index(0, 1).data().toString(), conta);

    // rows painted by record number: odd and even shades
    w.resize(900, 600);
    w.show();
    // The grid must be exposed before its viewport can be grabbed for pixels.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage shot = w.grid->viewport()->grab().toImage();
    auto colourOfRow = [&](int r) {
        const QRect cell = w.grid->visualRect(m->index(r, 2)); // blank above the text
        return QColor(shot.pixel(cell.center().x(), cell.top() + 2));
    };
    // Records 1 and 2 show the two alternating shades.
    QCOMPARE(colourOfRow(1), QColor(247, 247, 239));
    QCOMPARE(colourOfRow(2), QColor(239, 239, 230));
}

void TestLookups::unknownLinkGroupOpensTheTree()
{
    RecordingDialogs dialogs;
    Tdm d;
    TFrmpesqconta w(d.Conexao);
    int opened = 0;
    // execVinculo stands in for showing the tree dialog. It loads the tree, picks the first code
    // of the first group and returns OK.
    w.execVinculo = [&](TFrmPesquisaVinculo &lookup) {
        ++opened;
        lookup.CARREGA();
        lookup.TreeView1->setCurrentItem(lookup.TreeView1->topLevelItem(0)->child(0));
        return int(mrOk);
    };
    // A group with a quote, longer than the column, matches nothing, so the warning shows and the
    // tree opens.
    w.edVingrupo->setText(QStringLiteral("Z'9 longer than the column"));
    w.edVingrupoExit();
    QCOMPARE(dialogs.texts(),
             QStringList{QStringLiteral("Não existem vinculos iniciando com Z'9 longer than the column")});
    QCOMPARE(dialogs.messages.at(0).caption, QStringLiteral("Atenção"));
    QCOMPARE(opened, 1);
    // the first code of the first group was chosen in the tree
    db::Query q(d.Conexao.db(),
                QStringLiteral("SELECT FIRST 1 VINGRUPO, VINCODIGO FROM VINCODIGO ORDER BY VINGRUPO, VINCODIGO"));
    q.exec();
    QVERIFY(q.next());
    // The group and code chosen in the tree are written back to the two boxes.
    QCOMPARE(w.edVingrupo->text(), q.string(0));
    QCOMPARE(w.edVinCodigo->text(), q.string(1));
    q.close();

    // an existing group passes without a box
    dialogs.clear();
    // Leaving the box again with an existing group gives neither a box nor the tree.
    w.edVingrupoExit();
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(opened, 1);

    // An unknown code within an existing group gets its own message and opens the tree a second
    // time.
    w.edVinCodigo->setText(QStringLiteral("99'"));
    w.edVinCodigoExit();
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages.at(0).text.endsWith(QStringLiteral("\" and subgrupo iniciando com \"99'\"")));
    QCOMPARE(opened, 2);
}

void TestLookups::linkTree()
{
    RecordingDialogs dialogs;
    Tdm d;
    TFrmPesquisaVinculo w(d.Conexao);
    // CARREGA builds one top-level item per group and one leaf per VINCODIGO row, so the leaves
    // add up to the table's count.
    w.CARREGA();
    const qint64 codes = count(d, QStringLiteral("SELECT COUNT(*) FROM VINCODIGO"));
    int leaves = 0;
    for (int i = 0; i < w.TreeView1->topLevelItemCount(); ++i)
        leaves += w.TreeView1->topLevelItem(i)->childCount();
    QCOMPARE(qint64(leaves), codes);
    QVERIFY(w.TreeView1->topLevelItemCount() >= 2);

    // choosing a leaf of the second group positions the data set on its group and code
    QTreeWidgetItem *group = w.TreeView1->topLevelItem(1);
    QTreeWidgetItem *leaf = group->child(group->childCount() - 1);
    w.TreeView1->setCurrentItem(leaf);
    const QString grupo = leaf->data(0, TFrmPesquisaVinculo::GrupoRole).toString();
    const QString codigo = leaf->data(0, TFrmPesquisaVinculo::CodigoRole).toString();
    // Group labels start with the group and three spaces. Leaf labels start with the group, a
    // space, the code and three spaces.
    QVERIFY(group->text(0).startsWith(grupo + QStringLiteral("   ")));
    QVERIFY(leaf->text(0).startsWith(grupo + QLatin1Char(' ') + codigo + QStringLiteral("   ")));
    QCOMPARE(w.cdsLocVinculo.string(QStringLiteral("VINGRUPO")), grupo);
    QCOMPARE(w.cdsLocVinculo.string(QStringLiteral("VINCODIGO")), codigo);

    // a click on a group selects its first code
    emit w.TreeView1->itemClicked(group, 0);
    QCOMPARE(w.TreeView1->currentItem(), group->child(0));
    QCOMPARE(w.cdsLocVinculo.string(QStringLiteral("VINCODIGO")),
             group->child(0)->data(0, TFrmPesquisaVinculo::CodigoRole).toString());

    // Enter in the tree is OK
    QTimer::singleShot(0, &w, [&w] { QTest::keyClick(w.TreeView1, Qt::Key_Return); });
    QCOMPARE(w.exec(), int(mrOk));

    // so is a double click, on a group too: its click has chosen its first code
    QTreeWidgetItem *first = nullptr;
    QTimer::singleShot(0, &w, [&w, &first] {
        QTreeWidgetItem *g = w.TreeView1->topLevelItem(0);
        first = g->child(0);
        const QPoint at = w.TreeView1->visualItemRect(g).center();
        QTest::mouseClick(w.TreeView1->viewport(), Qt::LeftButton, {}, at); // a double click starts with a click
        QTest::mouseDClick(w.TreeView1->viewport(), Qt::LeftButton, {}, at);
        // done(99) runs only if the dialog is still open, so a double click that did nothing fails
        // the result comparison instead of hanging.
        if (w.isVisible())
            w.done(99);
    });
    QCOMPARE(w.exec(), int(mrOk));
    QVERIFY(first);
    QCOMPARE(w.cdsLocVinculo.string(QStringLiteral("VINCODIGO")),
             first->data(0, TFrmPesquisaVinculo::CodigoRole).toString());
    QCOMPARE(w.cdsLocVinculo.string(QStringLiteral("VINGRUPO")),
             first->data(0, TFrmPesquisaVinculo::GrupoRole).toString());
    QVERIFY(dialogs.messages.isEmpty());
}

void TestLookups::generalQuery()
{
    RecordingDialogs dialogs;
    Tdm d;
    TfrmCosulta w(d.Conexao);
    w.filtro = QStringLiteral("SELECT A.EMPRESA, A.NOME FROM TABEMPRESA A");
    w.campo = QStringLiteral(" where UPPER(A.NOME) LIKE ");
    // consultaSql uppercases the text, wraps it in %, binds it and casts it to its length:
    // "prefeitura" becomes "%PREFEITURA%", twelve characters.
    const BoundSql f = consultaSql(w.filtro, w.campo, QStringLiteral("prefeitura"));
    QCOMPARE(f.sql,
             QStringLiteral("SELECT A.EMPRESA, A.NOME FROM TABEMPRESA A where UPPER(A.NOME) LIKE "
                            "CAST(? AS VARCHAR(12)) ESCAPE '\\'"));
    QCOMPARE(f.values, QVariantList{QStringLiteral("%PREFEITURA%")});
    // An empty text leaves the base query without a condition.
    QCOMPARE(consultaSql(w.filtro, w.campo, QString()).sql, w.filtro);

    w.Pesquisar();
    const qint64 all = count(d, QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA"));
    QCOMPARE(qint64(w.cds.recordCount()), all);
    // The quotes are bound, so the text is searched for literally and nothing matches.
    w.ED->setText(QStringLiteral("' or ''='"));
    w.Pesquisar();
    QCOMPARE(w.cds.recordCount(), 0);
    // a text longer than the column finds nothing instead of failing
    w.ED->setText(QString(300, QLatin1Char('x')));
    w.Pesquisar();
    QCOMPARE(w.cds.recordCount(), 0);
    // "_" and "%" are characters: no entity has them in its name
    for (const char *typed : {"_", "%", "%_%"}) {
        // The wildcards are escaped in the pattern, so each one is searched as a character.
        w.ED->setText(QString::fromLatin1(typed));
        w.Pesquisar();
        QCOMPARE(w.cds.recordCount(), 0);
    }
    QVERIFY(dialogs.messages.isEmpty());
}

// A search that takes long runs off the window's thread: the window's timers
// go on (it paints) while the database works, and the rows come to the grid.
void TestLookups::longSearchLeavesTheWindowPainted()
{
    RecordingDialogs dialogs;
    Tdm d;
    TfrmCosulta w(d.Conexao);
    // every entity, after counting some millions of rows
    w.filtro = QStringLiteral("SELECT A.EMPRESA, A.NOME FROM TABEMPRESA A CROSS JOIN (SELECT COUNT(*) AS N FROM "
                              "RDB$FIELDS F, RDB$RELATIONS R1, RDB$RELATIONS R2) X WHERE X.N > 0");
    // The base query already has WHERE, so the search condition is joined with AND.
    w.campo = QStringLiteral(" AND UPPER(A.NOME) LIKE ");
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClicks(w.ED, QStringLiteral("e"));
    // A 10 ms timer counts event-loop turns during the search. It can only tick if handling Return
    // lets the loop run.
    int ticks = 0;
    QTimer painter;
    connect(&painter, &QTimer::timeout, [&ticks] { ++ticks; });
    painter.start(10);
    QElapsedTimer searching;
    searching.start();
    // keyClick returns once the Return handling is done, so the elapsed time covers the whole
    // search.
    QTest::keyClick(w.ED, Qt::Key_Return);
    const qint64 elapsed = searching.elapsed();
    painter.stop();
    QVERIFY2(elapsed >= 200, qPrintable(QString::number(elapsed))); // long enough to show
    // At least five ticks during the search show that the window kept processing events.
    QVERIFY2(ticks >= 5, qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(elapsed)));
    QCOMPARE(qint64(w.cds.recordCount()),
             count(d, QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA WHERE UPPER(NOME) LIKE '%E%'")));
    QVERIFY(w.cds.recordCount() > 0);
    QVERIFY(dialogs.messages.isEmpty());
}

void TestLookups::enterSearchesAndChooses_data()
{
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QString>("search"); // typed into the search box, then Enter; empty: none
    QTest::newRow("Pesquisa de Empresas") << "empresas"
                                          << "";
    QTest::newRow("Cadastro de Bancos") << "bancos"
                                        << "";
    // This placeholder is replaced by the first three characters of the lowest account.
    QTest::newRow("Pesquisa de contas, account box") << "contas"
                                                     << "<the first account's start>";
    QTest::newRow("Cosulta, search box") << "consulta"
                                         << "jos";
}

// Enter in a search box runs the search; Enter in the list chooses its
// current row (result 1), as OK and a double click do.
void TestLookups::enterSearchesAndChooses()
{
    QFETCH(QString, lookup);
    QFETCH(QString, search);
    RecordingDialogs dialogs;
    Tdm d;
    // The dialog is owned here; ds, grid and box point into it and are set per lookup.
    std::unique_ptr<QDialog> dialog;
    DataSet *ds = nullptr;
    QTableView *grid = nullptr;
    QLineEdit *box = nullptr;
    qint64 found = 0; // rows the search finds
    qint64 all = 0;
    if (lookup == QLatin1String("empresas")) {
        auto *w = new TFrmPesquisaEmpresa(d.Conexao);
        dialog.reset(w);
        ds = &w->cdsLocEmpresa;
        grid = w->grid;
    } else if (lookup == QLatin1String("bancos")) {
        auto *w = new TFRMBancos(d.Conexao);
        dialog.reset(w);
        ds = &w->cdsBancos;
        grid = w->grid;
    } else if (lookup == QLatin1String("contas")) {
        auto *w = new TFrmpesqconta(d.Conexao);
        dialog.reset(w);
        ds = &w->cdsLocDescon;
        grid = w->grid;
        box = w->EDITCONTA;
        // The search is the first three characters of the lowest account. found counts the
        // accounts starting with them, and all counts every account.
        search =
            d.Conexao.db().scalar(QStringLiteral("SELECT FIRST 1 CONTA FROM DESCON ORDER BY CONTA")).toString().left(3);
        found = count(d, QStringLiteral("SELECT COUNT(*) FROM DESCON WHERE CONTA STARTING WITH ?"), {search});
        all = count(d, QStringLiteral("SELECT COUNT(*) FROM DESCON"));
    } else {
        auto *w = new TfrmCosulta(d.Conexao);
        w->filtro = QStringLiteral("SELECT A.EMPRESA, A.NOME FROM TABEMPRESA A");
        w->campo = QStringLiteral(" where UPPER(A.NOME) LIKE ");
        // The query dialog's data set gets its base query before the dialog opens.
        w->cds.setCommandText(w->filtro);
        dialog.reset(w);
        ds = &w->cds;
        grid = w->grid;
        box = w->ED;
        found = count(d, QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA WHERE UPPER(NOME) LIKE ?"),
                      {QStringLiteral("%") + search.toUpper() + QStringLiteral("%")});
        all = count(d, QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA"));
    }
    int listed = -1;
    // Without a search box there is nothing to search, so this check starts as passed.
    bool searched = search.isEmpty();
    QTimer::singleShot(0, dialog.get(), [&] {
        if (box) {
            box->setFocus();
            QTest::keyClicks(box, search);
            QTest::keyClick(box, Qt::Key_Return);
            // After Enter in the box, the dialog must still be open, with the data set active and
            // holding exactly the rows found.
            searched = dialog->isVisible() && ds->isActive() && ds->recordCount() == found;
            // Focus moves to the grid. The search only counts if it leaves at least two rows and
            // narrows the full list.
            grid->setFocus();
            // the search keeps a row to move to, and narrows the list
            if (found < 2 || found == all)
                searched = false;
        }
        listed = ds->isActive() ? ds->recordCount() : -1;
        // Down, then Return on the grid, chooses record 1 and closes the dialog with mrOk.
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Return);
        // done(99) if the dialog is still open makes the exec comparison fail instead of hanging.
        if (dialog->isVisible())
            dialog->done(99);
    });
    QCOMPARE(dialog->exec(), int(mrOk));
    QVERIFY(searched);
    QVERIFY2(listed > 1, qPrintable(QString::number(listed)));
    QCOMPARE(ds->recNo(), 1); // the row moved to, not the first
    QVERIFY(dialogs.messages.isEmpty());
}

QTEST_MAIN(TestLookups)
#include "tst_lookups.moc"
