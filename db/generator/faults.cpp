// Irregular rows for the checks of the module, as small patches.

#include "dbgen.h"

#include <QDate>

#include <stdexcept>

namespace divuv::dbgen {

using db::Connection;

// The patches that faultName names and applyFault applies, listed in the same order as both
// switches. A value left out of this list is never offered to a caller that iterates it, so a new
// patch belongs in all three places.
QList<Fault> allFaults()
{
    return {Fault::UnitBeginning99,
            Fault::ExportWithoutCourtCode,
            Fault::DuplicateSupplier,
            Fault::CourtCodeEnding00,
            Fault::SupplierWithoutDocument,
            Fault::MalformedSupplierDocument,
            Fault::NullAmounts,
            Fault::FormerUnitMissing,
            Fault::DanglingAnnulment,
            Fault::EmptyCourtFundingCode,
            Fault::AuthoriserWithoutUnit,
            Fault::AgentWithoutEmail,
            Fault::DatabaseLocked,
            Fault::RemainderWithoutUnit,
            Fault::RemainderUnitBeginning99,
            Fault::RemainderWithoutProgramme,
            Fault::RemainderUnknownAction,
            Fault::RemainderUnknownElement,
            Fault::RemainderWithoutHistory,
            Fault::RemainderShortHistory,
            Fault::ForeignSupplier,
            Fault::CommitmentShortHistory,
            Fault::ShortAccountCode,
            Fault::AccountOutsideCourtClasses};
}

// Maps each patch to a lowercase, hyphenated name: Fault::NullAmounts gives "null-amounts" and
// Fault::DatabaseLocked gives "database-locked".
QString faultName(Fault fault)
{
    switch (fault) {
    case Fault::UnitBeginning99:
        return QStringLiteral("unit-beginning-99");
    case Fault::ExportWithoutCourtCode:
        return QStringLiteral("export-without-court-code");
    case Fault::DuplicateSupplier:
        return QStringLiteral("duplicate-supplier");
    case Fault::CourtCodeEnding00:
        return QStringLiteral("court-code-ending-00");
    case Fault::SupplierWithoutDocument:
        return QStringLiteral("supplier-without-document");
    case Fault::MalformedSupplierDocument:
        return QStringLiteral("malformed-supplier-document");
    case Fault::NullAmounts:
        return QStringLiteral("null-amounts");
    case Fault::FormerUnitMissing:
        return QStringLiteral("former-unit-missing");
    case Fault::DanglingAnnulment:
        return QStringLiteral("dangling-annulment");
    case Fault::EmptyCourtFundingCode:
        return QStringLiteral("empty-court-funding-code");
    case Fault::AuthoriserWithoutUnit:
        return QStringLiteral("authoriser-without-unit");
    case Fault::AgentWithoutEmail:
        return QStringLiteral("agent-without-email");
    case Fault::DatabaseLocked:
        return QStringLiteral("database-locked");
    case Fault::RemainderWithoutUnit:
        return QStringLiteral("remainder-without-unit");
    case Fault::RemainderUnitBeginning99:
        return QStringLiteral("remainder-unit-beginning-99");
    case Fault::RemainderWithoutProgramme:
        return QStringLiteral("remainder-without-programme");
    case Fault::RemainderUnknownAction:
        return QStringLiteral("remainder-unknown-action");
    case Fault::RemainderUnknownElement:
        return QStringLiteral("remainder-unknown-element");
    case Fault::RemainderWithoutHistory:
        return QStringLiteral("remainder-without-history");
    case Fault::RemainderShortHistory:
        return QStringLiteral("remainder-short-history");
    case Fault::ForeignSupplier:
        return QStringLiteral("foreign-supplier");
    case Fault::CommitmentShortHistory:
        return QStringLiteral("commitment-short-history");
    case Fault::ShortAccountCode:
        return QStringLiteral("short-account-code");
    case Fault::AccountOutsideCourtClasses:
        return QStringLiteral("account-outside-court-classes");
    }
    // Reached only by a value that no case matches, such as an integer cast into the enum; the
    // caller then gets an empty name.
    return QString();
}

namespace {

// The first ordinary commitment: the model for inserted ones.
qint64 firstCommitment(Connection &c)
{
    // Lowest key among ordinary commitments (TPEM 'OR') with a positive value. MIN over no rows
    // still returns one row, holding NULL, so an empty selection shows up as a null value and not
    // as a missing row.
    const QVariant v = c.scalar(QStringLiteral("SELECT MIN(PKEMP) FROM DESPES WHERE VADEM > 0 AND TPEM = 'OR'"));
    // A null result means there is no ordinary commitment at all; an invalid one means the scalar
    // returned nothing. Both stop the patch before it writes anything.
    if (v.isNull() || !v.isValid())
        throw std::runtime_error("the database holds no commitment");
    return v.toLongLong();
}

// One past the value of a MAX query. On an empty table the NULL converts to 0, so the first key
// handed out is 1.
qint64 nextKey(Connection &c, const QString &sql)
{
    return c.scalar(sql).toLongLong() + 1;
}

// A copy of commitment `model` under key `pkemp`, on allocation `ficha`, with annulled commitment `pkempa` and value
// `vadem`.
void copyCommitment(Connection &c, qint64 model, qint64 pkemp, qint64 ficha, const QVariant &pkempa, double vadem,
                    const QString &tpem)
{
    // Copies the model row with INSERT ... SELECT and overrides key, allocation, value, type and
    // annulled key. REFORCO 'N', SUBEM 0 and VAPAG 0 make the copy unreinforced, without parcels
    // and unpaid. The bound list must follow the placeholders in order: key, allocation, value,
    // type, annulled key, then the model's key in the WHERE clause.
    c.execute(QStringLiteral(
                  "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, PKEMPA, REFORCO, LICIT, PROCLIC,"
                  " PRODU, DOCUM, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, VINGRUPO, VINCODIGO,"
                  " VENCI, SUBEM, VAPAG) "
                  "SELECT CAST(? AS INTEGER), NEMPG, CAST(? AS INTEGER), CODIF, DATAE, CAST(? AS DOUBLE PRECISION),"
                  " CAST(? AS VARCHAR(2)), CAST(? AS INTEGER), 'N', LICIT, PROCLIC,"
                  " PRODU, DOCUM, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, VINGRUPO, VINCODIGO,"
                  " VENCI, 0, 0 FROM DESPES WHERE PKEMP = ?"),
              {pkemp, ficha, vadem, tpem, pkempa, model});
}

// A remainder to pay (a commitment of an earlier year on a remainder line,
// still open on 1 January) outside the personnel elements: the one after
// `skip` others, by key. Each patch takes its own, so that the patches can
// be applied together.
qint64 remainder(Connection &c, int skip)
{
    // The (skip+1)-th qualifying commitment by key: a remainder allocation (BALCO starting 3211),
    // type RD, a positive value, and a former classification outside 3.1 (personnel). Skip 3
    // returns the fourth such key. The patches use skips 1 to 6, so each changes a different
    // commitment.
    const QVariant v = c.scalar(QStringLiteral("SELECT FIRST 1 SKIP ? P.PKEMP FROM DESPES P "
                                               "  INNER JOIN DESDIS D ON D.FICHA = P.FICHA "
                                               "WHERE D.BALCO LIKE '3211%' AND P.TPEM = 'RD' "
                                               "  AND P.VADEM > 0 AND P.CATEC_ANT NOT LIKE '3.1.%' "
                                               "ORDER BY P.PKEMP"),
                                {skip});
    // When fewer than skip+1 rows qualify, nothing comes back and the patch throws instead of
    // updating a NULL key.
    if (v.isNull() || !v.isValid())
        throw std::runtime_error("the database holds too few remainders to pay");
    return v.toLongLong();
}

// The last remainder to pay with a payment in January.
qint64 remainderPaidInJanuary(Connection &c)
{
    // Highest commitment key on a remainder allocation that has a positive payment share dated in
    // January. Payment rows are joined to their commitments and allocations to reach BALCO.
    const QVariant v = c.scalar(QStringLiteral("SELECT MAX(P.PKEMP) FROM RATEIO_PAGAMENTO A "
                                               "  INNER JOIN DESPES P ON P.PKEMP = A.PKEMP "
                                               "  INNER JOIN DESDIS D ON D.FICHA = P.FICHA "
                                               "WHERE D.BALCO LIKE '3211%' AND A.VALOR > 0 "
                                               "  AND EXTRACT(MONTH FROM A.DTLAN) = 1"));
    if (v.isNull() || !v.isValid())
        throw std::runtime_error("the database holds no remainder paid in January");
    return v.toLongLong();
}

// The history of a remainder: that of every part of its commitment (the
// number in its former unit).
void setRemainderHistory(Connection &c, qint64 pkemp, const QVariant &produ)
{
    // Number and former unit of the chosen commitment. The update below uses both to reach every
    // DESPES row of that commitment in that unit, such as its annulments, and not only the chosen
    // key.
    const QVariant nempg = c.scalar(QStringLiteral("SELECT NEMPG FROM DESPES WHERE PKEMP = ?"), {pkemp});
    const QVariant codlo = c.scalar(QStringLiteral("SELECT CODLO_ANT FROM DESPES WHERE PKEMP = ?"), {pkemp});
    // IS NOT DISTINCT FROM also matches rows whose former unit is NULL. Plain = would match none
    // of them and leave the history unchanged.
    c.execute(QStringLiteral("UPDATE DESPES SET PRODU = ? WHERE NEMPG = ? AND CODLO_ANT IS NOT DISTINCT FROM ?"),
              {produ, nempg, codlo});
}

} // namespace

// Patches a filled database with one irregular case. Rows are chosen by key order, and the
// remainder patches take distinct skips, so several patches can run one after another. Some
// patches throw std::runtime_error when the rows they need are absent.
void applyFault(Connection &c, Fault fault)
{
    switch (fault) {
    case Fault::UnitBeginning99: {
        // A unit coded 9900101 (power 99), followed by an allocation and an ordinary commitment on
        // it, so the unit has movement to report.
        c.execute(QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME, PODER, ORGAO, UNIDADE, DT_INSERIR) "
                                 "VALUES ('9900101', 'UNIDADE EXTINTA - RESERVA DA CONCEIÇÃO', '99', '001', '01',"
                                 " CURRENT_DATE)"));
        // The new allocation takes the next key below 50000 and ignores any higher keys DESDIS
        // holds.
        const qint64 ficha = nextKey(c, QStringLiteral("SELECT MAX(FICHA) FROM DESDIS WHERE FICHA < 50000"));
        // Copies the first ordinary expense allocation (EXTRA 'N') and moves it onto unit 9900101,
        // with power 99, organ 001 and unit 01 to match.
        c.execute(
            QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, BALCO, CODLO, PODER, ORGAO, UNIDADE, FUNCAO,"
                           " SUBFUNCAO, PROGRAMA, PROJATIV, ACAO, CFPRO, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO,"
                           " DESDOBRO, VINGRUPO, VINCODIGO, FONGRUPO, DOTAC, COD_TCE, EXP_TCE, DT_INSERIR) "
                           "SELECT CAST(? AS INTEGER), EMPRESA, EXTRA, BALCO, '9900101', '99', '001', '01', FUNCAO,"
                           " SUBFUNCAO, PROGRAMA, PROJATIV, ACAO, CFPRO, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO,"
                           " DESDOBRO, VINGRUPO, VINCODIGO, FONGRUPO, DOTAC, COD_TCE, EXP_TCE, DT_INSERIR"
                           " FROM DESDIS WHERE FICHA = (SELECT MIN(FICHA) FROM DESDIS WHERE EXTRA = 'N')"),
            {ficha});
        const qint64 model = firstCommitment(c);
        const qint64 pkemp = nextKey(c, QStringLiteral("SELECT MAX(PKEMP) FROM DESPES"));
        // An ordinary commitment of 1234.56 on the new allocation, copied from the first ordinary
        // commitment and pointing at no annulled commitment.
        copyCommitment(c, model, pkemp, ficha, QVariant(), 1234.56, QStringLiteral("OR"));
        break;
    }
    case Fault::ExportWithoutCourtCode:
        // The first ordinary expense allocation is marked for export but loses its court code; the
        // next statement does the same to the first ordinary revenue allocation.
        c.execute(QStringLiteral("UPDATE DESDIS SET COD_TCE = NULL, EXP_TCE = 'S' "
                                 "WHERE FICHA = (SELECT MIN(FICHA) FROM DESDIS WHERE EXTRA = 'N')"));
        c.execute(QStringLiteral("UPDATE RECDIS SET COD_TCE = NULL, EXP_TCE = 'S' "
                                 "WHERE FICHA = (SELECT MIN(FICHA) FROM RECDIS WHERE EXTRA = 'N')"));
        break;
    case Fault::DuplicateSupplier: {
        // A new supplier that copies the name, document and address of the lowest-keyed supplier,
        // so two codes carry the same document.
        const qint64 codif = nextKey(c, QStringLiteral("SELECT MAX(CODIF) FROM DESFOR"));
        c.execute(QStringLiteral(
                      "INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP, ENDER, NUMERO, BAIRRO, COMPL, CEP,"
                      " CEPCI, UF) "
                      "SELECT CAST(? AS INTEGER), NOME, INSMF, CODTIP, ENDER, NUMERO, BAIRRO, COMPL, CEP, CEPCI, UF "
                      "FROM DESFOR WHERE CODIF = (SELECT MIN(CODIF) FROM DESFOR)"),
                  {codif});
        break;
    }
    case Fault::CourtCodeEnding00:
        // Gives entity 1 the court code 654300, which ends in 00. The fill gives entity e the code
        // 654300 + e, so entity 1 normally has 654301.
        c.execute(QStringLiteral("UPDATE TABEMPRESA SET CODAUDESP = 654300 WHERE EMPRESA = 1"));
        break;
    case Fault::SupplierWithoutDocument:
        // Clears the document of the supplier on the first ordinary commitment.
        c.execute(QStringLiteral("UPDATE DESFOR SET INSMF = NULL "
                                 "WHERE CODIF = (SELECT CODIF FROM DESPES WHERE PKEMP = ?)"),
                  {firstCommitment(c)});
        break;
    case Fault::MalformedSupplierDocument:
        // A CNPJ cut short before its check digits, put on the supplier of the second commitment
        // by key with a positive value (SKIP 1).
        c.execute(QStringLiteral("UPDATE DESFOR SET INSMF = '12.345.678/0001' "
                                 "WHERE CODIF = (SELECT FIRST 1 SKIP 1 CODIF FROM DESPES"
                                 " WHERE VADEM > 0 ORDER BY PKEMP)"));
        break;
    case Fault::NullAmounts:
        // NULL in place of amounts: discount and annulment on the three lowest payment rows, the
        // appropriation of the first ordinary expense allocation, and the forecast of the first
        // ordinary revenue allocation.
        c.execute(QStringLiteral("UPDATE RATEIO_PAGAMENTO SET DESCO = NULL, ANULA = NULL "
                                 "WHERE PK_ID IN (SELECT FIRST 3 PK_ID FROM RATEIO_PAGAMENTO ORDER BY PK_ID)"));
        c.execute(QStringLiteral("UPDATE DESDIS SET DOTAC = NULL "
                                 "WHERE FICHA = (SELECT MIN(FICHA) FROM DESDIS WHERE EXTRA = 'N')"));
        c.execute(QStringLiteral("UPDATE RECDIS SET TOTOR = NULL "
                                 "WHERE FICHA = (SELECT MIN(FICHA) FROM RECDIS WHERE EXTRA = 'N')"));
        break;
    case Fault::FormerUnitMissing:
        // Every carried commitment is still open on 1 January.
        c.execute(QStringLiteral("UPDATE DESPES SET CODLO_ANT = '0299901' "
                                 "WHERE PKEMP = (SELECT MIN(PKEMP) FROM DESPES WHERE TPEM = 'RD')"));
        break;
    case Fault::DanglingAnnulment: {
        const qint64 model = firstCommitment(c);
        const qint64 pkemp = nextKey(c, QStringLiteral("SELECT MAX(PKEMP) FROM DESPES"));
        // An annulled key 100000 above the new key. The new key is already past the table's
        // maximum, so no DESPES row holds this one.
        const qint64 missing = pkemp + 100000;
        const qint64 ficha = c.scalar(QStringLiteral("SELECT FICHA FROM DESPES WHERE PKEMP = ?"), {model}).toLongLong();
        // An annulment (TPEM 'AN') of -10 on the model's allocation, pointing at the absent key.
        copyCommitment(c, model, pkemp, ficha, missing, -10.0, QStringLiteral("AN"));
        break;
    }
    case Fault::EmptyCourtFundingCode:
        // One funding link gets a NULL court code and another an empty string, so both forms of an
        // empty code are present.
        c.execute(
            QStringLiteral("UPDATE VINCODIGO SET VINCODIGO_TCE = NULL WHERE VINGRUPO = '001' AND VINCODIGO = '100'"));
        c.execute(
            QStringLiteral("UPDATE VINCODIGO SET VINCODIGO_TCE = '' WHERE VINGRUPO = '002' AND VINCODIGO = '300'"));
        break;
    case Fault::AuthoriserWithoutUnit:
        // Empties the unit of the lowest-keyed authoriser.
        c.execute(QStringLiteral("UPDATE TCEVK_ORDENADOR SET UNIDADE = '' "
                                 "WHERE CODIGO = (SELECT MIN(CODIGO) FROM TCEVK_ORDENADOR)"));
        break;
    case Fault::AgentWithoutEmail:
        // A political agent with a NULL e-mail. CODIGO 0 is passed the same way the fill passes it
        // for agents, whose keys the database assigns.
        c.execute(
            QStringLiteral("INSERT INTO TCEVK_AGENTEPOLITICO (CODIGO, CPF, RG, ORGAO, NOME, MUNICIPIO, UF,"
                           " EMAIL, TIPO, DATA) VALUES (0, '123.456.789-09', '33444555', 'SSP/SP',"
                           " 'GONÇALO JOSÉ DA CONCEIÇÃO', 'SÃO JOSÉ DA CONCEIÇÃO', 'SP', NULL, '6', CURRENT_DATE)"));
        break;
    case Fault::DatabaseLocked:
        // Sets the lock flag, the locking user and the message on every CADCLI row; the fill
        // writes a single row.
        c.execute(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'S', BLOQNOME = 'ADMINISTRADOR',"
                                 " BLOQMSG = 'Cópia de segurança em andamento. Aguarde a liberação.'"));
        break;
    case Fault::RemainderWithoutUnit:
        // Removes the former unit from the last remainder paid in January, so that payment has no
        // unit to report.
        c.execute(QStringLiteral("UPDATE DESPES SET CODLO_ANT = NULL WHERE PKEMP = ?"), {remainderPaidInJanuary(c)});
        break;
    case Fault::RemainderUnitBeginning99:
        // Skips 1 to 6 give each remainder patch its own commitment; the one at skip 0 is left
        // unchanged.
        c.execute(QStringLiteral("UPDATE DESPES SET CODLO_ANT = '9900101' WHERE PKEMP = ?"), {remainder(c, 1)});
        break;
    case Fault::RemainderWithoutProgramme:
        c.execute(QStringLiteral("UPDATE DESPES SET CFPRO_ANT = NULL WHERE PKEMP = ?"), {remainder(c, 2)});
        break;
    // Keeps characters 1 to 12 and from 17 on, and replaces 13 to 16 (the project/activity):
    // "04.122.0002.2002.0000" becomes "04.122.0002.9999.0000".
    case Fault::RemainderUnknownAction:
        // "ff.sss.pppp.aaaa.0000": project/activity 9999.
        c.execute(QStringLiteral("UPDATE DESPES SET CFPRO_ANT = SUBSTRING(CFPRO_ANT FROM 1 FOR 12) || '9999' || "
                                 "SUBSTRING(CFPRO_ANT FROM 17) WHERE PKEMP = ?"),
                  {remainder(c, 3)});
        break;
    // Keeps characters 1 to 7 and from 10 on, and replaces 8 and 9 (the element): "3.3.90.30.00"
    // becomes "3.3.90.98.00".
    case Fault::RemainderUnknownElement:
        // "c.g.mm.ee.dd": element 98.
        c.execute(QStringLiteral("UPDATE DESPES SET CATEC_ANT = SUBSTRING(CATEC_ANT FROM 1 FOR 7) || '98' || "
                                 "SUBSTRING(CATEC_ANT FROM 10) WHERE PKEMP = ?"),
                  {remainder(c, 4)});
        break;
    case Fault::RemainderWithoutHistory:
        // A NULL history on every row of the commitment at skip 5.
        setRemainderHistory(c, remainder(c, 5), QVariant());
        break;
    case Fault::RemainderShortHistory:
        // Puts the same brief history on every row of the commitment at skip 6.
        setRemainderHistory(c, remainder(c, 6), QStringLiteral("MATERIAL DE LIMPEZA"));
        break;
    case Fault::ForeignSupplier: {
        // A supplier with state 'EX', no document and no district, which is then moved onto a
        // January commitment.
        const qint64 codif = nextKey(c, QStringLiteral("SELECT MAX(CODIF) FROM DESFOR"));
        c.execute(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF, CODTIP, ENDER, NUMERO, CEPCI, UF) "
                                 "VALUES (?, 'ATLANTIC MEDICAL SUPPLIES LLC', NULL, '03', 'OCEAN DRIVE', '1200', "
                                 "'MIAMI', 'EX')"),
                  {codif});
        // The exercise year, taken from CADCLI.MEXER, which the fill sets to the year it fills.
        const int year = c.scalar(QStringLiteral("SELECT MEXER FROM CADCLI")).toInt();
        // The first commitment by key of entity 1 dated in January, without parcels and paid in
        // full (DTPAG set, VAPAG equal to VADEM), takes the new supplier.
        c.execute(QStringLiteral("UPDATE DESPES SET CODIF = ? WHERE PKEMP = (SELECT FIRST 1 P.PKEMP FROM DESPES P "
                                 "  INNER JOIN DESDIS D ON D.FICHA = P.FICHA "
                                 "WHERE P.VADEM > 0 AND D.EMPRESA = 1 AND P.DATAE >= ? AND P.DATAE <= ? "
                                 "  AND COALESCE(P.SUBEM, 0) = 0 AND P.DTPAG IS NOT NULL AND P.VAPAG = P.VADEM "
                                 "ORDER BY P.PKEMP)"),
                  {codif, QDate(year, 1, 1), QDate(year, 1, 31)});
        break;
    }
    case Fault::CommitmentShortHistory:
        // Gives the first ordinary commitment the same brief history that RemainderShortHistory
        // uses.
        c.execute(QStringLiteral("UPDATE DESPES SET PRODU = 'MATERIAL DE LIMPEZA' WHERE PKEMP = ?"),
                  {firstCommitment(c)});
        break;
    case Fault::ShortAccountCode:
        // Copies entity 1's lowest account on 311301 under code '0199', with zero totals and a new
        // bank-account number. The fill's own codes have five characters (two for the entity,
        // three for the number), so this code is shorter than any of them.
        c.execute(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC, BALCO, RECUR, EMPRESA, TIPO,"
                                 " VINGRUPO, VINCODIGO, DTLAN, CREDI, DEBIT, SALDO, SALDOINICIAL, CLASSVK, DT_INSERIR) "
                                 "SELECT '0199', BANCO, AGENCIA, '19.999-9', BALCO, 'MOVIMENTO II', EMPRESA, TIPO,"
                                 " VINGRUPO, VINCODIGO, DTLAN, 0, 0, 0, 0, CLASSVK, DT_INSERIR FROM DESCON "
                                 "WHERE CONTA = (SELECT MIN(CONTA) FROM DESCON"
                                 "               WHERE EMPRESA = 1 AND BALCO = '311301')"));
        break;
    case Fault::AccountOutsideCourtClasses:
        // Adds account 511101 to entity 1's chart. The account is of class 5, outside classes 1 to
        // 4, and takes the entity's earliest insertion date.
        c.execute(QStringLiteral("INSERT INTO CONPLA_DRUX (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) "
                                 "SELECT 1, '511101', 'DESPESA ORÇAMENTÁRIA LIQUIDADA', 'D', MIN(DT_INSERIR) "
                                 "FROM CONPLA_DRUX WHERE EMPRESA = 1"));
        break;
    }
}

} // namespace divuv::dbgen
