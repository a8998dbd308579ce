#include "relationshipfiles.h"

#include "database.h"

#include <QStringList>

namespace divuv {

namespace {

bool anyRow(const RunState &run, const BoundSql &count)
{
    return run.connection().scalar(count.sql, count.values).toLongLong() > 0;
}

} // namespace

QString mensagemRelacionamento(const QString &first, const QString &menu)
{
    const QStringList lines = {first,
                               QString(),
                               QStringLiteral("Caso tenha Efetuado o Relacionamento Anteriormente basta acessar o Menu >>"),
                               QStringLiteral("Relacionamento das Tabelas >>"),
                               menu,
                               QStringLiteral("então Será Exibido a Mensagem: "),
                               QStringLiteral("        Informações Salvas Com Sucesso!"),
                               QString(),
                               QStringLiteral("Caso não tenha Relacionado Ainda Será Necessário Relacionar...")};
    return lines.join(QLatin1Char('\r'));
}

QString relacionamentoReceitaOrcamentaria(const RunState &run)
{
    BoundSql q;
    q.add(QStringLiteral("SELECT COUNT(*) AS TOT FROM RECEITA_NIVEL(?,?) A  "), {run.dtIni, run.dtFim});
    q += " INNER JOIN RECDIS R ON R.FICHA = A.FICHA  ";
    q += " WHERE  (A.N6 <> '') ";
    q += run.entityFilter.on(QStringLiteral("R"));
    q += " AND (R.EXP_TCE = 'S')  AND (R.COD_TCE IS NULL)";
    if (!anyRow(run, q))
        return {};
    return mensagemRelacionamento(QStringLiteral("Existem Registro Sem Relacionamento de Receita Orçamentária "),
                                  QStringLiteral("        11. Relacionamento Receita Orçamentária"));
}

QString relacionamentoReceitaExtra(const RunState &run)
{
    BoundSql q("SELECT COUNT(*) AS TOT FROM RECDIS INNER JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE "
               "WHERE (RECDIS.EXTRA='S') ");
    q += run.entityFilter.on(QStringLiteral("RECDIS"));
    q += " AND (RECDIS.EXP_TCE = 'S')  AND (RECDIS.COD_TCE IS NULL) ";
    if (!anyRow(run, q))
        return {};
    return mensagemRelacionamento(QStringLiteral("Existem Registro Sem Relacionamento de Receita Extra "),
                                  QStringLiteral("        09. Relacionamento Receita Extra"));
}

QString relacionamentoDespesaExtra(const RunState &run)
{
    BoundSql q("SELECT COUNT(*)  AS TOT FROM DESDIS INNER JOIN TABUNIDADE ON TABUNIDADE.CODLO=DESDIS.CODLO "
               "WHERE (DESDIS.EXTRA='S')  AND (DESDIS.EXP_TCE = 'S') ");
    q += run.entityFilter.on(QStringLiteral("DESDIS"));
    q += " AND (DESDIS.COD_TCE IS NULL)";
    if (!anyRow(run, q))
        return {};
    return mensagemRelacionamento(QStringLiteral("Existem Registro Sem Relacionamento de Despesa Extra "),
                                  QStringLiteral("        10. Relacionamento Despesa Extra"));
}

} // namespace divuv
