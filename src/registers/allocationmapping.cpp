/*
 * Keeps the list of budget-revenue, extra-revenue or extra-expense accounts (RECDIS or DESDIS
 * rows) and their codes from a court code table loaded from a file. The AllocationKind given at
 * construction picks the query, fields, update table and texts. open() or filter() reads the list
 * and, when codes are missing, fills or saves them at once. classify, markAll and setCode change
 * rows in the list, save() writes the pending changes to the table, and close() drops them.
 * courtTable, loaded by reloadCourtTable, is used to propose, describe and flag codes.
 */
#include "allocationmapping.h"

#include "database.h"
#include "dialogs.h"
#include "dm.h"
#include "ini.h"
#include "paths.h"
#include "registerbase.h"
#include "savepattern.h"
#include "text.h"
#include "trataerros.h"

namespace divuv {

namespace {

// Serves both revenue kinds: the bound EXTRA value, 'N' or 'S', separates budget revenue from
// extra revenue.
const QString kRevenueSelect =
    QStringLiteral("SELECT RECDIS.COD_TCE, RECDIS.FICHA, RECDIS.CODRE, RECTAB.NOMRE, RECDIS.BALCO, RECDIS.EMPRESA, "
                   "RECDIS.EXP_TCE FROM RECDIS INNER JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE WHERE RECDIS.EXTRA=?");
// Expense rows are always extra, so EXTRA is fixed in the SQL and the query takes no parameter.
const QString kExpenseSelect =
    QStringLiteral("SELECT DESDIS.COD_TCE, DESDIS.FICHA, DESDIS.CODLO, TABUNIDADE.NOME, DESDIS.BALCO, DESDIS.EMPRESA, "
                   "DESDIS.EXP_TCE FROM DESDIS INNER JOIN TABUNIDADE ON TABUNIDADE.CODLO=DESDIS.CODLO "
                   "WHERE DESDIS.EXTRA='S'");

// Returns BALCO followed by EMPRESA padded to two digits. For example, BALCO "1234" and EMPRESA 5
// give "123405", and EMPRESA 123 adds all three digits. A null EMPRESA adds nothing.
QString balcoEmp(const RowView &r)
{
    const QVariant empresa = r.value(QStringLiteral("EMPRESA"));
    return r.string(QStringLiteral("BALCO")) +
        (empresa.isNull() ? QString() : QStringLiteral("%1").arg(empresa.toLongLong(), 2, 10, QLatin1Char('0')));
}

// Drops trailing whitespace only; leading spaces are kept.
QString trimmedRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

} // namespace

// The list always starts with the consolidated item 00, followed by one "NN - NAME" line per
// entity; for example, entity 3 named X gives "03 - X". CdsEntidade is reopened to read it afresh
// and is left on its first row.
QStringList entityItems(Tdm &data)
{
    QStringList items{QStringLiteral("00 - CONSOLIDADO")};
    DataSet &e = data.CdsEntidade;
    e.close();
    e.open();
    for (e.first(); !e.eof(); e.next())
        items << QStringLiteral("%1 - %2")
                     .arg(e.integer(QStringLiteral("EMPRESA")), 2, 10, QLatin1Char('0'))
                     .arg(e.string(QStringLiteral("NOME")));
    e.first();
    return items;
}

// Reads the number before " - ", or the whole item when there is no dash. For example, "03 - X"
// gives 3 and "00 - CONSOLIDADO" gives 0. Text that is not a number returns false and leaves
// empresa as it was, and a negative number is stored as 0.
bool entityOfItem(const QString &item, int &empresa)
{
    const int dash = item.indexOf(QStringLiteral(" - "));
    const QString number = (dash < 0 ? item : item.left(dash)).trimmed();
    bool ok = false;
    const int n = number.toInt(&ok);
    if (!ok)
        return false;
    empresa = n < 0 ? 0 : n;
    return true;
}

// The default court code for a revenue code: the first eight characters of what SoNumeros returns
// for it.
QString courtCodeFromRevenue(const QString &codre)
{
    return SoNumeros(codre).left(8);
}

// The prefix that classify matches: the first ten characters, then with dots removed. For example,
// "1.1.2.3.45.6" becomes "1.1.2.3.45", then "112345".
QString classificationKey(const QString &codre)
{
    return codre.left(10).remove(QLatin1Char('.'));
}

AllocationMapping::AllocationMapping(Tdm &data, AllocationKind kind, QString tablesFolder)
    : list(kind == AllocationKind::ExtraExpense ? QStringLiteral("QRDESDIS") : QStringLiteral("QRRECDIS")),
      m_data(data), m_kind(kind), m_folder(std::move(tablesFolder))
{
    QList<DataField> defs;
    defs << DataField::text(QStringLiteral("COD_TCE"), 18);
    DataField ficha = DataField::integer(QStringLiteral("FICHA"));
    // FICHA is the key field.
    ficha.inKey = true;
    defs << ficha;
    if (revenue()) {
        // For revenue, only COD_TCE, FICHA and EXP_TCE stay editable, since EMPRESA is also made
        // read-only below.
        defs << DataField::text(QStringLiteral("CODRE"), 13).asReadOnly()
             << DataField::text(QStringLiteral("NOMRE"), 60).asReadOnly()
             << DataField::text(QStringLiteral("BALCO"), 6).asReadOnly();
    } else {
        // The update finds the row by every value read but the unit's name.
        defs << DataField::text(QStringLiteral("CODLO"), 8) << DataField::text(QStringLiteral("NOME"), 60).asReadOnly()
             << DataField::text(QStringLiteral("BALCO"), 6);
    }
    defs << DataField::text(QStringLiteral("EXP_TCE"), 1);
    DataField empresa = DataField::integer(QStringLiteral("EMPRESA"));
    empresa.readOnly = revenue();
    defs << empresa;
    // BALCOEMP is worked out from each row by balcoEmp and is not read from the query.
    DataField computed = DataField::text(QStringLiteral("BALCOEMP"), 14);
    computed.computed = true;
    computed.calc = [](const RowView &r) { return QVariant(balcoEmp(r)); };
    defs << computed;
    list.setFieldDefs(defs);
    list.setConnection(&m_data.Conexao);
    UpdateOptions options;
    options.table = revenue() ? QStringLiteral("RECDIS") : QStringLiteral("DESDIS");
    // KeyOnly finds revenue rows by FICHA alone when they are updated.
    options.where = revenue() ? WhereMode::KeyOnly : WhereMode::AllColumns;
    list.setUpdateOptions(options);
    // A refused save usually refuses every row for the same reason: the
    // database's message is shown once per save, every refused row stays
    // pending.
    list.onReconcileError = [this](DataSet &, UpdateStatus, const QString &message) {
        // save() resets m_refusals to 0, so only the first refusal of each save shows the database
        // message.
        if (m_refusals++ == 0)
            TrataErroBanco(message);
        return ReconcileAction::Keep;
    };
}

// The code-list number of each kind, which names the court table file. ExtraExpense, like any
// value not listed, breaks out to "03"; the three switches below follow the same pattern.
QString AllocationMapping::lista() const
{
    switch (m_kind) {
    case AllocationKind::BudgetRevenue:
        return QStringLiteral("11");
    case AllocationKind::ExtraRevenue:
        return QStringLiteral("08");
    case AllocationKind::ExtraExpense:
        break;
    }
    return QStringLiteral("03");
}

QString AllocationMapping::pickerTitle() const
{
    switch (m_kind) {
    case AllocationKind::BudgetRevenue:
        return QStringLiteral("11 - Código da Receita Orçamentária");
    case AllocationKind::ExtraRevenue:
        return QStringLiteral("08 - Código da Receita Extra");
    case AllocationKind::ExtraExpense:
        break;
    }
    return QStringLiteral("03 - Código da Despesa Extra");
}

QString AllocationMapping::caption() const
{
    switch (m_kind) {
    case AllocationKind::BudgetRevenue:
        return QStringLiteral("Relacionamento da Receita Orçamentária");
    case AllocationKind::ExtraRevenue:
        return QStringLiteral("Relacionamento da Receita Extra Orçamentária");
    case AllocationKind::ExtraExpense:
        break;
    }
    return QStringLiteral("Relacionamento da Despesa Extra Orçamentária");
}

QString AllocationMapping::helpTopic() const
{
    switch (m_kind) {
    case AllocationKind::BudgetRevenue:
        return QStringLiteral("::/IDH_Topic90.htm");
    case AllocationKind::ExtraRevenue:
        return QStringLiteral("::/IDH_Topic100.htm");
    case AllocationKind::ExtraExpense:
        break;
    }
    return QStringLiteral("::/IDH_Topic110.htm");
}

void AllocationMapping::reloadCourtTable()
{
    // The file name comes from codeListFileName for the kind's list number and is looked up in the
    // folder given at construction.
    courtTable.load(m_folder, codeListFileName(lista()));
}

// An empresa above 0 keeps one entity; 0 (the consolidated item) and -1 (used by open) read every
// entity. A non-empty prefix drops accounts whose BALCO starts with it. Budget revenue is ordered
// by CODRE with -1 and by BALCO otherwise; expense is ordered by BALCO with -1 and by CODLO
// otherwise.
BoundSql AllocationMapping::listSql(int empresa, const QString &prefix) const
{
    BoundSql q;
    if (revenue()) {
        q = BoundSql(kRevenueSelect,
                     {m_kind == AllocationKind::BudgetRevenue ? QStringLiteral("N") : QStringLiteral("S")});
        if (!prefix.isEmpty())
            q.add(QStringLiteral(" AND (RECDIS.BALCO NOT STARTING WITH ?)"), {prefix});
        if (empresa > 0)
            q.add(QStringLiteral(" AND RECDIS.EMPRESA = ?"), {empresa});
        q += m_kind == AllocationKind::BudgetRevenue && empresa < 0 ? QStringLiteral(" ORDER BY RECDIS.CODRE")
                                                                    : QStringLiteral(" ORDER BY RECDIS.BALCO");
    } else {
        q = BoundSql(kExpenseSelect);
        if (!prefix.isEmpty())
            q.add(QStringLiteral(" AND (DESDIS.BALCO NOT STARTING WITH ?)"), {prefix});
        if (empresa > 0)
            q.add(QStringLiteral(" AND DESDIS.EMPRESA = ?"), {empresa});
        q += empresa < 0 ? QStringLiteral(" ORDER BY DESDIS.BALCO") : QStringLiteral(" ORDER BY DESDIS.CODLO");
    }
    return q;
}

BoundSql AllocationMapping::missingCountSql(const QString &prefix) const
{
    // Counts extra rows still without COD_TCE, with the same prefix rule but over every entity.
    // missingCount is called only for the two extra kinds, which matches the fixed EXTRA='S'.
    BoundSql q = revenue() ? BoundSql(QStringLiteral("SELECT COUNT(*) FROM RECDIS INNER JOIN RECTAB ON "
                                                     "RECTAB.CODRE=RECDIS.CODRE WHERE RECDIS.EXTRA='S'"))
                           : BoundSql(QStringLiteral("SELECT COUNT(*) FROM DESDIS INNER JOIN TABUNIDADE ON "
                                                     "TABUNIDADE.CODLO=DESDIS.CODLO WHERE DESDIS.EXTRA='S'"));
    const QString table = revenue() ? QStringLiteral("RECDIS") : QStringLiteral("DESDIS");
    if (!prefix.isEmpty())
        q.add(QStringLiteral(" AND (%1.BALCO NOT STARTING WITH ?)").arg(table), {prefix});
    q += QStringLiteral(" AND %1.COD_TCE IS NULL").arg(table);
    return q;
}

void AllocationMapping::read(const BoundSql &sql)
{
    openList(list, m_data, sql);
    list.first();
}

qint64 AllocationMapping::missingCount(const QString &prefix) const
{
    const BoundSql q = missingCountSql(prefix);
    return m_data.Conexao.db().scalar(q.sql, q.values).toLongLong();
}

void AllocationMapping::fillDefaults(bool fixDots)
{
    // This is called only for budget revenue, whose list has CODRE. A null COD_TCE gets the
    // default worked out from CODRE. With fixDots, a code holding a dot is redone from itself and
    // corrected is set. A default that comes out empty stays null.
    const int codTce = list.fieldIndex(QStringLiteral("COD_TCE"));
    const int codre = list.fieldIndex(QStringLiteral("CODRE"));
    for (int row = 0; row < list.recordCount(); ++row) {
        const QVariant code = list.valueAt(row, codTce);
        const QString revenueCode = list.valueAt(row, codre).toString();
        if (code.isNull()) {
            setCode(row, courtCodeFromRevenue(revenueCode));
        } else if (fixDots && code.toString().contains(QLatin1Char('.'))) {
            setCode(row, courtCodeFromRevenue(code.toString()));
            corrected = true;
        }
    }
    list.first();
}

void AllocationMapping::open()
{
    // Reads every entity with no prefix. Budget revenue gets its defaults, dot fixes included,
    // saved, and is read again after a successful save. The extra kinds are read again and saved
    // only when some row still has no court code.
    reloadCourtTable();
    switch (m_kind) {
    case AllocationKind::BudgetRevenue:
        read(listSql(-1, {}));
        fillDefaults(true);
        if (save())
            read(listSql(-1, {}));
        break;
    case AllocationKind::ExtraRevenue:
    case AllocationKind::ExtraExpense:
        read(listSql(-1, {}));
        if (missingCount({}) > 0) {
            read(listSql(-1, {}));
            save();
        }
        break;
    }
}

bool AllocationMapping::filter(const QString &entityItem)
{
    // The prefixes come from tceqjParamIni: CAM_REC_EXTRA for extra revenue and CAM_DEP_EXTRA for
    // extra expense.
    IniFile ini = tceqjParamIni();
    return filter(entityItem, ini.ReadString(tceqj::Section, tceqj::CAM_REC_EXTRA).trimmed(),
                  ini.ReadString(tceqj::Section, tceqj::CAM_DEP_EXTRA).trimmed());
}

bool AllocationMapping::filter(const QString &entityItem, const QString &revenuePrefix, const QString &expensePrefix)
{
    // Returns false, after a message, only for an empty or unreadable entity item. Budget revenue
    // takes no prefix, and unlike open(), its defaults here leave codes that hold dots as they
    // are.
    if (entityItem.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Selecione uma Entidade ..."));
        return false;
    }
    int empresa = 0;
    if (!entityOfItem(entityItem, empresa)) {
        ShowMessage(QStringLiteral("Entidade inválida: informe o número da entidade."));
        return false;
    }
    const QString prefix = m_kind == AllocationKind::BudgetRevenue ? QString()
        : m_kind == AllocationKind::ExtraRevenue                   ? revenuePrefix.trimmed()
                                                                   : expensePrefix.trimmed();
    const BoundSql sql = listSql(empresa, prefix);
    read(sql);
    if (m_kind == AllocationKind::BudgetRevenue) {
        fillDefaults(false);
        if (save())
            read(sql);
    } else if (missingCount(prefix) > 0) {
        read(sql);
        save();
    }
    return true;
}

int AllocationMapping::classify()
{
    // Applies only to budget revenue with the court table loaded and a non-empty list. The codes
    // are right-trimmed and sorted so that lower_bound can find the smallest code not below each
    // row's key.
    if (m_kind != AllocationKind::BudgetRevenue || !courtTableLoaded() || list.isEmpty())
        return 0;
    const MemTable &t = courtTable.table();
    QStringList codes;
    codes.reserve(t.rowCount());
    for (int r = 0; r < t.rowCount(); ++r)
        codes << trimmedRight(t.text(r, u"CODIGO"));
    std::sort(codes.begin(), codes.end());
    const int codTce = list.fieldIndex(QStringLiteral("COD_TCE"));
    const int codre = list.fieldIndex(QStringLiteral("CODRE"));
    int changed = 0;
    for (int row = 0; row < list.recordCount(); ++row) {
        // Rows that already have a code, apart from blanks, are skipped.
        if (!list.valueAt(row, codTce).toString().trimmed().isEmpty())
            continue;
        const QString key = classificationKey(list.valueAt(row, codre).toString());
        // For example, for key "112345" among "1123449", "11234500" and "11234501", lower_bound
        // lands on "11234500", which starts with the key and is set. A row whose key begins no
        // code stays empty. The count of rows given a code is returned.
        const auto it = std::lower_bound(codes.cbegin(), codes.cend(), key);
        if (it == codes.cend() || !it->startsWith(key))
            continue;
        setCode(row, *it);
        ++changed;
    }
    list.first();
    return changed;
}

void AllocationMapping::markAll(bool send)
{
    // Sets EXP_TCE to "S" or "N" on each row that does not already hold that value, posting row by
    // row, then puts the cursor back where it was. An empty list is left alone.
    if (list.isEmpty())
        return;
    const QString value = send ? QStringLiteral("S") : QStringLiteral("N");
    const int keep = list.recNo();
    for (int row = 0; row < list.recordCount(); ++row) {
        list.setRecNo(row);
        if (list.string(QStringLiteral("EXP_TCE")) == value)
            continue;
        list.edit();
        list.setValue(QStringLiteral("EXP_TCE"), value);
        list.post();
    }
    list.setRecNo(keep);
}

void AllocationMapping::setCode(int row, const QString &code)
{
    // A pending edit is posted first because the cursor is about to move. An empty code is stored
    // as null, and the change stays in the list until save().
    if (list.state() != DataSetState::Browse)
        list.post();
    list.setRecNo(row);
    list.edit();
    list.setValue(QStringLiteral("COD_TCE"), code.isEmpty() ? QVariant() : QVariant(code));
    list.post();
}

QString AllocationMapping::descriptionStrip(int row) const
{
    // Returns empty when there is no court table or the code is not in it. Otherwise it returns 17
    // spaces, the code, two spaces and the code's right-trimmed description.
    if (!courtTableLoaded())
        return {};
    const QString code = SoNumeros(list.valueAt(row, list.fieldIndex(QStringLiteral("COD_TCE"))).toString());
    if (code.isEmpty() || !courtTable.contains(code))
        return QStringLiteral("");
    return QString(17, QLatin1Char(' ')) + code + QStringLiteral("  ") + trimmedRight(courtTable.descricao(code));
}

QString AllocationMapping::pickerStatus(int row) const
{
    // For example, "CODRE - NOMRE" for revenue and "CODLO - NOME" for expense.
    const QString code = revenue() ? QStringLiteral("CODRE") : QStringLiteral("CODLO");
    const QString name = revenue() ? QStringLiteral("NOMRE") : QStringLiteral("NOME");
    return list.valueAt(row, list.fieldIndex(code)).toString() + QStringLiteral(" - ") +
        list.valueAt(row, list.fieldIndex(name)).toString();
}

bool AllocationMapping::codeFlagged(int row) const
{
    // A blank code is always flagged. A set code is flagged only when the court table is loaded
    // and lacks it, so without the table no set code is flagged.
    const QString code = list.valueAt(row, list.fieldIndex(QStringLiteral("COD_TCE"))).toString();
    if (code.trimmed().isEmpty())
        return true;
    return courtTableLoaded() && !courtTable.contains(SoNumeros(code));
}

bool AllocationMapping::save()
{
    // Returns saveCounted's result; open() and filter() read the budget list again only when it is
    // true.
    m_refusals = 0;
    return saveCounted(list, m_data.Conexao, SavedBox::Plain);
}

void AllocationMapping::close()
{
    // Pending changes in the list are dropped, not written.
    discardChanges(list, m_data.Conexao);
}

} // namespace divuv
