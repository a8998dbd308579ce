/*
 * Builds court files 14 to 18: commitments, commitment reversals, liquidations, payments and
 * retentions on payments. Each file pairs a static record layout with a SELECT, to which the
 * file's entity filter (EF) and period conditions are appended. writeRows runs the statement, and
 * for files 14 to 17 a per-row callback checks values, reports problems through file.erro and
 * inserts the derived fields the layout writes. State kept across rows stays inside each writer:
 * file 14 loads its sub-element table on the first row, file 15 reads the reversed commitment
 * numbers once, and file 17 keeps a running sequence that depends on the query's row order.
 */
#include "commitmentfiles.h"

#include "courtcodetables.h"
#include "encoders.h"
#include "fields.h"
#include "filequery.h"
#include "paths.h"

#include <QHash>
#include <QSet>

namespace divuv {

namespace {

// Turns UTF-8 literals holding accented characters, such as "NÃO É VÁLIDO", into QString; plain
// ASCII texts use QStringLiteral instead.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// The solution text shared by the commitment errors of files 14, 15 and 16.
const QString kEmpenhosSolucao = QStringLiteral("INFORME NO MODULO CONTAS MENU \"DESPESA\", 1-EMPENHOS");

// A commitment whose creditor (supplier) is missing: written all the same,
// and reported.
const QString kSemFornecedor = QStringLiteral("EMPENHO SEM FORNECEDOR (CREDOR)");

} // namespace

// ---------------------------------------------------------------------------
// Layouts

const RecordLayout &empenhosLayout()
{
    // Fields go in record order. ANO_DATAE, SUBELEMENTO, MODALIDADE_LICITACAO, TIPO_EMPENHO,
    // HISTORICO, DOCUMENTO and NUMERO_LICITACAO are not query columns: writeEmpenhos inserts them
    // for each row. ELEMENTO is listed twice, so the element code is written at two positions.
    static const RecordLayout layout(n("Empenhos.txt"),
                                     {
                                         field::frame(),
                                         field::plain(n("ANO_DATAE"), 4),
                                         field::zerosLeft(n("UNIDADE"), 10),
                                         field::numeric(n("FUNCAO"), 2),
                                         field::numeric(n("SUBFUNCAO"), 3),
                                         field::numeric(n("PROGRAMA"), 4),
                                         field::numeric(n("PROJATIV"), 6),
                                         field::numeric(n("TIPO_ACAO"), 1),
                                         field::frame(),
                                         field::numeric(n("CATEGORIA"), 1),
                                         field::numeric(n("GRUPO"), 1),
                                         field::numeric(n("MODALIDADE"), 2),
                                         field::numeric(n("ELEMENTO"), 2),
                                         field::plain(n("SUBELEMENTO"), 3),
                                         field::numeric(n("MODALIDADE_LICITACAO"), 2),
                                         commitmentNumberField(n("NEMPG")),
                                         field::plain(n("TIPO_EMPENHO"), 1),
                                         field::date(n("DATAE")),
                                         amountField(n("VADEM")),
                                         field::plain(n("HISTORICO"), 510),
                                         field::plain(n("DOCUMENTO"), 14),
                                         field::plain(n("NUMERO_LICITACAO"), 9),
                                         field::plain(n("VINCODIGO_TCE"), 2),
                                         field::numeric(n("AG_CPF"), 11, {step::SoNumeros()}),
                                         field::numeric(n("ELEMENTO"), 2),
                                         field::numeric(n("REFORCO"), 7),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &empenhoEstornoLayout()
{
    // NUMEST comes from the callback. VADEM is the sum of negative rows, and Absolute writes it
    // without its sign. The callback caps HISTORICO at 510 characters, but this field cleans it
    // again and keeps only the first 150.
    static const RecordLayout layout(
        n("EmpenhoEstorno.txt"),
        {
            field::frame(),
            field::plain(n("ANO"), 4),
            field::zerosLeft(n("UNIDADE"), 10),
            commitmentNumberField(n("NUMEST")),
            commitmentNumberField(n("NEMPG")),
            field::date(n("DATAE")),
            field::money(n("VADEM"), 16, {step::Absolute()}),
            Field::value(QStringLiteral("HISTORICO"), 150, {step::LimpaTexto(), step::Left(150)}),
            field::frame(),
        });
    return layout;
}

const RecordLayout &liquidacaoLayout()
{
    // Apart from the query values and the HISTORICO the callback inserts, the record holds a fixed
    // "9" and runs of zeros.
    static const RecordLayout layout(n("Liquidacao.txt"),
                                     {
                                         field::frame(),
                                         field::plain(n("ANO"), 4),
                                         field::zerosLeft(n("UNIDADE"), 10),
                                         commitmentNumberField(n("NEMPG")),
                                         field::numeric(n("NUMSUB"), 7),
                                         field::date(n("DATAE")),
                                         amountField(n("VADEM")),
                                         Field::constant(QStringLiteral("9"), 1),
                                         field::zeros(20),
                                         field::zeros(5),
                                         field::zeros(2),
                                         field::plain(n("HISTORICO"), 510),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &pagamentosLayout()
{
    // An empty or blank VINCODIGO_TCE is written as "99". The BALCO field is derived from the
    // row's CLASSVK column. CONTA_GRAVADA and SEQUENCIA are inserted by the writePagamentos
    // callback.
    static const RecordLayout layout(
        n("Pagamentos.txt"),
        {
            field::frame(),
            field::plain(n("ANO"), 4),
            field::zerosLeft(n("UNIDADE"), 10),
            commitmentNumberField(n("NEMPG")),
            field::numeric(n("NUMSUB"), 7),
            field::date(n("DTLAN")),
            amountField(n("VALOR")),
            field::plain(n("CONTA_GRAVADA"), 12),
            field::numeric(n("CHEQN"), 6),
            field::zeros(11),
            field::zeros(3),
            field::zeros(6),
            field::zeros(12),
            field::numeric(n("VINCODIGO_TCE"), 2, {step::Trim(), step::IfEmpty(QStringLiteral("99"))}),
            Field::value(QStringLiteral("BALCO"), 1, {step::ClasseContaBancaria(QStringLiteral("CLASSVK"))}),
            field::numeric(n("SEQUENCIA"), 7),
            field::frame(),
        });
    return layout;
}

const RecordLayout &retencaoLayout()
{
    // Every field here comes straight from the query; writeRetencao passes no callback.
    static const RecordLayout layout(n("Retencao.txt"),
                                     {
                                         field::frame(),
                                         field::plain(n("ANO"), 4),
                                         field::zerosLeft(n("UNIDADE"), 10),
                                         commitmentNumberField(n("NEMPG")),
                                         field::numeric(n("NUMSUB"), 7),
                                         amountField(n("VAREC")),
                                         field::numeric(n("TIPO"), 2),
                                         field::zeros(7),
                                         field::frame(),
                                     });
    return layout;
}

// ---------------------------------------------------------------------------
// File 14: commitments of the month

// The history of a commitment is that of the first row (lowest PKEMP) of its
// number on its allocation. The order is on "PKEMP + 0": ordered on the key
// itself, the engine would walk the whole key index in order for every row
// (looking for the first one of the number) instead of sorting the few rows
// of the number.
BoundSql empenhosSql(const CourtFile &file)
{
    // LEFT JOIN DESFOR keeps commitments whose supplier is missing, so C.INSMF and C.CODIF may be
    // null. The INNER JOINs on VINCODIGO and TABPROJATIV drop any commitment with no matching
    // funding code or action.
    BoundSql sql("SELECT DISTINCT "
                 "  B.CODLO AS \"UNIDADE\", B.FUNCAO, B.SUBFUNCAO, B.PROGRAMA, B.PROJATIV, "
                 "  A.CATEGORIA, A.GRUPO, A.MODALIDADE, A.ELEMENTO, A.DESDOBRO, A.LICIT, "
                 "  COALESCE(A.PROCLIC,'') AS \"NUMLIC\", "
                 "  A.NEMPG, A.TPEM, A.DATAE, A.VADEM, C.INSMF, O.NUMERO, O.ANO, C.CODIF, V.VINCODIGO_TCE, "
                 "  A.CODIF AS \"FORNECEDOR\", ");
    // The TIPO_ACAO column is built from the action's E.TIPO by tipoAcaoSql.
    sql += tipoAcaoSql(QStringLiteral("E.TIPO"), QStringLiteral("TIPO_ACAO"));
    // For a reinforcement (REFORCO = 'S'), REFORCO is the number of the commitment it reinforces,
    // reached through PKEMPA; otherwise it is 0. AG_CPF is the CPF of the unit's authoriser with
    // the lowest code, or null when the unit has none.
    sql += ", "
           "  CASE WHEN A.REFORCO = 'S' "
           "    THEN (SELECT FIRST 1 R.NEMPG FROM DESPES R WHERE R.PKEMP = A.PKEMPA) "
           "    ELSE 0 END AS \"REFORCO\", "
           "  (SELECT FIRST 1 H.PRODU FROM DESPES H WHERE H.NEMPG = A.NEMPG AND H.FICHA = A.FICHA "
           "    ORDER BY H.PKEMP + 0) AS \"PRODU\", "
           "  (SELECT FIRST 1 X.CPF FROM TCEVK_AGENTEPOLITICO X "
           "     INNER JOIN TCEVK_ORDENADOR Z ON X.CODIGO = Z.CODIGO_AG "
           "    WHERE Z.UNIDADE = B.CODLO ORDER BY Z.CODIGO) AS \"AG_CPF\" "
           "FROM DESPES A "
           "  INNER JOIN DESDIS B      ON B.FICHA = A.FICHA "
           "  LEFT JOIN DESFOR C       ON C.CODIF = A.CODIF "
           "  INNER JOIN VINCODIGO V   ON V.VINGRUPO = A.VINGRUPO AND V.VINCODIGO = A.VINCODIGO "
           "  INNER JOIN TABPROJATIV E ON E.PROJATIV = B.PROJATIV "
           "  LEFT JOIN CADOBRA O      ON O.SEQUENCIAL = A.CODOBRA "
           "WHERE (A.VADEM > 0) AND (B.EXTRA = 'N') ";
    // The entity and period conditions follow the WHERE and must come before the ORDER BY appended
    // below.
    sql += file.EF(QStringLiteral("B"));
    sql += file.period(QStringLiteral("A.DATAE"));
    // Column 13 is A.NEMPG, so the rows come out in commitment-number order.
    sql += "ORDER BY 13";
    return sql;
}

void writeEmpenhos(CourtFile &file)
{
    const BoundSql sql = empenhosSql(file);
    const QString tipo = QStringLiteral("EMPENHOS");
    // The element check runs only when the file has an element table.
    const bool checkElements = file.elementTable() != nullptr;
    const QSet<QString> elements = elementCodes(file.elementTable());
    CourtCodeTable subElements;
    bool subLoaded = false;
    bool first = true;

    writeRows(file, sql, empenhosLayout(), [&](RecordValues &v) {
        // The sub-element table is read on the first row only, so a month with no commitments
        // never opens it. If the load does not report Loaded, check 9 is skipped and the
        // commitment's own code is written.
        if (first) {
            first = false;
            // The sub-element table, when its file is in the auxiliary-tables folder.
            subLoaded = subElements.load(localPath(RetornaDiretorio(QStringLiteral("TD"))),
                                         QString::fromUtf16(kSubElemDespFile)) == CourtCodeTable::Loaded;
        }
        const QString nempg = texto(v, QStringLiteral("NEMPG"));
        const QString idEmpenho = QStringLiteral("EMPENHO: ") + nempg;
        const QString elemento = texto(v, QStringLiteral("ELEMENTO"));
        const QString chaveElemento = texto(v, QStringLiteral("CATEGORIA")) + QLatin1Char('.') +
            texto(v, QStringLiteral("GRUPO")) + QLatin1Char('.') + texto(v, QStringLiteral("MODALIDADE")) +
            QLatin1Char('.') + elemento;

        // 1. Bidding-process number.
        QString numeroLic = numeroLicitacao(texto(v, QStringLiteral("NUMLIC")));

        // 2. Element.
        if (checkElements && !elemento.trimmed().isEmpty() && !elements.contains(elemento.trimmed()))
            file.erro(14, tipo, idEmpenho, s("ELEMENTO DE DESPESA INVÁLIDO"),
                      QStringLiteral("INFORME NO MODULO CONTAS MENU DESPESA > \"EMPENHOS\", ALTERE E CORRIJA O "
                                     "ELEMENTO DE DESPESA"));

        // 3. Creditor document. A commitment without a supplier is reported
        // as such (not as a supplier without document).
        const bool semFornecedor = v.value(QStringLiteral("FORNECEDOR")).isNull();
        // A commitment without a supplier gets only this error: the document error below is
        // skipped for it through !semFornecedor.
        if (semFornecedor)
            file.erro(14, tipo, idEmpenho, kSemFornecedor, kEmpenhosSolucao);
        QString documento;
        // Personnel elements write fourteen zeros and skip the document check altogether.
        if (elementoDePessoal(chaveElemento)) {
            documento = QStringLiteral("00000000000000");
        } else {
            const QString insmf = texto(v, QStringLiteral("INSMF"));
            const bool semDocumento = LimpaTexto(insmf).isEmpty();
            // With no INSMF, the digits of the supplier code CODIF are padded to 14 instead.
            // Before 2011 that value is replaced by fourteen nines with no error. From 2011 it is
            // kept and reported, unless the missing supplier was already reported.
            documento = CampoNumerico(SoNumeros(semDocumento ? texto(v, QStringLiteral("CODIF")) : insmf), 14);
            if (semDocumento) {
                if (file.year() < 2011)
                    documento = QStringLiteral("99999999999999");
                else if (!semFornecedor)
                    file.erro(14, tipo, texto(v, QStringLiteral("CODIF")),
                              QStringLiteral("CPF/CNPJ DO CREDOR INVALIDO"),
                              QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES"));
            }
        }

        // 4. Expense authoriser of the unit.
        if (SoNumeros(texto(v, QStringLiteral("AG_CPF"))).trimmed().isEmpty())
            file.erro(
                14, tipo, texto(v, QStringLiteral("UNIDADE")), s("UNIDADE ORÇ. SEM ORDENADOR DE DESPESA"),
                s("INFORME NESSE MÓDULO NO MENU \"CADASTROS AUXILIARES\"> \"CADASTRO DE ORDENADORES DE DESPESA\""));

        // 5. Court funding source.
        if (SoNumeros(texto(v, QStringLiteral("VINCODIGO_TCE"))).trimmed().isEmpty())
            file.erro(14, tipo, idEmpenho, vinculoSemRelacionamentoErro(), vinculoSemRelacionamentoSolucao());

        // 6. Bidding modality; the number is written only for a bidding.
        const QString modalidade = modalidadeLicitacao(texto(v, QStringLiteral("LICIT")));
        // The bidding number is kept or blanked according to the modality found above.
        numeroLic = numeroLicitacaoGravado(numeroLic, modalidade);

        // 7. Commitment type.
        const QString tipoEmp = tipoEmpenho(texto(v, QStringLiteral("TPEM")));

        // 8. History.
        const QString historico = historicoEmpenho(texto(v, QStringLiteral("PRODU")));
        // A history under 50 characters is reported, but the commitment is still written.
        if (historico.size() < 50)
            file.erro(14, tipo, nempg, s("HISTÓRIO MENOR QUE 50 CARACTERES"), kEmpenhosSolucao);

        // 9. Sub-element: the three-digit code looked up is the code written;
        // the error names the commitment's own code, "0" and its DESDOBRO.
        const QString desdobro = texto(v, QStringLiteral("DESDOBRO"));
        // DESDOBRO "12" gives "012"; an empty DESDOBRO gives "999".
        const QString proprio = desdobro.trimmed().isEmpty() ? QStringLiteral("999") : QStringLiteral("0") + desdobro;
        QString subelemento = CampoNumerico(proprio, 3);
        // The lookup key is (element, sub-element). When that pair is missing, the element's "999"
        // entry is tried, and only if that is missing too is an error reported. Either way the
        // code written falls back to "999".
        if (subLoaded && subElements.find(QStringList{elemento, subelemento}) < 0) {
            if (subElements.find(QStringList{elemento, QStringLiteral("999")}) < 0)
                file.erro(14, tipo, nempg,
                          QStringLiteral("SUBELEMENTO INFORMADO NO EMPENHO - [") + chaveElemento +
                              QStringLiteral(" (") + QStringLiteral("0") + desdobro + QStringLiteral(") ] ") +
                              s("NÃO É VÁLIDO"),
                          kEmpenhosSolucao);
            subelemento = QStringLiteral("999");
        }

        // ANO_DATAE is the commitment year zero-padded to four digits, or empty when DATAE is null
        // or invalid.
        const QDate datae = v.value(QStringLiteral("DATAE")).toDate();
        v.insert(QStringLiteral("ANO_DATAE"),
                 datae.isValid() ? QString::number(datae.year()).rightJustified(4, QLatin1Char('0')) : QString());
        v.insert(QStringLiteral("SUBELEMENTO"), subelemento);
        v.insert(QStringLiteral("MODALIDADE_LICITACAO"), modalidade);
        v.insert(QStringLiteral("TIPO_EMPENHO"), tipoEmp);
        v.insert(QStringLiteral("HISTORICO"), historico);
        v.insert(QStringLiteral("DOCUMENTO"), documento);
        v.insert(QStringLiteral("NUMERO_LICITACAO"), numeroLic);
        return true;
    });
}

// ---------------------------------------------------------------------------
// File 15: commitment reversals

// The history as in file 14 (the order on "PKEMP + 0" sorts the rows of the
// number rather than walking the key index).
BoundSql empenhoEstornoSql(const CourtFile &file)
{
    // Negative rows are summed per unit, number, dates, reversed commitment (PKEMPA) and
    // allocation. The INNER JOIN on DESFOR reads only reversals whose supplier exists, unlike file
    // 14.
    BoundSql sql("SELECT DISTINCT "
                 "  B.CODLO AS \"UNIDADE\", A.NEMPG, A.DATAE, A.DTLIQ, A.PKEMPA, A.FICHA, "
                 "  (SELECT FIRST 1 H.PRODU FROM DESPES H WHERE H.NEMPG = A.NEMPG AND H.FICHA = A.FICHA "
                 "    ORDER BY H.PKEMP + 0) AS \"PRODU\", "
                 "  SUM(A.VADEM) AS \"VADEM\" "
                 "FROM DESPES A "
                 "  INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                 "  INNER JOIN DESFOR C ON C.CODIF = A.CODIF "
                 "WHERE (A.VADEM < 0)  AND (B.EXTRA = 'N') ");
    sql += file.EF(QStringLiteral("B"));
    sql += file.period(QStringLiteral("A.DATAE"));
    sql += "GROUP BY 1, 2, 3, 4, 5, 6";
    return sql;
}

void writeEmpenhoEstorno(CourtFile &file)
{
    // The entity filter is built once and reused by the reversed-number lookup, so both queries
    // cover the same rows.
    const BoundSql ef = file.EF(QStringLiteral("B"));
    const BoundSql sql = empenhoEstornoSql(file);

    // The numbers of the reversed commitments, read once for the file.
    QHash<qint64, QVariant> reversed;
    bool lookedUp = false;
    // The lookup runs only on the first row that names a reversed commitment, under the same
    // filter and period as the main query. A PKEMPA it did not find yields an empty QVariant, so
    // NUMEST stays null.
    auto numeroEstornado = [&](qint64 pkempa) {
        if (!lookedUp) {
            lookedUp = true;
            BoundSql numbers("SELECT DISTINCT N.PKEMP, N.NEMPG FROM DESPES A "
                             "  INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                             "  INNER JOIN DESPES N ON N.PKEMP = A.PKEMPA "
                             "WHERE (A.VADEM < 0) AND (B.EXTRA = 'N') ");
            numbers += ef;
            numbers += file.period(QStringLiteral("A.DATAE"));
            FileQuery r(file.connection(), numbers);
            while (r.next())
                reversed.insert(r.query().integer(0), r.query().value(1));
        }
        return reversed.value(pkempa);
    };

    writeRows(file, sql, empenhoEstornoLayout(), [&](RecordValues &v) {
        const QVariant pkempa = v.value(QStringLiteral("PKEMPA"));
        QVariant numest;
        if (pkempa.isNull()) {
            // A reversal that names no commitment: reported, written with
            // seven zeros as the reversed commitment.
            file.erro(15, QStringLiteral("EMPENHO ESTORNO"),
                      QStringLiteral("EMPENHO: ") + texto(v, QStringLiteral("NEMPG")),
                      s("ESTORNO SEM O EMPENHO ESTORNADO"), kEmpenhosSolucao);
        } else {
            numest = numeroEstornado(pkempa.toLongLong());
        }
        const QString produ = texto(v, QStringLiteral("PRODU"));
        v.insert(QStringLiteral("NUMEST"), numest);
        // An empty history is written as "NAO INFORMADO". Otherwise line breaks are removed, the
        // text is cleaned and cut at 510 characters, and the layout then keeps 150.
        v.insert(QStringLiteral("HISTORICO"),
                 produ.isEmpty() ? QStringLiteral("NAO INFORMADO") : LimpaTexto(TiraQuebraLinha(produ)).left(510));
        return true;
    });
}

// ---------------------------------------------------------------------------
// File 16: liquidations

void writeLiquidacao(CourtFile &file)
{
    // VIEWLIQ rows are summed per unit, commitment, parcel, date and history. SEM_FORNECEDOR is 1
    // when any row of the group has a supplier code missing from DESFOR, because of the LEFT JOIN
    // and MAX.
    BoundSql sql("SELECT B.CODLO AS \"UNIDADE\", P.NEMPG, A.NUMSUB, A.DATAE, A.PRODU, SUM(A.VADEM) AS \"VADEM\", "
                 "  MAX(CASE WHEN C.CODIF IS NULL THEN 1 ELSE 0 END) AS \"SEM_FORNECEDOR\" "
                 "FROM VIEWLIQ A "
                 "  INNER JOIN DESPES P ON P.PKEMP = A.PKEMP "
                 "  INNER JOIN DESDIS B ON B.FICHA = P.FICHA "
                 "  LEFT JOIN DESFOR C  ON C.CODIF = P.CODIF "
                 "WHERE 1 = 1 ");
    sql += file.period(QStringLiteral("A.DATAE"));
    // Extra-budget units and units whose BALCO starts with 3211 are left out, and only positive
    // amounts are kept.
    sql += " AND (B.EXTRA = 'N') "
           "AND  (NOT B.BALCO LIKE '3211%' OR B.BALCO IS NULL) "
           " AND (A.VADEM > 0) ";
    sql += file.EF(QStringLiteral("B"));
    sql += " GROUP BY B.CODLO, P.NEMPG, A.NUMSUB, A.DATAE, A.PRODU ";

    writeRows(file, sql, liquidacaoLayout(), [&file](RecordValues &v) {
        if (v.value(QStringLiteral("SEM_FORNECEDOR")).toInt() != 0)
            file.erro(16, QStringLiteral("LIQUIDACAO"), QStringLiteral("EMPENHO: ") + texto(v, QStringLiteral("NEMPG")),
                      kSemFornecedor, kEmpenhosSolucao);
        v.insert(QStringLiteral("HISTORICO"), historicoEmpenho(texto(v, QStringLiteral("PRODU"))));
        return true;
    });
}

// ---------------------------------------------------------------------------
// File 17: payments

void writePagamentos(CourtFile &file)
{
    // Builds one half of a UNION. With cash set, it takes payments from accounts whose BALCO
    // starts with 3111, writing the account as twelve zeros and the class as '1'. Without it, it
    // takes every other account (NOT LIKE or null BALCO) with its own CONTA and CLASSVK. The two
    // conditions are complementary, so each payment row falls in one half.
    const auto select = [&](BoundSql &sql, bool cash) {
        sql += "SELECT DISTINCT C.CODLO AS \"UNIDADE\", A.NEMPG, A.NUMSUB, A.DTLAN, E.BALCO, ";
        sql += cash ? "CAST('000000000000' AS VARCHAR(12)) AS CONTA, " : "A.CONTA, ";
        sql += "G.VINCODIGO_TCE, ";
        sql += cash ? "CAST('1' AS VARCHAR(2)) AS CLASSVK, " : "E.CLASSVK, ";
        sql += "A.CHEQN, SUM(A.VALOR) AS \"VALOR\" "
               "FROM RATEIO_PAGAMENTO A "
               "  INNER JOIN DESPES B    ON B.PKEMP = A.PKEMP "
               "  INNER JOIN DESFOR D    ON D.CODIF = B.CODIF "
               "  INNER JOIN DESDIS C    ON C.FICHA = B.FICHA "
               "  INNER JOIN DESCON E    ON E.CONTA = A.CONTA "
               "  INNER JOIN VINCODIGO G ON B.VINGRUPO = G.VINGRUPO AND B.VINCODIGO = G.VINCODIGO "
               "WHERE 1 = 1 ";
        sql += file.period(QStringLiteral("A.DTLAN"));
        // Payments without a cheque number are payments too; only the
        // discount parts are left out. A returned cheque's negative row is a
        // reversal, which file 34 sends: the payments are the positive rows.
        sql += " AND (C.EXTRA = 'N') "
               " AND (NOT C.BALCO LIKE '3211%' OR C.BALCO IS NULL) "
               " AND (B.VADEM > 0) "
               " AND (A.VALOR > 0) "
               " AND (A.CHEQN <> 'DESCONTO' OR A.CHEQN IS NULL) ";
        sql += file.EF(QStringLiteral("C"));
        sql += cash ? " AND (E.BALCO LIKE '3111%') " : " AND (NOT E.BALCO LIKE '3111%' OR E.BALCO IS NULL) ";
        // Amounts are summed per unit, commitment, parcel, date, BALCO, account, funding code,
        // class and cheque number.
        sql += " GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9 ";
    };
    BoundSql sql;
    select(sql, false);
    // UNION, rather than UNION ALL, also merges identical rows of the two halves.
    sql += "UNION ";
    select(sql, true);
    // Sorting by unit, commitment, parcel and date keeps the payments of one liquidation together,
    // which the sequence count in the callback relies on.
    sql += " ORDER BY 1, 2, 3, 4";

    const QString tipo = QStringLiteral("PAGAMENTOS");
    QString unidadeAnterior, empenhoAnterior, parcelaAnterior;
    // Example: three rows for unit 01, commitment 5, parcel 1 get sequences 0, 1 and 2; the next
    // parcel starts again at 0.
    int sequencia = 0;
    writeRows(file, sql, pagamentosLayout(), [&](RecordValues &v) {
        const QString unidade = texto(v, QStringLiteral("UNIDADE"));
        const QString nempg = texto(v, QStringLiteral("NEMPG"));
        const QString numsub = texto(v, QStringLiteral("NUMSUB"));

        if (SoNumeros(texto(v, QStringLiteral("VINCODIGO_TCE"))).trimmed().isEmpty())
            file.erro(17, tipo, QStringLiteral("EMPENHO: ") + nempg, vinculoSemRelacionamentoErro(),
                      vinculoSemRelacionamentoSolucao());

        // Payments of one liquidation are numbered from 0.
        if (unidade == unidadeAnterior && nempg == empenhoAnterior && numsub == parcelaAnterior)
            ++sequencia;
        else
            sequencia = 0;
        // The keys are stored only after the comparison, so each row is compared with the row
        // before it.
        unidadeAnterior = unidade;
        empenhoAnterior = nempg;
        parcelaAnterior = numsub;

        // Cash payments already carry twelve zeros from the query. Other accounts are trimmed and
        // padded to twelve digits.
        const bool caixa = texto(v, QStringLiteral("BALCO")).startsWith(QLatin1String("3111"));
        v.insert(QStringLiteral("CONTA_GRAVADA"),
                 caixa ? QStringLiteral("000000000000")
                       : CampoNumerico(texto(v, QStringLiteral("CONTA")).trimmed(), 12));
        v.insert(QStringLiteral("SEQUENCIA"), sequencia);
        return true;
    });
}

// ---------------------------------------------------------------------------
// File 18: retentions on payments

void writeRetencao(CourtFile &file)
{
    // An empty or null NUMSUB becomes '1'. TIPO comes from the first seven characters of the
    // revenue code: 1113.05 gives 1, 1112.04 gives 2, and anything else gives 5. The LEFT JOIN on
    // TABUNIDADE leaves UNIDADE null for a unit missing from that table.
    BoundSql sql("SELECT DISTINCT "
                 "  T.CODLO AS \"UNIDADE\", B.NEMPG, "
                 "  CASE WHEN COALESCE(A.NUMSUB,'') = '' THEN '1' ELSE A.NUMSUB END AS \"NUMSUB\", "
                 "  CASE SUBSTRING(D.CODRE FROM 1 FOR 7) "
                 "    WHEN '1113.05' THEN '1' "
                 "    WHEN '1112.04' THEN '2' "
                 "    ELSE '5' END AS \"TIPO\", "
                 "  SUM(A.VAREC) AS \"VAREC\" "
                 "FROM RECEIT A "
                 "  INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
                 "  INNER JOIN DESFOR E ON E.CODIF = B.CODIF "
                 "  INNER JOIN DESDIS C ON C.FICHA = B.FICHA "
                 "  INNER JOIN RECDIS D ON D.FICHA = A.FICHA "
                 "  LEFT JOIN TABUNIDADE T ON T.CODLO = C.CODLO "
                 "WHERE 1 = 1 ");
    sql += file.period(QStringLiteral("A.DTLAN"));
    sql += file.EF(QStringLiteral("C"));
    // Ordered by the type as well, so that a parcel's retentions always come
    // in the same order.
    sql += " AND C.EXTRA = 'N' "
           "GROUP BY 1, 2, 3, 4 "
           "ORDER BY 1, 2, 3, 4";

    // With no callback, the rows are written exactly as the query returns them.
    writeRows(file, sql, retencaoLayout());
}

} // namespace divuv
