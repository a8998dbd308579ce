/*
 * Builds court data files 22 to 25 from the accounting database. Each writer assembles a BoundSql
 * query restricted to expense lines whose BALCO starts with 3211, to the entity filter `file.EF`
 * and, for files 23 to 25, to the month through `file.period`. It then hands the query to
 * `writeRows` with its record layout and a per-row callback. The callback reads the row's values,
 * reports problems through `file.erro`, inserts the derived values that the layout names but the
 * query does not return, and returns true. File 22 is produced only in January. File 24 keeps a
 * counter across callback calls, so it depends on the query's row order.
 */
#include "remainderfiles.h"

#include "courtcodetables.h"
#include "encoders.h"
#include "fields.h"
#include "filequery.h"
#include "paths.h"

#include <QSet>

namespace divuv {

namespace {

// Turns a UTF-8 literal into a QString so that the accented letters of the messages keep their
// meaning; a plain `const char *` would not say which encoding it uses.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Shared solution text for the file 22 programme and action errors, which point to the same
// commitment screen.
const QString kEmpenhosSolucao = s("INFORME NO MODULO CONTAS MENU DESPESA > \"EMPENHOS\"");

// The year of a date as four digits; empty for no date.
QString anoDe(const QVariant &date)
{
    // An empty or non-date QVariant gives an invalid QDate and so an empty year. A valid date is
    // padded to four digits, so year 987 becomes "0987".
    const QDate d = date.toDate();
    return d.isValid() ? QString::number(d.year()).rightJustified(4, QLatin1Char('0')) : QString();
}

// The payment amount of file 24: two decimals, signed.
Field signedAmountField(const QString &name)
{
    return Field::value(name, 16, {step::ValorTexto(2), step::CampoNumericoSinal(16)});
}

// The account's court class from BALCO and CLASSVK.
Field accountClassField()
{
    // One character for the account's class, worked out from BALCO and CLASSVK; file 24's cash
    // branch forces CLASSVK to '1' for this step.
    return Field::value(n("BALCO"), 1, {step::ClasseContaBancaria(n("CLASSVK"))});
}

} // namespace

// ---------------------------------------------------------------------------
// Layouts

const RecordLayout &restosInscritosLayout()
{
    // Built once, on the first call, and shared by every later run. The fields are written in this
    // order. ANO_DATAE, SUBELEMENTO, MODALIDADE_LICITACAO, TIPO_EMPENHO, HISTORICO, DOCUMENTO,
    // ORDENADOR and NUMERO_LICITACAO are not query columns; writeRestosInscritos inserts them
    // under these names. EMP_REFORCO comes from a subquery and is 0 for a commitment that is not a
    // reinforcement.
    static const RecordLayout layout(n("RestosInscritos.txt"),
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
                                         field::plain(n("VINCODIGO_TCE"), 2),
                                         amountField(n("PROCESSADO")),
                                         amountField(n("NPROCESSADO")),
                                         field::plain(n("ORDENADOR"), 11),
                                         field::plain(n("NUMERO_LICITACAO"), 9),
                                         field::numeric(n("ELEMENTO"), 2),
                                         commitmentNumberField(n("EMP_REFORCO")),
                                         field::zeros(8),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &estornoRestosLayout()
{
    // NUMEST is the number of the commitment that was cancelled (N, reached through PKEMPA), and
    // NEMPG is the number of the negative cancelling row. HISTORICO is 120 wide, matching the cut
    // made in writeEstornoRestos.
    static const RecordLayout layout(n("EstornoRestos.txt"),
                                     {
                                         field::frame(),
                                         field::plain(n("ANO_DATAE"), 4),
                                         field::zerosLeft(n("UNIDADE"), 10),
                                         commitmentNumberField(n("NUMEST")),
                                         commitmentNumberField(n("NEMPG")),
                                         field::date(n("DATAEST")),
                                         amountField(n("VADEM")),
                                         field::text(n("HISTORICO"), 120),
                                         Field::constant(QStringLiteral("0"), 1),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &pagamentosRestosLayout()
{
    // CONTA is trimmed before it is right-aligned into 12 digits. Cash payments reach this field
    // as twelve zeros from the query, and REPETICAO is the counter set by writePagamentosRestos.
    static const RecordLayout layout(n("PagamentosRestos.txt"),
                                     {
                                         field::frame(),
                                         field::plain(n("ANO_DATAE"), 4),
                                         field::zerosLeft(n("UNIDADE"), 10),
                                         commitmentNumberField(n("NEMPG")),
                                         field::numeric(n("ID"), 7),
                                         field::date(n("DTLAN")),
                                         signedAmountField(n("VALOR")),
                                         field::numeric(n("CONTA"), 12, {step::Trim()}),
                                         field::numeric(n("CHEQN"), 6),
                                         field::zeros(11),
                                         field::zeros(3),
                                         field::zeros(6),
                                         field::zeros(12),
                                         field::numeric(n("VINCODIGO_TCE"), 2),
                                         accountClassField(),
                                         field::numeric(n("REPETICAO"), 7),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &retencaoRestosLayout()
{
    // TIPO is the one-character kind chosen by the query's CASE, and ID is the first discount
    // payment found in the month, which is empty when there is none.
    static const RecordLayout layout(n("RetencaoRestos.txt"),
                                     {
                                         field::frame(),
                                         field::plain(n("ANO_DATAE"), 4),
                                         field::zerosLeft(n("UNIDADE"), 10),
                                         commitmentNumberField(n("NEMPG")),
                                         field::numeric(n("ID"), 7),
                                         amountField(n("VAREC")),
                                         field::numeric(n("TIPO"), 2),
                                         field::zeros(7),
                                         field::frame(),
                                     });
    return layout;
}

// ---------------------------------------------------------------------------
// File 22: remainders registered at the opening of the year (January only)

void writeRestosInscritos(CourtFile &file)
{
    // Outside January, no query runs and no error is reported.
    if (!file.janeiro()) {
        // Written empty in every other month, as a file with nothing missing.
        file.setStatus(QStringLiteral("1"));
        return;
    }

    // Cuts fixed positions out of the previous year's programme code: 1-2, 4-6, 8-11 and 13-16,
    // skipping positions 3, 7 and 12. COALESCE turns a null code into '', so each piece comes back
    // empty rather than null.
    const auto cfpro = [](int from, int count) {
        return QStringLiteral("SUBSTRING(COALESCE(D.CFPRO_ANT, '') FROM %1 FOR %2)").arg(from).arg(count);
    };
    // The same for the economic class: positions 1, 3, 5-6, 8-9 and 11-12, skipping 2, 4, 7 and
    // 10.
    const auto catec = [](int from, int count) {
        return QStringLiteral("SUBSTRING(COALESCE(D.CATEC_ANT, '') FROM %1 FOR %2)").arg(from).arg(count);
    };
    // The grouped remainders first; the look-ups of each group (reinforced
    // commitment, history, authoriser of the unit) over the groups. The
    // history's order on "PKEMP + 0" sorts the rows of the number rather than
    // walking the key index for every group.
    BoundSql sql(
        QStringLiteral("SELECT R.*, "
                       "  CASE WHEN R.REFORCO = 'S' "
                       "    THEN (SELECT FIRST 1 X.NEMPG FROM DESPES X WHERE X.PKEMP = R.PKEMPA ORDER BY X.PKEMP) "
                       "    ELSE 0 END AS \"EMP_REFORCO\", "
                       "  (SELECT FIRST 1 H.PRODU FROM DESPES H WHERE H.NEMPG = R.NEMPG AND H.CODLO_ANT = R.UNIDADE "
                       "    ORDER BY H.PKEMP + 0) AS \"PRODU\", "
                       "  (SELECT FIRST 1 G.CPF FROM TCEVK_AGENTEPOLITICO G "
                       "     INNER JOIN TCEVK_ORDENADOR Z ON G.CODIGO = Z.CODIGO_AG "
                       "    WHERE Z.UNIDADE = R.UNIDADE ORDER BY Z.CODIGO) AS \"AG_CPF\" "
                       "FROM (SELECT D.CODLO_ANT AS \"UNIDADE\", B.EMPRESA, ") +
        cfpro(1, 2) + QStringLiteral(" AS \"FUNCAO\", ") + cfpro(4, 3) + QStringLiteral(" AS \"SUBFUNCAO\", ") +
        cfpro(8, 4) + QStringLiteral(" AS \"PROGRAMA\", ") + cfpro(13, 4) +
        QStringLiteral(" AS \"PROJATIV\", E.PROJATIV AS \"PROJATIV_VALID\", ") + catec(1, 1) +
        QStringLiteral(" AS \"CATEGORIA\", ") + catec(3, 1) + QStringLiteral(" AS \"GRUPO\", ") + catec(5, 2) +
        QStringLiteral(" AS \"MODALIDADE\", ") + catec(8, 2) + QStringLiteral(" AS \"ELEMENTO\", ") + catec(11, 2) +
        QStringLiteral(" AS \"DESDOBRO\", D.LICIT, COALESCE(D.PROCLIC, '') AS \"NUMLIC\", D.NEMPG, D.TPEM, "
                       "D.DATAE, F.INSMF, F.CODIF, V.VINCODIGO_TCE, D.REFORCO, D.PKEMPA, "));
    // TIPO_ACAO comes from TABPROJATIV, which is left-joined, so it may be null when the project
    // code is not in that table.
    sql += tipoAcaoSql(QStringLiteral("E.TIPO"), QStringLiteral("TIPO_ACAO"));
    sql += ", SUM(D.VADEM) AS \"VADEM\", SUM(A.PROCESSADO) AS \"PROCESSADO\", SUM(A.NPROCESSADO) AS \"NPROCESSADO\" ";
    // CALCULA_APAGAR takes the period's first day and supplies the per-line amounts; PROCESSADO
    // and NPROCESSADO are summed together with VADEM.
    sql.add(QStringLiteral("FROM CALCULA_APAGAR(?) A "), {file.dtIni()});
    sql += QStringLiteral("  INNER JOIN DESDIS B    ON B.FICHA = A.FICHA "
                          "  INNER JOIN DESPES D    ON D.PKEMP = A.PKEMP "
                          "  INNER JOIN DESFOR F    ON F.CODIF = A.CODIF "
                          "  INNER JOIN VINCODIGO V ON V.VINGRUPO = B.VINGRUPO AND V.VINCODIGO = B.VINCODIGO "
                          "  LEFT JOIN TABPROJATIV E ON E.PROJATIV = ") +
        cfpro(13, 4) + QStringLiteral(" WHERE (B.BALCO LIKE '3211%') AND (A.VADEM > 0) ");
    // The entity filter goes before GROUP BY so that it limits the rows before they are summed.
    sql += file.EF(QStringLiteral("B"));
    // The positions 1 to 23 are exactly the non-aggregate columns of the inner select, from
    // UNIDADE through TIPO_ACAO. Adding a column there means extending this list, or the query
    // fails. Because DATAE and the creditor are grouped too, one commitment can give several rows.
    sql += " GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23) R "
           "ORDER BY R.NEMPG, R.UNIDADE, R.EMPRESA, R.DATAE";

    const QString tipo = QStringLiteral("RESTOSINSCRITOS");
    // Without an element table, check 12 is skipped and every element is accepted.
    const bool checkElements = file.elementTable() != nullptr;
    const QSet<QString> elements = elementCodes(file.elementTable());
    CourtCodeTable subElements;
    // The sub-element file is read on the first row only, so a January with no remainders never
    // touches it.
    bool subLoaded = false;
    bool first = true;

    const QString unidadeErro = s("EMPENHO/ENTIDADE - UNIDADE ORÇAMENTÁRIA INVÁLIDA");
    const QString unidadeSolucao =
        s("INFORME NO MODULO CONTAS MENU DESPESA > \"EMPENHOS\", ALTERE E CORRIJA A UNIDADE ORÇAMENTÁRIA");

    writeRows(file, sql, restosInscritosLayout(), [&](RecordValues &v) {
        if (first) {
            // A table that is missing or fails to load leaves subLoaded false; subElemento then
            // gets a null table.
            first = false;
            // The sub-element table, when its file is in the auxiliary-tables folder.
            subLoaded = subElements.load(localPath(RetornaDiretorio(QStringLiteral("TD"))),
                                         QString::fromUtf16(kSubElemDespFile)) == CourtCodeTable::Loaded;
        }
        const QString nempg = texto(v, n("NEMPG"));
        const QString unidade = texto(v, n("UNIDADE"));
        // Label of the row in the error list: the commitment number and the entity.
        const QString id =
            QStringLiteral("EMPENHO: ") + nempg + QStringLiteral("  - ENTIDADE: ") + texto(v, n("EMPRESA"));
        const QString elemento = texto(v, n("ELEMENTO"));
        const QString chaveElemento = texto(v, n("CATEGORIA")) + QLatin1Char('.') + texto(v, n("GRUPO")) +
            QLatin1Char('.') + texto(v, n("MODALIDADE")) + QLatin1Char('.') + elemento;

        // 1. The unit's expense authoriser.
        const QString cpf = SoNumeros(texto(v, n("AG_CPF")));
        // Only the digits of the CPF are kept. When there are none the authoriser stays empty, and
        // check 7 reports that; otherwise the digits are fitted to 11 places.
        const QString ordenador = cpf.trimmed().isEmpty() ? QString() : CampoNumerico(cpf, 11);

        // 2. Bidding-process number (the year kept, as in the commitments).
        QString numeroLic = numeroLicitacao(texto(v, n("NUMLIC")));

        // 3. Unit.
        if (unidade.isEmpty())
            file.erro(22, tipo, id, unidadeErro, unidadeSolucao);

        // 4. Court funding source.
        if (SoNumeros(texto(v, n("VINCODIGO_TCE"))).trimmed().isEmpty())
            file.erro(22, tipo, id, vinculoSemRelacionamentoErro(), vinculoSemRelacionamentoSolucao());

        // 6. Creditor document, for every row; a unit of the "99" group is
        // reported as such and none of its other registers is checked.
        const bool unidade99 = unidade.left(2) == QLatin1String("99");
        // A unit whose code starts with "99" is reported with the same message as a missing unit.
        // Its checks 7 to 9 and the creditor-document check are then skipped.
        if (unidade99)
            file.erro(22, tipo, id, unidadeErro, unidadeSolucao);
        QString documento;
        // For a personnel element, the document is fourteen zeros and the creditor is not checked
        // at all.
        if (elementoDePessoal(chaveElemento)) {
            documento = QStringLiteral("00000000000000");
        } else {
            const QString insmf = texto(v, n("INSMF"));
            const QString limpo = LimpaTexto(insmf);
            // When INSMF is empty after cleaning, the creditor's code CODIF is fitted to 14 places
            // instead.
            documento = CampoNumerico(limpo.isEmpty() ? LimpaTexto(texto(v, n("CODIF"))) : limpo, 14);
            // Before 2011 an empty document becomes fourteen nines without any error. From 2011,
            // an INSMF with no digits is reported under the creditor's code, but the fallback
            // document is still written.
            if (file.year() < 2011) {
                if (limpo.isEmpty())
                    documento = QStringLiteral("99999999999999");
            } else if (!unidade99 && SoNumeros(insmf).isEmpty()) {
                file.erro(22, tipo, texto(v, n("CODIF")), QStringLiteral("CPF/CNPJ CREDOR INVALIDO"),
                          QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES"));
            }
        }

        // Checks 7 to 9 run only for units outside the "99" group.
        if (!unidade99) {
            // 7. Expense authoriser.
            if (LimpaTexto(ordenador).trimmed().isEmpty())
                file.erro(
                    22, tipo, unidade, s("UNIDADE ORÇ. SEM ORDENADOR DE DESPESA"),
                    s("INFORME NESSE MÓDULO NO MENU \"CADASTROS AUXILIARES\"> \"CADASTRO DE ORDENADORES DE DESPESA"));
            // 8. Programme.
            const QString projativ = texto(v, n("PROJATIV"));
            // PROJATIV_VALID is the left-joined TABPROJATIV code, so it is empty when the project
            // is not registered there even though PROJATIV itself is filled.
            if (vazio(v, n("FUNCAO")) || vazio(v, n("SUBFUNCAO")) || vazio(v, n("PROGRAMA")) ||
                projativ.trimmed().isEmpty())
                file.erro(22, tipo, id, QStringLiteral("EMPENHO - FUNCAO, SUB, PROG,PROJATIV IVALIDO"),
                          kEmpenhosSolucao);
            // 9. Action.
            if (vazio(v, n("PROJATIV_VALID")))
                file.erro(22, tipo, id,
                          projativ.trimmed().isEmpty()
                              ? QStringLiteral("EMPENHO - PROJETO ATIVIDADE NAO PODE SER VAZIO")
                              : QStringLiteral("EMPENHO - PROJETO ATIVIDADE INVALIDO(") + projativ + QLatin1Char(')'),
                          kEmpenhosSolucao);
        }

        // 10. Bidding modality; the number is written only for a bidding.
        const QString modalidade = modalidadeLicitacao(texto(v, n("LICIT")));
        numeroLic = numeroLicitacaoGravado(numeroLic, modalidade);

        // 11. Commitment type: an earlier year's "EX" is an ordinary commitment.
        const QString tpem = texto(v, n("TPEM"));
        const QString tipoEmp = tpem == QLatin1String("EX") ? QStringLiteral("1") : tipoEmpenho(tpem);

        // 12. Element.
        if (checkElements && !elemento.trimmed().isEmpty() && !elements.contains(elemento.trimmed()))
            file.erro(22, tipo, id, s("ELEMENTO DE DESPESA INVÁLIDO"),
                      QStringLiteral("INFORME NO MODULO CONTAS MENU DESPESA > \"EMPENHOS\", ALTERE E CORRIJA O "
                                     "ELEMENTO DE DESPESA"));

        // 13. History.
        const QString historico = historicoEmpenho(texto(v, n("PRODU")), QString());
        const QString historicoSolucao = QStringLiteral(
            "INFORME NO MODULO CONTAS MENU DESPESA > \"EMPENHOS\", ALTERE E CORRIJA O HISTORICO DE DESPESA");
        // The length is counted after trimming. A 30-character history gives the short-history
        // message; an empty one gives the required-field message instead. Either way the row is
        // still written.
        if (historico.trimmed().isEmpty())
            file.erro(22, tipo, id, s("HISTÓRICO É DE PREENCHIMENTO OBRIGATÓRIO"), historicoSolucao);
        else if (historico.trimmed().size() < 50)
            file.erro(22, tipo, id, s("HISTÓRIO MENOR QUE 50 CARACTERES"), historicoSolucao);

        // 14. Sub-element: the code looked up is the code written.
        const SubElemento sub = subElemento(subLoaded ? &subElements : nullptr, elemento, texto(v, n("DESDOBRO")));
        // The message carries the element key and the code the commitment itself gives
        // (`sub.proprio`); the code that is written is `sub.codigo`.
        if (sub.invalido)
            file.erro(22, tipo, nempg,
                      QStringLiteral("SUBELEMENTO INFORMADO NO EMPENHO - [") + chaveElemento + QStringLiteral(" (") +
                          sub.proprio + QStringLiteral(") ] ") + s("NÃO É VÁLIDO"),
                      QStringLiteral("INFORME NO MODULO CONTAS MENU \"DESPESA\", 1-EMPENHOS"));

        // The keys must match the layout's field names. The callback returns true even after
        // errors were reported, so each row is written.
        v.insert(n("ANO_DATAE"), anoDe(v.value(n("DATAE"))));
        v.insert(n("SUBELEMENTO"), sub.codigo);
        v.insert(n("MODALIDADE_LICITACAO"), modalidade);
        v.insert(n("TIPO_EMPENHO"), tipoEmp);
        v.insert(n("HISTORICO"), historico);
        v.insert(n("DOCUMENTO"), documento);
        v.insert(n("ORDENADOR"), ordenador);
        v.insert(n("NUMERO_LICITACAO"), numeroLic);
        return true;
    });
}

// ---------------------------------------------------------------------------
// File 23: cancellations of remainders in the month

void writeEstornoRestos(CourtFile &file)
{
    // The cancelled commitment by its key: one row at most.
    BoundSql sql("SELECT DISTINCT A.CODLO_ANT AS \"UNIDADE\", N.NEMPG AS \"NUMEST\", N.DATAE, N.DTLIQ, "
                 "  A.NEMPG, A.DATAE AS \"DATAEST\", A.VADEM, A.PRODU, A.DTLIQ AS \"DTLIQEST\", A.PKEMP "
                 "FROM DESPES A "
                 "  INNER JOIN DESDIS B ON B.FICHA = A.FICHA "
                 "  LEFT JOIN DESPES N  ON N.PKEMP = A.PKEMPA "
                 "WHERE (A.VADEM < 0) ");
    // The month is taken from the cancellation's own date, A.DATAE.
    sql += file.period(QStringLiteral("A.DATAE"));
    sql += file.EF(QStringLiteral("B"));
    sql += " AND (B.BALCO LIKE '3211%') "
           "ORDER BY A.NEMPG, A.PKEMP";

    // ANO_DATAE comes from DATAE, which is the cancelled commitment's date and not the
    // cancellation's (DATAEST). With no matching commitment, the left join leaves it empty.
    writeRows(file, sql, estornoRestosLayout(), [](RecordValues &v) {
        const QString produ = texto(v, n("PRODU"));
        v.insert(n("ANO_DATAE"), anoDe(v.value(n("DATAE"))));
        // Line breaks are removed and the text is cleaned before the 120-character cut; an empty
        // history is written as "NAO INFORMADO".
        v.insert(n("HISTORICO"),
                 produ.isEmpty() ? QStringLiteral("NAO INFORMADO") : LimpaTexto(TiraQuebraLinha(produ)).left(120));
        return true;
    });
}

// ---------------------------------------------------------------------------
// File 24: payments of remainders in the month

void writePagamentosRestos(CourtFile &file)
{
    // Both branches must produce the same columns in the same order for the UNION ALL. The cash
    // branch (bank account BALCO 3111...) replaces the account with twelve zeros and the class
    // with '1'. The other branch keeps the real ones, and it also takes accounts whose BALCO is
    // null, because NOT LIKE on a null gives null.
    const auto select = [&](BoundSql &sql, bool cash) {
        sql += "SELECT DISTINCT B.CODLO_ANT AS \"UNIDADE\", A.NEMPG, A.ID, A.DTLAN, A.VALOR, ";
        sql += cash ? "CAST('000000000000' AS VARCHAR(12)) AS \"CONTA\", " : "A.CONTA, ";
        sql += "D.BALCO, A.CHEQN, B.DATAE, ";
        sql += cash ? "CAST('1' AS VARCHAR(2)) AS \"CLASSVK\", " : "D.CLASSVK, ";
        sql += "V.VINCODIGO_TCE "
               "FROM RATEIO_PAGAMENTO A "
               "  INNER JOIN DESPES B    ON B.PKEMP = A.PKEMP "
               "  INNER JOIN DESDIS C    ON C.FICHA = B.FICHA "
               "  INNER JOIN DESCON D    ON A.CONTA = D.CONTA "
               "  INNER JOIN VINCODIGO V ON V.VINGRUPO = B.VINGRUPO AND V.VINCODIGO = B.VINCODIGO "
               "WHERE 1 = 1 ";
        sql += file.period(QStringLiteral("A.DTLAN"));
        sql += file.EF(QStringLiteral("C"));
        sql += " AND (C.BALCO LIKE '3211%') AND (A.VALOR > 0) ";
        // The two BALCO conditions split the accounts, so the union does not duplicate a payment.
        sql += cash ? " AND (D.BALCO LIKE '3111%') " : " AND (NOT D.BALCO LIKE '3111%' OR D.BALCO IS NULL) ";
    };
    BoundSql sql;
    select(sql, false);
    sql += "UNION ALL ";
    // The ORDER BY that follows uses column positions: 2 NEMPG, 1 UNIDADE, 3 ID, 4 DTLAN, 6 CONTA,
    // 5 VALOR, 8 CHEQN. Changing the select list shifts them.
    select(sql, true);
    // By commitment; within one, the rows of one payment together, so that
    // the repeat counter is the same from one run to the next.
    sql += " ORDER BY 2, 1, 3, 4, 6, 5, 8";

    const QString tipo = QStringLiteral("PAGAMENTOSRESTOS");
    QString unidadeAnterior, empenhoAnterior, idAnterior;
    // Kept between callback calls: the previous row's key and the counter.
    int repeticao = 0;
    bool first = true;
    writeRows(file, sql, pagamentosRestosLayout(), [&](RecordValues &v) {
        const QString unidade = texto(v, n("UNIDADE"));
        const QString nempg = texto(v, n("NEMPG"));
        const QString id = texto(v, n("ID"));
        const QString idErro = QStringLiteral("EMPENHO: ") + nempg;

        if (SoNumeros(texto(v, n("VINCODIGO_TCE"))).trimmed().isEmpty())
            file.erro(24, tipo, idErro, vinculoSemRelacionamentoErro(), vinculoSemRelacionamentoSolucao());
        if (SoNumeros(unidade).trimmed().isEmpty())
            file.erro(24, tipo, idErro, s("UNINADE NÃO INFORMADA NO CADASTRO DO EMPENHO"),
                      s("INFORME NO MÓDULO CONTAS \"DESPESA\"> \"EMPENHO\"> CAMPO \"LOCAL\""));

        // Rows of one unit, commitment and payment in a row are counted from 0.
        if (!first && unidade == unidadeAnterior && nempg == empenhoAnterior && id == idAnterior)
            ++repeticao;
        else
            repeticao = 0;
        // Rows for unit 01, commitment 5 and payment 7 arriving three times in a row, then payment
        // 8, are numbered 0, 1, 2 and 0. A repeated key that is not adjacent starts again at 0.
        first = false;
        unidadeAnterior = unidade;
        empenhoAnterior = nempg;
        idAnterior = id;

        v.insert(n("ANO_DATAE"), anoDe(v.value(n("DATAE"))));
        v.insert(n("REPETICAO"), repeticao);
        return true;
    });
}

// ---------------------------------------------------------------------------
// File 25: retentions on payments of remainders

void writeRetencaoRestos(CourtFile &file)
{
    // One row per commitment and kind of retention (INSS, ISS, other): the
    // kinds of one commitment are never added together.
    BoundSql sql("SELECT R.*, "
                 "  (SELECT FIRST 1 P.ID FROM RATEIO_PAGAMENTO P "
                 "    WHERE P.PKEMP = R.PKEMP AND P.CHEQN = 'DESCONTO' ");
    // The ID is the first payment marked 'DESCONTO' in the month for the commitment, by PK_ID. It
    // is null when none falls in the month.
    sql += file.period(QStringLiteral("P.DTLAN"));
    sql += "    ORDER BY P.PK_ID) AS \"ID\" "
           "FROM (SELECT B.CODLO_ANT AS \"UNIDADE\", B.NEMPG, A.PKEMP, B.DATAE, "
           "        CASE SUBSTRING(D.CODRE FROM 1 FOR 7) "
           "          WHEN '1113.05' THEN '1' "
           "          WHEN '1112.04' THEN '2' "
           "          ELSE '5' END AS \"TIPO\", "
           "        SUM(A.VAREC) AS \"VAREC\" "
           "      FROM RECEIT A "
           "        INNER JOIN DESPES B ON B.PKEMP = A.PKEMP "
           "        LEFT JOIN DESDIS C  ON C.FICHA = B.FICHA "
           "        LEFT JOIN RECDIS D  ON D.FICHA = A.FICHA "
           "      WHERE 1 = 1 ";
    // The retentions themselves are limited by their own entry date, A.DTLAN.
    sql += file.period(QStringLiteral("A.DTLAN"));
    sql += file.EF(QStringLiteral("C"));
    // Grouping on TIPO, position 5, keeps the kinds apart. The CASE gives '1' for revenue codes
    // starting 1113.05, '2' for 1112.04 and '5' for everything else, including a null code.
    sql += "  AND (C.BALCO LIKE '3211%') "
           "      GROUP BY 1, 2, 3, 4, 5) R "
           "ORDER BY R.UNIDADE, R.NEMPG, R.PKEMP, R.TIPO";

    // The year comes from the commitment's date; all the other fields come straight from the
    // query.
    writeRows(file, sql, retencaoRestosLayout(), [](RecordValues &v) {
        v.insert(n("ANO_DATAE"), anoDe(v.value(n("DATAE"))));
        return true;
    });
}

} // namespace divuv
