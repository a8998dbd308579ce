#include "referencedates.h"

#include "database.h"
#include "dialogs.h"
#include "dm.h"
#include "registerbase.h"
#include "savepattern.h"

#include <QLocale>

namespace divuv {

namespace {

const QString kAtencao = QStringLiteral("ATENÇÃO");

void box(const QString &text)
{
    MessageBox(text, kAtencao, MsgIcon::Information);
}

struct TargetTexts {
    QString table, key, noCode, notFound;
};

TargetTexts textsOf(ReferenceTarget t)
{
    switch (t) {
    case ReferenceTarget::Programa:
        return {QStringLiteral("TABPROGRAMA"), QStringLiteral("PROGRAMA"),
                QStringLiteral("Digite um Programa Antes de Executar ..."),
                QStringLiteral("Programa Não Encontrada, Verifique a Existencia dessa Conta")};
    case ReferenceTarget::Acao:
        return {QStringLiteral("TABPROJATIV"), QStringLiteral("PROJATIV"),
                QStringLiteral("Digite uma Ação Antes de Executar ..."),
                QStringLiteral("Ação Não Encontrada, Verifique a Existencia dessa Conta")};
    case ReferenceTarget::Unidade:
        return {QStringLiteral("TABUNIDADE"), QStringLiteral("CODLO"),
                QStringLiteral("Digite uma Unidade Antes de Executar ..."),
                QStringLiteral("Unidade Orçamentária Não Encontrada, Verifique a Existencia dessa Unidade")};
    case ReferenceTarget::Ficha:
        break;
    }
    return {QStringLiteral("DESDIS"), QStringLiteral("FICHA"), QStringLiteral("Digite uma Ficha Antes de Executar ..."),
            QStringLiteral("Ficha Não Encontrada, Verifique a Existencia dessa Ficha")};
}

} // namespace

int recordedExerciseYear(db::Connection &conn)
{
    return conn.scalar(QStringLiteral("SELECT FIRST 1 MEXER FROM CADCLI")).toInt();
}

QStringList referenceMonths(int year)
{
    QStringList items;
    if (year <= 0)
        return items;
    for (int m = 1; m <= 12; ++m)
        items << QStringLiteral("%1.%2").arg(m, 2, 10, QLatin1Char('0')).arg(year);
    return items;
}

QDate referenceDate(const QString &item)
{
    const QStringList parts = item.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 2)
        return {};
    bool okM = false, okY = false;
    const int m = parts[0].toInt(&okM), y = parts[1].toInt(&okY);
    return okM && okY ? QDate(y, m, 1) : QDate();
}

ReferenceLookup referenceLookup(ReferenceTarget target)
{
    switch (target) {
    case ReferenceTarget::Programa:
        return {QStringLiteral("SELECT DISTINCT A.PROGRAMA, A.NOME, B.OBJETIVOS, A.DT_INSERIR  FROM TABPROGRAMA A  "
                               "LEFT JOIN PPATABPROGRAMAS B ON B.PROGRAMA = A.PROGRAMA "),
                QStringLiteral(" where UPPER(A.PROGRAMA) LIKE "), QStringLiteral("PROGRAMA")};
    case ReferenceTarget::Acao:
        return {QStringLiteral("SELECT DISTINCT TABPROJATIV.PROJATIV, TABPROJATIV.NOME, DT_INSERIR FROM TABPROJATIV "),
                QStringLiteral(" where UPPER(PROJATIV) LIKE "), QStringLiteral("PROJATIV")};
    case ReferenceTarget::Unidade:
        // CODLO is in both tables: qualified.
        return {QStringLiteral("SELECT DISTINCT TABUNIDADE.CODLO AS CODLO, TABUNIDADE.NOME, TABUNIDADE.DT_INSERIR "
                               "FROM TABUNIDADE LEFT JOIN DESORC ON DESORC.CODLO = TABUNIDADE.CODLO"),
                QStringLiteral(" where UPPER(TABUNIDADE.CODLO) LIKE "), QStringLiteral("CODLO")};
    case ReferenceTarget::Ficha:
        break;
    }
    return {QStringLiteral("SELECT DISTINCT DESDIS.FICHA, DESDIS.CATEC, DESDIS.DT_INSERIR FROM DESDIS "),
            QStringLiteral(" where UPPER(DESDIS.CATEC) LIKE "), QStringLiteral("FICHA")};
}

bool setReference(db::Connection &conn, ReferenceTarget target, const QString &reference, const QString &code)
{
    const QDate date = referenceDate(reference);
    if (!date.isValid()) {
        box(QStringLiteral("Selecione um Referência Antes de Executar ..."));
        return false;
    }
    const TargetTexts t = textsOf(target);
    const QString typed = code.trimmed();
    if (typed.isEmpty()) {
        box(t.noCode);
        return false;
    }
    QVariant key = typed;
    if (target == ReferenceTarget::Ficha) {
        bool ok = false;
        const qint64 ficha = typed.toLongLong(&ok);
        if (!ok) {
            box(QStringLiteral("A Ficha deve ser um número."));
            return false;
        }
        key = ficha;
    }
    try {
        const QVariant found =
            conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(t.table, t.key), {key});
        if (found.toLongLong() == 0) {
            box(t.notFound);
            return false;
        }
        conn.execute(QStringLiteral("UPDATE %1 SET DT_INSERIR = ? WHERE %2 = ?").arg(t.table, t.key), {date, key});
    } catch (const std::exception &) {
        box(QStringLiteral("Ocorreram Alguns Erros, Operação Cancelada"));
        return false;
    }
    box(QStringLiteral("Operação Efetuada Com Sucesso!"));
    return true;
}

// ---- account lists ---------------------------------------------------------

AccountReferences::AccountReferences(Tdm &data, Kind kind)
    : cdsConta(QStringLiteral("cdsConta")), m_data(data), m_kind(kind)
{
    QList<DataField> defs;
    if (kind == Chart) {
        DataField empresa = DataField::integer(QStringLiteral("EMPRESA"));
        empresa.inKey = true;
        DataField balco = DataField::text(QStringLiteral("BALCO"), 6);
        balco.inKey = true;
        DataField conta = DataField::text(QStringLiteral("CONTA"), 18);
        conta.computed = true;
        conta.calc = [](const RowView &r) {
            return QVariant(r.string(QStringLiteral("BALCO")) +
                            QStringLiteral("%1").arg(r.integer(QStringLiteral("EMPRESA")), 2, 10, QLatin1Char('0')));
        };
        defs << empresa << balco << DataField::text(QStringLiteral("TITCO"), 50)
             << DataField::text(QStringLiteral("D_C"), 1) << DataField::date(QStringLiteral("DT_INSERIR")) << conta;
    } else {
        DataField conta = DataField::text(QStringLiteral("CONTA"), 12);
        conta.inKey = true;
        defs << DataField::text(QStringLiteral("BANCO"), 3) << DataField::text(QStringLiteral("AGENCIA"), 6) << conta
             << DataField::text(QStringLiteral("BALCO"), 6) << DataField::text(QStringLiteral("RECUR"), 16)
             << DataField::date(QStringLiteral("DT_INSERIR")) << DataField::integer(QStringLiteral("EMPRESA"))
             << DataField::text(QStringLiteral("NOME"), 80).asReadOnly();
    }
    cdsConta.setFieldDefs(defs);
    cdsConta.setConnection(&m_data.Conexao);
    UpdateOptions options;
    options.table = kind == Chart ? QStringLiteral("CONPLA_DRUX") : QStringLiteral("DESCON");
    cdsConta.setUpdateOptions(options);
}

void AccountReferences::open(int empresa)
{
    BoundSql q;
    if (m_kind == Chart) {
        q = BoundSql(QStringLiteral("SELECT DISTINCT CONPLA_DRUX.EMPRESA, CONPLA_DRUX.BALCO, CONPLA_DRUX.TITCO, "
                                    "CONPLA_DRUX.D_C, CONPLA_DRUX.DT_INSERIR FROM CONPLA_DRUX"));
    } else {
        q = BoundSql(QStringLiteral("SELECT C.BANCO, C.AGENCIA, C.CONTA, C.BALCO, C.RECUR, C.DT_INSERIR, C.EMPRESA, "
                                    "E.NOME FROM DESCON C INNER JOIN TABEMPRESA E ON E.EMPRESA = C.EMPRESA"));
        if (empresa > 0)
            q.add(QStringLiteral(" WHERE C.EMPRESA = ?"), {empresa});
        q += QStringLiteral(" order by C.CONTA");
    }
    cdsConta.setFiltered(false);
    openList(cdsConta, m_data, q);
    cdsConta.first();
}

bool AccountReferences::setAll(const QDate &date)
{
    if (!date.isValid()) {
        MessageBox(QStringLiteral("Data Inválida!"), QStringLiteral("Aviso"), MsgIcon::Warning);
        return false;
    }
    // Every row shown gets the date. A row changed may leave the view (the
    // filter is on dates) or move in it (ordered by date), so the walk looks
    // again at the same place after each change, and passes over the rows
    // that already hold the date; no row outside the view can come into it.
    const int field = cdsConta.fieldIndex(QStringLiteral("DT_INSERIR"));
    int row = 0;
    while (row < cdsConta.recordCount()) {
        if (cdsConta.valueAt(row, field).toDate() == date) {
            ++row;
            continue;
        }
        cdsConta.setRecNo(row);
        cdsConta.edit();
        cdsConta.setValue(field, date);
        cdsConta.post();
    }
    cdsConta.first();
    return true;
}

void AccountReferences::filter(const QString &conta, const QDate &after)
{
    const QString prefix = conta.trimmed();
    if (prefix.isEmpty() && !after.isValid()) {
        cdsConta.setFiltered(false);
        return;
    }
    cdsConta.setFilter([prefix, after](const RowView &r) {
        if (!prefix.isEmpty() && !r.string(QStringLiteral("CONTA")).startsWith(prefix))
            return false;
        if (after.isValid()) {
            const QDate d = r.value(QStringLiteral("DT_INSERIR")).toDate();
            if (!d.isValid() || d <= after)
                return false;
        }
        return true;
    });
    cdsConta.setFiltered(true);
    cdsConta.first();
}

void AccountReferences::corrigirDatas()
{
    const int year = recordedExerciseYear(m_data.Conexao.db());
    m_data.Conexao.db().execute(
        QStringLiteral("UPDATE CONPLA_DRUX SET DT_INSERIR = ? WHERE CONPLA_DRUX.DT_INSERIR <= ?"),
        {QDate(year, 1, 1), QDate(year, 1, 31)});
    open();
    ShowMessage(QStringLiteral("Foi Corrigido as Datas Anteriores à 31/01/") + QString::number(year));
}

QString savedAccountsText(int rows)
{
    if (rows == 0)
        return QStringLiteral("Nenhuma conta alterada.");
    if (rows == 1)
        return QStringLiteral("1 conta alterada.");
    return QStringLiteral("%1 contas alteradas.").arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(rows));
}

bool AccountReferences::save()
{
    return saveCounted(cdsConta, m_data.Conexao, SavedBox::Plain, savedAccountsText);
}

void AccountReferences::close()
{
    discardChanges(cdsConta, m_data.Conexao);
}

bool AccountReferences::dateFlagged(int row) const
{
    return cdsConta.valueAt(row, cdsConta.fieldIndex(QStringLiteral("DT_INSERIR"))).isNull();
}

} // namespace divuv
