#include "lc101_dtp.h"

#include "apperror.h"
#include "boundsql.h"
#include "database.h"
#include "datapacket.h"
#include "mainvalues.h"

#include <QDir>

#include <algorithm>

namespace divuv {

namespace {

struct StandardLine {
    const char *id, *nome, *titulo;
    int seq;
    const char *filtro;
};

const char kOutras[] =
    "((H.CATEC LIKE '3.1.__.%' AND H.CATEC NOT LIKE '3.1.__.11%' AND  H.CATEC NOT LIKE '3.1.__.34%' AND H.CATEC NOT "
    "LIKE '3.1.__.13%' AND H.CATEC NOT LIKE '3.1.__.01%' AND H.CATEC NOT LIKE '3.1.__.03%' AND H.CATEC NOT LIKE "
    "'3.1.__.09%' AND NOT (H.CATEC LIKE '3.1.__.91%' AND  H.TIPO='PE')) OR (UPPER(CAST(SUBSTRING(PRODU FROM 1 FOR "
    "250) AS VARCHAR(250))) LIKE '%PASEP%' AND H.ELEMENTO=47))";

// The standard lines in table order. FILTRO is written into the model as the
// product keeps it; the statements themselves come from condition() below.
const StandardLine kStandard[] = {
    {"00010", "DESPESAS COM PESSOAL", "TI", 1, "H.CATEC LIKE '3.1.%' AND H.CATEC LIKE '3.3.90.00'"},
    {"00020", "  Despesas com Pessoal Ativo", "VA", 2, "H.CATEC LIKE '3.1.__.11%'"},
    {"00030", "  Mão de Obra Terceirizada", "VA", 3, "H.CATEC LIKE '3.1.__.34%'"},
    {"00040", "  Encargos Sociais", "VA", 4, "H.CATEC LIKE '3.1.__.13%'"},
    {"00050", "  Inativos", "VA", 5, "H.CATEC LIKE '3.1.__.01%'"},
    {"00060", "  Pensionistas", "VA", 6, "H.CATEC LIKE '3.1.__.03%'"},
    {"00070", "  Salário Família", "VA", 7, "H.CATEC LIKE '3.1.__.09%'"},
    {"00080", "  Setenças Judiciais do Período", "VA", 8, "H.CATEC LIKE '3.1.__.91%' AND H.TIPO='PE' "},
    {"00090", "  Outras Despesas com Pessoal", "VA", 9, kOutras},
    {"00100", " SubTotal", "TI", 10, ""},
    {"00110", "(-) DEDUÇÕES", "TI", 11, ""},
    {"00120", "  Indenização por Demissão", "VA", 12, "H.CATEC LIKE '3.1.__.94%' AND DESDIS.TIPO='ID'"},
    {"00130", "  Incentivos a Demissão Voluntária", "VA", 13, "H.CATEC LIKE '3.1.__.94%' AND DESDIS.TIPO='DV'"},
    {"00140", "  Decisão Judicial de Compet. Anterior", "VA", 14, "H.CATEC LIKE '3.1.__.91%' AND DESDIS.TIPO='DJ'"},
    {"00150", "  Inativos (Custeio Recursos Espec.)", "VA", 15,
     "(H.CATEC LIKE '3.1.__.01%' OR H.CATEC LIKE '3.1.__.03%' ) AND DESDIS.TIPO='PR'"},
    {"00160", " SubTotal", "TI", 16, ""},
    {"00170", "TOTAL", "TI", 20, ""},
    {"00180", "DESPESAS C/ PESSOAL INAT. E PENSIONISTA", "TI", 30, ""},
    {"00190", "  Despesas com Pessoal Inativo", "VA", 31, "H.CATEC LIKE '3.1.__.01%' AND DESDIS.TIPO='PR'"},
    {"00200", "  Despesas com Pensionistas", "VA", 32, "H.CATEC LIKE '3.1.__.03%' AND DESDIS.TIPO='PR'"},
    {"00210", "  Outros benefícios e Desp. com Inativos", "VA", 33, "H.CATEC LIKE '3.1.__.05%' AND DESDIS.TIPO='PR'"},
    {"00044", " SubTotal", "TI", 34, ""},
    {"00230", "(-) DEDUÇÕES", "TI", 35, ""},
    {"00240", "  Contribuições de Segurados", "VC", 36,
     "AND (CODRE LIKE '1210.29.07%' OR (CODRE LIKE '12%' AND (TIPO='CS' OR TIPO='CP' OR TIPO='CI')))"},
    {"00250", "TOTAL DAS DESPESAS LÍQUIDAS", "TI", 37, ""},
};

// The condition of a line with its values bound (the same tests as the
// model's FILTRO).
BoundSql condition(const QString &id)
{
    static const QHash<QString, BoundSql> table = [] {
        QHash<QString, BoundSql> t;
        const auto catec = [](const char *p) { return BoundSql("H.CATEC LIKE ?", {QString::fromLatin1(p)}); };
        t.insert(QStringLiteral("00020"), catec("3.1.__.11%"));
        t.insert(QStringLiteral("00030"), catec("3.1.__.34%"));
        t.insert(QStringLiteral("00040"), catec("3.1.__.13%"));
        t.insert(QStringLiteral("00050"), catec("3.1.__.01%"));
        t.insert(QStringLiteral("00060"), catec("3.1.__.03%"));
        t.insert(QStringLiteral("00070"), catec("3.1.__.09%"));
        t.insert(QStringLiteral("00080"), {"H.CATEC LIKE ? AND H.TIPO = ?", {"3.1.__.91%", "PE"}});
        t.insert(QStringLiteral("00090"),
                 {"(H.CATEC LIKE ? AND H.CATEC NOT LIKE ? AND H.CATEC NOT LIKE ? AND H.CATEC NOT LIKE ? "
                  "AND H.CATEC NOT LIKE ? AND H.CATEC NOT LIKE ? AND H.CATEC NOT LIKE ? "
                  "AND NOT (H.CATEC LIKE ? AND H.TIPO = ?)) "
                  "OR (UPPER(CAST(SUBSTRING(H.PRODU FROM 1 FOR 250) AS VARCHAR(250))) LIKE ? AND H.ELEMENTO = ?)",
                  {"3.1.__.%", "3.1.__.11%", "3.1.__.34%", "3.1.__.13%", "3.1.__.01%", "3.1.__.03%", "3.1.__.09%",
                   "3.1.__.91%", "PE", "%PASEP%", "47"}});
        t.insert(QStringLiteral("00120"), {"H.CATEC LIKE ? AND DESDIS.TIPO = ?", {"3.1.__.94%", "ID"}});
        t.insert(QStringLiteral("00130"), {"H.CATEC LIKE ? AND DESDIS.TIPO = ?", {"3.1.__.94%", "DV"}});
        t.insert(QStringLiteral("00140"), {"H.CATEC LIKE ? AND DESDIS.TIPO = ?", {"3.1.__.91%", "DJ"}});
        t.insert(QStringLiteral("00150"),
                 {"(H.CATEC LIKE ? OR H.CATEC LIKE ?) AND DESDIS.TIPO = ?", {"3.1.__.01%", "3.1.__.03%", "PR"}});
        t.insert(QStringLiteral("00190"), {"H.CATEC LIKE ? AND DESDIS.TIPO = ?", {"3.1.__.01%", "PR"}});
        t.insert(QStringLiteral("00200"), {"H.CATEC LIKE ? AND DESDIS.TIPO = ?", {"3.1.__.03%", "PR"}});
        t.insert(QStringLiteral("00210"), {"H.CATEC LIKE ? AND DESDIS.TIPO = ?", {"3.1.__.05%", "PR"}});
        t.insert(QStringLiteral("00240"),
                 {"RECDIS.CODRE LIKE ? OR (RECDIS.CODRE LIKE ? AND (RECDIS.TIPO = ? OR RECDIS.TIPO = ? OR "
                  "RECDIS.TIPO = ?))",
                  {"1210.29.07%", "12%", "CS", "CP", "CI"}});
        return t;
    }();
    return table.value(id);
}

// The sums per month (1 to 12) of one line on one database.
std::array<Money, 13> monthlySums(db::Connection &c, const DtpLine &line, bool camara)
{
    BoundSql q;
    if (line.titulo == QLatin1String("VA")) {
        q = BoundSql("SELECT EXTRACT(MONTH FROM H.DATAE), SUM(H.VADEM) FROM DESPES H "
                     "INNER JOIN DESDIS ON DESDIS.FICHA = H.FICHA WHERE ");
        if (!camara)
            q.add("DESDIS.PODER <> ? AND ", {"01"});
        q += "(";
        q += condition(line.id);
        q += ") GROUP BY 1";
    } else {
        q = BoundSql("SELECT EXTRACT(MONTH FROM RECEIT.DTLAN), SUM(RECEIT.VAREC) FROM RECEIT "
                     "INNER JOIN RECDIS ON RECDIS.FICHA = RECEIT.FICHA WHERE (");
        q += condition(line.id);
        q += ") GROUP BY 1";
    }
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

QString upperAscii(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

} // namespace

QList<FieldDef> dtpModelFields()
{
    QList<FieldDef> f{FieldDef::string(QStringLiteral("ID"), 5), FieldDef::string(QStringLiteral("NOME"), 55),
                      FieldDef::string(QStringLiteral("TITULO"), 2),
                      FieldDef::of(QStringLiteral("SEQ"), FieldKind::Integer)};
    for (int i = 1; i <= 24; ++i)
        f << FieldDef::of(QStringLiteral("VALOR") + QString::number(i), FieldKind::Money);
    f << FieldDef::of(QStringLiteral("TOTAL"), FieldKind::Money) << FieldDef::string(QStringLiteral("FILTRO"), 400);
    return f;
}

QString dtpModelFileName()
{
    return QStringLiteral("LC101_ANX10.XML");
}

void createDtpModel(const QString &folder)
{
    MemTable t(dtpModelFields());
    for (const StandardLine &s : kStandard) {
        const int row = t.appendRow();
        t.setValue(row, u"ID", QString::fromLatin1(s.id));
        t.setValue(row, u"NOME", QString::fromUtf8(s.nome));
        t.setValue(row, u"TITULO", QString::fromLatin1(s.titulo));
        t.setValue(row, u"SEQ", s.seq);
        t.setValue(row, u"FILTRO", QString::fromLatin1(s.filtro));
    }
    QString error;
    if (!DataPacket::save(QDir(folder).filePath(dtpModelFileName()), t, &error))
        throw AppError(error);
}

QString dtpResultFileName(int month)
{
    if (month != 4 && month != 8 && month != 12)
        return QString();
    return QStringLiteral("LC101_DP%1.XML").arg(month, 2, 10, QLatin1Char('0'));
}

bool lc101Camara(const QString &name)
{
    const QString head = upperAscii(name.left(3));
    return head == QLatin1String("CAM") || head == QStringLiteral("CÂM");
}

Money DtpLine::total(int month) const
{
    Money s;
    for (int i = month; i < month + 12; ++i)
        s += valor[i];
    return s;
}

const DtpLine *DtpResult::line(const QString &id) const
{
    for (const DtpLine &l : lines)
        if (l.id == id)
            return &l;
    return nullptr;
}

QStringList DtpResult::monthTitles() const
{
    QStringList t;
    for (int i = month; i < month + 12; ++i)
        t << Meses.at(i % 12);
    return t;
}

MemTable DtpResult::table() const
{
    MemTable t(dtpModelFields());
    for (const DtpLine &l : lines) {
        const int row = t.appendRow();
        t.setValue(row, u"ID", l.id);
        t.setValue(row, u"NOME", l.nome);
        t.setValue(row, u"TITULO", l.titulo);
        t.setValue(row, u"SEQ", l.seq);
        for (int i = 0; i < 24; ++i)
            t.setValue(row, QStringLiteral("VALOR") + QString::number(i + 1), QVariant::fromValue(l.valor[i]));
        for (const StandardLine &s : kStandard)
            if (l.id == QLatin1String(s.id))
                t.setValue(row, u"FILTRO", QString::fromLatin1(s.filtro));
    }
    return t;
}

Lc101Dtp::Lc101Dtp(db::Connection &current, db::Connection *previous, int month, int year, const QString &clnt1,
                   const QString &clnt2, const QString &dataFolder)
    : m_cur(current), m_prev(previous), m_month(month), m_year(year), m_clnt1(clnt1), m_clnt2(clnt2),
      m_folder(dataFolder)
{
}

QString Lc101Dtp::periodText(int month, int year, const QString &clnt1)
{
    const QString poder = lc101Camara(clnt1) ? QStringLiteral("PODER LEGISLATIVO MUNICIPAL - ")
                                             : QStringLiteral("PODER EXECUTIVO MUNICIPAL - ");
    const int first = month % 12 + 1;
    const int firstYear = month == 12 ? year : year - 1;
    return poder + Meses.at(first - 1) + QLatin1Char('/') + QString::number(firstYear) + QStringLiteral(" a ") +
        Meses.at(month - 1) + QLatin1Char('/') + QString::number(year);
}

DtpResult Lc101Dtp::compute()
{
    if (m_month < 1 || m_month > 12)
        throw AppError(QStringLiteral("Especifique o Mês!"));
    DtpResult r;
    r.month = m_month;
    r.year = m_year;
    r.periodo = periodText(m_month, m_year, m_clnt1);

    // The model is rebuilt, then read back: one that cannot be written, or
    // that is not there or cannot be read afterwards, ends the run.
    try {
        createDtpModel(m_folder);
    } catch (const AppError &e) {
        throw DtpModelError(e.message());
    }
    MemTable model;
    QString error;
    if (!DataPacket::load(QDir(m_folder).filePath(dtpModelFileName()), model, &error))
        throw DtpModelError(error);
    for (const StandardLine &s : kStandard)
        r.lines.append(
            {QString::fromLatin1(s.id), QString::fromUtf8(s.nome), QString::fromLatin1(s.titulo), s.seq, {}, false});
    std::stable_sort(r.lines.begin(), r.lines.end(), [](const DtpLine &a, const DtpLine &b) { return a.seq < b.seq; });

    const QString entity = m_clnt1.isEmpty() ? m_clnt2 : m_clnt1;
    const bool camara = lc101Camara(entity);
    for (DtpLine &l : r.lines) {
        if (l.titulo == QLatin1String("TI"))
            continue;
        l.filled = true;
        // Without the previous year's database its months stay 0.
        if (m_month < 12 && m_prev) {
            const std::array<Money, 13> prev = monthlySums(*m_prev, l, camara);
            for (int k = 1; k <= 12; ++k)
                l.valor[k - 1] = prev[k];
        }
        const std::array<Money, 13> cur = monthlySums(m_cur, l, camara);
        for (int k = 1; k <= 12; ++k)
            l.valor[12 + k - 1] = cur[k];
    }

    const auto sumInto = [&r](const QString &id, auto &&pick) {
        std::array<Money, 24> s{};
        for (const DtpLine &l : r.lines)
            if (l.titulo != QLatin1String("TI") && pick(l))
                for (int i = 0; i < 24; ++i)
                    s[i] += l.valor[i];
        for (DtpLine &l : r.lines)
            if (l.id == id) {
                l.valor = s;
                l.filled = true;
            }
    };
    const auto diff = [&r](const QString &id, const QString &a, const QString &b) {
        const DtpLine *la = r.line(a);
        const DtpLine *lb = r.line(b);
        std::array<Money, 24> s{};
        for (int i = 0; i < 24; ++i)
            s[i] = (la ? la->valor[i] : Money()) - (lb ? lb->valor[i] : Money());
        for (DtpLine &l : r.lines)
            if (l.id == id) {
                l.valor = s;
                l.filled = true;
            }
    };
    sumInto(QStringLiteral("00100"), [](const DtpLine &l) { return l.seq < 11; });
    sumInto(QStringLiteral("00160"), [](const DtpLine &l) { return l.seq > 10 && l.seq < 17; });
    diff(QStringLiteral("00170"), QStringLiteral("00100"), QStringLiteral("00160"));
    sumInto(QStringLiteral("00044"), [](const DtpLine &l) { return l.seq > 30 && l.seq < 34; });
    diff(QStringLiteral("00250"), QStringLiteral("00044"), QStringLiteral("00240"));
    return r;
}

} // namespace divuv
