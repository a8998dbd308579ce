#include "unitcheckreport.h"

#include "boundsql.h"
#include "database.h"
#include "dialogs.h"

#include <QDate>

namespace divuv::report {

namespace {

// The CPF of the manager of the whole unit code, the latest term first.
const QString kManagerCpf = QStringLiteral(
    "(SELECT FIRST 1 A.CPF FROM TCEVK_GESTOR G INNER JOIN TCEVK_AGENTEPOLITICO A ON A.CODIGO = G.CODIGO_AG "
    "WHERE G.UNIDADE = P.CODLO_ANT ORDER BY G.DTINI DESC NULLS LAST, G.CODIGO DESC)");

const QString kColumns = QStringLiteral(
    "E.EMPRESA AS ENTIDADE, P.NEMPG AS EMPENHO, CAST(SUBSTRING(P.CODLO_ANT FROM 1 FOR 2) AS VARCHAR(2)) AS PODER, "
    "CAST(SUBSTRING(P.CODLO_ANT FROM 2 FOR 5) AS VARCHAR(5)) AS UNI_ORC, COALESCE(E.CODAUDESP, 0) AS SAGRES, "
    "T.NOME AS NOME, ");

} // namespace

QStringList unitCheckFields()
{
    return {QStringLiteral("ENTIDADE"), QStringLiteral("EMPENHO"), QStringLiteral("PODER"), QStringLiteral("UNI_ORC"),
            QStringLiteral("SAGRES"),   QStringLiteral("NOME"),    QStringLiteral("CPF")};
}

int exerciseYear(db::Connection &conn)
{
    const QVariant v = conn.scalar(QStringLiteral("SELECT FIRST 1 MEXER FROM CADCLI"));
    const int year = v.toInt();
    return year > 1900 ? year : QDate::currentDate().year();
}

bool readUnitCheck(db::Connection &conn, const QString &typed, UnitCheck &out)
{
    out = {};
    const QString unit = typed.trimmed();
    if (unit.isEmpty()) {
        ShowMessage(QStringLiteral("Informe o Código da Unidade Orçamentária Conforme SAGRES!"));
        return false;
    }
    for (QChar c : unit) {
        if (!c.isDigit()) {
            ShowMessage(QStringLiteral("O Código da Unidade Orçamentária deve conter somente números!"));
            return false;
        }
    }

    const QVariant sagres = conn.scalar(
        QStringLiteral("SELECT FIRST 1 DISTINCT COALESCE(E.CODAUDESP, 0) AS SAGRES FROM TABUNIDADE T "
                       "INNER JOIN DESDIS D ON D.CODLO = T.CODLO INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA "
                       "WHERE COALESCE(T.CODLO, '') = ?"),
        {unit});
    if (!sagres.isValid() || sagres.isNull()) {
        ShowMessage(QStringLiteral("Nenhuma Entidade Localizada para o Código ( ") + typed + QStringLiteral(" )"));
        return false;
    }
    out.sagres = sagres.toInt();

    BoundSql q(QStringLiteral("SELECT ") + kColumns + kManagerCpf +
                   QStringLiteral(" AS CPF FROM CALCULA_APAGAR(?) C INNER JOIN DESDIS D ON D.FICHA = C.FICHA "
                                  "INNER JOIN DESPES P ON P.PKEMP = C.PKEMP "
                                  "LEFT JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT "
                                  "LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA "
                                  "WHERE D.BALCO LIKE '3211%' AND C.VADEM > 0 AND COALESCE(P.CODLO_ANT, '') = ? "
                                  "AND COALESCE(E.CODAUDESP, 0) <> ?"),
               {QDate(exerciseYear(conn), 1, 1), unit, out.sagres});
    q += QStringLiteral(" UNION SELECT ") + kColumns + kManagerCpf +
        QStringLiteral(" AS CPF FROM DESPES P INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT "
                       "LEFT JOIN DESDIS D ON D.FICHA = P.FICHA LEFT JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA "
                       "WHERE E.EMPRESA IS NOT NULL AND COALESCE(P.CODLO_ANT, '') = ? "
                       "AND COALESCE(E.CODAUDESP, 0) <> ?");
    q.values << unit << out.sagres;
    q += QStringLiteral(" ORDER BY 1, 2");

    db::Query rows(conn, q.sql);
    rows.exec(q.values);
    while (rows.next()) {
        QVariantList r;
        for (int i = 0; i < 7; ++i)
            r << rows.value(i);
        out.rows << r;
    }
    return true;
}

void buildUnitCheckReport(Report &r, const UnitCheck &check)
{
    r.name = QStringLiteral("frmRelUnidade");
    r.title = QStringLiteral("Empenhos Com Unidade Orçamentária Diferente no Exercício Atual");
    r.paper = {PaperSize::A4, Orientation::Portrait};

    Band &head = r.pageHeader;
    head.height = 16;
    head.addText(QStringLiteral("Titulo"), {0, 2, 140, 6},
                 QStringLiteral("Empenhos Com Unidade Orçamentária Diferente no Exercício Atual"))
        .bold()
        .size(11);
    head.addPageNumber(QStringLiteral("Pagina"), {140, 2, 50, 5});
    head.addHLine(QStringLiteral("Linha"), 0, 9, 190);
    const QList<std::pair<QString, QRectF>> columns = {
        {QStringLiteral("Entidadae"), {0, 10, 16, 5}},   {QStringLiteral("Empenho"), {17, 10, 18, 5}},
        {QStringLiteral("Poder"), {36, 10, 10, 5}},      {QStringLiteral("Unidade Orc."), {47, 10, 20, 5}},
        {QStringLiteral("SAGRES"), {68, 10, 16, 5}},     {QStringLiteral("Descrição"), {85, 10, 75, 5}},
        {QStringLiteral("CPF Agente"), {161, 10, 29, 5}}};
    for (const auto &[title, rect] : columns)
        head.addText(QStringLiteral("T_") + title, rect, title).bold();

    Section &body = r.main();
    body.pipeline = std::make_shared<ListPipeline>(unitCheckFields(), check.rows);
    Band &d = body.detail;
    d.height = 5;
    // every second line on a grey band
    d.addRect(QStringLiteral("Faixa"), {0, 0, 190, 5}, 0, QColor(219, 219, 219));
    d.beforePrint = [](BandContext &c) {
        if (Item *band = c.item(QStringLiteral("Faixa")))
            band->visible = c.recordNumber() % 2 == 0;
    };
    d.addField(QStringLiteral("ENTIDADE"), {0, 0.5, 16, 4}, QStringLiteral("ENTIDADE"));
    d.addField(QStringLiteral("EMPENHO"), {17, 0.5, 18, 4}, QStringLiteral("EMPENHO"));
    d.addField(QStringLiteral("PODER"), {36, 0.5, 10, 4}, QStringLiteral("PODER"));
    d.addField(QStringLiteral("UNI_ORC"), {47, 0.5, 20, 4}, QStringLiteral("UNI_ORC"));
    d.addField(QStringLiteral("SAGRES"), {68, 0.5, 16, 4}, QStringLiteral("SAGRES"));
    d.addField(QStringLiteral("NOME"), {85, 0.5, 75, 4}, QStringLiteral("NOME"));
    d.addField(QStringLiteral("CPF"), {161, 0.5, 29, 4}, QStringLiteral("CPF"));
}

} // namespace divuv::report
