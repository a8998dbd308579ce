#include "registerfiles.h"

#include "encoders.h"
#include "fields.h"
#include "filequery.h"
#include "taxid.h"

namespace divuv {

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A CPF that the check digits accept; an empty one is not.
bool cpfValido(const QString &cpf)
{
    const QString trimmed = cpf.trimmed();
    return !trimmed.isEmpty() && ValidaCPF(trimmed);
}

// An empty type, or the type "6", is no type.
bool tipoInvalido(const RecordValues &v)
{
    const QString tipo = texto(v, QStringLiteral("TIPO")).trimmed();
    return tipo.isEmpty() || tipo == QLatin1String("6");
}

// A register file with no row: in January the register is expected to hold
// someone, and its absence is reported (status "3"); in any other month the
// empty file is a regular one (status "1").
void semRegistros(CourtFile &file, int seq, const QString &tipo, const QString &erro, const QString &solucao)
{
    if (file.anyRow())
        return;
    if (file.janeiro()) {
        file.erro(seq, tipo, QString(), erro, solucao);
        file.setStatus(QStringLiteral("3"));
    } else {
        file.setStatus(QStringLiteral("1"));
    }
}

// Files 39 and 40: the terms of `table` (alias `t`) that start or end in the
// month, of the budget units used by the year's allocations, by the year's
// commitments and by the remainders still to pay. `columns` is the select
// list's order of UNIDADE, CPF, DATA and TIPO; `porUnidadeAnterior` joins
// the term to the commitment's former unit rather than to the unit row.
BoundSql termosDoMes(const CourtFile &file, const QString &table, const QString &t, const QStringList &columns,
                     bool porUnidadeAnterior)
{
    const QVariant mes = file.mes();
    const auto select = [&](BoundSql &sql) {
        sql += QStringLiteral("SELECT ");
        for (int i = 0; i < columns.size(); ++i) {
            const QString &c = columns.at(i);
            if (i > 0)
                sql += QStringLiteral(", ");
            if (c == QLatin1String("UNIDADE"))
                sql += t + QStringLiteral(".UNIDADE");
            else if (c == QLatin1String("CPF"))
                sql += QStringLiteral("A.CPF");
            else if (c == QLatin1String("DATA"))
                sql += t + QStringLiteral(".DTINI AS \"DATA\"");
            else
                sql.add(QStringLiteral("CASE WHEN EXTRACT(MONTH FROM %1.DTINI) = ? THEN '1' "
                                       "WHEN EXTRACT(MONTH FROM %1.DTFIM) = ? THEN '2' END AS \"TIPO\"")
                            .arg(t),
                        {mes, mes});
        }
    };
    const auto termo = [&](BoundSql &sql, const QString &unidade) {
        sql += QStringLiteral(" INNER JOIN %1 %2 ON %2.UNIDADE = %3 "
                              " INNER JOIN TCEVK_AGENTEPOLITICO A ON %2.CODIGO_AG = A.CODIGO ")
                   .arg(table, t, unidade);
    };
    const auto doMes = [&](BoundSql &sql) {
        sql.add(
            QStringLiteral(" AND ((EXTRACT(MONTH FROM %1.DTINI) = ?) OR (EXTRACT(MONTH FROM %1.DTFIM) = ?)) ").arg(t),
            {mes, mes});
        sql += file.EF(QStringLiteral("D"));
    };
    const QString unidadeAnterior = porUnidadeAnterior ? QStringLiteral("P.CODLO_ANT") : QStringLiteral("T.CODLO");

    BoundSql sql;
    // 1. The units of the year's allocations.
    select(sql);
    sql += " FROM TABUNIDADE T "
           " INNER JOIN DESDIS D ON D.CODLO = T.CODLO "
           " INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA ";
    termo(sql, QStringLiteral("T.CODLO"));
    sql += " WHERE (D.EXTRA = 'N') AND ((NOT T.CODLO IS NULL) AND (T.CODLO <> '')) ";
    doMes(sql);
    // 2. The units of the year's commitments.
    sql += " UNION ";
    select(sql);
    sql += " FROM DESPES P "
           " INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT "
           " INNER JOIN DESDIS D ON D.FICHA = P.FICHA "
           " INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA ";
    termo(sql, unidadeAnterior);
    sql += " WHERE (NOT E.EMPRESA IS NULL) AND ((NOT P.CODLO_ANT IS NULL) AND (P.CODLO_ANT <> '')) ";
    doMes(sql);
    // 3. The units of the remainders still to pay.
    sql += " UNION ";
    select(sql);
    sql.add(QStringLiteral(" FROM CALCULA_APAGAR(?) C "), {file.dtIni()});
    sql += " INNER JOIN DESDIS D ON D.FICHA = C.FICHA "
           " INNER JOIN DESPES P ON P.PKEMP = C.PKEMP "
           " INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT "
           " INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA ";
    termo(sql, unidadeAnterior);
    sql += " WHERE (D.BALCO LIKE '3211%') AND (C.VADEM > 0) "
           " AND ((NOT P.CODLO_ANT IS NULL) AND (P.CODLO_ANT <> '')) ";
    doMes(sql);
    sql += " ORDER BY 1, 2, 3, 4";
    return sql;
}

// Every row of files 39 and 40 is a term of `table` that starts or ends in
// the month: a month with none has no row, and the union (whose last part
// runs the payables procedure over every commitment of the year) is not run.
void writeTermosDoMes(CourtFile &file, const QString &table, const QString &t, const QStringList &columns,
                      bool porUnidadeAnterior, const RecordLayout &layout)
{
    BoundSql algum(QStringLiteral("SELECT FIRST 1 %1.CODIGO FROM %2 %1 WHERE 1 = 1 ").arg(t, table));
    algum.add(QStringLiteral(" AND ((EXTRACT(MONTH FROM %1.DTINI) = ?) OR (EXTRACT(MONTH FROM %1.DTFIM) = ?)) ").arg(t),
              {file.mes(), file.mes()});
    if (!FileQuery(file.connection(), algum).next())
        return;
    writeRows(file, termosDoMes(file, table, t, columns, porUnidadeAnterior), layout);
}

} // namespace

// ---------------------------------------------------------------------------
// Layouts

const RecordLayout &agentePoliticoLayout()
{
    static const RecordLayout layout(n("AgentePolitico.txt"),
                                     {
                                         field::frame(),
                                         field::numeric(n("CPF"), 11, {step::SoNumeros()}),
                                         field::numeric(n("RG"), 11),
                                         field::text(n("ORGAO"), 10),
                                         field::text(n("NOME"), 60),
                                         field::text(n("MUNICIPIO"), 60),
                                         field::text(n("UF"), 2),
                                         field::text(n("EMAIL"), 50),
                                         field::plain(n("TIPO"), 1),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &ordenadorLayout()
{
    static const RecordLayout layout(n("Ordenador.txt"),
                                     {
                                         field::frame(),
                                         field::numeric(n("CPF"), 11, {step::SoNumeros()}),
                                         field::zerosLeft(n("UNIDADE"), 10),
                                         field::date(n("DATA")),
                                         field::plain(n("TIPO"), 1),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &gestorLayout()
{
    static const RecordLayout layout(n("Gestor.txt"),
                                     {
                                         field::frame(),
                                         field::numeric(n("CPF"), 11, {step::SoNumeros()}),
                                         field::date(n("DATA")),
                                         field::plain(n("TIPO"), 1),
                                         field::zerosLeft(n("UNIDADE"), 10),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &tecnicoResponsavelLayout()
{
    static const RecordLayout layout(
        n("TecnicoResponsavel.txt"),
        {
            field::frame(),
            field::numeric(n("CPF"), 11, {step::SoNumeros()}),
            field::text(n("NOME"), 60),
            field::text(n("RAZAO"), 70),
            // The software house.
            Field::constant(QStringLiteral("QUARMOND SOC. VIDIR REDE. - SOFTWARE"), 70),
            field::text(n("EMAIL"), 50),
            field::text(n("ENDERECO"), 50),
            field::text(n("NUMERO"), 4),
            field::text(n("COMPLEMENTO"), 50),
            field::text(n("BAIRRO"), 30),
            field::text(n("MUNICIPIO"), 60),
            field::text(n("ESTADO"), 2),
            field::numeric(n("CEP"), 8),
            field::numeric(n("DDDFONE"), 2),
            field::numeric(n("FONE"), 8),
            field::numeric(n("CELULAR"), 8),
            field::numeric(n("CNPJ"), 14),
            // The court reads a number: the CRC's digits only ("1SP123456" gives 0001123456).
            field::numeric(n("CRC"), 10, {step::SoNumeros()}),
            field::plain(n("TIPO"), 1),
            field::frame(),
        });
    return layout;
}

// ---------------------------------------------------------------------------
// File 38: political agents registered in the month

void writeAgentePolitico(CourtFile &file)
{
    const QString tipo = QStringLiteral("AGENTE POLITICO");
    const QString solucao = QStringLiteral("INFORME NESSE MODULO CADASTRO AUXILIARES MENU AGENTES POLITICOS");
    BoundSql sql("SELECT CODIGO, CPF, RG, ORGAO, NOME, MUNICIPIO, UF, EMAIL, TIPO, DATA "
                 "FROM TCEVK_AGENTEPOLITICO ");
    sql.add(QStringLiteral("WHERE (EXTRACT(MONTH FROM DATA) = ?) ORDER BY CODIGO"), {file.mes()});

    writeRows(file, sql, agentePoliticoLayout(), [&](RecordValues &v) {
        const QString cpf = texto(v, QStringLiteral("CPF"));
        const auto erro = [&](const QString &text) { file.erro(38, tipo, cpf, text, solucao); };
        if (tipoInvalido(v))
            erro(s("TIPO INVÁLIDO OU NÃO INFORMADO"));
        if (vazio(v, QStringLiteral("EMAIL")))
            erro(QStringLiteral("EMAIL NO CADASTRO INVALIDA"));
        if (!cpfValido(cpf))
            erro(QStringLiteral("CPF AGENTE POLITICO INVALIDO"));
        if (vazio(v, QStringLiteral("RG")))
            erro(QStringLiteral("RG NO CADASTRO INVALIDA"));
        if (vazio(v, QStringLiteral("ORGAO")))
            erro(QStringLiteral("ORGAO EXPEDITOR NO CADASTRO INVALIDA"));
        return true;
    });
    semRegistros(file, 38, tipo, s("NENHUM AGENTE POLITICO CADASTRADO OU DATA NÃO INFORMADA!"), solucao);
}

// ---------------------------------------------------------------------------
// Files 39 and 40: expense authorisers and managers

void writeOrdenador(CourtFile &file)
{
    writeTermosDoMes(file, QStringLiteral("TCEVK_ORDENADOR"), QStringLiteral("O"),
                     {QStringLiteral("UNIDADE"), QStringLiteral("CPF"), QStringLiteral("DATA"), QStringLiteral("TIPO")},
                     false, ordenadorLayout());
}

void writeGestor(CourtFile &file)
{
    writeTermosDoMes(file, QStringLiteral("TCEVK_GESTOR"), QStringLiteral("G"),
                     {QStringLiteral("CPF"), QStringLiteral("DATA"), QStringLiteral("UNIDADE"), QStringLiteral("TIPO")},
                     true, gestorLayout());
}

// ---------------------------------------------------------------------------
// File 41: technical responsibles

void writeTecnicoResponsavel(CourtFile &file)
{
    const QString tipo = s("TÉCNICO RESPONSÁVEL");
    const QString solucao = s("INFORME NESSE MODULO CADASTRO AUXILIARES MENU CADASTRO DO TÉCNICO RESPONSÁVEL");
    // The responsibles not deactivated (ATIVO 'N'); one never edited has no ATIVO.
    const BoundSql sql("SELECT CPF, CRC, NOME, TIPO, RAZAO, CNPJ, DDDFONE, FONE, CELULAR, EMAIL, "
                       "  ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, MUNICIPIO, ESTADO, CEP "
                       "FROM TCEVK_RESPOSANVEL "
                       "WHERE (ATIVO IS NULL OR ATIVO = 'S') ORDER BY CODIGO");

    writeRows(file, sql, tecnicoResponsavelLayout(), [&](RecordValues &v) {
        const QString cpf = texto(v, QStringLiteral("CPF"));
        const auto erro = [&](const QString &text) { file.erro(41, tipo, cpf, text, solucao); };
        if (!cpfValido(cpf))
            erro(s("CPF DO TÉCNICO INVALIDO"));
        if (tipoInvalido(v))
            erro(s("TIPO INVÁLIDO OU NÃO INFORMADO"));
        if (vazio(v, QStringLiteral("EMAIL")))
            erro(QStringLiteral("EMAIL NO CADASTRO INVALIDA"));
        return true;
    });
    semRegistros(file, 41, tipo, s("NENHUM TÉCNICO RESPONSÁVEL CADASTRADO!"), solucao);
}

} // namespace divuv
