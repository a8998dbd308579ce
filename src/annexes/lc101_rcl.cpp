#include "lc101_rcl.h"

#include "apperror.h"
#include "boundsql.h"
#include "database.h"
#include "datapacket.h"
#include "mainvalues.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace divuv {

namespace {

const QString kMonthFields[] = {QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARCO"),
                                QStringLiteral("ABRIL"),   QStringLiteral("MAIO"),      QStringLiteral("JUNHO"),
                                QStringLiteral("JULHO"),   QStringLiteral("AGOSTO"),    QStringLiteral("SETEMBRO"),
                                QStringLiteral("OUTUBRO"), QStringLiteral("NOVEMBRO"),  QStringLiteral("DEZEMBRO")};

struct StandardLine {
    const char *id, *receita, *nome, *titulo, *tipo, *filtro;
};

// The standard lines, in file order.
const StandardLine kStandard[] = {
    {"00010", "0100.00.00", "ADMINISTRACAO DIRETA", "VA", "", ""},
    {"00020", "0200.00.00", "ADMINISTRACAO INDIRETA", "TI", "", "+00030+00040+00050"},
    {"00030", "0300.00.00", "  Autarquias", "VA", "", ""},
    {"00040", "0400.00.00", "  Fundações Públicas", "VA", "", ""},
    {"00050", "0500.00.00", "  Empresas Públicas Dependentes", "VA", "", ""},
    {"00060", "0600.00.00", "  SubTotal", "TI", "", "+00010+00030+00040+00050"},
    {"00070", "0700.00.00", "(-) DEDUÇÕES", "TI", "", ""},
    {"00080", "1710.00.00", "  Receita Transf Intrag Adm Dir/Ind e Fund", "VA", "TI", ""},
    {"00090", "1210.29.00", "  Contrib Serv Reg Propr Previdência", "VA", "", ""},
    {"00100", "1210.46.00", "  Compensação Financ entre Reg Previdência", "VA", "", ""},
    {"00110", "1724.00.00", "  FUNDEF", "VA", "FU", ""},
    {"00120", "1900.00.00", "  Anulação de Restos a Pagar", "VA", "RP", ""},
    {"00130", "2000.00.00", "  Outras", "VA", "OD", ""},
    {"00140", "2100.00.00", "  SubTotal", "TI", "", "+00080+00090+00100+00110+00120+00130"},
    {"00300", "3000.00.00", "RECEITA CORRENTE LÍQUIDA", "TI", "", "00060+00140-"},
};

// The revenue that each value line sums: a condition over RECEIT r joined to
// RECDIS f (and to VINCODIGO v where the line says so). Each condition is
// enclosed in parentheses before the month is added to it.
struct ValueLine {
    const char *id;
    bool vinculo;
    BoundSql condition;
};

const QList<ValueLine> &valueLines()
{
    static const QList<ValueLine> lines = {
        {"00010", true, {"f.codre like ? and v.classe <> ? and v.classe <> ?", {"1%", "A", "L"}}},
        {"00030", true, {"f.codre like ? and v.classe = ? and v.tipo = ?", {"1%", "A", "A"}}},
        {"00040", true, {"f.codre like ? and v.classe = ? and v.tipo = ?", {"1%", "A", "F"}}},
        {"00050", true, {"f.codre like ? and v.classe = ? and v.tipo = ?", {"1%", "A", "E"}}},
        {"00080", false, {"f.codre like ? and f.tipo = ?", {"171%", "TI"}}},
        {"00090",
         false,
         {"substring(f.codre from 1 for 10) in (?, ?, ?, ?, ?, ?) or (f.codre like ? and f.tipo = ?)",
          {"1210.29.07", "1210.29.08", "1210.29.09", "1210.29.10", "1210.29.11", "1210.29.12", "12%", "CS"}}},
        {"00100", false, {"f.codre like ? or (f.codre like ? and f.tipo = ?)", {"1210.46%", "12%", "CF"}}},
        {"00110", false, {"f.codre like ? and f.tipo = ?", {"1724%", "FU"}}},
        {"00120", false, {"f.tipo = ?", {"RP"}}},
        {"00130", false, {"f.tipo = ?", {"OD"}}},
    };
    return lines;
}

// Sums per month (1 to 12) of a revenue condition, for the months first..last.
std::array<Money, 13> monthlySums(db::Connection &c, const BoundSql &condition, bool vinculo, int first, int last)
{
    BoundSql q("select extract(month from r.dtlan), sum(r.varec) from receit r "
               "inner join recdis f on f.ficha = r.ficha ");
    if (vinculo)
        q += "inner join vincodigo v on v.vingrupo = f.vingrupo and v.vincodigo = f.vincodigo ";
    q += "where (";
    q += condition;
    q.add(") and extract(month from r.dtlan) between ? and ? group by 1", {first, last});
    std::array<Money, 13> out{};
    db::Query query(c);
    query.prepare(q.sql);
    query.exec(q.values);
    while (query.next()) {
        const int m = int(query.integer(0));
        if (m >= 1 && m <= 12)
            out[m] = query.money(1);
    }
    return out;
}

void saveOrThrow(const QString &path, const MemTable &t)
{
    QString error;
    if (!DataPacket::save(path, t, &error))
        throw AppError(error);
}

} // namespace

int lc101Bimester(int month)
{
    return month >= 1 && month <= 12 ? (month + 1) / 2 : 0;
}

QString rclModelFileName(int year)
{
    return QStringLiteral("LC101_Anexo3_") + QString::number(year) + QStringLiteral(".xml");
}

QString rclResultFileName(int bimestre)
{
    return QStringLiteral("LC101_RCL") + QString::number(bimestre) + QStringLiteral(".XML");
}

QList<FieldDef> rclModelFields()
{
    QList<FieldDef> f{FieldDef::string(QStringLiteral("RECEITA"), 10), FieldDef::string(QStringLiteral("NOME"), 45),
                      FieldDef::string(QStringLiteral("TIPO"), 2)};
    for (const QString &m : kMonthFields)
        f << FieldDef::of(m, FieldKind::Money);
    f << FieldDef::string(QStringLiteral("TITULO"), 2) << FieldDef::string(QStringLiteral("ID"), 5)
      << FieldDef::string(QStringLiteral("FILTRO"), 150);
    return f;
}

MemTable loadRclModel(const QString &path)
{
    MemTable t;
    QString error;
    if (!DataPacket::load(path, t, &error))
        throw AppError(error);
    return t;
}

void createRclModel(const QString &folder, int year)
{
    const QString path = QDir(folder).filePath(rclModelFileName(year));
    MemTable t = QFileInfo::exists(path) ? loadRclModel(path) : MemTable(rclModelFields());
    for (const StandardLine &s : kStandard) {
        int row = t.findRow(u"RECEITA", QString::fromUtf8(s.receita));
        if (row < 0)
            row = t.appendRow();
        t.setValue(row, u"RECEITA", QString::fromUtf8(s.receita));
        t.setValue(row, u"NOME", QString::fromUtf8(s.nome));
        t.setValue(row, u"TIPO", QString::fromUtf8(s.tipo));
        t.setValue(row, u"TITULO", QString::fromUtf8(s.titulo));
        t.setValue(row, u"ID", QString::fromUtf8(s.id));
        t.setValue(row, u"FILTRO", QString::fromUtf8(s.filtro));
    }
    saveOrThrow(path, t);
}

Money RclLine::total() const
{
    Money s;
    for (int c = 0; c <= 11; ++c)
        s += amount[c];
    return s;
}

Money RclLine::apuracao() const
{
    Money s;
    for (int c = 2; c <= 13; ++c)
        s += amount[c];
    return s;
}

const RclLine *RclResult::line(const QString &id) const
{
    for (const RclLine &l : lines)
        if (l.id == id)
            return &l;
    return nullptr;
}

MemTable RclResult::table() const
{
    QList<FieldDef> f{FieldDef::string(QStringLiteral("RECEITA"), 10), FieldDef::string(QStringLiteral("NOME"), 45),
                      FieldDef::string(QStringLiteral("TIPO"), 2)};
    for (int c = 0; c < 14; ++c) {
        const QString suffix = c == 0 ? QString() : QString::number(c);
        f << FieldDef::string(QStringLiteral("M") + suffix, 12)
          << FieldDef::of(QStringLiteral("MES") + suffix, FieldKind::Money);
    }
    f << FieldDef::string(QStringLiteral("TITULO"), 2) << FieldDef::string(QStringLiteral("ID"), 5)
      << FieldDef::string(QStringLiteral("FILTRO"), 150);
    MemTable t(f);
    for (const RclLine &l : lines) {
        QVariantList row{l.receita, l.nome, QVariant()};
        for (int c = 0; c < 14; ++c)
            row << monthName[c] << QVariant::fromValue(l.amount[c]);
        row << l.titulo << l.id << QVariant();
        t.appendRow(row);
    }
    return t;
}

Lc101Rcl::Lc101Rcl(db::Connection &current, db::Connection *previous, int month, int year, const QString &dataFolder,
                   bool entidadeTipo2)
    : m_cur(current), m_prev(previous), m_month(month), m_year(year), m_folder(dataFolder), m_tipo2(entidadeTipo2)
{
}

RclResult Lc101Rcl::compute(const AnnexProgress &progress)
{
    constexpr int kSteps = 17;
    int done = 0;
    const auto step = [&] { tellProgress(progress, ++done, kSteps); };
    RclResult r;
    r.bimestre = lc101Bimester(m_month);
    r.year = m_year;
    if (r.bimestre == 0)
        throw AppError(QStringLiteral("Escolha o Mês de Referência !"));
    const int last = 2 * r.bimestre;
    for (int c = 0; c < 14; ++c) {
        const int k = c < last ? last - c : last + 12 - c;
        r.monthName[c] = MesesSemAcento.at(k - 1);
    }

    createRclModel(m_folder, m_year);
    createRclModel(m_folder, m_year - 1);
    const MemTable model = loadRclModel(QDir(m_folder).filePath(rclModelFileName(m_year)));
    const MemTable modelAnt = loadRclModel(QDir(m_folder).filePath(rclModelFileName(m_year - 1)));

    for (int row = 0; row < model.rowCount(); ++row) {
        RclLine l;
        l.receita = trimRight(model.text(row, u"RECEITA"));
        l.nome = model.text(row, u"NOME");
        l.titulo = trimRight(model.text(row, u"TITULO"));
        l.id = trimRight(model.text(row, u"ID"));
        for (int c = 0; c < 14; ++c)
            l.month[c] = c < last ? last - c : last + 12 - c;
        r.lines.append(l);
    }
    step();

    values(r, model, modelAnt, step);
    fundef(r);
    step();
    totalize(r, QStringLiteral("00020"), QStringLiteral("00030"), QStringLiteral("00050"));
    step();
    totalize(r, QStringLiteral("00060"), QStringLiteral("00010"), QStringLiteral("00020"));
    step();
    totalize(r, QStringLiteral("00140"), QStringLiteral("00080"), QStringLiteral("00130"));
    step();
    totalize(r, QStringLiteral("00300"), QStringLiteral("00060"), QStringLiteral("00140"));
    step();
    tellProgress(progress, kSteps, kSteps);
    return r;
}

void Lc101Rcl::values(RclResult &r, const MemTable &model, const MemTable &modelAnt, const std::function<void()> &step)
{
    const int last = 2 * r.bimestre;
    for (const ValueLine &v : valueLines()) {
        // A step per line, read or not (a model without it).
        const auto counted = qScopeGuard(step);
        const QString id = QString::fromLatin1(v.id);
        RclLine *line = nullptr;
        for (RclLine &l : r.lines)
            if (l.id == id) {
                line = &l;
                break;
            }
        if (!line)
            continue;
        std::array<Money, 13> cur{}, prev{};
        if (!m_tipo2) {
            cur = monthlySums(m_cur, v.condition, v.vinculo, 1, last);
            // Without the previous year's database its months keep their adjustments only.
            if (m_prev)
                prev = monthlySums(*m_prev, v.condition, v.vinculo, last - 1, 12);
        }
        const int adj = model.findRow(u"RECEITA", line->receita);
        const int adjAnt = modelAnt.findRow(u"RECEITA", line->receita);
        for (int c = 0; c < 14; ++c) {
            const int k = line->month[c];
            const bool current = c < last;
            Money a = current ? cur[k] : prev[k];
            if (current && adj >= 0)
                a += model.money(adj, kMonthFields[k - 1]);
            if (!current && adjAnt >= 0)
                a += modelAnt.money(adjAnt, kMonthFields[k - 1]);
            line->amount[c] = a;
        }
        line->filled = true;
    }
}

void Lc101Rcl::fundef(RclResult &r)
{
    RclLine *line = nullptr;
    for (RclLine &l : r.lines)
        if (l.id == QLatin1String("00110")) {
            line = &l;
            break;
        }
    if (!line)
        return;
    line->filled = true;
    const int last = 2 * r.bimestre;
    const BoundSql deducoes("f.codre like ? or f.codre like ?", {"97%", "95%"});
    const BoundSql fundef("f.codre like ?", {"1724%"});
    const std::array<Money, 13> dCur = monthlySums(m_cur, deducoes, false, 1, last);
    const std::array<Money, 13> fCur = monthlySums(m_cur, fundef, false, 1, last);
    std::array<Money, 13> dAnt{}, fAnt{};
    const bool readPrevious = !m_tipo2 && m_prev;
    if (readPrevious) {
        dAnt = monthlySums(*m_prev, deducoes, false, last - 1, 12);
        fAnt = monthlySums(*m_prev, fundef, false, last - 1, 12);
    }
    for (int c = 0; c < 14; ++c) {
        const int k = line->month[c];
        const bool current = c < last;
        if (!current && !readPrevious)
            continue;
        const Money d = -(current ? dCur[k] : dAnt[k]);
        const Money f = current ? fCur[k] : fAnt[k];
        // The FUNDEF receipts, up to the deductions made for it.
        if (f > Money())
            line->amount[c] = f > d ? d : f;
    }
}

void Lc101Rcl::totalize(RclResult &r, const QString &id, const QString &de, const QString &ate)
{
    int target = -1;
    for (int i = 0; i < r.lines.size(); ++i)
        if (r.lines[i].id == id) {
            target = i;
            break;
        }
    if (target < 0)
        return;
    std::array<Money, 14> sums{};
    if (id == QLatin1String("00300")) {
        const RclLine *a = r.line(de);
        const RclLine *b = r.line(ate);
        for (int c = 0; c < 14; ++c)
            sums[c] = (a ? a->amount[c] : Money()) - (b ? b->amount[c] : Money());
    } else {
        int start = -1;
        for (int i = 0; i < r.lines.size(); ++i)
            if (r.lines[i].id == de) {
                start = i;
                break;
            }
        for (int i = start; start >= 0 && i < r.lines.size(); ++i) {
            const QString &lid = r.lines[i].id;
            if (lid < de || lid > ate)
                break;
            for (int c = 0; c < 14; ++c)
                sums[c] += r.lines[i].amount[c];
        }
    }
    r.lines[target].amount = sums;
    r.lines[target].filled = true;
}

} // namespace divuv
