// The in-memory data set: states, change log, filter and order, the SQL the
// resolver writes for each update mode, and the grid adapter.

#include "dataset.h"
#include "datasetmodel.h"
#include "resolver.h"

#include <QSignalSpy>
#include <QtTest>

using namespace divuv;

namespace {

// Field list shared by fillAgents and requiredFieldRefusesPost. loadRow takes values by position
// in this order, so index 2 is NOME. defs[2] and storeOriginal(deleted).at(2) both rely on that.
QList<DataField> agentFields()
{
    // The tests treat CODIGO, made with DataField::key, as required: a post fails until it has a
    // value, so every append below sets it, often to 0. UF holds two characters, which is why
    // "MGX" is cut to "MG" further down.
    return {DataField::key(QStringLiteral("CODIGO")), DataField::text(QStringLiteral("CPF"), 15),
            DataField::text(QStringLiteral("NOME"), 60), DataField::text(QStringLiteral("UF"), 2),
            DataField::date(QStringLiteral("DATA"))};
}

// A data set of agents read as (1, A), (2, B), (3, C).
void fillAgents(DataSet &ds)
{
    // Field definitions must be in place before createDataSet. createDataSet takes the set from
    // Inactive to Browse, and only then can loadRow be called.
    ds.setFieldDefs(agentFields());
    ds.setCommandText(QStringLiteral("SELECT * FROM TCEVK_AGENTEPOLITICO AG\r\nWHERE CODIGO =:CODIGO"));
    ds.createDataSet();
    // Loaded rows count as read, not as changes, so changeCount is 0 right after fillAgents.
    // BRUNO's null UF and CARLA's null DATA feed the isNull checks and the nulls-first ordering
    // checks.
    ds.loadRow({1, QStringLiteral("111"), QStringLiteral("ANA"), QStringLiteral("SP"), QDate(2012, 1, 5)});
    ds.loadRow({2, QStringLiteral("222"), QStringLiteral("BRUNO"), QVariant(), QDate(2012, 2, 5)});
    ds.loadRow({3, QStringLiteral("333"), QStringLiteral("CARLA"), QStringLiteral("RJ"), QVariant()});
}

// The loop stops once next() cannot move past the last visible row. Each visible row is read once
// in the current filter and order, and the cursor is left on the last one.
QStringList names(DataSet &ds)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds.string(QStringLiteral("NOME"));
    return out;
}

} // namespace

// Each private slot tests one behaviour. A slot ending in _data fills the table that the slot of
// the same name reads with QFETCH, running once per row.
class TestDataSet : public QObject {
    Q_OBJECT
private slots:
    void statesAndNavigation();
    void requiredFieldRefusesPost();
    void valuesAreConvertedAndCut();
    void amounts();
    void changeLog();
    void cancelAndRevert();
    void mergeKeepsRefusedRowsPending();
    void filterAndIndex();
    void indexDefinitionsAndPostedRowsResort();
    void computedField();
    void namedParams_data();
    void namedParams();
    void tableOfCommandText_data();
    void tableOfCommandText();
    void resolverSql_data();
    void resolverSql();
    void resolverNeedsAKey();
    void gridAdapter();
};

void TestDataSet::statesAndNavigation()
{
    DataSet ds(QStringLiteral("cds"));
    // Before createDataSet the set is Inactive and has no rows, so even first() throws
    // DataSetError.
    QCOMPARE(ds.state(), DataSetState::Inactive);
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.first());
    fillAgents(ds);
    QCOMPARE(ds.state(), DataSetState::Browse);
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(names(ds), (QStringList{"ANA", "BRUNO", "CARLA"}));
    QVERIFY(ds.eof());

    ds.first();
    QVERIFY(ds.bof() && !ds.eof());
    // recNo is zero-based. prior() on the first row does not move; it only sets bof.
    ds.prior();
    QVERIFY(ds.bof());
    QCOMPARE(ds.recNo(), 0);
    // last() sets eof while still on a row, as CODIGO reads 3 there. eof marks the end, not a
    // position past it.
    ds.last();
    QVERIFY(ds.eof());
    QCOMPARE(ds.integer(QStringLiteral("CODIGO")), 3);
    ds.next(); // stays on the last row
    QCOMPARE(ds.recNo(), 2);

    // locate takes the wanted value as text here. "2" matches the integer key 2, so the text is
    // converted before it is compared.
    QVERIFY(ds.locate(QStringLiteral("CODIGO"), QStringLiteral("2")));
    QCOMPARE(ds.string(QStringLiteral("NOME")), QStringLiteral("BRUNO"));
    QVERIFY(ds.isNull(QStringLiteral("UF")));
    // A failed locate leaves the cursor where it was, on BRUNO at recNo 1.
    QVERIFY(!ds.locate(QStringLiteral("CODIGO"), 9));
    QCOMPARE(ds.recNo(), 1);

    // Values cannot be set in browse state.
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.setValue(QStringLiteral("NOME"), QStringLiteral("X")));

    // The new-record handler runs on append; the row shows while inserting.
    int calls = 0;
    // The handler runs inside append, after the set is already in Insert state. That is why
    // setValue is allowed there.
    ds.onNewRecord = [&](DataSet &d) {
        ++calls;
        d.setValue(QStringLiteral("CODIGO"), 0);
    };
    ds.append();
    QCOMPARE(ds.state(), DataSetState::Insert);
    QCOMPARE(calls, 1);
    // The new row counts in recordCount and takes the cursor as soon as append returns. It joins
    // the change log only when posted.
    QCOMPARE(ds.recordCount(), 4);
    QCOMPARE(ds.recNo(), 3);
    QCOMPARE(ds.integer(QStringLiteral("CODIGO")), 0);
    QCOMPARE(ds.changeCount(), 0); // not logged before it is posted
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("DAVI"));
    ds.post();
    QCOMPARE(ds.state(), DataSetState::Browse);
    QCOMPARE(ds.updateStatus(), UpdateStatus::Inserted);
    QCOMPARE(names(ds), (QStringList{"ANA", "BRUNO", "CARLA", "DAVI"}));

    // insert() puts the row before the current one; moving away posts it.
    ds.setRecNo(1);
    // insert() opens the new row at the current position, 1, pushing BRUNO to 2. Calling next()
    // afterwards posts it implicitly.
    ds.insert();
    QCOMPARE(ds.recNo(), 1);
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("BETO"));
    ds.next();
    QCOMPARE(ds.state(), DataSetState::Browse);
    QCOMPARE(names(ds), (QStringList{"ANA", "BETO", "BRUNO", "CARLA", "DAVI"}));

    // Cancelling an insertion leaves no row behind.
    ds.first();
    // append then cancel removes the unposted row. recordCount stays 5, and the log still holds
    // only the two posted inserts, DAVI and BETO.
    ds.append();
    ds.cancel();
    QCOMPARE(ds.recordCount(), 5);
    QCOMPARE(ds.changeCount(), 2);

    // close drops all rows and returns the set to Inactive.
    ds.close();
    QCOMPARE(ds.state(), DataSetState::Inactive);
    QCOMPARE(ds.recordCount(), 0);
}

void TestDataSet::requiredFieldRefusesPost()
{
    DataSet ds(QStringLiteral("cdsAGENTE"));
    auto defs = agentFields();
    // The required flag is set on the copy before setFieldDefs. displayLabel is the text the error
    // message must name.
    defs[2].required = true; // NOME
    defs[2].displayLabel = QStringLiteral("NOME");
    ds.setFieldDefs(defs);
    ds.createDataSet();
    QStringList shown;
    // onPostError receives the message of each refused post. The thrown error then reports
    // alreadyShown(), so a caller need not show it again.
    ds.onPostError = [&](DataSet &, const QString &msg) { shown << msg; };

    // Both a null QVariant and an empty QString count as missing for a required text field.
    for (const QVariant &empty : {QVariant(), QVariant(QString())}) {
        shown.clear();
        ds.append();
        ds.setValue(QStringLiteral("CODIGO"), 0);
        ds.setValue(QStringLiteral("NOME"), empty);
        try {
            ds.post();
            QFAIL("post accepted an empty required field");
        } catch (const DataSetError &e) {
            // The text the error translation recognises for a required field.
            QVERIFY(e.message().toUpper().contains(QStringLiteral("MUST HAVE A VALUE")));
            QVERIFY(e.message().contains(QStringLiteral("NOME")));
            QVERIFY(e.alreadyShown());
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(ds.state(), DataSetState::Insert); // the edit is kept for the user to complete
        ds.cancel();
    }
    // The key is required too.
    ds.append();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("ANA"));
    // With NOME filled but CODIGO never set, the post is still refused. After setting CODIGO to 0
    // it succeeds, and the single logged change is this insert.
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.post());
    ds.setValue(QStringLiteral("CODIGO"), 0);
    ds.post();
    QCOMPARE(ds.changeCount(), 1);
}

void TestDataSet::valuesAreConvertedAndCut()
{
    DataSet ds;
    fillAgents(ds);
    ds.first();
    ds.edit();
    // Text longer than the field size is cut on assignment rather than refused: "MGX" becomes
    // "MG".
    ds.setValue(QStringLiteral("UF"), QStringLiteral("MGX")); // text 2
    QCOMPARE(ds.string(QStringLiteral("UF")), QStringLiteral("MG"));
    // Date text is read day first, so "31/01/2012" gives 2012-01-31. Setting empty text next makes
    // the field null.
    ds.setValue(QStringLiteral("DATA"), QStringLiteral("31/01/2012"));
    QCOMPARE(ds.date(QStringLiteral("DATA")), QDate(2012, 1, 31));
    ds.setValue(QStringLiteral("DATA"), QStringLiteral(""));
    QVERIFY(ds.isNull(QStringLiteral("DATA")));
    // Each of these is refused: "1a" is no integer, day 32 does not exist, and NADA is no field of
    // the set.
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.setValue(QStringLiteral("CODIGO"), QStringLiteral("1a")));
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.setValue(QStringLiteral("DATA"), QStringLiteral("32/01/2012")));
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.setValue(QStringLiteral("NADA"), 1));
    // Spaces around integer text are dropped, so " 7 " is stored as the int 7, not as text.
    ds.setValue(QStringLiteral("CODIGO"), QStringLiteral(" 7 "));
    QCOMPARE(ds.value(QStringLiteral("CODIGO")), QVariant(7));
    // cancel undoes every setValue of this edit, so CODIGO reads 1 again.
    ds.cancel();
    QCOMPARE(ds.integer(QStringLiteral("CODIGO")), 1);
}

// Amount fields read as Money: a double through Money::fromDouble, text
// exactly; what is no amount is an error, not a zero.
void TestDataSet::amounts()
{
    DataSet ds;
    ds.setFieldDefs({DataField::key(QStringLiteral("ID")), DataField::number(QStringLiteral("VALOR")),
                     DataField::text(QStringLiteral("OBS"), 20)});
    ds.createDataSet();
    // The expected ticks put ten thousand ticks in a unit. 0.1 + 0.2 gives 3000 ticks, and the
    // text "-1234,565" gives exactly -12345650. A text field and an integer key are read as
    // amounts too.
    ds.loadRow({1, 0.1 + 0.2, QStringLiteral("-1234,565")});
    ds.loadRow({2, QVariant(), QStringLiteral("x")});
    ds.loadRow({3, 1e20, QStringLiteral("")});
    ds.first();
    QCOMPARE(ds.money(QStringLiteral("VALOR")), Money::fromTicks(3000));
    QCOMPARE(ds.money(QStringLiteral("OBS")), Money::fromTicks(-12345650));
    QCOMPARE(ds.money(QStringLiteral("ID")), Money::fromUnits(1));
    ds.edit();
    // The value is given as comma-decimal text and stored exactly. toString shows two places, and
    // 2,675 rounds to "2,68".
    ds.setValue(QStringLiteral("VALOR"), QStringLiteral("2,675"));
    QCOMPARE(ds.money(QStringLiteral("VALOR")).toString(), QStringLiteral("2,68"));
    ds.cancel();
    ds.next();
    // A null amount reads as a default Money rather than throwing. Text that is not an amount,
    // such as "x", throws.
    QCOMPARE(ds.money(QStringLiteral("VALOR")), Money());
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.money(QStringLiteral("OBS")));
    ds.next();
    // The test expects the double 1e20 to be refused as well, instead of read as some amount.
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.money(QStringLiteral("VALOR")));
}

void TestDataSet::changeLog()
{
    DataSet ds;
    fillAgents(ds);
    QCOMPARE(ds.changeCount(), 0);

    // Editing without changing anything logs nothing.
    ds.first();
    // Assigning the value already held leaves nothing logged after post.
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("ANA"));
    ds.post();
    QCOMPARE(ds.changeCount(), 0);

    // A change keeps the value as read, through later edits.
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("ANA MARIA"));
    ds.post();
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("ANA M."));
    ds.post();
    QCOMPARE(ds.updateStatus(), UpdateStatus::Modified);
    QCOMPARE(ds.oldValue(QStringLiteral("NOME")), QVariant(QStringLiteral("ANA")));
    QCOMPARE(ds.string(QStringLiteral("NOME")), QStringLiteral("ANA M."));

    // A deleted row leaves the view but stays in the log with its values as read.
    ds.locate(QStringLiteral("CODIGO"), 2);
    // The deleted row leaves the view, so recordCount drops to 2. changeCount rises to 2: the
    // modified ANA row plus the deletion.
    ds.remove();
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.changeCount(), 2);
    int deleted = -1;
    // storeCount and storeStatus cover every stored row, including deleted rows hidden from the
    // view. Store indexes therefore differ from recNo.
    for (int i = 0; i < ds.storeCount(); ++i)
        if (ds.storeStatus(i) == UpdateStatus::Deleted)
            deleted = i;
    QVERIFY(deleted >= 0);
    QCOMPARE(ds.storeOriginal(deleted).at(2).toString(), QStringLiteral("BRUNO"));

    // An inserted row deleted before saving leaves nothing to write.
    ds.append();
    ds.setValue(QStringLiteral("CODIGO"), 0);
    ds.post();
    QCOMPARE(ds.changeCount(), 3);
    ds.remove();
    QCOMPARE(ds.changeCount(), 2);

    // Merging makes the changes the rows as read.
    ds.mergeChangeLog();
    QCOMPARE(ds.changeCount(), 0);
    QCOMPARE(ds.storeCount(), 2);
    QCOMPARE(names(ds), (QStringList{"ANA M.", "CARLA"}));
    ds.first();
    QCOMPARE(ds.updateStatus(), UpdateStatus::Unmodified);
}

void TestDataSet::cancelAndRevert()
{
    DataSet ds;
    fillAgents(ds);
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("X"));
    ds.post();
    ds.next();
    ds.remove();
    ds.append();
    ds.setValue(QStringLiteral("CODIGO"), 0);
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("NOVO"));
    // cancelUpdates also drops the edit in progress.
    ds.cancelUpdates();
    QCOMPARE(ds.state(), DataSetState::Browse);
    QCOMPARE(ds.changeCount(), 0);
    QCOMPARE(names(ds), (QStringList{"ANA", "BRUNO", "CARLA"}));

    // One row's change undone (what a cancelled reconcile does).
    ds.locate(QStringLiteral("CODIGO"), 3);
    ds.remove();
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("UF"), QStringLiteral("AC"));
    ds.post();
    // revertRecord takes a store index, not a view position. Only the deletion is undone, so the
    // UF edit on the first row remains the one change.
    for (int i = 0; i < ds.storeCount(); ++i)
        if (ds.storeStatus(i) == UpdateStatus::Deleted)
            ds.revertRecord(i);
    QCOMPARE(ds.changeCount(), 1);
    QCOMPARE(names(ds), (QStringList{"ANA", "BRUNO", "CARLA"}));
    ds.first();
    QCOMPARE(ds.string(QStringLiteral("UF")), QStringLiteral("AC"));
}

void TestDataSet::mergeKeepsRefusedRowsPending()
{
    DataSet ds;
    fillAgents(ds);
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("A2"));
    ds.post();
    ds.next();
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("B2"));
    ds.post();
    // Row 1 (store index 1) was refused: it stays pending with its value as read.
    ApplyResult r;
    r.pendingRows = {1};
    r.refresh.push_back({0, {QStringLiteral("CPF")}, {QStringLiteral("999")}});
    // Row 0 is merged and takes the refreshed CPF without that becoming a change. Row 1 keeps its
    // edit and its read value "BRUNO".
    mergeApplied(ds, r);
    QCOMPARE(ds.changeCount(), 1);
    ds.first();
    QCOMPARE(ds.updateStatus(), UpdateStatus::Unmodified);
    QCOMPARE(ds.string(QStringLiteral("CPF")), QStringLiteral("999"));
    ds.next();
    QCOMPARE(ds.updateStatus(), UpdateStatus::Modified);
    QCOMPARE(ds.oldValue(QStringLiteral("NOME")), QVariant(QStringLiteral("BRUNO")));
}

void TestDataSet::filterAndIndex()
{
    DataSet ds;
    fillAgents(ds);
    // The fourth row is loaded after the others, so with no order it comes last.
    ds.loadRow({4, QStringLiteral("444"), QStringLiteral("ÁLVARO"), QStringLiteral("SP"), QDate(2012, 1, 1)});

    // Order by a text field: accented letters sort with their letter; nulls first.
    ds.setIndexFieldNames(QStringLiteral("NOME"));
    // Accents are ignored when comparing text, so "ÁLVARO" sorts as ALVARO, before ANA.
    QCOMPARE(names(ds), (QStringList{"ÁLVARO", "ANA", "BRUNO", "CARLA"}));
    ds.setIndexFieldNames(QStringLiteral("DATA"));
    // Null sorts first: CARLA's null DATA, then 2012-01-01, 2012-01-05 and 2012-02-05.
    QCOMPARE(names(ds), (QStringList{"CARLA", "ÁLVARO", "ANA", "BRUNO"}));
    ds.setIndexFieldNames(QStringLiteral("UF;CODIGO"));
    // BRUNO's null UF comes first, then RJ, then the two SP rows ordered by CODIGO: 1 (ANA) before
    // 4 (ÁLVARO).
    QCOMPARE(names(ds), (QStringList{"BRUNO", "CARLA", "ANA", "ÁLVARO"}));
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.setIndexFieldNames(QStringLiteral("NADA")));
    // An empty field list clears the order, back to load order.
    ds.setIndexFieldNames(QString());
    QCOMPARE(names(ds), (QStringList{"ANA", "BRUNO", "CARLA", "ÁLVARO"}));

    // A filter hides rows until turned off; the filter applies only while filtered.
    ds.setFilter([](const RowView &r) { return r.string(QStringLiteral("UF")) == QLatin1String("SP"); });
    QCOMPARE(ds.recordCount(), 4);
    ds.setFiltered(true);
    QCOMPARE(names(ds), (QStringList{"ANA", "ÁLVARO"}));
    // A row edited out of the filter leaves the view; the change is still logged.
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("UF"), QStringLiteral("MG"));
    ds.post();
    QCOMPARE(names(ds), (QStringList{"ÁLVARO"}));
    QCOMPARE(ds.changeCount(), 1);
    ds.setFiltered(false);
    QCOMPARE(ds.recordCount(), 4);
}

void TestDataSet::indexDefinitionsAndPostedRowsResort()
{
    DataSet ds;
    fillAgents(ds);
    // The braces hold the index name, its fields and whether the order is descending.
    ds.addIndex({QStringLiteral("idxNOMEAsc"), {QStringLiteral("NOME")}, false});
    ds.addIndex({QStringLiteral("idxNOMEDec"), {QStringLiteral("NOME")}, true});
    // Index names are compared without regard to case, so "idxnomeasc" clashes with "idxNOMEAsc"
    // even though its fields differ.
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.addIndex({QStringLiteral("idxnomeasc"), {QStringLiteral("UF")}, false}));
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.setIndexName(QStringLiteral("idxNada")));
    ds.setIndexName(QStringLiteral("idxNOMEDec"));
    QCOMPARE(names(ds), (QStringList{"CARLA", "BRUNO", "ANA"}));
    // Choosing a named index leaves indexFieldNames empty; the two ways of ordering replace each
    // other.
    QVERIFY(ds.indexFieldNames().isEmpty());

    // A new row shows where it was added, and takes its place in the order once posted.
    ds.first();
    // While inserting, the new row sits where append put it, at the end (recNo 3).
    ds.append();
    QCOMPARE(ds.recNo(), 3);
    ds.setValue(QStringLiteral("CODIGO"), 0);
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("BIA"));
    // After the post the row is placed by the descending NOME order. The cursor follows it to
    // recNo 2, between BRUNO and ANA.
    ds.post();
    QCOMPARE(ds.string(QStringLiteral("NOME")), QStringLiteral("BIA"));
    QCOMPARE(ds.recNo(), 2);
    QCOMPARE(names(ds), (QStringList{"CARLA", "BRUNO", "BIA", "ANA"}));

    // clearIndexes also clears the chosen index name. The order falls back to load order, with the
    // inserted BIA last.
    ds.clearIndexes();
    QVERIFY(ds.indexName().isEmpty());
    QCOMPARE(names(ds), (QStringList{"ANA", "BRUNO", "CARLA", "BIA"}));
}

void TestDataSet::computedField()
{
    DataSet ds;
    DataField balcoEmp = DataField::text(QStringLiteral("BALCOEMP"), 14);
    balcoEmp.computed = true;
    // The field is computed from BALCO followed by EMPRESA padded to two digits. "218811" with
    // EMPRESA 1 gives "21881101".
    balcoEmp.calc = [](const RowView &r) {
        return QVariant(r.string(QStringLiteral("BALCO")) +
                        QStringLiteral("%1").arg(r.integer(QStringLiteral("EMPRESA")), 2, 10, QLatin1Char('0')));
    };
    ds.setFieldDefs({DataField::key(QStringLiteral("FICHA")), DataField::text(QStringLiteral("BALCO"), 6),
                     DataField::integer(QStringLiteral("EMPRESA")), balcoEmp});
    // The braces hold the table name, the where mode, whether to quote names, then two lists left
    // empty here. resolverNeedsAKey puts key field names in the first of those lists.
    ds.setUpdateOptions({QStringLiteral("RECDIS"), WhereMode::AllColumns, false, {}, {}});
    ds.createDataSet();
    // Only the three stored fields are given. The computed field takes no value from loadRow.
    ds.loadRow({10, QStringLiteral("218811"), 1});
    ds.loadRow({11, QStringLiteral("218812"), 12});
    ds.first();
    QCOMPARE(ds.string(QStringLiteral("BALCOEMP")), QStringLiteral("21881101"));
    ds.edit();
    // A computed field cannot be assigned. It is worked out again on read, even mid-edit, so
    // EMPRESA 3 gives "21881103".
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.setValue(QStringLiteral("BALCOEMP"), QStringLiteral("x")));
    ds.setValue(QStringLiteral("EMPRESA"), 3);
    QCOMPARE(ds.string(QStringLiteral("BALCOEMP")), QStringLiteral("21881103"));
    ds.post();
    // Ordering by the computed field works: "21881103" sorts before "21881212", so FICHA 11 is
    // last.
    ds.setIndexFieldNames(QStringLiteral("BALCOEMP"));
    ds.last();
    QCOMPARE(ds.integer(QStringLiteral("FICHA")), 11);
    // Never written back.
    const SqlStatement st = updateStatement(ds, 0);
    QVERIFY(!st.sql.contains(QStringLiteral("BALCOEMP")));
}

void TestDataSet::namedParams_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("converted");
    QTest::addColumn<QStringList>("params");
    // Each row gives the command, the same command with ? in place of each named parameter, and
    // the names in order of appearance.
    QTest::newRow("register") << "SELECT * FROM T AG\r\nWHERE CODIGO =:CODIGO"
                              << "SELECT * FROM T AG\r\nWHERE CODIGO =?" << QStringList{"CODIGO"};
    // Names are upper-cased (":mes" becomes MES). A repeated name is listed and replaced each time
    // it occurs.
    QTest::newRow("two, repeated") << "DELETE FROM L WHERE L.EMPRESA=:EMPRESA AND L.MES=:mes OR :EMPRESA IS NULL;"
                                   << "DELETE FROM L WHERE L.EMPRESA=? AND L.MES=? OR ? IS NULL;"
                                   << QStringList{"EMPRESA", "MES", "EMPRESA"};
    QTest::newRow("quoted text and comments")
        << "SELECT ':X', \"A:B\" FROM T -- :Y\nWHERE A = :Z /* :W */"
        << "SELECT ':X', \"A:B\" FROM T -- :Y\nWHERE A = ? /* :W */" << QStringList{"Z"};
    // A doubled apostrophe stays inside the literal, so ":X" is still text and only ":B" is
    // replaced.
    QTest::newRow("apostrophe doubled") << "SELECT 'SANT''ANA :X' FROM T WHERE B=:B"
                                        << "SELECT 'SANT''ANA :X' FROM T WHERE B=?" << QStringList{"B"};
    QTest::newRow("none") << "SELECT 1 FROM RDB$DATABASE"
                          << "SELECT 1 FROM RDB$DATABASE" << QStringList{};
}

void TestDataSet::namedParams()
{
    QFETCH(QString, sql);
    QFETCH(QString, converted);
    QFETCH(QStringList, params);
    QStringList got;
    // The converted text is returned, and the names are written to the list passed by pointer.
    QCOMPARE(convertNamedParams(sql, &got), converted);
    QCOMPARE(got, params);
}

void TestDataSet::tableOfCommandText_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    // The table is the first one named after a FROM that is outside quoted text. An alias or a
    // join after it is ignored.
    QTest::newRow("alias") << "SELECT * FROM TCEVK_AGENTEPOLITICO AG\r\nWHERE CODIGO =:CODIGO"
                           << "TCEVK_AGENTEPOLITICO";
    QTest::newRow("join") << "SELECT X.CODIGO, A.NOME FROM TCEVK_GESTOR X INNER JOIN TCEVK_AGENTEPOLITICO A ON "
                             "A.CODIGO = X.CODIGO_AG"
                          << "TCEVK_GESTOR";
    // An unquoted name comes back upper-cased. A double-quoted name, as in the last row, keeps its
    // case and loses the quotes.
    QTest::newRow("lower case") << "select * from tabempresa order by empresa ascending"
                                << "TABEMPRESA";
    QTest::newRow("from in text") << "SELECT 'FROM X' AS A FROM RECDIS"
                                  << "RECDIS";
    QTest::newRow("quoted") << "SELECT * FROM \"Mixed\""
                            << "Mixed";
}

void TestDataSet::tableOfCommandText()
{
    QFETCH(QString, sql);
    QFETCH(QString, table);
    QCOMPARE(tableFromSql(sql), table);
}

// The resolver's statement for the first row of a data set
// (COD_TCE text, FICHA key, NOME read-only, EXP_TCE text, EMPRESA integer)
// read as ("1111", 5, "UNIDADE", NULL, 1) and changed as the row says.
void TestDataSet::resolverSql_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("quote");
    QTest::addColumn<QString>("change"); // "update", "update-none", "delete", "insert"
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");

    // Modes are carried as int in the test column and cast back with WhereMode(mode).
    const int key = int(WhereMode::KeyOnly), all = int(WhereMode::AllColumns), chg = int(WhereMode::Changed);
    // SET lists only the changed columns, in field order. WHERE uses the key with its read value
    // 5.
    QTest::newRow("key only: changed columns, key as read")
        << key << false << "update"
        << "UPDATE DESDIS SET COD_TCE = ?, EXP_TCE = ? WHERE FICHA = ?" << QVariantList{"2222", "S", 5};
    // NOME is read-only, so it is left out of both SET and WHERE. The read null of EXP_TCE becomes
    // IS NULL with no bound value, leaving five ? marks for five values.
    QTest::newRow("all columns: NULL read compared with IS NULL, read-only left out")
        << all << false << "update"
        << "UPDATE DESDIS SET COD_TCE = ?, EXP_TCE = ? WHERE COD_TCE = ? AND FICHA = ? AND EXP_TCE IS NULL AND "
           "EMPRESA = ?"
        << QVariantList{"2222", "S", "1111", 5, 1};
    // WHERE holds the key and the changed columns at their read values. EMPRESA is unchanged, so
    // it is left out.
    QTest::newRow("changed columns: key and changed fields as read")
        << chg << false << "update"
        << "UPDATE DESDIS SET COD_TCE = ?, EXP_TCE = ? WHERE COD_TCE = ? AND FICHA = ? AND EXP_TCE IS NULL"
        << QVariantList{"2222", "S", "1111", 5};
    QTest::newRow("quoted names") << key << true << "update"
                                  << "UPDATE \"DESDIS\" SET \"COD_TCE\" = ?, \"EXP_TCE\" = ? WHERE \"FICHA\" = ?"
                                  << QVariantList{"2222", "S", 5};
    // The null is bound as a null QVariant, not written as NULL in the text.
    QTest::newRow("set to null") << key << false << "update-null"
                                 << "UPDATE DESDIS SET COD_TCE = ? WHERE FICHA = ?" << QVariantList{QVariant(), 5};
    // When the only logged change is to a read-only field, the resolver returns empty SQL and no
    // values.
    QTest::newRow("only a read-only value changed: nothing written") << key << false << "update-none"
                                                                     << "" << QVariantList{};
    QTest::newRow("delete by key") << key << false << "delete"
                                   << "DELETE FROM DESDIS WHERE FICHA = ?" << QVariantList{5};
    QTest::newRow("delete by all columns")
        << all << false << "delete"
        << "DELETE FROM DESDIS WHERE COD_TCE = ? AND FICHA = ? AND EXP_TCE IS NULL AND EMPRESA = ?"
        << QVariantList{"1111", 5, 1};
    // In changed mode a delete has no changed columns to compare, so only the key is used.
    QTest::newRow("delete, changed mode: key only") << chg << false << "delete"
                                                    << "DELETE FROM DESDIS WHERE FICHA = ?" << QVariantList{5};
    // Null EXP_TCE and read-only NOME are left out of the insert. RETURNING still lists every
    // writable field, EXP_TCE included, so values set by the database can be read back.
    QTest::newRow("insert: nulls left out, written fields read back")
        << key << false << "insert"
        << "INSERT INTO DESDIS (COD_TCE, FICHA, EMPRESA) VALUES (?, ?, ?) RETURNING COD_TCE, FICHA, EXP_TCE, EMPRESA"
        << QVariantList{"3333", 0, 2};
    QTest::newRow("insert, quoted") << key << true << "insert"
                                    << "INSERT INTO \"DESDIS\" (\"COD_TCE\", \"FICHA\", \"EMPRESA\") VALUES (?, ?, ?) "
                                       "RETURNING \"COD_TCE\", \"FICHA\", \"EXP_TCE\", \"EMPRESA\""
                                    << QVariantList{"3333", 0, 2};
}

void TestDataSet::resolverSql()
{
    QFETCH(int, mode);
    QFETCH(bool, quote);
    QFETCH(QString, change);
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);

    // The options name no table, so the expected statements take DESDIS, the first table after
    // FROM in the command text.
    DataSet ds(QStringLiteral("QRDESDIS"));
    ds.setFieldDefs({DataField::text(QStringLiteral("COD_TCE"), 18), DataField::key(QStringLiteral("FICHA")),
                     DataField::text(QStringLiteral("NOME"), 60).asReadOnly(),
                     DataField::text(QStringLiteral("EXP_TCE"), 1), DataField::integer(QStringLiteral("EMPRESA"))});
    ds.setCommandText(QStringLiteral("SELECT DESDIS.COD_TCE, DESDIS.FICHA, TABUNIDADE.NOME, DESDIS.EXP_TCE, "
                                     "DESDIS.EMPRESA FROM DESDIS INNER JOIN TABUNIDADE ON "
                                     "TABUNIDADE.CODLO=DESDIS.CODLO WHERE DESDIS.EXTRA='S' "));
    UpdateOptions opt;
    opt.where = WhereMode(mode);
    opt.quoteNames = quote;
    ds.setUpdateOptions(opt);
    ds.createDataSet();
    ds.loadRow({QStringLiteral("1111"), 5, QStringLiteral("UNIDADE"), QVariant(), 1});
    ds.first();

    // row is a store index. The appended row follows the loaded one, so it is 1.
    int row = 0;
    if (change == u"update") {
        ds.edit();
        ds.setValue(QStringLiteral("COD_TCE"), QStringLiteral("2222"));
        ds.setValue(QStringLiteral("EXP_TCE"), QStringLiteral("S"));
        ds.post();
    } else if (change == u"update-null") {
        ds.edit();
        ds.setNull(QStringLiteral("COD_TCE"));
        ds.post();
    } else if (change == u"update-none") {
        // A read-only field changed by a loader (values read again).
        ds.refreshStoreValues(0, {QStringLiteral("NOME")}, {QStringLiteral("OUTRA")});
        ds.edit();
        ds.setValue(QStringLiteral("COD_TCE"), QStringLiteral("1111"));
        ds.post();
        QCOMPARE(ds.changeCount(), 0);
        // Force a logged change of the read-only field only.
        ds.fieldDefRef(QStringLiteral("NOME")).readOnly = false;
        ds.edit();
        ds.setValue(QStringLiteral("NOME"), QStringLiteral("MUDOU"));
        ds.post();
        ds.fieldDefRef(QStringLiteral("NOME")).readOnly = true;
    } else if (change == u"delete") {
        ds.remove();
    } else if (change == u"insert") {
        ds.append();
        ds.setValue(QStringLiteral("COD_TCE"), QStringLiteral("3333"));
        ds.setValue(QStringLiteral("FICHA"), 0);
        ds.setValue(QStringLiteral("EMPRESA"), 2);
        ds.post();
        row = 1;
    }
    const SqlStatement st = statementFor(ds, row);
    QCOMPARE(st.sql, sql);
    QCOMPARE(st.values, params);
    // Values are bound, never written into the text.
    QCOMPARE(int(st.sql.count(u'?')), int(st.values.size()));
}

void TestDataSet::resolverNeedsAKey()
{
    // Key-only updates of a data set without a key cannot find the row.
    DataSet ds;
    // The only field is plain text, so there is no key to build a key-only WHERE from, and
    // statementFor throws.
    ds.setFieldDefs({DataField::text(QStringLiteral("A"), 5)});
    ds.setUpdateOptions({QStringLiteral("T"), WhereMode::KeyOnly, false, {}, {}});
    ds.createDataSet();
    ds.loadRow({QStringLiteral("x")});
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("A"), QStringLiteral("y"));
    ds.post();
    QVERIFY_THROWS_EXCEPTION(DataSetError, statementFor(ds, 0));
    // The key may come from the update options (fields derived from a query).
    ds.close();
    // Naming A as the key in the options gives the delete a WHERE. The true third member quotes
    // the table and column names.
    ds.setUpdateOptions({QStringLiteral("T"), WhereMode::KeyOnly, true, {QStringLiteral("A")}, {}});
    ds.createDataSet();
    ds.loadRow({QStringLiteral("x")});
    ds.first();
    ds.remove();
    QCOMPARE(statementFor(ds, 0).sql, QStringLiteral("DELETE FROM \"T\" WHERE \"A\" = ?"));
}

void TestDataSet::gridAdapter()
{
    DataSet ds;
    fillAgents(ds);
    DataSetModel model(&ds);
    // The first list gives the fields shown as columns and the second their headers, by position.
    model.setColumns({QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("DATA")},
                     {QStringLiteral("COD"), QStringLiteral("NOME"), QStringLiteral("DATA")});
    model.setReadOnlyColumns({QStringLiteral("CODIGO")});
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("COD"));
    // Dates are shown day first. A null date, CARLA's row, shows as empty text.
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("05/01/2012"));
    QCOMPARE(model.data(model.index(2, 2)).toString(), QString());
    // Columns named in setReadOnlyColumns lack Qt::ItemIsEditable; the others have it.
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);

    // Editing a cell edits and posts that row; the change is pending.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // setData moves the data set to that row, edits, posts and returns true. The set ends in
    // Browse with one logged change, and dataChanged is emitted.
    QVERIFY(model.setData(model.index(1, 1), QStringLiteral("BRUNA")));
    QCOMPARE(ds.recNo(), 1);
    QCOMPARE(ds.state(), DataSetState::Browse);
    QCOMPARE(ds.changeCount(), 1);
    QVERIFY(!changed.isEmpty());
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("BRUNA"));

    // A refused value leaves the row as it was.
    QSignalSpy failed(&model, &DataSetModel::editFailed);
    // An impossible date makes setData return false and emit editFailed once. The row is left in
    // Browse rather than mid-edit.
    QVERIFY(!model.setData(model.index(1, 2), QStringLiteral("99/99/2012")));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(ds.state(), DataSetState::Browse);

    // Rows follow the data set's filter and order.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    ds.setIndexFieldNames(QStringLiteral("NOME"));
    ds.setFilter([](const RowView &r) { return r.string(QStringLiteral("NOME")) != QLatin1String("ANA"); });
    ds.setFiltered(true);
    QVERIFY(resets.size() >= 2);
    QCOMPARE(model.rowCount(), 2);
    // With ANA filtered out and rows ordered by NOME, BRUNA comes before CARLA.
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("BRUNA"));
    // Closing the data set empties the model as well.
    ds.close();
    QCOMPARE(model.rowCount(), 0);
}

// QTEST_MAIN builds the main function that runs every private slot of TestDataSet.
QTEST_MAIN(TestDataSet)
#include "tst_dataset.moc"
