#include "forecastfiles.h"

#include "fields.h"
#include "filequery.h"

namespace divuv {

// ---------------------------------------------------------------------------
// Layouts

const RecordLayout &previsaoReceitaLayout()
{
    static const RecordLayout layout(n("PrevisaoReceita.txt"),
                                     {
                                         field::frame(),
                                         field::plain(n("ANO"), 4),
                                         Field::value(n("CODRE"), 9, {step::SoNumeros()}),
                                         field::money(n("TOTOR"), 16, {step::Absolute()}),
                                         field::numeric(n("CODAUDESP"), 6),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &atualizacaoOrcamentariaLayout()
{
    static const RecordLayout layout(n("AtualizacaoOrcamentaria.txt"),
                                     {
                                         field::frame(),
                                         field::plain(n("ANO"), 4),
                                         field::zerosLeft(n("UNIDADE"), 10),
                                         field::numeric(n("FUNCAO"), 2),
                                         field::numeric(n("SUBFUNCAO"), 3),
                                         field::numeric(n("PROGRAMA"), 4),
                                         field::numeric(n("PROJATIV"), 6),
                                         field::numeric(n("TIPO_ACAO"), 1),
                                         field::numeric(n("VINCODIGO_TCE"), 2),
                                         field::frame(),
                                         field::numeric(n("TIPO_DECRETO"), 1),
                                         field::numberAndYear(n("DECRETO")),
                                         field::numeric(n("TIPO_ATUALIZACAO"), 2),
                                         field::numeric(n("CATEGORIA"), 1),
                                         field::numeric(n("GRUPO"), 1),
                                         field::numeric(n("MODALIDADE"), 2),
                                         field::numeric(n("ELEMENTO"), 2),
                                         // A reduction is written without its sign.
                                         field::money(n("VALOR"), 16, {step::Absolute()}),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &normaAtualizacaoLayout()
{
    static const RecordLayout layout(n("NormaAtualizacao.txt"),
                                     {
                                         field::frame(),
                                         field::plain(n("ANO"), 4),
                                         field::numberAndYear(n("DECRETO")),
                                         field::numberAndYear(n("LEI")),
                                         field::date(n("DTLAN")),
                                         field::numeric(n("TIPO_DECRETO"), 1),
                                         field::frame(),
                                     });
    return layout;
}

// ---------------------------------------------------------------------------
// File 11: revenue forecast

void writePrevisaoReceita(CourtFile &file)
{
    BoundSql sql("SELECT DISTINCT    SUBSTRING(COALESCE(A.N6, '') FROM 1 FOR 10) AS CODRE, E.CODAUDESP, "
                 "SUM(A.ORCADA_INICIAL) AS TOTOR ");
    sql.add(QStringLiteral(" FROM RECEITA_NIVEL(?,?) A "), {file.dtIni(), file.dtFim()});
    sql += "   INNER JOIN RECDIS R ON R.FICHA = A.FICHA "
           "   INNER JOIN TABEMPRESA E ON E.EMPRESA = R.EMPRESA "
           "WHERE "
           "     A.N6 <> '' ";
    sql += file.EF(QStringLiteral("R"));
    sql += " AND A.ORCADA_INICIAL <> 0 "
           "GROUP BY 1, 2";
    writeRows(file, sql, previsaoReceitaLayout());
}

// ---------------------------------------------------------------------------
// File 12: budget updates of the month

QString tipoAtualizacao(const QString &ie, bool dotacao, Money valor)
{
    const QString kind = ie.trimmed();
    if (kind == u"8" || kind == u"9")
        return valor.sign() > 0 ? QStringLiteral("13") : valor.sign() < 0 ? QStringLiteral("12") : QString();
    if (kind == u"1")
        return valor.sign() > 0 ? (dotacao ? QStringLiteral("4") : QStringLiteral("8")) : QStringLiteral("11");
    if (kind == u"2")
        return dotacao ? QStringLiteral("3") : QStringLiteral("9");
    if (kind == u"3")
        return dotacao ? QStringLiteral("2") : QStringLiteral("7");
    if (kind == u"4")
        return dotacao ? QStringLiteral("1") : QStringLiteral("6");
    if (kind == u"5")
        return QStringLiteral("2");
    return {};
}

void writeAtualizacaoOrcamentaria(CourtFile &file)
{
    BoundSql sql("SELECT DISTINCT "
                 "  C.CODLO AS UNIDADE, "
                 "  C.FUNCAO, C.SUBFUNCAO, C.PROGRAMA, C.PROJATIV, C.CREDITO, B.DECRETO, '1' AS TIPO_DECRETO, "
                 "  B.IE, C.CATEGORIA, C.GRUPO, C.MODALIDADE, C.ELEMENTO, V.VINCODIGO_TCE, "
                 "  CASE "
                 "    WHEN A.TIPO = '1' THEN '1' "
                 "    WHEN A.TIPO = '2' THEN '2' "
                 "    WHEN A.TIPO IN (3,4) THEN '9' "
                 "  END AS \"TIPO_ACAO\", "
                 "  SUM(COALESCE(B.VALOR,0)) AS VALOR, SUM(COALESCE(C.DOTAC,0)) AS DOTAC "
                 "FROM DESDIS C "
                 " INNER JOIN DESALD B ON B.FICHA = C.FICHA "
                 " INNER JOIN CADDECRETO D ON D.DECRETO = B.DECRETO "
                 " INNER JOIN TABPROJATIV A ON A.PROJATIV = C.PROJATIV "
                 " INNER JOIN VINCODIGO V   ON V.VINGRUPO = C.VINGRUPO AND V.VINCODIGO = C.VINCODIGO "
                 "WHERE "
                 "    (B.DTLAN >= ? AND B.DTLAN <= ?) ");
    sql.values << file.dtIni() << file.dtFim();
    sql += file.EF(QStringLiteral("C"));
    sql += "GROUP BY "
           " C.CODLO, C.FUNCAO, C.SUBFUNCAO, C.PROGRAMA, C.PROJATIV, C.CREDITO, "
           " B.DECRETO, B.IE, C.CATEGORIA, C.GRUPO, C.MODALIDADE, C.ELEMENTO, "
           " V.VINCODIGO_TCE, A.TIPO "
           "HAVING (SUM(B.VALOR) <> 0)";

    writeRows(file, sql, atualizacaoOrcamentariaLayout(), [&](RecordValues &v) {
        const Money valor = Money::fromVariant(v.value(n("VALOR")));
        const bool dotacao = !Money::fromVariant(v.value(n("DOTAC"))).isZero();
        const QString ie = texto(v, n("IE"));
        const QString tipo = tipoAtualizacao(ie, dotacao, valor);
        // A change of a kind the court has no type for is written with type
        // "00" and reported, so that it is corrected before sending.
        if (tipo.isEmpty())
            file.erro(12, QStringLiteral("ATUALIZACAO ORCAMENTARIA"),
                      QStringLiteral("DECRETO: ") + texto(v, n("DECRETO")) + QStringLiteral(" - UNIDADE: ") +
                          texto(v, n("UNIDADE")),
                      QStringLiteral("TIPO DA ATUALIZACAO ORCAMENTARIA INVALIDO (") + ie + QLatin1Char(')'),
                      QStringLiteral("INFORME NO MODULO CONTAS MENU DESPESA, 6-MONUTENCAO DE DOTACAO"));
        v.insert(n("TIPO_ATUALIZACAO"), tipo);
        v.insert(n("VALOR"), QVariant::fromValue(valor));
        return true;
    });
}

// ---------------------------------------------------------------------------
// File 13: decrees of the month

void writeNormaAtualizacao(CourtFile &file)
{
    // A decree without its own law takes the budget law of the budget
    // parameters.
    BoundSql sql("SELECT DECRETO, '1' AS TIPO_DECRETO, "
                 "COALESCE(LEI, (SELECT FIRST 1 PARAMORC.LEI FROM PARAMORC)) AS \"LEI\", DTLAN "
                 "FROM CADDECRETO WHERE (DTLAN >= ? AND DTLAN <= ?)");
    sql.values << file.dtIni() << file.dtFim();
    writeRows(file, sql, normaAtualizacaoLayout(), [&](RecordValues &v) {
        if (vazio(v, n("LEI")))
            file.erro(
                13, QStringLiteral("DECRETOS"), texto(v, n("DECRETO")), QStringLiteral("NUMERO DA LEI INVALIDO"),
                QStringLiteral("INFORME NO MODULO CONTAS MENU DESPESA, 6-MONUTENCAO DE DOTACAO, 1-SUPLEMENTACAO"));
        return true;
    });
}

} // namespace divuv
