#include "budgetfiles.h"

#include "accountrules.h"
#include "commitmentrules.h"
#include "encoders.h"
#include "fields.h"
#include "filequery.h"
#include "memtable.h"

#include <QSet>

namespace divuv {

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// ---------------------------------------------------------------------------
// Layouts

const RecordLayout &orcamentoLayout()
{
    static const RecordLayout layout(n("Orcamento.txt"),
                                     {
                                         field::frame(),
                                         field::plain(n("ANO"), 4),
                                         field::date(n("DTVIGENCIA_LOA")),
                                         field::numberAndYear(n("LEI_ORC")),
                                         field::date(n("DTVIGENCIA_LDO")),
                                         field::numberAndYear(n("LEI_LDO")),
                                         field::date(n("DTVIGENCIA_PPA")),
                                         field::numberAndYear(n("LEI_PPA")),
                                         field::frame(),
                                     },
                                     QByteArray());
    return layout;
}

const RecordLayout &unidadeOrcamentariaLayout()
{
    static const RecordLayout layout(n("UnidadeOrcamentaria.txt"),
                                     {
                                         field::frame(),
                                         field::zerosLeft(n("UNIDADE"), 10),
                                         field::text(n("NOME"), 50),
                                         field::numeric(n("CODAUDESP"), 6),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &programasLayout()
{
    static const RecordLayout layout(
        n("Programas.txt"),
        {
            field::frame(),
            field::numeric(n("PROGRAMA"), 4),
            // Cut one short of the width: the last position is always a space.
            Field::value(n("NOME"), 70, {step::LimpaTexto(), step::TiraQuebraLinha(), step::Left(69)}),
            Field::value(n("OBJETIVOS"), 150,
                         {step::IfEmpty(QStringLiteral("NADA INFORMADO")), step::LimpaTexto(), step::TiraQuebraLinha(),
                          step::Left(149)}),
            field::frame(),
        });
    return layout;
}

const RecordLayout &acaoLayout()
{
    static const RecordLayout layout(n("Acao.txt"),
                                     {
                                         field::frame(),
                                         field::numeric(n("PROJATIV"), 6),
                                         field::text(n("NOME"), 70),
                                         field::plain(n("TIPO"), 1),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &dotacaoLayout()
{
    static const RecordLayout layout(n("Dotacao.txt"),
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
                                         field::plain(n("CATEGORIA"), 1),
                                         field::plain(n("GRUPO"), 1),
                                         field::numeric(n("MODALIDADE"), 2),
                                         field::numeric(n("ELEMENTO"), 2),
                                         amountField(n("VALOR")),
                                         // The record ends with 38 zeros instead of the closing frame.
                                         field::zeros(38),
                                     });
    return layout;
}

const RecordLayout &elencoContasLayout()
{
    static const RecordLayout layout(n("ElencoContas.txt"),
                                     {
                                         field::frame(),
                                         field::plain(n("ANO"), 4),
                                         field::zerosRight(n("CODIGO"), 20),
                                         field::text(n("TITCO"), 80),
                                         field::numeric(n("CODIGO"), 8),
                                         field::text(n("PAI"), 120),
                                         field::plain(n("NATUREZA"), 1),
                                         // No text of the account belongs here: 200 spaces.
                                         Field::constant(QString(), 200),
                                         field::plain(n("ESCRITURADA_SN"), 1),
                                         field::plain(n("CONTABIL_1A4"), 1),
                                         Field::value(n("BALCO"), 1, {step::ClasseConta()}),
                                         field::zerosRight(n("PAI"), 20),
                                         field::numeric(n("NIVEL"), 2),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &caixaSagresLayout()
{
    static const RecordLayout layout(n("ElencoContas.txt (CAIXA SAGRES)"),
                                     {
                                         field::frame(),
                                         field::plain(n("ANO"), 4),
                                         field::plain(n("BALCO"), 20),
                                         field::plain(n("NOME"), 80),
                                         Field::value(n("BALCO"), 8, {step::Left(8)}),
                                         Field::constant(QStringLiteral("31110100"), 120),
                                         Field::constant(QStringLiteral("0"), 1),
                                         Field::constant(QStringLiteral("CAIXA SAGRES"), 200),
                                         Field::constant(QStringLiteral("S"), 1),
                                         Field::constant(QStringLiteral("3"), 1),
                                         Field::constant(QStringLiteral("1"), 1),
                                         Field::constant(QStringLiteral("31110100000000000000"), 20),
                                         Field::constant(QStringLiteral("06"), 2),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &cadastroContasLayout()
{
    static const RecordLayout layout(
        n("CadastroContas.txt"),
        {
            field::frame(),
            field::numeric(n("CONTA"), 12, {step::Trim()}),
            field::numeric(n("BANCO"), 3),
            field::numeric(n("AGENCIA"), 6),
            field::text(n("RECUR"), 60),
            field::zerosRight(n("BALCO"), 20, {step::Append(QStringLiteral("EMPRESA2"))}),
            Field::value(n("BALCO"), 1, {step::ClasseContaBancaria(QStringLiteral("CLASSVK"))}),
            field::numeric(n("CODAUDESP"), 6),
            field::frame(),
        });
    return layout;
}

// ---------------------------------------------------------------------------
// File 1: budget, guidelines and multi-year plan laws

void writeOrcamento(CourtFile &file)
{
    // Only the first row is used; each sub-select takes its first row too.
    const BoundSql sql(
        "SELECT FIRST 1 "
        "  P.LEI AS LEI_PPA, "
        "  P.DTAPROV AS DTVIGENCIA_PPA, "
        "  (SELECT FIRST 1 C.LEI FROM PARAMORC C)  AS LEI_ORC, "
        "  (SELECT FIRST 1 P.DTAPROV FROM PPA_CADASTRO P WHERE P.TIPO_LANC = 'NV' AND P.MODULO = 'PPA') "
        "AS DTVIGENCIA_LOA, "
        "  (SELECT FIRST 1 P.LEI FROM PPA_CADASTRO P WHERE P.TIPO_LANC = 'NV' AND P.MODULO = 'LDO')  AS LEI_LDO, "
        "  (SELECT FIRST 1 P.DTAPROV FROM PPA_CADASTRO P WHERE P.TIPO_LANC = 'NV' AND P.MODULO = 'LDO') "
        "AS DTVIGENCIA_LDO "
        "FROM PPA_CADASTRO P "
        "WHERE P.TIPO_LANC = 'NV' AND P.MODULO = 'PPA' ");
    FileQuery q(file.connection(), sql);
    if (!q.next()) {
        file.erro(1, QStringLiteral("PPA/LDO"), QStringLiteral("0"), s("CADASTRO NÃO ENCONTRADO"),
                  QStringLiteral("INFORME NO MODULO PPA/LDO MENU PROGRAMAS DA LDO, LEI DA LDO"));
        file.setStatus(QStringLiteral("3"));
        return;
    }
    file.rowsFound(1); // the first row only
    const RecordValues v = q.values();
    const QString ppa = QStringLiteral("PPA/LDO");
    if (!DataValida(v.value(QStringLiteral("DTVIGENCIA_PPA"))))
        file.erro(1, ppa, QString(), QStringLiteral("DATA DA APROVAÇÃO DO PPA INVALIDA"),
                  QStringLiteral("INFORME NO MODULO PPA/LDO MENU PROGRAMAS DO PPA, LEI DO PPA"));
    if (!DataValida(v.value(QStringLiteral("DTVIGENCIA_LDO"))))
        file.erro(1, ppa, QString(), QStringLiteral("DATA DA APROVAÇÃO DA LDO INVALIDA"),
                  QStringLiteral("INFORME NO MODULO PPA/LDO MENU PROGRAMAS DA LDO, LEI DA LDO"));
    if (!DataValida(v.value(QStringLiteral("DTVIGENCIA_LOA"))))
        file.erro(1, ppa, QString(), QStringLiteral("DATA DA APROVAÇÃO DA LOA INVALIDA"),
                  QStringLiteral("INFORME NO MODULO PPA/LDO MENU PROGRAMAS DA LDO, LEI DA LOA"));
    if (vazio(v, QStringLiteral("LEI_PPA")))
        file.erro(1, ppa, QString(), QStringLiteral("NUMERO DA LEI ORCAMENTARIA INVALIDO"),
                  QStringLiteral("INFORME NO MODULO PPA/LDO MENU PROGRAMAS DO PPA, LEI DO PPA"));
    if (vazio(v, QStringLiteral("LEI_LDO")))
        file.erro(1, ppa, QString(), QStringLiteral("NUMERO DA LEI LDO INVALIDO"),
                  QStringLiteral("INFORME NO MODULO PPA/LDO MENU PROGRAMAS DA LDO, LEI DA LDO"));
    if (vazio(v, QStringLiteral("LEI_ORC")))
        file.erro(1, QStringLiteral("ORÇAMENTO"), QString(), QStringLiteral("NUMERO DA LEI ORÇAMENTARIA INVALIDO"),
                  QStringLiteral("INFORME NO MODULO ORÇAMENTO, MENU PARÂMETROS, ITEM ORÇAMENTÁRIO, CAMPO Nº DA LEI"));
    file.write(orcamentoLayout(), v);
    file.rowDone();
}

// ---------------------------------------------------------------------------
// File 2: budget units

void writeUnidadeOrcamentaria(CourtFile &file)
{
    const QString nameAndCode =
        QStringLiteral("   CAST(SUBSTRING(COALESCE(T.NOME,'') FROM 1 FOR 60) AS VARCHAR(60)) AS \"NOME\", "
                       "   CAST(COALESCE(E.CODAUDESP,'0') AS INTEGER) AS \"CODAUDESP\" ");
    const BoundSql dt = file.period(QStringLiteral("T.DT_INSERIR"), Period::ReferenceDate);
    BoundSql sql;
    // Units of the budget lines.
    sql += QStringLiteral("SELECT DISTINCT    T.CODLO AS \"UNIDADE\", ") + nameAndCode +
        QStringLiteral(" FROM TABUNIDADE T "
                       "   INNER JOIN DESDIS D       ON D.CODLO   = T.CODLO "
                       "   INNER JOIN TABEMPRESA E   ON E.EMPRESA = D.EMPRESA "
                       "WHERE "
                       "    (D.EXTRA = 'N') AND ((NOT T.CODLO IS NULL) AND (T.CODLO <> '')) ");
    sql += file.EF(QStringLiteral("D"));
    sql += dt;
    sql += " ";
    // Former units of commitments.
    sql += QStringLiteral("UNION SELECT DISTINCT    P.CODLO_ANT AS \"UNIDADE\", ") + nameAndCode +
        QStringLiteral(" FROM DESPES P "
                       "   INNER JOIN TABUNIDADE T   ON T.CODLO = P.CODLO_ANT "
                       "   LEFT JOIN DESDIS D        ON D.FICHA   = P.FICHA "
                       "   LEFT JOIN TABEMPRESA E    ON E.EMPRESA = D.EMPRESA "
                       "WHERE "
                       "    (NOT E.EMPRESA IS NULL) "
                       "AND ((NOT P.CODLO_ANT IS NULL) AND (P.CODLO_ANT <> '')) ");
    sql += file.EF(QStringLiteral("D"));
    sql += dt;
    sql += " ";
    // Former units of the payables open at the start of the month.
    sql += QStringLiteral("UNION SELECT DISTINCT    P.CODLO_ANT AS \"UNIDADE\", ") + nameAndCode;
    sql.add(QStringLiteral(" FROM CALCULA_APAGAR(?) C "), {file.dtIni()});
    sql += QStringLiteral("   INNER JOIN DESDIS D       ON D.FICHA = C.FICHA "
                          "   INNER JOIN DESPES P       ON P.PKEMP = C.PKEMP "
                          "   LEFT  JOIN TABUNIDADE T   ON T.CODLO = P.CODLO_ANT "
                          "   LEFT  JOIN TABEMPRESA E   ON E.EMPRESA = D.EMPRESA "
                          "WHERE "
                          "    (D.BALCO LIKE '3211%') "
                          "AND (C.VADEM > 0) "
                          "AND ((NOT P.CODLO_ANT IS NULL) AND (P.CODLO_ANT <> '')) ");
    sql += file.EF(QStringLiteral("D"));
    sql += dt;
    sql += " ";

    // Outside January every row is a unit inserted in the month: a month that
    // inserted none has no row, and the union (whose last part runs the
    // payables procedure over every commitment of the year) is not run.
    if (!dt.sql.isEmpty()) {
        BoundSql inserted("SELECT FIRST 1 T.CODLO FROM TABUNIDADE T WHERE 1 = 1 ");
        inserted += dt;
        if (!FileQuery(file.connection(), inserted).next())
            return;
    }

    // The units of the exercise, read once for the whole file.
    QSet<QString> units;
    {
        FileQuery u(file.connection(), BoundSql("SELECT CODLO FROM TABUNIDADE"));
        while (u.next())
            units.insert(u.query().string(0));
    }

    const QString tipo = QStringLiteral("UNIDADE ORCAMENTARIA");
    writeRows(file, sql, unidadeOrcamentariaLayout(), [&](RecordValues &v) {
        const QString unidade = texto(v, QStringLiteral("UNIDADE"));
        if (unidade.trimmed().isEmpty()) {
            file.erro(2, tipo, QString(), QStringLiteral("CODIGO DA UNIDADE ORCAMENTARIA INVALIDO"),
                      QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTRO AUXILIARES, TABELA DA DESPESA"));
        } else if (!units.contains(unidade)) {
            file.erro(2, tipo, QString(), s("CÓDIGO DA UNIDADE ORÇAMENTÁRIA INEXISTENTE NO EXERCÍCIO ATUAL"),
                      QStringLiteral("ALTERE OS EMPENHOS DE RESTOS A PAGAR INFORMANDO UMA UNIDADE EXISTENTE"));
        } else if (vazio(v, QStringLiteral("NOME"))) {
            file.erro(
                2, tipo, QStringLiteral("(") + unidade + QStringLiteral(")"),
                QStringLiteral("DENOMINACAO DA UNIDADE ORCAMENTARIA INVALIDO"),
                QStringLiteral("INFORME OU CADASTRE-A NO MODULO CONTAS MENU CADASTRO AUXILIARES, TABELA DA DESPESA"));
        }
        return true;
    });
}

// ---------------------------------------------------------------------------
// File 3: programmes

void writeProgramas(CourtFile &file)
{
    BoundSql sql("SELECT DISTINCT A.PROGRAMA, A.NOME, B.OBJETIVOS FROM TABPROGRAMA A "
                 "LEFT JOIN PPATABPROGRAMAS B ON B.PROGRAMA = A.PROGRAMA ");
    sql += file.period(QStringLiteral("A.DT_INSERIR"), Period::ReferenceDate, Clause::Where);
    writeRows(file, sql, programasLayout(), [&](RecordValues &v) {
        if (vazio(v, QStringLiteral("NOME")))
            file.erro(3, QStringLiteral("PROGRAMAS"), QString(), QStringLiteral("DENOMINACAO DO PROGRAMA INVALIDO"),
                      QStringLiteral("INFORME NO MODULO PPA/LDO MENU CADASTRO, TABELA DE PROGRAMAS"));
        return true;
    });
}

// ---------------------------------------------------------------------------
// File 4: actions

void writeAcao(CourtFile &file)
{
    BoundSql sql(QStringLiteral("SELECT DISTINCT TABPROJATIV.PROJATIV, TABPROJATIV.NOME, ") +
                 tipoAcaoSql(QStringLiteral("TABPROJATIV.TIPO"), QStringLiteral("TIPO")) +
                 QStringLiteral(" FROM TABPROJATIV "
                                " LEFT JOIN DESORC ON DESORC.PROJATIV = TABPROJATIV.PROJATIV "));
    sql += file.period(QStringLiteral("TABPROJATIV.DT_INSERIR"), Period::ReferenceDate, Clause::Where);
    writeRows(file, sql, acaoLayout(), [&](RecordValues &v) {
        if (vazio(v, QStringLiteral("NOME")))
            file.erro(4, QStringLiteral("ACAO"), texto(v, QStringLiteral("PROJATIV")),
                      QStringLiteral("DENOMINACAO DA ACAO INVALIDA"),
                      QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTRO AUXILIARES, TABELA DA DESPESA, PROJETO"));
        return true;
    });
}

// ---------------------------------------------------------------------------
// File 5: budget lines with their initial appropriation

void writeDotacao(CourtFile &file)
{
    // Budget lines proper in every month; outside January only those whose
    // reference date lies in the month.
    BoundSql dt = file.period(QStringLiteral("D.DT_INSERIR"), Period::ReferenceDate);
    dt.sql += QStringLiteral(" AND (D.EXTRA = 'N') ");

    BoundSql sql("SELECT DISTINCT "
                 "      T.CODLO AS \"UNIDADE\", D.FUNCAO, D.SUBFUNCAO, D.PROGRAMA, D.PROJATIV, "
                 "      D.CATEGORIA, D.GRUPO, D.MODALIDADE, D.ELEMENTO, V.VINCODIGO_TCE, ");
    sql += tipoAcaoSql(QStringLiteral("A.TIPO"), QStringLiteral("TIPO_ACAO"));
    sql += ", SUM(COALESCE(D.DOTAC,0)) AS \"VALOR\" "
           " FROM DESDIS D "
           " INNER JOIN TABUNIDADE T  ON T.CODLO = D.CODLO "
           " INNER JOIN TABPROJATIV A ON A.PROJATIV = D.PROJATIV "
           " INNER JOIN VINCODIGO V   ON V.VINGRUPO = D.VINGRUPO AND V.VINCODIGO = D.VINCODIGO "
           " WHERE "
           "    (NOT D.FUNCAO IS NULL) ";
    sql += file.EF(QStringLiteral("D"));
    sql += dt;
    sql += " GROUP BY "
           "    T.CODLO, D.FUNCAO, D.SUBFUNCAO, "
           "    D.PROGRAMA, D.PROJATIV, D.CATEGORIA, D.GRUPO, D.MODALIDADE, D.ELEMENTO, "
           "    V.VINCODIGO_TCE, A.TIPO ";

    // Without the element table (its file was missing, the run warned) the
    // element check has nothing to look in and is left out.
    const bool checkElements = file.elementTable() != nullptr;
    const QSet<QString> elements = elementCodes(file.elementTable());

    writeRows(file, sql, dotacaoLayout(), [&](RecordValues &v) {
        const QString elemento = texto(v, QStringLiteral("ELEMENTO")).trimmed();
        if (checkElements && !elemento.isEmpty() && !elements.contains(elemento))
            file.erro(22, s("DOTAÇÃO"),
                      QStringLiteral("CATEC: ") + texto(v, QStringLiteral("CATEGORIA")) + QLatin1Char('.') +
                          texto(v, QStringLiteral("GRUPO")) + QLatin1Char('.') +
                          texto(v, QStringLiteral("MODALIDADE")) + QLatin1Char('.') +
                          texto(v, QStringLiteral("ELEMENTO")) + QStringLiteral("  - UNIDADE: ") +
                          texto(v, QStringLiteral("UNIDADE")),
                      s("ELEMENTO DE DESPESA INVÁLIDO"), s("INFORME NO MODULO CONTAS, DESPESA, MANUTENÇÃO DAS FICHAS"));
        return true;
    });

    // The government functions of the budget lines: a function above 28
    // other than 99 is not in the court's table. Nothing is written.
    BoundSql funcoes(
        "SELECT DISTINCT D.EMPRESA, D.FICHA, D.FUNCAO, D.DOTAC FROM DESDIS D WHERE (NOT D.FUNCAO IS NULL)");
    funcoes += file.EF(QStringLiteral("D"));
    funcoes += dt;
    bool invalid = false;
    FileQuery f(file.connection(), funcoes);
    while (f.next()) {
        const RecordValues v = f.values();
        const QString funcao = texto(v, QStringLiteral("FUNCAO")).trimmed();
        if (funcao.isEmpty())
            continue;
        bool numeric = false;
        const int n = funcao.toInt(&numeric);
        // A code that is no number at all is no court function either.
        if (numeric && (n <= 28 || n == 99))
            continue;
        file.erro(6, s("DOTAÇÃO"),
                  QStringLiteral("\"ENTIDADE \"") + texto(v, QStringLiteral("EMPRESA")) + QStringLiteral(", ") +
                      QStringLiteral("\"FICHA. \"") + texto(v, QStringLiteral("FICHA")) + QStringLiteral(", ") +
                      QStringLiteral("\"FUNCAO. \"") + texto(v, QStringLiteral("FUNCAO")),
                  s("CODIGO DA FUNÇÃO INVÁLIDO-CONFORME TABELA INTERNA 05 DO DIV-UV"),
                  s("INFORME NO MODULO CONTAS, DESPESA, MANUTENÇÃO DAS FICHAS"));
        invalid = true;
    }
    // Also when the budget lines themselves found nothing.
    if (invalid)
        file.setStatus(QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// File 6: chart of accounts of the entities

void writeElencoContas(CourtFile &file)
{
    const BoundSql dt = file.period(QStringLiteral("CONPLA_DRUX.DT_INSERIR"), Period::ReferenceDate);
    const BoundSql ef = file.EF(QStringLiteral("CONPLA_DRUX"));
    // The journal lines of an account add no column and no row to these
    // DISTINCT selects, so the accounts are read without joining them.
    BoundSql sql;
    // Each entity's accounts.
    sql += "SELECT DISTINCT CONPLA_DRUX.BALCO, CONPLA_DRUX.TITCO, CONPLA_DRUX.D_C, "
           "       CAST(SUBSTRING(COALESCE(CONPLA_DRUX.BALCO,'') FROM 5 FOR 2) AS VARCHAR(2)) AS \"ESCRITURADA\", "
           "       CAST(SUBSTRING(COALESCE(CONPLA_DRUX.BALCO,'') FROM 1 FOR 1) AS VARCHAR(1)) AS \"CONTABIL\", "
           "       CONPLA_FUNCAO.FUNCAO, CONPLA_FUNCAO.FUNCIONAMENTO, "
           "       CAST(COALESCE(CONPLA_DRUX.EMPRESA,'0') AS INTEGER) AS \"EMPRESA\" "
           " FROM CONPLA_DRUX "
           "       LEFT JOIN CONPLA_FUNCAO ON CONPLA_FUNCAO.BALCO = CONPLA_DRUX.BALCO "
           " WHERE NOT CONPLA_DRUX.BALCO IS NULL  ";
    sql += dt;
    sql += ef;
    // The same accounts as consolidated accounts (entity 0, never kept in books).
    sql += "UNION "
           "SELECT DISTINCT CONPLA_DRUX.BALCO, CONPLA_DRUX.TITCO, CONPLA_DRUX.D_C, "
           "       CAST('00' AS VARCHAR(2)) AS ESCRITURADA, "
           "       CAST(SUBSTRING(COALESCE(CONPLA_DRUX.BALCO,'') FROM 1 FOR 1) AS VARCHAR(1)) AS \"CONTABIL\", "
           "       CONPLA_FUNCAO.FUNCAO, CONPLA_FUNCAO.FUNCIONAMENTO, "
           " CAST('0' AS INTEGER) AS \"EMPRESA\" "
           " FROM CONPLA_DRUX "
           "       LEFT JOIN CONPLA_FUNCAO ON CONPLA_FUNCAO.BALCO = CONPLA_DRUX.BALCO "
           " WHERE NOT CONPLA_DRUX.BALCO IS NULL ";
    sql += dt;
    sql += ef;
    // January: the synthetic accounts of the general chart.
    if (file.janeiro())
        sql += "UNION "
               "SELECT DISTINCT CONPLA.BALCO, CONPLA.TITCO, CONPLA.D_C, "
               "       CAST(SUBSTRING(COALESCE(CONPLA.BALCO,'') FROM 5 FOR 2) AS VARCHAR(2)) AS \"ESCRITURADA\", "
               "       CAST(SUBSTRING(COALESCE(CONPLA.BALCO,'') FROM 1 FOR 1) AS VARCHAR(1)) AS \"CONTABIL\", "
               "       CONPLA_FUNCAO.FUNCAO, CONPLA_FUNCAO.FUNCIONAMENTO, CAST('0' AS INTEGER) AS \"EMPRESA\" "
               "FROM  CONPLA "
               "LEFT JOIN CONPLA_FUNCAO ON CONPLA_FUNCAO.BALCO = CONPLA.BALCO "
               "WHERE CONPLA.BALCO LIKE '%00'";

    const QString tipo = QStringLiteral("ELENCO CONTA CONTABIL");
    const QString solucao = QStringLiteral("INFORME NO MODULO DIARIO/RAZAO MENU PLANO DE CONTAS");
    // (account, entity) pairs already written.
    QSet<QString> written;
    writeRows(file, sql, elencoContasLayout(), [&](RecordValues &v) {
        const QString balco = texto(v, QStringLiteral("BALCO")).left(20);
        const qint64 empresa = v.value(QStringLiteral("EMPRESA")).toLongLong();
        const QString key = balco + QChar(0x1F) + QString::number(empresa).left(2);
        if (written.contains(key))
            return false;
        written.insert(key);

        const QString dc = texto(v, QStringLiteral("D_C"));
        const QString contabil = texto(v, QStringLiteral("CONTABIL"));
        if (LimpaTexto(texto(v, QStringLiteral("TITCO"))).size() < 5)
            file.erro(6, tipo, balco, QStringLiteral("TITULO DA CONTA CONTABIL INVALIDO"), solucao);
        if (dc.trimmed().isEmpty())
            file.erro(6, tipo, balco, QStringLiteral("NATUREZA DO SALDO INVALIDO"), solucao);
        bool digit = false;
        const int classe = contabil.toInt(&digit);
        if (!digit || classe > 4)
            file.erro(6, tipo, balco, QStringLiteral("NATUREZA DO SALDO INVALIDO"), solucao);

        const ContaPaiNivel pai = contaPaiNivel(balco, empresa);
        v.insert(QStringLiteral("CODIGO"), balco + empresaDoisDigitos(empresa));
        v.insert(QStringLiteral("PAI"), pai.pai);
        v.insert(QStringLiteral("NIVEL"), pai.nivel);
        v.insert(QStringLiteral("NATUREZA"),
                 dc == QLatin1String("D")       ? QStringLiteral("0")
                     : dc == QLatin1String("C") ? QStringLiteral("1")
                                                : QStringLiteral("2"));
        v.insert(QStringLiteral("ESCRITURADA_SN"),
                 texto(v, QStringLiteral("ESCRITURADA")) == QLatin1String("00") ? QStringLiteral("N")
                                                                                : QStringLiteral("S"));
        const bool oneToFour = contabil.size() == 1 && contabil >= QLatin1String("1") && contabil <= QLatin1String("4");
        v.insert(QStringLiteral("CONTABIL_1A4"), oneToFour ? contabil : QStringLiteral("1"));
        return true;
    });

    // January: one cash account per entity court code, written only when the
    // accounts were found; they are no rows of the file for its status.
    if (!file.janeiro() || !file.anyRow())
        return;
    FileQuery c(
        file.connection(),
        BoundSql("SELECT TABEMPRESA.CODAUDESP FROM TABEMPRESA "
                 " WHERE (NOT TABEMPRESA.CODAUDESP IS NULL AND CAST(TABEMPRESA.CODAUDESP AS VARCHAR(10)) <> '') "
                 "GROUP BY TABEMPRESA.CODAUDESP ORDER BY TABEMPRESA.CODAUDESP"));
    while (c.next()) {
        const qint64 code = c.query().integer(0);
        const QString codigo = QString::number(code).rightJustified(6, QLatin1Char('0'), true);
        const QString balco = contaCaixaSagres(code);
        if (balco.isEmpty()) {
            // 100 minus "00" has no two-digit account: the code is reported
            // and its cash account left out instead of ending the run.
            file.erro(6, tipo, codigo, s("CÓDIGO DA UNIDADE GESTORA TERMINADO EM 00: CONTA CAIXA SAGRES NÃO GERADA"),
                      s("INFORME NO MENU RELACIONAMENTO DAS TABELAS, RELACIONAMENTO DAS ENTIDADES CONTÁBEIS "
                        "(DRUX - SAGRES)"));
            continue;
        }
        file.write(
            caixaSagresLayout(),
            {{QStringLiteral("BALCO"), balco}, {QStringLiteral("NOME"), QStringLiteral("CAIXA SAGRES ") + codigo}});
    }
}

// ---------------------------------------------------------------------------
// File 7: bank accounts (the cash accounts 3111 are left out)

void writeCadastroContas(CourtFile &file)
{
    BoundSql sql("SELECT "
                 " DESCON.CONTA, DESCON.BANCO, DESCON.AGENCIA, DESCON.RECUR, "
                 " DESCON.BALCO, DESCON.EMPRESA, DESCON.CONTAC, DESCON.CLASSVK, "
                 " TABEMPRESA.CODAUDESP "
                 "FROM DESCON "
                 "INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA = DESCON.EMPRESA "
                 " WHERE DESCON.BALCO NOT LIKE '3111%' ");
    sql += file.period(QStringLiteral("DESCON.DT_INSERIR"), Period::ReferenceDate);
    sql += file.EF(QStringLiteral("DESCON"));

    const QString tipo = QStringLiteral("CADASTRO DE CONTA BANCARIA");
    const QString solucao = QStringLiteral("INFORME NO MODULO CONTAS MENU CONTAS CORRENTES, MANUTENCAO");
    writeRows(file, sql, cadastroContasLayout(), [&](RecordValues &v) {
        const QString conta = texto(v, QStringLiteral("CONTA"));
        const QString banco = SoNumeros(texto(v, QStringLiteral("BANCO")));
        if (!banco.isEmpty() && banco.toLongLong() == 0)
            file.erro(7, tipo, conta, QStringLiteral("NUMERO DO BANCO INVALIDO"), solucao);
        if (conta.size() < 5)
            file.erro(7, tipo, conta, s("NÚMERO DA CONTA INVALIDO(MENOR QUE 5 CARACTERES)"), solucao);
        if (vazio(v, QStringLiteral("AGENCIA")))
            file.erro(7, tipo, conta, QStringLiteral("NUMERO DA AGENCIA INVALIDO"), solucao);
        const QString recur = texto(v, QStringLiteral("RECUR"));
        if (recur.trimmed().isEmpty())
            file.erro(7, tipo, conta, QStringLiteral("TITULO DA CONTA INVALIDO"), solucao);
        if (recur.size() < 5)
            file.erro(7, tipo, conta, QStringLiteral("TITULO DA CONTA INVALIDO"), solucao);
        if (vazio(v, QStringLiteral("CLASSVK")))
            file.erro(7, tipo, conta, s("CLASSIF. QJ NÃO INFORMADA"), solucao);
        v.insert(QStringLiteral("EMPRESA2"), empresaDoisDigitos(v.value(QStringLiteral("EMPRESA")).toLongLong()));
        return true;
    });
}

} // namespace divuv
