/*
 * Before a run, the relacionamento* checks count revenue and extra-budgetary accounts that are
 * marked for export (EXP_TCE 'S') but have no court code. They return a message telling the user
 * where to relate them, or an empty string when there are none. The writers then produce the
 * relationship files. Each builds its query with the file's entity filter and passes it to
 * writeRows with a layout that is built once. In the row callback it skips rows not marked for
 * export, reports empty or unknown court codes and missing entities through file.erro, and inserts
 * EMPRESA2 so the layout can append the entity to the account. Court code tables are read from the
 * auxiliary-tables folder when present; without them, only empty codes are reported.
 */
#include "relationshipfiles.h"

#include "accountrules.h"
#include "apperror.h"
#include "courtcodetables.h"
#include "database.h"
#include "encoders.h"
#include "fields.h"
#include "filequery.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace divuv {

namespace {

// True when the query's single scalar is above zero, so `count` must select exactly one count, as
// each caller's COUNT(*) does.
bool anyRow(const RunState &run, const BoundSql &count)
{
    return run.connection().scalar(count.sql, count.values).toLongLong() > 0;
}

} // namespace

QString mensagemRelacionamento(const QString &first, const QString &menu)
{
    const QStringList lines = {
        first,
        QString(),
        QStringLiteral("Caso tenha Efetuado o Relacionamento Anteriormente basta acessar o Menu >>"),
        QStringLiteral("Relacionamento das Tabelas >>"),
        menu,
        QStringLiteral("então Será Exibido a Mensagem: "),
        QStringLiteral("        Informações Salvas Com Sucesso!"),
        QString(),
        QStringLiteral("Caso não tenha Relacionado Ainda Será Necessário Relacionar...")};
    // Lines are separated by a bare carriage return, not CR LF, and the empty entries give the
    // blank lines between paragraphs.
    return lines.join(QLatin1Char('\r'));
}

QString relacionamentoReceitaOrcamentaria(const RunState &run)
{
    // The count below walks the whole year's revenue through RECEITA_NIVEL;
    // it can only find a row where a revenue of the chosen entities is
    // marked for export without a court code, which is usually none: that
    // is asked first, of RECDIS alone.
    BoundSql semCodigo("SELECT FIRST 1 1 FROM RECDIS R WHERE (R.EXP_TCE = 'S') AND (R.COD_TCE IS NULL) ");
    semCodigo += run.entityFilter.on(QStringLiteral("R"));
    // A probe that finds no row yields no valid value, so the costly count is skipped and the
    // check passes with an empty message.
    if (!run.connection().scalar(semCodigo.sql, semCodigo.values).isValid())
        return {};

    BoundSql q;
    // The procedure is called over the run's whole period, and only level-6 codes (a non-empty N6)
    // are counted.
    q.add(QStringLiteral("SELECT COUNT(*) AS TOT FROM RECEITA_NIVEL(?,?) A  "), {run.dtIni, run.dtFim});
    q += " INNER JOIN RECDIS R ON R.FICHA = A.FICHA  ";
    q += " WHERE  (A.N6 <> '') ";
    q += run.entityFilter.on(QStringLiteral("R"));
    q += " AND (R.EXP_TCE = 'S')  AND (R.COD_TCE IS NULL)";
    // An empty string means nothing is left unrelated; the caller gets the message only when at
    // least one row is counted.
    if (!anyRow(run, q))
        return {};
    return mensagemRelacionamento(QStringLiteral("Existem Registro Sem Relacionamento de Receita Orçamentária "),
                                  QStringLiteral("        11. Relacionamento Receita Orçamentária"));
}

QString relacionamentoReceitaExtra(const RunState &run)
{
    // The count uses the same RECTAB join and EXTRA filter as the writer's query, so the check and
    // the file see the same extra revenues.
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
    // The count joins TABUNIDADE as the expense writer does, so an account without a unit row is
    // neither counted nor written.
    BoundSql q("SELECT COUNT(*)  AS TOT FROM DESDIS INNER JOIN TABUNIDADE ON TABUNIDADE.CODLO=DESDIS.CODLO "
               "WHERE (DESDIS.EXTRA='S')  AND (DESDIS.EXP_TCE = 'S') ");
    q += run.entityFilter.on(QStringLiteral("DESDIS"));
    q += " AND (DESDIS.COD_TCE IS NULL)";
    if (!anyRow(run, q))
        return {};
    return mensagemRelacionamento(QStringLiteral("Existem Registro Sem Relacionamento de Despesa Extra "),
                                  QStringLiteral("        10. Relacionamento Despesa Extra"));
}

// ---------------------------------------------------------------------------
// Layouts

namespace {

// An extra-budgetary account and the court code it is related to.
RecordLayout extraLayout(const QString &name)
{
    // The row callback must insert EMPRESA2, as entidade() does, or render cannot find the value
    // and the record is not written.
    return RecordLayout(name,
                        {
                            field::frame(),
                            field::zerosRight(n("BALCO"), 20, {step::Append(n("EMPRESA2"))}),
                            field::numeric(n("COD_TCE"), 8),
                            field::frame(),
                        });
}

} // namespace

const RecordLayout &relacionamentoReceitaOrcamentariaLayout()
{
    // The layout is built on the first call and then kept. CONTAB is the column derived in the
    // writer's query, and NOME6 is not selected but inserted by the row callback.
    static const RecordLayout layout(n("RelacionamentoReceitaOrcamentaria.txt"),
                                     {
                                         field::frame(),
                                         Field::value(n("N6"), 9, {step::SoNumeros()}),
                                         field::text(n("NOME6"), 80),
                                         Field::value(n("COD_TCE"), 9, {step::SoNumeros()}),
                                         field::zerosRight(n("CONTAB"), 20, {step::Append(n("EMPRESA2"))}),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &relacionamentoReceitaExtraLayout()
{
    // Both extra files share one shape and differ only in their name; each static layout is built
    // once.
    static const RecordLayout layout = extraLayout(n("RelacionamentoReceitaExtra.txt"));
    return layout;
}

const RecordLayout &relacionamentoDespesaExtraLayout()
{
    static const RecordLayout layout = extraLayout(n("RelacionamentoDespesaExtra.txt"));
    return layout;
}

// ---------------------------------------------------------------------------
// Writers

namespace {

// The court code table of a file: true when it was loaded from the
// auxiliary-tables folder, false when its file is not there (the codes are
// then not checked). A file that is there but cannot be read ends the run:
// writing the file unchecked would hide the fault.
bool loadCourtTable(CourtCodeTable &table, const char16_t *fileName)
{
    // Any other load result, such as the file not being in the folder, falls to default and leaves
    // the codes unchecked.
    switch (table.load(auxiliaryTablesFolder(), QString::fromUtf16(fileName))) {
    case CourtCodeTable::Loaded:
        return true;
    case CourtCodeTable::Unreadable:
        throw AppError(table.error());
    default:
        return false;
    }
}

// The entity of a row as the files write it ("01"); a row without entity
// gets "00" and an error row from its file.
bool entidade(RecordValues &v)
{
    const QVariant empresa = v.value(n("EMPRESA"));
    // EMPRESA2 is always inserted, so rendering never fails on it; a null entity is coded as 0.
    v.insert(n("EMPRESA2"), empresaDoisDigitos(empresa.isNull() ? 0 : empresa.toLongLong()));
    return !empresa.isNull();
}

const QString kSemEntidade = QStringLiteral("ENTIDADE CONTABIL NAO INFORMADA");

} // namespace

void writeRelacionamentoReceitaOrcamentaria(CourtFile &file)
{
    // CONTAB is built from N6 as '111', then N6's first digit, then '0', then N6's second digit;
    // an N6 of '1112' gives '111101'.
    BoundSql sql(
        "SELECT     DISTINCT SUBSTRING(COALESCE(A.N6,'') FROM 1 FOR 10) AS N6, "
        "    SUBSTRING(COALESCE(R.COD_TCE,'') FROM 1 FOR 10) AS COD_TCE, "
        "    ('111'||SUBSTRING(COALESCE(A.N6,'') FROM 1 FOR 1)||'0'||SUBSTRING(COALESCE(A.N6,'') FROM 2 FOR 1)) "
        "AS CONTAB, "
        "     SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL, "
        "     SUM(A.MES) AS MES, "
        "     R.EXP_TCE, "
        "    R.EMPRESA ");
    sql.add(QStringLiteral(" FROM RECEITA_NIVEL(?,?) A "), {file.dtIni(), file.dtFim()});
    sql += " INNER JOIN RECDIS R ON R.FICHA = A.FICHA "
           " LEFT JOIN DESALD S ON S.FICHA = R.FICHA "
           " WHERE "
           "     (A.N6 <> '') ";
    sql += file.EF(QStringLiteral("R"));
    // A revenue without budget changes has no sum of them: COALESCE keeps its
    // other two sums deciding. The order makes "the first row of a code" the
    // same in every run.
    sql += " GROUP BY 1, 2, 3, 6, 7 "
           " HAVING ((CAST(SUM(A.ORCADA_INICIAL) AS NUMERIC(14,2)) <> 0) OR (CAST(SUM(A.MES) AS NUMERIC(14,2))<>0) "
           "OR (CAST(COALESCE(SUM(S.VALOR),0) AS NUMERIC(14,2))<>0)) "
           " ORDER BY 1, 2, 3, 6, 7";

    // The names of the level-6 revenue codes, read once for the file.
    QHash<QString, QString> nomes;
    {
        // Names come from the RECTAB row whose code is the 10-character prefix followed by '.00'.
        // A code without such a row gets an empty name.
        FileQuery q(file.connection(),
                    BoundSql("SELECT DISTINCT SUBSTRING(COALESCE(R.CODRE,'') FROM 1 FOR 10) AS N6, N6.NOMRE AS NOME6 "
                             "FROM RECDIS R LEFT JOIN RECTAB N6 "
                             "ON N6.CODRE=SUBSTRING(COALESCE(R.CODRE,'') FROM 1 FOR 10)||'.00' "));
        while (q.next()) {
            const QString codigo = q.query().string(0);
            // Only the first name met for a code is kept, so duplicate rows of a code cannot
            // replace it.
            if (!nomes.contains(codigo))
                nomes.insert(codigo, q.query().string(1));
        }
    }

    CourtCodeTable tabela;
    // The table is loaded once per file; an unreadable table throws before any row is written.
    const bool comTabela = loadCourtTable(tabela, kReceitaOrcFile);

    const QString tipo = QString::fromUtf8("RELACIONAMENTO RECEITA ORÇAMENTÁRIA");
    const QString solucao =
        QString::fromUtf8("INFORME NO MODULO ATUAL MENU CADASTRO AUXILIARES, 11. RELACIONAMENTO RECEITA ORÇAMENTÁRIA");
    QSet<QString> gravados; // codes already written
    writeRows(file, sql, relacionamentoReceitaOrcamentariaLayout(), [&](RecordValues &v) {
        // Rows not marked for export are skipped without entering gravados, so a later row of the
        // same code that is marked can still be written.
        if (texto(v, n("EXP_TCE")) != u"S")
            return false;
        const QString n6 = texto(v, n("N6"));
        // The query can return a code several times, with different court codes or entities. Each
        // level-6 code is written once, from its first row in the ORDER BY.
        if (gravados.contains(n6))
            return false;

        const QString codTce = texto(v, n("COD_TCE"));
        // These errors do not drop the row: it is still written with its empty or unknown code,
        // and the error list tells the user.
        if (codTce.trimmed().isEmpty())
            file.erro(8, tipo, n6, QStringLiteral("CODIGO DA RECEITA INVALIDO"), solucao);
        else if (comTabela && !tabela.contains(SoNumeros(codTce)))
            file.erro(8, tipo, n6, QStringLiteral("CODIGO RELACIONADO DA RECEITA INVALIDO"),
                      QStringLiteral(
                          "INFORME NO MODULO ATUAL MENU CADASTRO AUXILIARES, 09. RELACIONAMENTO DE RECEITA EXTRA"));
        if (!entidade(v))
            file.erro(8, tipo, n6, kSemEntidade,
                      QString::fromUtf8("INFORME NO MODULO \"ORÇAMENTO\" MENU \"RECEITA\" A ENTIDADE DA FICHA"));

        const QString nome = nomes.value(n6);
        // A code with no name gets an empty string, which is always under 5 characters, so it is
        // reported here once per written code.
        if (LimpaTexto(nome).size() < 5)
            file.erro(9, tipo, QStringLiteral("RECEITA ") + n6,
                      QString::fromUtf8("DESCRIÇÃO DA CONTA DEVE TER ENTRE 5 E 80 CARACTERES"),
                      QString::fromUtf8("INFORME NO MODULO \"ORÇAMENTO\" MENU \"RECEITA\" > \"TABELA\""));
        // NOME6 must be inserted before returning true, because the layout renders it and would
        // otherwise report the value as missing.
        v.insert(n("NOME6"), nome);
        gravados.insert(n6);
        return true;
    });
}

namespace {

// Holds the file-specific parts of writeExtra: the sequence number passed to file.erro and the
// texts of its messages.
struct ExtraChecks {
    int seq;
    QString tipo;
    QString solucao;
    QString semCodigo; // no court code
    QString codigoFora; // a court code not in the court's table
};

// Files 9 and 10: one record per account and entity marked for export,
// checked against the court's table when it is there.
void writeExtra(CourtFile &file, const BoundSql &sql, const RecordLayout &layout, const char16_t *tableFile,
                const ExtraChecks &c)
{
    CourtCodeTable tabela;
    const bool comTabela = loadCourtTable(tabela, tableFile);
    writeRows(file, sql, layout, [&](RecordValues &v) {
        // The receita-extra query already filters on EXP_TCE, but the despesa-extra query does
        // not, so this test is what drops unmarked expense accounts.
        if (texto(v, n("EXP_TCE")) != u"S")
            return false;
        const QString balco = texto(v, n("BALCO"));
        const QString codTce = texto(v, n("COD_TCE"));
        // The account and code checks are exclusive, and the first failing one is reported. The
        // entity check always runs, so one row can produce two errors.
        if (balco.trimmed().isEmpty())
            file.erro(c.seq, c.tipo, QString(), QStringLiteral("CODIGO DA CONTA CONTABIL INVALIDO"), c.solucao);
        else if (codTce.trimmed().isEmpty())
            file.erro(c.seq, c.tipo, balco, c.semCodigo, c.solucao);
        else if (comTabela && !tabela.contains(SoNumeros(codTce)))
            file.erro(c.seq, c.tipo, balco, c.codigoFora, c.solucao);
        if (!entidade(v))
            file.erro(c.seq, c.tipo, balco, kSemEntidade, c.solucao);
        return true;
    });
}

} // namespace

void writeRelacionamentoReceitaExtra(CourtFile &file)
{
    // DISTINCT and GROUP BY both collapse repeated account, code and entity combinations, so each
    // combination gives a single record.
    BoundSql sql("SELECT DISTINCT RECDIS.COD_TCE, RECDIS.BALCO, RECDIS.EMPRESA, RECDIS.EXP_TCE  FROM RECDIS "
                 " INNER JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE  WHERE  RECDIS.EXTRA='S' ");
    sql += file.EF(QStringLiteral("RECDIS"));
    sql += " AND RECDIS.EXP_TCE = 'S' "
           " GROUP BY  RECDIS.COD_TCE, RECDIS.BALCO, RECDIS.EMPRESA, RECDIS.EXP_TCE";
    writeExtra(file, sql, relacionamentoReceitaExtraLayout(), kReceitaExtFile,
               {9, QStringLiteral("RELACIONAMENTO RECEITA EXTRA"),
                QStringLiteral("INFORME NO MODULO ATUAL MENU CADASTRO AUXILIARES, 09. RELACIONAMENTO DE RECEITA EXTRA"),
                QStringLiteral("CODIGO DA RECEITA EXTRA INVALIDO"),
                QStringLiteral("CODIGO RELACIONADO DA RECEITA INVALIDO")});
}

void writeRelacionamentoDespesaExtra(CourtFile &file)
{
    // No EXP_TCE condition is added here, so unmarked accounts reach the callback, which skips
    // them.
    BoundSql sql("SELECT DISTINCT DESDIS.COD_TCE, DESDIS.BALCO, DESDIS.EMPRESA, DESDIS.EXP_TCE        FROM DESDIS "
                 "       INNER JOIN TABUNIDADE ON TABUNIDADE.CODLO=DESDIS.CODLO        WHERE        DESDIS.EXTRA='S' ");
    sql += file.EF(QStringLiteral("DESDIS"));
    sql += "       GROUP BY DESDIS.COD_TCE, DESDIS.BALCO, DESDIS.EMPRESA, DESDIS.EXP_TCE";
    writeExtra(file, sql, relacionamentoDespesaExtraLayout(), kDespesaExtFile,
               {10, QStringLiteral("RELACIONAMENTO DESPESA EXTRA"),
                QStringLiteral("INFORME NO MODULO ATUAL MENU CADASTRO AUXILIARES, 10. RELACIONAMENTO DE DESPESA EXTRA"),
                QStringLiteral("CODIGO DA DESPESA EXTRA INVALIDO"),
                QStringLiteral("CODIGO RELACIONADO DA DESPESA INVALIDO")});
}

} // namespace divuv
