/*
 * Builds court files 31, 34, 35 and 37. Each layout function returns a function-local static built
 * on its first call. Each writer assembles a BoundSql from its base query plus the period and
 * file.EF clauses, then hands it to writeRows with the layout and a per-row callback. The callback
 * fills columns the query does not return, such as ANO_EMPENHO, DOCUMENTO and TIPO_PESSOA. It
 * reports problems through file.erro and returns false for a row that must be left out.
 * supplierDocument keeps the file 31 document rules apart from the query so they can be called on
 * their own.
 */
#include "supplierfiles.h"

#include "encoders.h"
#include "fields.h"
#include "filequery.h"
#include "taxid.h"

namespace divuv {

namespace {

// Decodes UTF-8 literals, used for the messages that carry accented characters.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// The same remedy text goes with every per-supplier error of file 31.
const QString kFornecedoresSolucao =
    QStringLiteral("INFORME NO MODULO CONTAS MENU CADASTROS AUXILIARES, 3-FORNECEDORES");

// The year of a date as four digits; empty for a null date.
QString anoDe(const QVariant &value)
{
    const QDate date = value.toDate();
    // A value that is not a date gives an invalid QDate and so an empty year; rightJustified keeps
    // four digits, for example 987 becomes "0987".
    return date.isValid() ? QString::number(date.year()).rightJustified(4, QLatin1Char('0')) : QString();
}

// Files 34 and 35 share one record; each has its own name for messages.
RecordLayout estornoLayout(const QString &name, const QString &amount)
{
    // The amount column is the caller's field name, formatted by ValorTexto(2) and then
    // CampoNumerico(16). The 150-character constant fills the rest of the record.
    return RecordLayout(name,
                        {
                            field::frame(),
                            field::plain(n("ANO_EMPENHO"), 4),
                            field::zerosLeft(n("UNIDADE"), 10),
                            commitmentNumberField(n("NEMPG")),
                            field::numeric(n("NUMSUB"), 7),
                            field::date(n("DATA")),
                            Field::value(amount, 16, {step::ValorTexto(2), step::CampoNumerico(16)}),
                            Field::constant(QStringLiteral("NADA INFORMADO"), 150),
                            field::frame(),
                        });
}

} // namespace

// ---------------------------------------------------------------------------
// Layouts

const RecordLayout &fornecedoresLayout()
{
    // DOCUMENTO and TIPO_PESSOA are not query columns; the writeFornecedores callback inserts them
    // for each row.
    static const RecordLayout layout(n("Fornecedores.txt"),
                                     {
                                         field::frame(),
                                         field::numeric(n("DOCUMENTO"), 14, {step::LimpaTexto()}),
                                         field::text(n("NOME"), 80),
                                         field::plain(n("TIPO_PESSOA"), 1),
                                         field::text(n("UF"), 2),
                                         field::text(n("CEPCI"), 60),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &pagamentoEstornoLayout()
{
    static const RecordLayout layout = estornoLayout(n("PagamentoEstorno.txt"), n("VALOR"));
    return layout;
}

const RecordLayout &liquidacaoEstornoLayout()
{
    static const RecordLayout layout = estornoLayout(n("LiquidacaoEstorno.txt"), n("VALOR"));
    return layout;
}

const RecordLayout &pagamentoRestoEstornoLayout()
{
    // Unlike estornoLayout, this takes ID and DTLAN columns and formats the amount with
    // CampoNumericoSinal so the minus sign stays.
    static const RecordLayout layout(
        n("PagamentoRestoEstorno.txt"),
        {
            field::frame(),
            field::plain(n("ANO_EMPENHO"), 4),
            field::zerosLeft(n("UNIDADE"), 10),
            commitmentNumberField(n("NEMPG")),
            field::numeric(n("ID"), 7),
            field::date(n("DTLAN")),
            // A reversal is negative and keeps its sign: "-" and fifteen characters.
            Field::value(n("VALOR"), 16, {step::ValorTexto(2), step::CampoNumericoSinal(16)}),
            Field::constant(QStringLiteral("NADA INFORMADO"), 150),
            field::frame(),
        });
    return layout;
}

// ---------------------------------------------------------------------------
// File 31: suppliers

SupplierDocument supplierDocument(const QString &tipoPessoa, const QString &insmf, int year)
{
    // d starts as Malformed with an empty document, so every early return below reports Malformed.
    SupplierDocument d;
    const QString trimmed = insmf.trimmed();
    bool valid = false;
    // Only "1" takes the CPF check; any other tipoPessoa goes through the CNPJ path.
    if (tipoPessoa == QLatin1String("1")) {
        valid = !trimmed.isEmpty() && ValidaCPF(trimmed);
    } else {
        // Only the punctuated shape 00.000.000/0000-00 is taken.
        if (insmf.size() != 18)
            return d;
        valid = !trimmed.isEmpty() && ValidaCNPJ(trimmed);
    }
    if (valid) {
        d.outcome = SupplierDocument::Valid;
    } else {
        // A failed check gives Malformed before 2011 or when there are no digits at all. For
        // example, in 2012 a failing "123" is Invalid, and its digits are still written.
        if (year < 2011 || SoNumeros(trimmed).isEmpty())
            return d;
        d.outcome = SupplierDocument::Invalid;
    }
    // The registered digits, as the court must find the supplier by them.
    d.document = CampoNumerico(SoNumeros(trimmed), 14);
    return d;
}

void writeFornecedores(CourtFile &file)
{
    const QString tipo = QStringLiteral("FORNECEDORES");

    // A. The same document held by more than one supplier; the placeholder
    // document is not a duplicate.
    {
        // Duplicates are only reported here and are keyed by the document itself. The suppliers
        // involved are still written by the query below.
        FileQuery dup(file.connection(),
                      BoundSql("SELECT A.INSMF, COUNT(*) FROM DESFOR A "
                               "WHERE (A.INSMF IS NOT NULL) AND (UPPER(A.INSMF) <> UPPER('00.000.000/0000-00')) "
                               "GROUP BY A.INSMF HAVING COUNT(*) > 1 ORDER BY A.INSMF"));
        while (dup.next())
            file.erro(31, tipo, dup.query().value(0).toString(), QStringLiteral("FORNECEDOR EM DUPLICIDADE"),
                      s("INFORME NESSE MESMO MÓDULO EM UTILITÁRIOS > ACERTA CADASTRO DUPLICADOS"));
    }

    // The client's city and state stand for a supplier's missing ones; read
    // once for the file.
    QVariant cidadeCliente, ufCliente;
    {
        // If CADCLI has no row, both values stay null, so a supplier missing its city or state is
        // still reported at step 2.
        FileQuery cli(file.connection(), BoundSql("SELECT FIRST 1 CADCLI.CID, CADCLI.EST FROM CADCLI"));
        if (cli.next()) {
            cidadeCliente = cli.query().value(0);
            ufCliente = cli.query().value(1);
        }
    }

    // B. Every supplier with a commitment of the year up to the end of the month.
    BoundSql sql("SELECT DISTINCT A.INSMF, A.NOME, A.CODIF, A.CODTIP, A.CEPCI, A.UF "
                 "FROM DESFOR A "
                 "  INNER JOIN DESPES E ON E.CODIF = A.CODIF "
                 "  INNER JOIN DESDIS D ON D.FICHA = E.FICHA ");
    // Only commitments dated up to file.dtFim() count; DISTINCT lists each supplier once even with
    // many commitments.
    sql.add(QStringLiteral("WHERE E.DATAE <= ? "), {file.dtFim()});
    sql += file.EF(QStringLiteral("D"));
    sql += " ORDER BY A.CODIF";

    writeRows(file, sql, fornecedoresLayout(), [&](RecordValues &v) {
        const QString codif = texto(v, QStringLiteral("CODIF"));
        const auto erro = [&](const QString &text) { file.erro(31, tipo, codif, text, kFornecedoresSolucao); };
        // Nulls are replaced before the checks, so step 2 sees the client's city and state in
        // place of a missing one.
        if (v.value(QStringLiteral("CEPCI")).isNull())
            v.insert(QStringLiteral("CEPCI"), cidadeCliente);
        if (v.value(QStringLiteral("UF")).isNull())
            v.insert(QStringLiteral("UF"), ufCliente);

        // 1. Person type: "02" a natural person, "01" a legal entity; any
        // other kind is reported and the supplier left out.
        const QString codtip = texto(v, QStringLiteral("CODTIP")).trimmed();
        QString tipoPessoa;
        if (codtip == QLatin1String("02"))
            tipoPessoa = QStringLiteral("1");
        else if (codtip == QLatin1String("01"))
            tipoPessoa = QStringLiteral("2");
        else {
            erro(QStringLiteral("TIPO DO FORNECEDOR INVALIDO"));
            return false;
        }

        // 2. City and state.
        if (vazio(v, QStringLiteral("CEPCI")))
            erro(QStringLiteral("CIDADE DO FORNECEDOR INVALIDO"));
        if (vazio(v, QStringLiteral("UF")))
            erro(QStringLiteral("UF DO FORNECEDOR INVALIDO"));

        // 3 to 5. Document.
        const SupplierDocument doc = supplierDocument(tipoPessoa, texto(v, QStringLiteral("INSMF")), file.year());
        if (doc.outcome == SupplierDocument::Malformed) {
            erro(s("CNPJ/CPF NÃO FORMATADO CORRETAMENTE"));
            return false;
        }
        if (doc.outcome == SupplierDocument::Invalid)
            erro(QStringLiteral("CPF/CNPJ DO FORNECEDOR INVALIDO"));

        // Reached only for Valid or Invalid; an Invalid document still writes its digits.
        v.insert(QStringLiteral("DOCUMENTO"), doc.document);
        v.insert(QStringLiteral("TIPO_PESSOA"), tipoPessoa);
        return true;
    });
}

// ---------------------------------------------------------------------------
// File 34: reversed payments of the year's commitments

void writePagamentoEstorno(CourtFile &file)
{
    // SUM(A.VALOR * -1) turns the negative payment shares into a positive amount for the unsigned
    // field. The 3211 accounts are excluded here because file 37 takes them.
    BoundSql sql("SELECT B.DATAE AS \"DTEMP\", C.CODLO AS \"UNIDADE\", A.NEMPG, A.NUMSUB, A.DTLAN AS \"DATA\", "
                 "  SUM(A.VALOR * -1) AS \"VALOR\" "
                 "FROM RATEIO_PAGAMENTO A "
                 "  INNER JOIN DESPES B    ON B.PKEMP = A.PKEMP "
                 "  INNER JOIN DESFOR D    ON D.CODIF = B.CODIF "
                 "  INNER JOIN DESDIS C    ON C.FICHA = B.FICHA "
                 "  INNER JOIN DESCON E    ON E.CONTA = A.CONTA "
                 "  INNER JOIN VINCODIGO G ON B.VINGRUPO = G.VINGRUPO AND B.VINCODIGO = G.VINCODIGO "
                 "WHERE 1 = 1 ");
    sql += file.period(QStringLiteral("A.DTLAN"));
    sql += " AND (C.EXTRA = 'N') "
           " AND (A.VALOR < 0) "
           " AND (NOT C.BALCO LIKE '3211%' OR C.BALCO IS NULL) ";
    sql += file.EF(QStringLiteral("C"));
    // Several shares of the same commitment, sub-commitment, unit and day sum into one record. The
    // ordering is by UNIDADE, NEMPG, NUMSUB and DATA.
    sql += " GROUP BY B.DATAE, C.CODLO, A.NEMPG, A.NUMSUB, A.DTLAN "
           " ORDER BY 2, 3, 4, 5";

    writeRows(file, sql, pagamentoEstornoLayout(), [](RecordValues &v) {
        // The year is that of the commitment (DTEMP, the commitment's DATAE), not of the reversal.
        v.insert(QStringLiteral("ANO_EMPENHO"), anoDe(v.value(QStringLiteral("DTEMP"))));
        return true;
    });
}

// ---------------------------------------------------------------------------
// File 35: reversed liquidations

void writeLiquidacaoEstorno(CourtFile &file)
{
    // Each reversed parcel once: nothing else is joined to the liquidations,
    // so the sums count every parcel a single time.
    BoundSql sql("SELECT B.CODLO AS \"UNIDADE\", D.DATAE AS \"DTEMP\", D.NEMPG, A.NUMSUB, A.DATAE AS \"DATA\", "
                 "  SUM(A.VADEM * -1) AS \"VALOR\" "
                 "FROM VIEWLIQ A "
                 "  INNER JOIN DESPES D ON D.PKEMP = A.PKEMP "
                 "  INNER JOIN DESDIS B ON B.FICHA = D.FICHA "
                 "  INNER JOIN DESFOR C ON C.CODIF = D.CODIF "
                 "WHERE 1 = 1 ");
    sql += file.period(QStringLiteral("A.DATAE"));
    sql += " AND (NOT B.BALCO LIKE '3211%' OR B.BALCO IS NULL) "
           " AND (A.VADEM < 0) "
           " AND (B.EXTRA = 'N') ";
    sql += file.EF(QStringLiteral("B"));
    // Positional grouping is UNIDADE, DTEMP, NEMPG, NUMSUB and DATA; the ordering skips DTEMP.
    sql += " GROUP BY 1, 2, 3, 4, 5 "
           " ORDER BY 1, 3, 4, 5";

    writeRows(file, sql, liquidacaoEstornoLayout(), [](RecordValues &v) {
        v.insert(QStringLiteral("ANO_EMPENHO"), anoDe(v.value(QStringLiteral("DTEMP"))));
        return true;
    });
}

// ---------------------------------------------------------------------------
// File 37: reversed payments of remainders to pay

void writePagamentoRestoEstorno(CourtFile &file)
{
    // There is no SUM here, so each negative share is its own record and keeps its sign. ID is the
    // first payment row by PK_ID for the commitment and the DESSUB's NUMSUBA.
    BoundSql sql("SELECT DISTINCT "
                 "  (SELECT FIRST 1 P.ID FROM RATEIO_PAGAMENTO P "
                 "    WHERE P.PKEMP = S.PKEMP AND P.NUMSUB = S.NUMSUBA ORDER BY P.PK_ID) AS \"ID\", "
                 "  A.ORDPG, A.ITEM, A.PKEMP, A.NEMPG, A.NUMSUB, A.DESCO, A.ANULA, A.CONTA, B.DATAE, A.CHEQN, "
                 "  A.VALOR, A.DTLAN, A.EMPRESA, COALESCE(B.CODLO_ANT, C.CODLO) AS \"UNIDADE\", E.BALCO, "
                 "  E.EMPRESA AS \"EMPRESA_CONTA\", G.VINCODIGO_TCE "
                 "FROM RATEIO_PAGAMENTO A "
                 "  INNER JOIN DESPES B    ON B.PKEMP = A.PKEMP "
                 "  INNER JOIN DESFOR D    ON D.CODIF = B.CODIF "
                 "  INNER JOIN DESDIS C    ON C.FICHA = B.FICHA "
                 "  INNER JOIN DESCON E    ON E.CONTA = A.CONTA "
                 "  INNER JOIN DESSUB S    ON S.PKEMP = A.PKEMP AND S.NUMSUB = A.NUMSUB "
                 "  INNER JOIN VINCODIGO G ON B.VINGRUPO = G.VINGRUPO AND B.VINCODIGO = G.VINCODIGO "
                 "WHERE 1 = 1 ");
    sql += file.period(QStringLiteral("A.DTLAN"));
    sql += " AND (A.VALOR < 0) "
           " AND (C.BALCO LIKE '3211%') ";
    sql += file.EF(QStringLiteral("C"));
    // The positions are NEMPG, NUMSUB, DTLAN, ORDPG, ITEM and VALOR.
    sql += " ORDER BY 5, 6, 13, 2, 3, 12";

    writeRows(file, sql, pagamentoRestoEstornoLayout(), [&](RecordValues &v) {
        // A missing court link code is reported per commitment, but the row is still written.
        if (SoNumeros(texto(v, QStringLiteral("VINCODIGO_TCE"))).trimmed().isEmpty())
            file.erro(37, QStringLiteral("ESTORNO PAGAMENTOS RESTOS"),
                      QStringLiteral("EMPENHO: ") + texto(v, QStringLiteral("NEMPG")), vinculoSemRelacionamentoErro(),
                      vinculoSemRelacionamentoSolucao());
        // ANO_EMPENHO comes from the commitment's DATAE.
        v.insert(QStringLiteral("ANO_EMPENHO"), anoDe(v.value(QStringLiteral("DATAE"))));
        return true;
    });
}

} // namespace divuv
