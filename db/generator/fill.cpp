// The data of one exercise, drawn from a seed.
//
// Rules the data keeps (the tests check them; verifyBooks checks the books):
// - a commitment without parcels (SUBEM = 0) is either liquidated whole
//   (DTLIQ, for its whole value) or left unliquidated, and may then be
//   annulled in part or in full; once liquidated it may be paid once, in full
//   (DTPAG, VAPAG);
// - a commitment with parcels is liquidated by its DESSUB rows; the parcels
//   never exceed the value left after annulments; a parcel may be reversed by
//   a negative parcel (NUMSUBA) while unpaid; paid parcels are paid in full; a
//   parcel liquidated in a later month than its commitment is paid in a later
//   month than its own;
// - each payment has one payment order (ORDPAG, SUBORD), one cheque (CHEQORD),
//   one RATEIO_PAGAMENTO row with the gross amount (VALOR) and the retained
//   amount (DESCO); a payment with retentions has DESCSUB rows summing DESCO,
//   revenue rows tied to the commitment (RECEIT with PKEMP: ISSQN and IRRF
//   are budget revenue, INSS an extra-budgetary deposit passed on the next
//   month) and a RATEIO_PAGAMENTO marker row with CHEQN 'DESCONTO' and VALOR 0;
// - every event that moves money or budget posts one journal entry (EMPRESA,
//   IE, IMP) that balances, with a balanced pair in each system it touches
//   (financial 2x, patrimonial 3x/4x, budgetary 5x/6x); IMP < 10000 per
//   entity and month; 1 January holds only the balances brought forward;
// - the cash book holds the opening balance, collections, payments (the
//   cheque for the net amount; the retained part received and settled
//   through the cash account), transfers and investments; DESCON.CREDI, DEBIT
//   and SALDO are the cash book's totals;
// - the remainders to pay are what the previous exercise left unpaid.

#include "courtregisters.h"
#include "dbgen.h"
#include "extramovements.h"
#include "lc101data.h"
#include "mappingcases.h"
#include "money.h"
#include "prng.h"
#include "remaindercancellations.h"
#include "stageclock.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QStringList>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

namespace divuv::dbgen {

namespace {

using db::Connection;
using db::Query;

// ---- Profiles ----------------------------------------------------------------

struct Spec {
    // Number of entities filled, counted from 1. Entity e is kEntities[e - 1], so the value cannot
    // exceed that table's five rows.
    int entities;
    int unitsMain; // units of the city hall
    int unitsOther; // units of every other entity
    // Ordinary expense allocations per unit; budget() assigns them in turn to the organ's
    // projects/activities.
    int fichasPerUnit;
    int commitmentsPerMonth; // per entity
    // Suppliers are coded 1 to this number. Code 1 also receives every payroll, contribution and
    // deposit commitment.
    int suppliers;
    // Collections per month on each randomly collected revenue allocation; the monthly forecast is
    // split evenly among them.
    int collectionsPerMonth; // per budget revenue allocation
    // Remainders drawn per entity when no carried list is given. A sixth of it, rounded down, is
    // passed to cancelRemainders: Tiny 3 gives 0, Demo 12 gives 2, Large 300 gives 50.
    int remaindersPerEntity;
    int decreesPerMonth; // per entity
    qint64 journalTarget; // 0: no filler entries
};

// Values follow Spec's field order. Tiny and Demo fill three entities and add no filler entries;
// Large fills five entities and pads the journal to a million lines.
Spec specFor(Profile p)
{
    switch (p) {
    case Profile::Tiny:
        return {3, 3, 1, 2, 2, 15, 1, 3, 0, 0};
    case Profile::Demo:
        return {3, 8, 2, 4, 40, 120, 3, 12, 1, 0};
    case Profile::Large:
        return {5, 30, 6, 8, 834, 3000, 25, 300, 4, 1000000};
    }
    // Reached only by a value outside the cases. Every count is then zero, which leaves the fill
    // without entities.
    return {};
}

// ---- Fixed tables ------------------------------------------------------------

struct EntityDef {
    const char *nome;
    int tipo;
    const char *poder;
    QList<const char *> orgaos; // ORGAO codes
};

// Entity e is entry e - 1: entity 1 is the city hall with six organs under power 02, entity 2 the
// chamber under power 01, entity 3 the pension fund. Profiles with three entities never use the
// last two rows.
const QList<EntityDef> kEntities = {
    {"PREFEITURA MUNICIPAL DE SÃO JOSÉ DA CONCEIÇÃO", 1, "02", {"001", "002", "003", "004", "005", "006"}},
    {"CÂMARA MUNICIPAL DE SÃO JOSÉ DA CONCEIÇÃO", 2, "01", {"001"}},
    {"INSTITUTO DE PREVIDÊNCIA DOS SERVIDORES MUNICIPAIS - IPREM", 5, "02", {"010"}},
    {"SERVIÇO AUTÔNOMO DE ÁGUA E ESGOTO - SAAE", 4, "02", {"011"}},
    {"FUNDAÇÃO MUNICIPAL DE CULTURA E ESPORTES \"ANTÔNIO CONCEIÇÃO\"", 6, "02", {"012"}},
};

// An organ, keyed by power and organ code, with the functional classification, projects/activities
// and funding link that its allocations inherit.
struct OrgaoDef {
    const char *poder;
    const char *orgao;
    const char *nome;
    const char *funcao;
    const char *subfuncao;
    const char *programa;
    QList<const char *> projativ;
    int vinculo; // index into kVinculos
};

// Every organ listed in kEntities needs a row here, or orgaoDef throws. Organ 001 appears twice,
// once under each power, because the key is the pair.
const QList<OrgaoDef> kOrgaos = {
    {"02", "001", "GABINETE DO PREFEITO", "04", "122", "0002", {"2002"}, 0},
    {"02", "002", "SECRETARIA DE ADMINISTRAÇÃO E FINANÇAS", "04", "123", "0002", {"2002", "0001"}, 0},
    {"02", "003", "SECRETARIA DE EDUCAÇÃO", "12", "361", "0005", {"2005", "1001"}, 1},
    {"02", "004", "SECRETARIA DE SAÚDE", "10", "301", "0004", {"2004"}, 2},
    {"02", "005", "SECRETARIA DE OBRAS E SERVIÇOS URBANOS", "15", "451", "0006", {"1002", "2007"}, 0},
    {"02", "006", "SECRETARIA DE PROMOÇÃO SOCIAL", "08", "244", "0008", {"2008"}, 0},
    {"01", "001", "CÂMARA MUNICIPAL", "01", "031", "0001", {"2001"}, 0},
    {"02", "010", "INSTITUTO DE PREVIDÊNCIA", "09", "272", "0003", {"2003"}, 3},
    {"02", "011", "SERVIÇO DE ÁGUA E ESGOTO", "17", "512", "0007", {"2006"}, 4},
    {"02", "012", "FUNDAÇÃO DE CULTURA E ESPORTES", "13", "392", "0009", {"2009"}, 4},
};

// Linear search on the pair (power, organ). Throws std::logic_error when the pair is absent rather
// than returning a default.
const OrgaoDef &orgaoDef(const QString &poder, const QString &orgao)
{
    for (const OrgaoDef &o : kOrgaos)
        if (poder == QLatin1String(o.poder) && orgao == QLatin1String(o.orgao))
            return o;
    throw std::logic_error("unknown orgao");
}

// Names for every unit after an organ's first, handed out in turn across all entities. budget()
// appends a number once the list has been used up.
const QStringList kUnitNames = {
    "DEPARTAMENTO DE EXPEDIENTE",         "DIVISÃO DE CONTABILIDADE",
    "DEPARTAMENTO DE EDUCAÇÃO BÁSICA",    "DIVISÃO DE ALIMENTAÇÃO ESCOLAR",
    "FUNDO MUNICIPAL DE SAÚDE",           "DIVISÃO DE VIGILÂNCIA SANITÁRIA",
    "DEPARTAMENTO DE ESTRADAS",           "DIVISÃO DE ILUMINAÇÃO PÚBLICA",
    "DEPARTAMENTO DE ASSISTÊNCIA SOCIAL", "DIVISÃO DE TRÂNSITO",
    "DEPARTAMENTO DE LICITAÇÕES",         "DIVISÃO DE TRIBUTAÇÃO",
};

struct Pair {
    const char *code;
    const char *name;
};

// The function codes of kOrgaos and of midYear's programme (01, 04, 08, 09, 10, 12, 13, 15, 17)
// each have a 2111 account in kChart, which expenditureAccount depends on.
const QList<Pair> kFuncoes = {
    {"01", "LEGISLATIVA"},
    {"04", "ADMINISTRAÇÃO"},
    {"08", "ASSISTÊNCIA SOCIAL"},
    {"09", "PREVIDÊNCIA SOCIAL"},
    {"10", "SAÚDE"},
    {"12", "EDUCAÇÃO"},
    {"13", "CULTURA"},
    {"15", "URBANISMO"},
    {"17", "SANEAMENTO"},
    {"28", "ENCARGOS ESPECIAIS"},
    {"99", "RESERVA DE CONTINGÊNCIA"},
};

const QList<Pair> kGrupos = {
    {"1", "PESSOAL E ENCARGOS SOCIAIS"}, {"2", "JUROS E ENCARGOS DA DÍVIDA"},
    {"3", "OUTRAS DESPESAS CORRENTES"},  {"4", "INVESTIMENTOS"},
    {"5", "INVERSÕES FINANCEIRAS"},      {"6", "AMORTIZAÇÃO DA DÍVIDA"},
};

const QList<Pair> kProgramas = {
    {"0001", "PROCESSO LEGISLATIVO"},       {"0002", "GESTÃO ADMINISTRATIVA E FINANCEIRA"},
    {"0003", "PREVIDÊNCIA DOS SERVIDORES"}, {"0004", "SAÚDE PARA TODOS"},
    {"0005", "EDUCAÇÃO DE QUALIDADE"},      {"0006", "CIDADE LIMPA E CONSERVAÇÃO URBANA"},
    {"0007", "ÁGUA E ESGOTO TRATADOS"},     {"0008", "PROTEÇÃO SOCIAL BÁSICA"},
    {"0009", "CULTURA, ESPORTE E LAZER"},
};

struct ProjAtivDef {
    const char *code;
    const char *name;
    int tipo;
};

// budget() gives codes starting with 1 capital elements (works or equipment). Code 2003 alternates
// retirement benefits and services.
const QList<ProjAtivDef> kProjAtiv = {
    {"0001", "AMORTIZAÇÃO E ENCARGOS DA DÍVIDA", 3},
    {"1001", "CONSTRUÇÃO DE CRECHE NO BAIRRO SÃO JOÃO", 1},
    {"1002", "PAVIMENTAÇÃO E RECAPEAMENTO DE VIAS", 1},
    {"2001", "MANUTENÇÃO DAS ATIVIDADES DA CÂMARA", 2},
    {"2002", "MANUTENÇÃO DOS SERVIÇOS ADMINISTRATIVOS", 2},
    {"2003", "CONCESSÃO DE BENEFÍCIOS PREVIDENCIÁRIOS", 2},
    {"2004", "ATENÇÃO BÁSICA À SAÚDE", 2},
    {"2005", "MANUTENÇÃO DO ENSINO FUNDAMENTAL", 2},
    {"2006", "OPERAÇÃO DO SISTEMA DE ÁGUA E ESGOTO", 2},
    {"2007", "CONSERVAÇÃO DE PRAÇAS E JARDINS", 2},
    {"2008", "ATENDIMENTO ÀS FAMÍLIAS EM SITUAÇÃO DE RISCO", 2},
    {"2009", "PROMOÇÃO DE EVENTOS CULTURAIS E ESPORTIVOS", 2},
};

// Element-level economic categories used by allocations; the higher levels
// are added to TABCATEC as well.
struct CatecDef {
    const char *code; // C.G.MM.EE.DD
    const char *name;
};

// budget() draws ordinary elements from entries 1 to 7. The first entry and the two capital
// elements are only ever chosen by explicit code.
const QList<CatecDef> kCatec = {
    {"3.1.90.01.00", "APOSENTADORIAS E REFORMAS"},
    {"3.1.90.11.00", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL"},
    {"3.1.90.13.00", "OBRIGAÇÕES PATRONAIS"},
    {"3.3.90.14.00", "DIÁRIAS - CIVIL"},
    {"3.3.90.30.00", "MATERIAL DE CONSUMO"},
    {"3.3.90.36.00", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA FÍSICA"},
    {"3.3.90.39.00", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA"},
    {"3.3.90.47.00", "OBRIGAÇÕES TRIBUTÁRIAS E CONTRIBUTIVAS"},
    {"4.4.90.51.00", "OBRAS E INSTALAÇÕES"},
    {"4.4.90.52.00", "EQUIPAMENTOS E MATERIAL PERMANENTE"},
};

// The upper levels of kCatec's codes. reference() inserts them into TABCATEC ahead of the
// element-level codes.
const QList<Pair> kCatecUpper = {
    {"3.0.00.00.00", "DESPESAS CORRENTES"}, {"3.1.00.00.00", "PESSOAL E ENCARGOS SOCIAIS"},
    {"3.1.90.00.00", "APLICAÇÕES DIRETAS"}, {"3.3.00.00.00", "OUTRAS DESPESAS CORRENTES"},
    {"3.3.90.00.00", "APLICAÇÕES DIRETAS"}, {"4.0.00.00.00", "DESPESAS DE CAPITAL"},
    {"4.4.00.00.00", "INVESTIMENTOS"},      {"4.4.90.00.00", "APLICAÇÕES DIRETAS"},
};

struct VinculoDef {
    const char *grupo;
    const char *codigo;
    const char *nome;
    const char *tce;
    const char *tipo;
    const char *classe;
    const char *fongrupo;
};

// CLASSE, which only the net current revenue statement reads: "D" for the
// resources of the direct administration (its first line sums their current
// revenue), "A" for those of the indirect administration. The chamber's own
// revenue gets a link of class "L" of its own (lc101data.h).
const QList<VinculoDef> kVinculos = {
    {"001", "100", "RECURSOS ORDINÁRIOS - TESOURO", "01", "R", "D", "01100"},
    {"002", "220", "ENSINO - FUNDEB", "02", "U", "D", "02220"},
    {"002", "300", "SAÚDE - TRANSFERÊNCIAS DO SUS", "05", "U", "D", "02300"},
    {"003", "400", "RPPS - CONTRIBUIÇÕES PREVIDENCIÁRIAS", "04", "O", "A", "03400"},
    {"004", "500", "RECURSOS PRÓPRIOS DA ADM. INDIRETA", "04", "R", "A", "04500"},
};

const QList<Pair> kVinGrupos = {
    {"001", "TESOURO MUNICIPAL"},
    {"002", "TRANSFERÊNCIAS VINCULADAS"},
    {"003", "PREVIDÊNCIA PRÓPRIA"},
    {"004", "ADMINISTRAÇÃO INDIRETA"},
};

const QList<Pair> kFonGrupos = {
    {"01100", "TESOURO - RECURSOS PRÓPRIOS"},
    {"02220", "TRANSFERÊNCIAS DO FUNDEB"},
    {"02300", "TRANSFERÊNCIAS FUNDO A FUNDO DO SUS"},
    {"03400", "RECURSOS DO REGIME PRÓPRIO DE PREVIDÊNCIA"},
    {"04500", "RECURSOS PRÓPRIOS DE AUTARQUIAS E FUNDAÇÕES"},
};

// Revenue codes (all seven levels named), with the entities that collect
// them and a yearly forecast in reais.
struct RevenueDef {
    const char *code;
    QList<int> entities; // entity codes
    qint64 forecast;
    int vinculo;
    bool drawn = true; // collections drawn at random (else posted by the event that pays it)
};

// A revenue with several entities gets one allocation for each listed entity that the profile
// fills. revenue() turns the forecast into cents, full for entity 1 and a quarter for the others.
// Only 1210.29.07.00 is not drawn.
const QList<RevenueDef> kRevenues = {
    {"1112.02.01.00", {1}, 4200000, 0},        {"1113.05.01.00", {1}, 3100000, 0},
    {"1121.25.01.00", {1}, 600000, 0},         {"1210.29.01.00", {3}, 2500000, 3},
    {"1210.29.07.00", {3}, 9600000, 3, false}, // the city hall's employer contribution
    {"1321.00.11.00", {3}, 1200000, 3},        {"1325.01.01.00", {1, 2, 3, 4, 5}, 120000, 0},
    {"1721.01.02.00", {1}, 9800000, 0},        {"1721.33.01.01", {1}, 2300000, 2},
    {"1722.01.01.00", {1}, 7600000, 0},        {"1724.01.01.00", {1}, 5400000, 1},
    {"1600.01.01.00", {4}, 3900000, 4},        {"1990.99.01.00", {1, 5}, 90000, 0},
};

// FUNDEB: a fifth of the FPM and of the ICMS share is retained at collection.
constexpr int kFundebShare = 20;

// Maps the FPM and ICMS codes to their deduction codes, which start with 9. Any other code returns
// an empty string, and revenue() then creates no deduction allocation.
const char *fundebDeduction(const QString &codre)
{
    if (codre == QLatin1String("1721.01.02.00"))
        return "9721.01.02.00";
    if (codre == QLatin1String("1722.01.01.00"))
        return "9722.01.01.00";
    return "";
}

// Inserted into RECTAB. Every code in kRevenues, kRetentions and fundebDeduction is here, together
// with its upper levels.
const QList<Pair> kRecTab = {
    {"1000.00.00.00", "RECEITAS CORRENTES"},
    {"1100.00.00.00", "RECEITA TRIBUTÁRIA"},
    {"1110.00.00.00", "IMPOSTOS"},
    {"1112.00.00.00", "IMPOSTOS SOBRE O PATRIMÔNIO E A RENDA"},
    {"1112.02.00.00", "IMPOSTO SOBRE A PROPRIEDADE PREDIAL E TERRITORIAL URBANA"},
    {"1112.02.01.00", "IPTU - PRINCIPAL"},
    {"1112.04.00.00", "IMPOSTO SOBRE A RENDA E PROVENTOS DE QUALQUER NATUREZA"},
    {"1112.04.31.00", "IRRF - RENDIMENTOS DO TRABALHO"},
    {"1113.00.00.00", "IMPOSTOS SOBRE A PRODUÇÃO E A CIRCULAÇÃO"},
    {"1113.05.00.00", "IMPOSTO SOBRE SERVIÇOS DE QUALQUER NATUREZA"},
    {"1113.05.01.00", "ISSQN - PRINCIPAL"},
    {"1120.00.00.00", "TAXAS"},
    {"1121.00.00.00", "TAXAS PELO EXERCÍCIO DO PODER DE POLÍCIA"},
    {"1121.25.00.00", "TAXA DE LICENÇA PARA FUNCIONAMENTO"},
    {"1121.25.01.00", "TAXA DE LICENÇA - PRINCIPAL"},
    {"1200.00.00.00", "RECEITA DE CONTRIBUIÇÕES"},
    {"1210.00.00.00", "CONTRIBUIÇÕES SOCIAIS"},
    {"1210.29.00.00", "CONTRIBUIÇÕES PARA O REGIME PRÓPRIO DE PREVIDÊNCIA"},
    {"1210.29.01.00", "CONTRIBUIÇÃO DO SERVIDOR ATIVO CIVIL"},
    {"1210.29.07.00", "CONTRIBUIÇÃO PATRONAL - SERVIDOR ATIVO CIVIL"},
    {"1300.00.00.00", "RECEITA PATRIMONIAL"},
    {"1320.00.00.00", "RECEITAS DE VALORES MOBILIÁRIOS"},
    {"1321.00.00.00", "JUROS DE TÍTULOS DE RENDA"},
    {"1321.00.11.00", "JUROS DE TÍTULOS DE RENDA - REGIME PRÓPRIO DE PREVIDÊNCIA"},
    {"1325.00.00.00", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS"},
    {"1325.01.00.00", "REMUNERAÇÃO DE DEPÓSITOS DE RECURSOS VINCULADOS"},
    {"1325.01.01.00", "RENDIMENTOS DE APLICAÇÕES FINANCEIRAS"},
    {"1600.00.00.00", "RECEITA DE SERVIÇOS"},
    {"1600.01.00.00", "SERVIÇOS DE ÁGUA E ESGOTO"},
    {"1600.01.01.00", "TARIFAS DE ÁGUA E ESGOTO"},
    {"1700.00.00.00", "TRANSFERÊNCIAS CORRENTES"},
    {"1720.00.00.00", "TRANSFERÊNCIAS INTERGOVERNAMENTAIS"},
    {"1721.00.00.00", "TRANSFERÊNCIAS DA UNIÃO"},
    {"1721.01.00.00", "PARTICIPAÇÃO NA RECEITA DA UNIÃO"},
    {"1721.01.02.00", "COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS"},
    {"1721.33.00.00", "TRANSFERÊNCIAS DO SISTEMA ÚNICO DE SAÚDE"},
    {"1721.33.01.00", "ATENÇÃO BÁSICA"},
    {"1721.33.01.01", "PISO DE ATENÇÃO BÁSICA FIXO"},
    {"1722.00.00.00", "TRANSFERÊNCIAS DOS ESTADOS"},
    {"1722.01.00.00", "PARTICIPAÇÃO NA RECEITA DOS ESTADOS"},
    {"1722.01.01.00", "COTA-PARTE DO ICMS"},
    {"1724.00.00.00", "TRANSFERÊNCIAS MULTIGOVERNAMENTAIS"},
    {"1724.01.00.00", "TRANSFERÊNCIAS DO FUNDEB"},
    {"1724.01.01.00", "TRANSFERÊNCIAS DE RECURSOS DO FUNDEB"},
    {"1900.00.00.00", "OUTRAS RECEITAS CORRENTES"},
    {"1990.00.00.00", "RECEITAS DIVERSAS"},
    {"1990.99.00.00", "OUTRAS RECEITAS"},
    {"1990.99.01.00", "OUTRAS RECEITAS - PRINCIPAL"},
    {"9700.00.00.00", "DEDUÇÕES DA RECEITA CORRENTE"},
    {"9720.00.00.00", "DEDUÇÕES DE TRANSFERÊNCIAS INTERGOVERNAMENTAIS"},
    {"9721.00.00.00", "DEDUÇÕES DE TRANSFERÊNCIAS DA UNIÃO"},
    {"9721.01.00.00", "DEDUÇÃO DA PARTICIPAÇÃO NA RECEITA DA UNIÃO"},
    {"9721.01.02.00", "DEDUÇÃO DA COTA-PARTE DO FPM PARA O FUNDEB"},
    {"9722.00.00.00", "DEDUÇÕES DE TRANSFERÊNCIAS DOS ESTADOS"},
    {"9722.01.00.00", "DEDUÇÃO DA PARTICIPAÇÃO NA RECEITA DOS ESTADOS"},
    {"9722.01.01.00", "DEDUÇÃO DA COTA-PARTE DO ICMS PARA O FUNDEB"},
    {"9900.00.00.00", "RECEITAS EXTRA-ORÇAMENTÁRIAS"},
    {"9910.00.00.00", "CONSIGNAÇÕES E DEPÓSITOS"},
    {"9910.01.00.00", "CONSIGNAÇÕES PREVIDENCIÁRIAS"},
    {"9910.01.01.00", "RETENÇÃO INSS"},
};

// Month names, indexed by month - 1, used in histories and cash-book texts.
const QStringList kMonths = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                             "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

// Chart of accounts: BALCO, title, nature. Three systems share the journal:
// - financial (2x): budgetary expenditure by government function (2111FF),
//   budgetary revenue by category (2211CC), extra-budgetary payments (23x) and
//   receipts (24x), cash and banks (25x); every event that moves money posts a
//   pair here, so receipts + balance brought forward = expenditure + balance
//   carried forward for any period;
// - patrimonial (3x assets and liabilities, 4x variations): the cash-book
//   accounts (3111 cash, 3113 banks, 3121 investments), remainders (3211),
//   creditors of the year (3212), deposits withheld (3231);
// - budgetary control (1x, the budgetary system: the court knows accounts of
//   classes 1 to 4 only): appropriation, commitment, liquidation and
//   collection.
struct AccountDef {
    const char *balco;
    const char *titco;
    const char *dc;
    int month = 1; // of its insertion in the chart
};

// Each account goes into CONPLA and, once per filled entity, into CONPLA_DRUX. chartTitle takes
// journal titles from here. filler() skips codes ending in 00.
const QList<AccountDef> kChart = {
    {"211100", "DESPESA ORÇAMENTÁRIA", "D"},
    {"211101", "DESPESA ORÇAMENTÁRIA - LEGISLATIVA", "D"},
    {"211104", "DESPESA ORÇAMENTÁRIA - ADMINISTRAÇÃO", "D"},
    {"211108", "DESPESA ORÇAMENTÁRIA - ASSISTÊNCIA SOCIAL", "D"},
    {"211109", "DESPESA ORÇAMENTÁRIA - PREVIDÊNCIA SOCIAL", "D"},
    {"211110", "DESPESA ORÇAMENTÁRIA - SAÚDE", "D"},
    {"211112", "DESPESA ORÇAMENTÁRIA - EDUCAÇÃO", "D"},
    {"211113", "DESPESA ORÇAMENTÁRIA - CULTURA", "D"},
    {"211115", "DESPESA ORÇAMENTÁRIA - URBANISMO", "D"},
    {"211117", "DESPESA ORÇAMENTÁRIA - SANEAMENTO", "D"},
    {"211128", "DESPESA ORÇAMENTÁRIA - ENCARGOS ESPECIAIS", "D"},
    {"221100", "RECEITAS CORRENTES", "C"},
    {"221101", "RECEITA TRIBUTÁRIA", "C"},
    {"221102", "RECEITA DE CONTRIBUIÇÕES", "C"},
    {"221103", "RECEITA PATRIMONIAL", "C"},
    {"221106", "RECEITA DE SERVIÇOS", "C"},
    {"221107", "TRANSFERÊNCIAS CORRENTES", "C"},
    {"221109", "OUTRAS RECEITAS CORRENTES", "C"},
    {"221900", "DEDUÇÕES DA RECEITA BRUTA", "D"},
    {"221901", "DEDUÇÕES DA RECEITA PARA FORMAÇÃO DO FUNDEB", "D"},
    {"231100", "RESTOS A PAGAR - PAGAMENTOS", "D"},
    {"231101", "PAGAMENTO DE RESTOS A PAGAR", "D"},
    {"232100", "EMPENHOS A PAGAR - PAGAMENTOS", "D"},
    {"232101", "PAGAMENTO DE EMPENHOS DE MESES ANTERIORES", "D"},
    {"233100", "DEPÓSITOS - PAGAMENTOS", "D"},
    {"233101", "RECOLHIMENTO DE CONSIGNAÇÕES - INSS", "D"},
    {"233102", "RESTITUIÇÃO DE DEPÓSITOS E CAUÇÕES", "D"},
    {"234100", "OUTRAS OPERAÇÕES - PAGAMENTOS", "D"},
    {"234101", "TRANSFERÊNCIAS FINANCEIRAS CONCEDIDAS", "D"},
    {"242100", "EMPENHOS A PAGAR - CONTRAPARTIDA", "C"},
    {"242101", "EMPENHOS DO MÊS A PAGAR", "C"},
    {"243100", "DEPÓSITOS", "C"},
    {"243101", "CONSIGNAÇÕES RETIDAS - INSS", "C"},
    {"243102", "DEPÓSITOS DE DIVERSAS ORIGENS", "C"},
    {"244100", "OUTRAS OPERAÇÕES - RECEBIMENTOS", "C"},
    {"244101", "TRANSFERÊNCIAS FINANCEIRAS RECEBIDAS", "C"},
    {"251100", "DISPONÍVEL", "D"},
    {"251101", "CAIXA", "D"},
    {"251102", "BANCOS CONTA MOVIMENTO", "D"},
    {"251105", "VINCULADO EM C/C BANCÁRIAS", "D"},
    {"291101", "SALDO FINANCEIRO DO EXERCÍCIO ANTERIOR", "C"},
    {"311100", "DISPONÍVEL", "D"},
    {"311101", "CAIXA", "D"},
    {"311301", "BANCOS CONTA MOVIMENTO", "D"},
    {"311302", "BANCOS CONTA MOVIMENTO - CONVÊNIOS", "D", 6},
    {"312101", "APLICAÇÕES FINANCEIRAS", "D"},
    {"321100", "RESTOS A PAGAR", "C"},
    {"321101", "RESTOS A PAGAR PROCESSADOS", "C"},
    {"321102", "RESTOS A PAGAR NÃO PROCESSADOS", "C"},
    {"321200", "CREDORES DO EXERCÍCIO", "C"},
    {"321201", "FORNECEDORES DO EXERCÍCIO", "C"},
    {"323100", "CONSIGNAÇÕES", "C"},
    {"323101", "CONSIGNAÇÕES - INSS", "C"},
    {"323102", "DEPÓSITOS DE DIVERSAS ORIGENS", "C"},
    {"391101", "ATIVO REAL LÍQUIDO", "C"},
    {"431101", "TRANSFERÊNCIAS FINANCEIRAS CONCEDIDAS", "D"},
    {"441101", "TRANSFERÊNCIAS FINANCEIRAS RECEBIDAS", "C"},
    {"451101", "CANCELAMENTO DE RESTOS A PAGAR", "C"},
    {"191101", "DESPESA ORÇAMENTÁRIA LIQUIDADA", "D"},
    {"192101", "CRÉDITO EMPENHADO", "C"},
    {"193101", "RECEITA ORÇAMENTÁRIA ARRECADADA", "C"},
    {"194101", "CRÉDITO DISPONÍVEL", "D"},
    {"218810", "TRANSFERÊNCIAS FINANCEIRAS À CÂMARA", "C"},
};

// Linear search. A code missing from the chart gets an empty title instead of an error, and the
// journal line is still written.
QString chartTitle(const QString &balco)
{
    for (const AccountDef &a : kChart)
        if (balco == QLatin1String(a.balco))
            return QString::fromUtf8(a.titco);
    return QString();
}

// The financial account of a government function's budgetary expenditure.
QString expenditureAccount(const QString &funcao)
{
    // Function 12 gives 211112. The resulting code must exist in kChart for the journal line to
    // carry a title.
    return QStringLiteral("2111") + funcao;
}

// The financial account of a budgetary revenue code's category (second
// digit); deductions of the revenue have their own.
QString revenueAccount(const QString &codre)
{
    // Deduction codes (leading 9) all go to 221901. Other codes use their second digit:
    // 1721.01.02.00 gives 221107, 1210.29.01.00 gives 221102, 1112.02.01.00 gives 221101.
    if (codre.startsWith(QLatin1Char('9')))
        return QStringLiteral("221901");
    return QStringLiteral("22110") + codre.mid(1, 1);
}

// Retention kinds. INSS is held for the federal social security (a deposit,
// extra-budgetary); ISSQN and IRRF withheld on the municipality's own payments
// are its tax revenue (budgetary). The revenue code tells the court file the
// kind of the retention. Share of the gross in tenths of a percent.
struct RetentionDef {
    const char *nome;
    const char *codre;
    bool extra;
    const char *balco; // patrimonial credit: deposit or revenue
    const char *financial; // financial credit: deposit (243) or revenue (221)
    // A gross of 1,000.00 at 110 per mille keeps 110.00; at 15 per mille it keeps 15.00.
    int permille;
};

// The court's codes of the extra-budgetary allocations, from its lists of
// extra-budget revenue ("08") and expense ("03") as the code picker ships
// them: the INSS withheld and passed on, and the remainders to pay.
const char *const kInssWithheldCourtCode = "10000069"; // Consignações - INSS (Demais)
const char *const kInssPassedOnCourtCode = "20000069"; // Consignações - INSS (Demais)
const char *const kRemaindersCourtCode = "20000010"; // RESTOS A PAGAR

// Indexes 0 to 2 are the kinds that pay() draws, and m_retentionFicha stores each entity's
// allocations in this same order. Only INSS is extra-budgetary; it credits 323101 and 243101. The
// other two credit budget revenue through 193101 and 221101.
const QList<RetentionDef> kRetentions = {
    {"RETENÇÃO INSS", "9910.01.01.00", true, "323101", "243101", 110},
    {"RETENÇÃO ISSQN", "1113.05.01.00", false, "193101", "221101", 50},
    {"RETENÇÃO IRRF", "1112.04.31.00", false, "193101", "221101", 15},
};

const QStringList kFirstNames = {"JOSÉ",    "JOÃO",      "MARIA",  "ANTÔNIO", "CONCEIÇÃO", "FRANCISCO", "ANA",
                                 "LUÍS",    "SEBASTIÃO", "MÁRCIA", "LÚCIA",   "ANDRÉ",     "PAULO",     "RITA",
                                 "GONÇALO", "BENEDITO",  "INÊS",   "CÉLIA",   "JOAQUIM",   "CLÁUDIO"};
const QStringList kSurnames = {"DA SILVA", "DOS SANTOS", "CONCEIÇÃO", "ARAÚJO",   "GONÇALVES",   "FALCÃO",
                               "BRAGANÇA", "MAGALHÃES",  "PEREIRA",   "ASSUNÇÃO", "DE OLIVEIRA", "MENDONÇA",
                               "DE SOUZA", "FONSECA",    "SIMÕES",    "LEMOS",    "GUIMARÃES",   "MONTEIRO"};
const QStringList kCompanyKinds = {"COMERCIAL",
                                   "CONSTRUTORA",
                                   "DISTRIBUIDORA",
                                   "AUTO POSTO",
                                   "PAPELARIA",
                                   "FARMÁCIA",
                                   "ENGENHARIA",
                                   "INFORMÁTICA",
                                   "TRANSPORTES",
                                   "GRÁFICA",
                                   "MATERIAIS DE CONSTRUÇÃO",
                                   "ALIMENTOS"};
const QStringList kCompanySuffixes = {"LTDA", "LTDA ME", "EIRELI", "S/A", "LTDA EPP"};
const QStringList kStreets = {"RUA SÃO BENEDITO",        "AVENIDA DA CONCEIÇÃO", "RUA MARECHAL DEODORO",
                              "RUA DOS EXPEDICIONÁRIOS", "AVENIDA JOÃO PESSOA",  "RUA CORAÇÃO DE MARIA",
                              "TRAVESSA DO CAFÉ",        "RUA GONÇALVES DIAS"};
const QStringList kDistricts = {"CENTRO",         "VILA SÃO JOÃO",    "JARDIM DAS ACÁCIAS", "BAIRRO DA ESTAÇÃO",
                                "VILA CONCEIÇÃO", "PARQUE INDUSTRIAL"};
struct City {
    const char *name;
    const char *uf;
};
const QList<City> kCities = {{"SÃO JOSÉ DA CONCEIÇÃO", "SP"},
                             {"RIBEIRÃO PRETO", "SP"},
                             {"SÃO PAULO", "SP"},
                             {"CAMPINAS", "SP"},
                             {"JUNDIAÍ", "SP"},
                             {"BAURU", "SP"},
                             {"UBERLÂNDIA", "MG"},
                             {"POÇOS DE CALDAS", "MG"}};

// Each opening is followed by the unit's organ name and the month in purchase histories.
const QStringList kPurchases = {
    "AQUISIÇÃO DE MATERIAL DE CONSUMO PARA",
    "PRESTAÇÃO DE SERVIÇOS DE MANUTENÇÃO PARA",
    "FORNECIMENTO DE COMBUSTÍVEL PARA OS VEÍCULOS DA",
    "AQUISIÇÃO DE GÊNEROS ALIMENTÍCIOS PARA",
    "CONTRATAÇÃO DE EMPRESA PARA EXECUÇÃO DE OBRAS DA",
    "LOCAÇÃO DE EQUIPAMENTOS DE INFORMÁTICA PARA",
    "SERVIÇOS GRÁFICOS E DE PUBLICAÇÃO OFICIAL DA",
    "FOLHA DE PAGAMENTO DOS SERVIDORES DA",
};
// kLicit[0] is used for payroll, deposits and remainders; purchases draw any entry.
const QStringList kLicit = {"DISPENSA",          "CONVITE",      "TOMADA DE PREÇOS",
                            "PREGÃO PRESENCIAL", "CONCORRÊNCIA", "INEXIGIBILIDADE"};

// ---- Helpers -------------------------------------------------------------------

// Commitment numbers: the city hall counts from 1, the chamber from 100001 (six
// digits) and the pension fund from 1000001 (seven digits), so the court
// files' number formats meet every length they handle.
int commitmentNumberBase(int entity)
{
    // The chamber's first commitment is 100001 and the pension fund's is 1000001. Every other
    // entity counts from 1.
    switch (entity) {
    case 2:
        return 100000;
    case 3:
        return 1000000;
    default:
        return 0;
    }
}

// Supplier kinds: "02" a natural person, "01" a legal entity. One supplier in
// seven is a public body, a legal entity whatever the draw.
QString supplierKind(bool legal)
{
    return legal ? QStringLiteral("01") : QStringLiteral("02");
}

bool publicBody(int codif)
{
    // Codes 3, 10, 17 and so on (remainder 3 modulo 7) become legal entities in suppliers()
    // whatever the 70% draw gives.
    return codif % 7 == 3;
}

// The client's commitment-number format: plain in even years, "M" (six
// digits padded to seven) in odd ones, so the two exercises differ.
QString commitmentNumberFormat(int year)
{
    return year % 2 == 0 ? QStringLiteral("P") : QStringLiteral("M");
}

QString pad(qint64 n, int width)
{
    // Pads with zeros to width and never cuts: pad(7, 2) gives "07", and pad(123, 2) stays "123".
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

double money(qint64 cents)
{
    // Cents to the double the money columns take: 123456 gives 1234.56.
    return double(cents) / 100.0;
}

QVariant nullValue()
{
    return QVariant();
}

// Check digits of CNPJ (12 digits in) and CPF (9 digits in).
QString withCheckDigits(const QString &digits, const QList<int> &w1, const QList<int> &w2)
{
    // Modulo-11 check digit: the weighted sum of the digits, then 0 when the remainder is under 2,
    // otherwise 11 minus the remainder. The second digit is computed over the input plus the first
    // check digit, so w2 has one more weight than w1.
    auto dv = [](const QString &d, const QList<int> &w) {
        int s = 0;
        for (int i = 0; i < d.size(); ++i)
            s += (d[i].unicode() - '0') * w[i];
        const int r = s % 11;
        return r < 2 ? 0 : 11 - r;
    };
    QString d = digits;
    d += QString::number(dv(d, w1));
    d += QString::number(dv(d, w2));
    return d;
}

// Eight base digits and a four-digit branch, then two check digits, laid out as
// NN.NNN.NNN/NNNN-NN. A base of 10^8 or more widens the string, and the fixed slicing then puts
// the separators in the wrong places.
QString cnpj(qint64 base8, int branch)
{
    const QString d = withCheckDigits(pad(base8, 8) + pad(branch, 4), {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2},
                                      {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return d.mid(0, 2) + '.' + d.mid(2, 3) + '.' + d.mid(5, 3) + '/' + d.mid(8, 4) + '-' + d.mid(12, 2);
}

QString cpf(qint64 base9)
{
    // Nine base digits plus two check digits, laid out as NNN.NNN.NNN-NN.
    const QString d = withCheckDigits(pad(base9, 9), {10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return d.mid(0, 3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '-' + d.mid(9, 2);
}

QString digitsOnly(const QString &s)
{
    QString r;
    for (QChar c : s)
        if (c.isDigit())
            r += c;
    return r;
}

// The court's code of a budget revenue: the first eight digits of its code,
// as the allocation mapping relates it (the court's table of budget revenue
// holds these codes).
QString revenueCourtCode(const QString &codre)
{
    // "1721.01.02.00" gives "17210102", and "9721.01.02.00" gives "97210102".
    return digitsOnly(codre).left(8);
}

// The code of an entity's cash or bank account: the entity and the account's
// number, five digits in all (the court's file of bank accounts wants five
// characters at least).
QString accountCode(int entity, int number)
{
    // Entity 1, account 2 gives "01002". Account numbers above 999 widen the code beyond five
    // characters.
    return pad(entity, 2) + pad(number, 3);
}

QDateTime midnight(const QDate &d)
{
    // Used for the columns written as timestamps: cash-book and credit-change dates and the budget
    // law's date.
    return QDateTime(d, QTime(0, 0));
}

// One prepared INSERT per table, reused for every row. A table that no
// foreign key or trigger of the schema refers to may take its rows in
// batches: they wait until `batch` of them are there and go in one EXECUTE
// BLOCK (one call to the engine instead of one per row), in the order they
// came; flush() writes the rows still waiting, one by one. Nothing may read
// such a table before its rows are flushed.
class Inserter {
public:
    // Always prepares the single-row INSERT. For batch > 1 it also prepares an EXECUTE BLOCK with
    // batch × columns parameters, each typed after its target column.
    Inserter(Connection &c, const QString &table, const QStringList &columns, int batch = 1)
        : m_one(c), m_block(c), m_columns(int(columns.size())), m_batch(batch)
    {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString head =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(table, columns.join(QStringLiteral(", ")));
        m_one.prepare(head + marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
        // With a batch of 1, m_block is never prepared, and row() never touches it.
        if (m_batch <= 1)
            return;
        // EXECUTE BLOCK (P0 TYPE OF COLUMN T.A = ?, ...) AS BEGIN
        //   INSERT INTO T (A, ...) VALUES (:P0, ...); ... END
        QStringList params, inserts;
        for (int r = 0; r < m_batch; ++r) {
            QStringList names;
            for (int i = 0; i < m_columns; ++i) {
                // Parameters are numbered row after row: with three columns, row 2's first
                // parameter is P6.
                const QString name = QStringLiteral("P%1").arg(r * m_columns + i);
                params << QStringLiteral("%1 TYPE OF COLUMN %2.%3 = ?").arg(name, table, columns[i]);
                names << QLatin1Char(':') + name;
            }
            inserts << head + names.join(QStringLiteral(", ")) + QStringLiteral(");");
        }
        m_block.prepare(QStringLiteral("EXECUTE BLOCK (") + params.join(QStringLiteral(", ")) +
                        QStringLiteral(") AS BEGIN ") + inserts.join(QLatin1Char(' ')) + QStringLiteral(" END"));
        m_waiting.reserve(m_batch * m_columns);
    }
    // Unbatched rows go in at once. Batched values accumulate until exactly batch rows are
    // waiting, then go in one block. Each call must supply one value per column, or the waiting
    // count never equals the block's size.
    void row(const QVariantList &values)
    {
        if (m_batch <= 1) {
            m_one.exec(values);
            return;
        }
        m_waiting += values;
        if (m_waiting.size() == m_batch * m_columns) {
            m_block.exec(m_waiting);
            m_waiting.clear();
        }
    }
    void flush()
    {
        // The leftover rows go in one statement each, in arrival order. With a batch of 32, 70
        // rows become two blocks during row() and six single inserts here.
        for (qsizetype at = 0; at < m_waiting.size(); at += m_columns)
            m_one.exec(m_waiting.mid(at, m_columns));
        m_waiting.clear();
    }

private:
    Query m_one;
    Query m_block;
    int m_columns;
    int m_batch;
    // Values of the waiting rows, flattened row after row, ready to bind to the block's
    // parameters.
    QVariantList m_waiting;
};

struct Unit {
    QString codlo, poder, orgao, unidade;
    int entity;
};

struct Ficha {
    int ficha;
    int entity;
    QString codlo, funcao, subfuncao, programa, projativ, cfpro, catec, elemento;
    int vinculo;
    // Cents committed on this allocation by settled() and commitments(); totals() derives the
    // appropriation from this sum.
    qint64 committedCents = 0;
};

struct Account {
    QString conta, balco;
};

struct Supplier {
    int codif;
    QString nome;
};

// ---- The filler ------------------------------------------------------------------

class Filler {
public:
    // carried may be null; remainders() then draws its own remainders. The seed fixes the
    // generator, so the same seed and profile give the same data.
    Filler(Connection &c, int year, Profile profile, quint64 seed, const QList<CarriedCommitment> *carried)
        : m_c(c), m_year(year), m_spec(specFor(profile)), m_rng(seed), m_carried(carried)
    {
    }

    FillSummary run();

private:
    Inserter &table(const QString &name, const QStringList &columns);
    void insert(const QString &name, const QStringList &columns, const QVariantList &values);
    void counted();
    // Writes the rows waiting in batches; before anything else uses the connection.
    void flush();

    void reference();
    void budget();
    void revenue();
    void accounts();
    void suppliers();
    void registers();
    void transfers();
    void commitments();
    void payroll(int entity, int month);
    // A commitment liquidated and paid in full on the given dates.
    void settled(int entity, int fichaIndex, const QDate &datae, const QDate &dtliq, const QDate &dtpag, qint64 vadem,
                 const QString &produ);
    // A collection on a budget revenue allocation, annulled in part now and then.
    void collect(int ficha, const QDate &date, qint64 cents, const QString &text, bool mayAnnul);
    void remainders();
    void decrees();
    void midYear();
    void filler();
    void totals();

    // Journal entry of one entity: lines (BALCO, debit cents, credit cents).
    struct Line {
        QString balco;
        qint64 debit;
        qint64 credit;
    };
    void entry(int entity, const QDate &date, int ie, const QList<Line> &lines);
    void cashBook(const QString &conta, const QDate &date, const QString &nome, qint64 debit, qint64 credit,
                  const QVariant &cheqord, const QVariant &ordcre, const QVariant &ntransf);
    int newOrdCre();
    // A payment of gross cents (retentions drawn here) on date; returns the
    // retained cents. debitAccount is the patrimonial liability settled,
    // financialDebit the financial account of the payment (232, 231 or 242).
    qint64 pay(int entity, int pkemp, int nempg, int numsub, int codif, const QDate &date, qint64 gross,
               const QString &history, const QString &debitAccount, const QString &financialDebit,
               bool mayRetain = true);
    // Reverses the last payment (made without retentions): a negative payment
    // row, the money back in the bank, the payment's entry reversed.
    void reverseLastPayment(int entity, int pkemp, int nempg, const QDate &date, qint64 gross,
                            const QString &financialDebit);
    // The INSS withheld in each month handed to the social security in the next.
    void depositsPassedOn();
    // A date past the exercise becomes an invalid QDate, which the callers read as an event that
    // does not happen this year.
    QDate clampYear(const QDate &d) const { return d.year() > m_year ? QDate() : d; }
    QDate randomDay(int month);
    qint64 randomAmount(); // cents

    Connection &m_c;
    int m_year;
    Spec m_spec;
    // A single generator serves every draw, so the order of draws fixes the data. Adding, removing
    // or moving a draw changes every value drawn after it.
    Prng m_rng;
    const QList<CarriedCommitment> *m_carried;
    // Keyed by table and column list, so one table may have several inserters, one for each column
    // list used.
    std::map<QString, std::unique_ptr<Inserter>> m_tables;
    // insert() uses this to flush a table's previous inserter before a row with different columns
    // goes in.
    QHash<QString, Inserter *> m_lastInserter; // table -> the inserter of its last row
    qint64 m_rows = 0;
    qint64 m_rowsSinceCommit = 0;
    qint64 m_journalLines = 0;
    qint64 m_commitments = 0;

    QList<Unit> m_units;
    QList<Ficha> m_fichas; // budget expense allocations
    QMap<int, QList<int>> m_fichasOf; // entity -> indexes into m_fichas (ordinary purchases)
    QMap<int, int> m_payrollFicha; // entity -> index into m_fichas
    QMap<int, int> m_depositFicha; // entity -> extra-budgetary allocation of the INSS withheld
    QMap<QPair<int, int>, qint64> m_inssWithheld; // (entity, month) -> cents
    QMap<int, std::array<int, 2>> m_remainderFicha; // entity -> processed, unprocessed
    QMap<int, QList<int>> m_retentionFicha; // entity -> revenue allocation per retention kind
    QList<int> m_revenueFichas; // budget revenue allocations collected at random
    int m_contributionFicha = 0; // the pension fund's employer contribution
    QMap<int, int> m_deductionOf; // revenue allocation -> its FUNDEB deduction allocation
    QMap<int, int> m_patronalFicha; // entity -> index into m_fichas
    QMap<int, QString> m_revenueCode; // ficha -> CODRE
    QMap<int, int> m_revenueEntity;
    QMap<int, qint64> m_revenueForecast; // cents
    QMap<int, std::array<Account, 3>> m_accounts; // cash, movement, investment
    QList<Supplier> m_suppliers;
    QMap<QPair<int, int>, int> m_imp; // (entity, month) -> last IMP
    // Keys that the fill numbers itself, each incremented before use, so the first value of each
    // is 1.
    int m_condiaId = 0, m_ordcai = 0, m_ordcre = 0, m_ordpg = 0, m_cheqord = 0, m_payment = 0, m_rateio = 0;
    // Cheque numbers start at 850001 and run across all entities.
    int m_descsub = 0, m_receit = 0, m_nlanc = 0, m_pkemp = 0, m_transfer = 0, m_desald = 0, m_cheque = 850000;
    QMap<int, int> m_nempg; // entity -> last number
    int m_lastFicha = 0; // expense allocations
    // While this is 0, the first payment eligible for a returned cheque is forced to become one;
    // after that, the chance is 3%.
    int m_returnedCheques = 0;
};

Inserter &Filler::table(const QString &name, const QStringList &columns)
{
    // One statement per table and column list. The tables with most rows take
    // them in batches: no foreign key or trigger refers to them and the fill
    // reads none of them back.
    static const QStringList batched = {"CONDIA", "ORDCAI", "RATEIO_PAGAMENTO", "CHEQORD", "SUBORD",
                                        "DESSUB", "RECEIT", "ORDCRE",           "DESCSUB"};
    // The key joins the table name and the column list, so the same table with other columns gets
    // its own prepared statement.
    const QString key = name + QLatin1Char('|') + columns.join(QLatin1Char(','));
    auto it = m_tables.find(key);
    if (it == m_tables.end()) {
        // The listed tables take blocks of 32 rows; every other table executes each row
        // immediately.
        const int batch = batched.contains(name) ? 32 : 1;
        it = m_tables.emplace(key, std::make_unique<Inserter>(m_c, name, columns, batch)).first;
    }
    return *it->second;
}

void Filler::flush()
{
    // Writes the rows still waiting in every inserter. run() calls this before other modules read
    // these tables through the connection.
    for (auto &t : m_tables)
        t.second->flush();
}

void Filler::insert(const QString &name, const QStringList &columns, const QVariantList &values)
{
    Inserter &t = table(name, columns);
    // A table's rows keep their order across its column lists.
    Inserter *&last = m_lastInserter[name];
    // When a table's column list changes, the previous inserter's waiting rows are flushed first,
    // so the table's rows reach the database in the order insert() was called.
    if (last && last != &t)
        last->flush();
    last = &t;
    t.row(values);
    counted();
}

// Every 20000 rows it flushes the waiting batches, which must be written before the commit, then
// commits and opens a new transaction. No single transaction grows beyond that size.
void Filler::counted()
{
    ++m_rows;
    if (++m_rowsSinceCommit >= 20000) {
        flush();
        m_c.commit();
        m_c.startTransaction();
        m_rowsSinceCommit = 0;
    }
}

QDate Filler::randomDay(int month)
{
    // 1 January holds the balances brought forward only.
    const QDate first(m_year, month, 1);
    // January starts on the 2nd, so random events never share the opening day; other months start
    // on the 1st, and every month runs to its last day.
    const int day = int(m_rng.between(month == 1 ? 2 : 1, first.daysInMonth()));
    return QDate(m_year, month, day);
}

qint64 Filler::randomAmount()
{
    // Magnitude from R$ 10 to R$ 100,000, then a uniform value inside it.
    const int magnitude = int(m_rng.between(0, 9));
    // Lower bounds of the ten magnitudes, in cents. The value lies between the bound and five
    // times it: magnitude 3 gives R$ 200 to R$ 1,000.
    static const qint64 low[] = {1000, 5000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000, 2000000};
    const qint64 lo = low[magnitude];
    return m_rng.between(lo, lo * 5);
}

// ---- Reference tables ------------------------------------------------------------

void Filler::reference()
{
    const QStringList empCols = {"EMPRESA", "NOME", "CODAUDESP", "TIPO", "CGC"};
    for (int e = 1; e <= m_spec.entities; ++e) {
        const EntityDef &d = kEntities[e - 1];
        // Entity e's court code is 654300 + e. Its CNPJ is built from 46520000 + e × 1111 with
        // branch 1.
        insert("TABEMPRESA", empCols, {e, QString::fromUtf8(d.nome), 654300 + e, d.tipo, cnpj(46520000 + e * 1111, 1)});
    }
    const EntityDef &main = kEntities[0];
    // The single client row: the city hall's CNPJ, the exercise year as MEXER, that year's
    // commitment-number format, and an unlocked database (BLOQBANCO 'N').
    insert("CADCLI",
           {"CGC", "EMPRESA", "MEXER", "CLNT1", "CLNT2", "ENDERE", "CID", "EST", "PREN", "PRE", "TESN", "TES", "CONN",
            "CON", "FORMATO_EMP", "BLOQBANCO", "BLOQNOME", "BLOQMSG", "TCEVKCAIXA"},
           {cnpj(46520000 + 1111, 1), 1, m_year, QString::fromUtf8(main.nome), QStringLiteral("ESTADO DE SÃO PAULO"),
            QStringLiteral("PRAÇA DA MATRIZ, 100 - CENTRO"), QStringLiteral("SÃO JOSÉ DA CONCEIÇÃO"),
            QStringLiteral("SP"), QStringLiteral("JOÃO BATISTA FALCÃO"), QStringLiteral("PREFEITO MUNICIPAL"),
            QStringLiteral("MÁRCIA REGINA ASSUNÇÃO"), QStringLiteral("TESOUREIRA"),
            QStringLiteral("JOSÉ CARLOS DA CONCEIÇÃO"), QStringLiteral("CONTADOR - CRC 1SP123456"),
            commitmentNumberFormat(m_year), QStringLiteral("N"), nullValue(), nullValue(), nullValue()});

    insert("TABPODER", {"PODER", "NOME"}, {"01", QStringLiteral("PODER LEGISLATIVO")});
    insert("TABPODER", {"PODER", "NOME"}, {"02", QStringLiteral("PODER EXECUTIVO")});
    // An organ is inserted only if some filled entity lists it under the same power, so profiles
    // with three entities leave out organs 011 and 012.
    for (const OrgaoDef &o : kOrgaos) {
        bool used = false;
        for (int e = 1; e <= m_spec.entities; ++e)
            for (const char *oc : kEntities[e - 1].orgaos)
                if (QLatin1String(kEntities[e - 1].poder) == QLatin1String(o.poder) &&
                    QLatin1String(oc) == QLatin1String(o.orgao))
                    used = true;
        if (used)
            insert("TABORGAO", {"PODER", "ORGAO", "NOME"}, {o.poder, o.orgao, QString::fromUtf8(o.nome)});
    }
    for (const Pair &f : kFuncoes)
        insert("TABFUNCAO", {"FUNCAO", "NOME"}, {f.code, QString::fromUtf8(f.name)});
    for (const Pair &g : kGrupos)
        insert("TABGRUPO", {"GRUPO", "NOME"}, {g.code, QString::fromUtf8(g.name)});
    const QDate jan1(m_year, 1, 1);
    for (const Pair &p : kProgramas) {
        const QString nome = QString::fromUtf8(p.name);
        insert("TABPROGRAMA", {"PROGRAMA", "NOME", "OBJETIVO", "DT_INSERIR"},
               {p.code, nome, QStringLiteral("GARANTIR À POPULAÇÃO O PROGRAMA ") + nome, jan1});
        insert("PPATABPROGRAMAS", {"PROGRAMA", "OBJETIVOS"},
               {p.code,
                QStringLiteral("Objetivos do programa %1:\r\n- ampliar o atendimento;\r\n- melhorar a gestão.")
                    .arg(nome)});
    }
    for (const ProjAtivDef &p : kProjAtiv) {
        insert("TABPROJATIV", {"PROJATIV", "NOME", "TIPO", "INDICADOR", "DT_INSERIR"},
               {p.code, QString::fromUtf8(p.name), p.tipo, QStringLiteral("NÚMERO DE ATENDIMENTOS REALIZADOS"), jan1});
    }
    insert("TABACAO", {"PROJATIV", "ACAO", "NOME"}, {"2005", "0001", QStringLiteral("TRANSPORTE ESCOLAR")});
    insert("TABACAO", {"PROJATIV", "ACAO", "NOME"}, {"2005", "0002", QStringLiteral("MERENDA ESCOLAR")});
    insert("TABACAO", {"PROJATIV", "ACAO", "NOME"}, {"2004", "0001", QStringLiteral("PROGRAMA SAÚDE DA FAMÍLIA")});

    const QStringList catCols = {"CATEC", "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO", "NOME"};
    // Splits "C.G.MM.EE.DD" by position: "3.3.90.30.00" gives category 3, group 3, modality 90,
    // element 30, breakdown 00.
    auto catRow = [&](const QString &code, const QString &name) {
        insert("TABCATEC", catCols,
               {code, code.mid(0, 1), code.mid(2, 1), code.mid(4, 2), code.mid(7, 2), code.mid(10, 2), name});
    };
    for (const Pair &c : kCatecUpper)
        catRow(c.code, QString::fromUtf8(c.name));
    for (const CatecDef &c : kCatec)
        catRow(c.code, QString::fromUtf8(c.name));

    // Plan and guideline laws approved three, one and two years before the exercise.
    insert("PPA_CADASTRO", {"ID", "LEI", "DTAPROV", "TIPO_LANC", "MODULO"},
           {1, QStringLiteral("1234/%1").arg(m_year - 3), QDate(m_year - 3, 12, 15), "NV", "PPA"});
    insert("PPA_CADASTRO", {"ID", "LEI", "DTAPROV", "TIPO_LANC", "MODULO"},
           {2, QStringLiteral("1290/%1").arg(m_year - 1), QDate(m_year - 1, 6, 30), "NV", "LDO"});
    insert("PPA_CADASTRO", {"ID", "LEI", "DTAPROV", "TIPO_LANC", "MODULO"},
           {3, QStringLiteral("1255/%1").arg(m_year - 2), QDate(m_year - 2, 6, 28), "AL", "LDO"});
    insert("PARAMORC", {"LEI", "DTLEI"},
           {QStringLiteral("1310/%1").arg(pad((m_year - 1) % 100, 2)), midnight(QDate(m_year - 1, 12, 10))});

    for (const Pair &g : kVinGrupos)
        insert("VINGRUPO", {"VINGRUPO", "VINGRUPONOME"}, {g.code, QString::fromUtf8(g.name)});
    for (const VinculoDef &v : kVinculos)
        insert("VINCODIGO", {"VINGRUPO", "VINCODIGO", "VINCODIGONOME", "VINCODIGO_TCE", "TIPO", "CLASSE"},
               {v.grupo, v.codigo, QString::fromUtf8(v.nome), v.tce, v.tipo, v.classe});
    for (const Pair &f : kFonGrupos)
        insert("FONGRUPO", {"FONGRUPO", "FONGRUPODESC"}, {f.code, QString::fromUtf8(f.name)});

    // Each chart account is dated the first of its month, so 311302 exists only from 1 June. It
    // goes once into CONPLA and once per entity into CONPLA_DRUX.
    for (const AccountDef &a : kChart) {
        const QDate inserted(m_year, a.month, 1);
        insert("CONPLA", {"BALCO", "TITCO", "D_C", "DT_INSERIR"},
               {a.balco, QString::fromUtf8(a.titco), a.dc, inserted});
        for (int e = 1; e <= m_spec.entities; ++e)
            insert("CONPLA_DRUX", {"EMPRESA", "BALCO", "TITCO", "D_C", "DT_INSERIR"},
                   {e, a.balco, QString::fromUtf8(a.titco), a.dc, inserted});
    }
    insert("CONPLA_FUNCAO", {"BALCO", "FUNCAO", "FUNCIONAMENTO"},
           {"311101", QStringLiteral("ATIVO"), QStringLiteral("Registra o numerário em poder da tesouraria.")});
    insert(
        "CONPLA_FUNCAO", {"BALCO", "FUNCAO", "FUNCIONAMENTO"},
        {"311301", QStringLiteral("ATIVO"), QStringLiteral("Registra os depósitos bancários de livre movimentação.")});

    insert("BANCOS", {"BANCO", "SIGLA", "NOME", "DTINIC", "CONVENIO"},
           {"001", "BB", QStringLiteral("BANCO DO BRASIL S/A"), QDate(2000, 1, 1), "123456"});
    insert("BANCOS", {"BANCO", "SIGLA", "NOME", "DTINIC", "CONVENIO"},
           {"104", "CEF", QStringLiteral("CAIXA ECONÔMICA FEDERAL"), QDate(2000, 1, 1), nullValue()});
    insert("BANCOS", {"BANCO", "SIGLA", "NOME", "DTINIC", "CONVENIO"},
           {"237", "BRADESCO", QStringLiteral("BANCO BRADESCO S/A"), QDate(2005, 3, 1), nullValue()});

    for (int i = 1; i <= 3; ++i)
        insert("CADOBRA", {"SEQUENCIAL", "NUMERO", "ANO"},
               {i, QStringLiteral("%1/%2").arg(pad(i, 3)).arg(m_year), m_year});
    insert("LOGO", {"ID", "LOGO"}, {1, nullValue()});
}

// ---- Budget: units and expense allocations --------------------------------------

void Filler::budget()
{
    const QStringList unitCols = {"CODLO", "NOME", "PODER", "ORGAO", "UNIDADE", "DT_INSERIR"};
    const QDate jan1(m_year, 1, 1);
    int nameIndex = 0;
    for (int e = 1; e <= m_spec.entities; ++e) {
        const EntityDef &d = kEntities[e - 1];
        // The city hall takes unitsMain units and every other entity unitsOther. Units cycle over
        // the entity's organs, so the city hall's first six units head its six organs.
        const int count = e == 1 ? m_spec.unitsMain : m_spec.unitsOther;
        QMap<QString, int> next;
        for (int i = 0; i < count; ++i) {
            const QString orgao = QLatin1String(d.orgaos[i % d.orgaos.size()]);
            // n counts units per organ from 1: the first unit of organ 001 under power 02 gets
            // code 0200101.
            const int n = ++next[orgao];
            Unit u{QLatin1String(d.poder) + orgao + pad(n, 2), QLatin1String(d.poder), orgao, pad(n, 2), e};
            // The first unit of an organ is named after the organ; later units take kUnitNames in
            // turn.
            QString nome =
                n == 1 ? QString::fromUtf8(orgaoDef(u.poder, orgao).nome) : kUnitNames[nameIndex++ % kUnitNames.size()];
            // From the thirteenth name drawn from the list onward, the unit's number is appended
            // so that repeated names stay apart.
            if (nameIndex > kUnitNames.size() && n > 1)
                nome += QStringLiteral(" %1").arg(n);
            insert("TABUNIDADE", unitCols, {u.codlo, nome, u.poder, u.orgao, u.unidade, jan1});
            m_units << u;
        }
    }

    const QStringList cols = {"FICHA",    "EMPRESA",  "EXTRA",    "BALCO",     "CODLO",     "PODER",
                              "ORGAO",    "UNIDADE",  "FUNCAO",   "SUBFUNCAO", "PROGRAMA",  "PROJATIV",
                              "ACAO",     "CFPRO",    "CATEC",    "CATEGORIA", "GRUPO",     "MODALIDADE",
                              "ELEMENTO", "DESDOBRO", "VINGRUPO", "VINCODIGO", "FONGRUPO",  "DOTAC",
                              "CREDITO",  "TIPO",     "COD_TCE",  "EXP_TCE",   "BALCO_TCE", "DT_INSERIR"};
    // Expense allocations are numbered from 1 across all entities; midYear() continues the same
    // counter.
    int &ficha = m_lastFicha;
    // One budget line; returns its index in m_fichas.
    auto addFicha = [&](const Unit &u, const QString &projativ, const QString &catec) {
        const OrgaoDef &o = orgaoDef(u.poder, u.orgao);
        Ficha f;
        f.ficha = ++ficha;
        f.entity = u.entity;
        f.codlo = u.codlo;
        f.funcao = QLatin1String(o.funcao);
        f.subfuncao = QLatin1String(o.subfuncao);
        f.programa = QLatin1String(o.programa);
        f.projativ = projativ;
        f.vinculo = o.vinculo;
        f.catec = catec;
        // The element is the two digits after "C.G.MM.": "3.3.90.39.00" gives 39.
        f.elemento = catec.mid(7, 2);
        // Gives "FF.SSS.PPPP.AAAA.0000": the city hall's organ 001 with activity 2002 gives
        // 04.122.0002.2002.0000.
        f.cfpro = f.funcao + '.' + f.subfuncao + '.' + f.programa + '.' + f.projativ + QStringLiteral(".0000");
        m_fichas << f;
        const VinculoDef &v = kVinculos[f.vinculo];
        // The catec's digits followed by "00": "3.3.90.30.00" gives "3390300000".
        const QString codTce = digitsOnly(catec) + QStringLiteral("00");
        // DOTAC starts at 0 and is set in totals(). TIPO 'PR' marks the pension fund's
        // allocations. The row is exported (EXP_TCE 'S').
        insert("DESDIS", cols,
               {f.ficha,
                f.entity,
                "N",
                "191101",
                f.codlo,
                u.poder,
                u.orgao,
                u.unidade,
                f.funcao,
                f.subfuncao,
                f.programa,
                f.projativ,
                "0000",
                f.cfpro,
                catec,
                catec.mid(0, 1),
                catec.mid(2, 1),
                catec.mid(4, 2),
                catec.mid(7, 2),
                catec.mid(10, 2),
                v.grupo,
                v.codigo,
                v.fongrupo,
                0.0,
                nullValue(),
                u.entity == 3 ? QVariant("PR") : nullValue(),
                codTce,
                "S",
                nullValue(),
                jan1});
        insert("DESORC", {"FICHA", "CODLO", "PROJATIV"}, {f.ficha, f.codlo, f.projativ});
        return int(m_fichas.size() - 1);
    };
    // Ordinary allocations go into m_fichasOf, the pool that commitments(), decrees() and
    // remainders() draw from. The payroll and extra-budgetary allocations added below stay out of
    // it.
    for (const Unit &u : m_units) {
        const OrgaoDef &o = orgaoDef(u.poder, u.orgao);
        for (int k = 0; k < m_spec.fichasPerUnit; ++k) {
            const QString projativ = QLatin1String(o.projativ[k % o.projativ.size()]);
            QString catec;
            // Projects alternate works and equipment. Activity 2003 alternates retirement benefits
            // and third-party services. Everything else takes kCatec entries 1 to 7, offset by the
            // unit number, so neighbouring units differ.
            if (projativ.startsWith(QLatin1Char('1')))
                catec = k % 2 ? QStringLiteral("4.4.90.52.00") : QStringLiteral("4.4.90.51.00");
            else if (projativ == QLatin1String("2003"))
                catec = k % 2 ? QStringLiteral("3.3.90.39.00") : QStringLiteral("3.1.90.01.00");
            else
                catec = QString::fromUtf8(kCatec[1 + (k + u.unidade.toInt()) % 7].code);
            m_fichasOf[u.entity] << addFicha(u, projativ, catec);
        }
    }
    // The payroll line of every entity, on its first unit: salaries, or the
    // pension fund's retirement benefits.
    for (int e = 1; e <= m_spec.entities; ++e)
        for (const Unit &u : m_units)
            if (u.entity == e) {
                const OrgaoDef &o = orgaoDef(u.poder, u.orgao);
                // The pension fund's payroll pays retirement benefits (3.1.90.01.00); the other
                // entities pay salaries (3.1.90.11.00). Only the city hall also gets the
                // employer-contribution allocation that transfers() settles.
                m_payrollFicha[e] = addFicha(u, QLatin1String(o.projativ[0]),
                                             e == 3 ? QStringLiteral("3.1.90.01.00") : QStringLiteral("3.1.90.11.00"));
                if (e == 1)
                    m_patronalFicha[e] = addFicha(u, QLatin1String(o.projativ[0]), QStringLiteral("3.1.90.13.00"));
                break;
            }
    // Extra-budgetary expense allocations: remainders to pay (processed and
    // not processed) and the retentions passed on.
    for (int e = 1; e <= m_spec.entities; ++e) {
        // Units were added entity by entity, so the first match is the entity's first unit. Every
        // profile gives each entity at least one unit.
        const Unit *first = nullptr;
        for (const Unit &u : m_units)
            if (u.entity == e && !first)
                first = &u;
        std::array<int, 2> rp{};
        for (int k = 0; k < 2; ++k) {
            // rp[0] holds processed remainders on 321101, and rp[1] holds unprocessed ones on
            // 321102.
            rp[size_t(k)] = ++ficha;
            const QString balco = k == 0 ? QStringLiteral("321101") : QStringLiteral("321102");
            insert("DESDIS", cols,
                   {ficha,
                    e,
                    "S",
                    balco,
                    first->codlo,
                    first->poder,
                    first->orgao,
                    first->unidade,
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    "00",
                    "001",
                    "100",
                    "01100",
                    0.0,
                    nullValue(),
                    nullValue(),
                    kRemaindersCourtCode,
                    "S",
                    nullValue(),
                    jan1});
        }
        m_remainderFicha[e] = rp;
        // Only the INSS retention gets an expense allocation, the one depositsPassedOn() commits
        // against when passing the money on.
        for (const RetentionDef &r : kRetentions) {
            if (!r.extra)
                continue; // the INSS alone is held as a deposit
            ++ficha;
            m_depositFicha[e] = ficha;
            insert("DESDIS", cols,
                   {ficha,
                    e,
                    "S",
                    r.balco,
                    first->codlo,
                    first->poder,
                    first->orgao,
                    first->unidade,
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    "00",
                    "001",
                    "100",
                    "01100",
                    0.0,
                    nullValue(),
                    nullValue(),
                    kInssPassedOnCourtCode,
                    "S",
                    nullValue(),
                    jan1});
        }
    }
}

// ---- Revenue allocations and collections ----------------------------------------

void Filler::revenue()
{
    for (const Pair &r : kRecTab)
        insert("RECTAB", {"CODRE", "NOMRE"}, {r.code, QString::fromUtf8(r.name)});
    insert("RECORC_DEDUCOES", {"CODRE"}, {"1721.01.02.00"});
    insert("RECORC_DEDUCOES", {"CODRE"}, {"1722.01.01.00"});

    const QStringList cols = {"FICHA",     "EMPRESA",   "EXTRA",     "CODRE",    "BALCO",     "TOTOR",   "TIPO",
                              "VINGRUPO",  "VINCODIGO", "FONINDUSO", "FONGRUPO", "FONCODIGO", "COD_TCE", "EXP_TCE",
                              "BALCO_TCE", "INSS",      "PREV",      "IRRF",     "ISSQN"};
    // Revenue allocations are numbered from 50001, apart from the expense allocations.
    int ficha = 50000;
    QMap<QString, qint64> prerec;
    for (const RevenueDef &r : kRevenues) {
        for (int e : r.entities) {
            if (e > m_spec.entities)
                continue;
            ++ficha;
            const VinculoDef &v = kVinculos[r.vinculo];
            // Cents, in full for entity 1 and a quarter for the others: 120000 reais gives
            // 12,000,000 cents to entity 1 and 3,000,000 to each other entity.
            const qint64 forecast = r.forecast * 100 / (e == 1 ? 1 : 4);
            const QString code = QString::fromUtf8(r.code);
            insert("RECDIS", cols,
                   {ficha, e, "N", code, "193101", money(forecast), e == 3 ? "PR" : "TI", v.grupo, v.codigo, "00",
                    v.fongrupo, QString::fromLatin1(v.fongrupo), revenueCourtCode(code), "S", nullValue(), nullValue(),
                    nullValue(), nullValue(), nullValue()});
            if (r.drawn)
                m_revenueFichas << ficha;
            else
                m_contributionFicha = ficha;
            m_revenueCode[ficha] = code;
            m_revenueEntity[ficha] = e;
            m_revenueForecast[ficha] = forecast;
            // prerec sums the forecasts per code across entities, including the negative
            // deductions, to give one PREREC row per code.
            prerec[code] += forecast;
        }
    }
    // The share of the FPM and ICMS retained to form the FUNDEB: deduction
    // allocations whose collections are negative and name the allocation
    // they reduce (FICHADEDUZ).
    for (const int gross : QList<int>(m_revenueFichas)) {
        const QString deducted = QString::fromUtf8(fundebDeduction(m_revenueCode[gross]));
        if (deducted.isEmpty())
            continue;
        ++ficha;
        const int e = m_revenueEntity[gross];
        const qint64 forecast = -m_revenueForecast[gross] * kFundebShare / 100;
        insert("RECDIS", cols,
               {ficha, e, "N", deducted, "193101", money(forecast), "TI", "002", "220", "00", "02220", "02220",
                revenueCourtCode(deducted), "S", nullValue(), nullValue(), nullValue(), nullValue(), nullValue()});
        m_revenueCode[ficha] = deducted;
        m_revenueEntity[ficha] = e;
        m_revenueForecast[ficha] = forecast;
        m_deductionOf[gross] = ficha;
        prerec[deducted] += forecast;
    }
    // Three revenue allocations per entity, one for each kRetentions entry in order, so
    // m_retentionFicha[e][kind] matches the kind index that pay() draws. The INSS allocation is
    // extra-budgetary and carries the court code of withheld INSS.
    for (int e = 1; e <= m_spec.entities; ++e) {
        QList<int> list;
        for (const RetentionDef &r : kRetentions) {
            ++ficha;
            const QString code = QString::fromUtf8(r.codre);
            if (r.extra)
                insert("RECDIS", cols,
                       {ficha, e, "S", code, r.balco, 0.0, "CS", "001", "100", "00", "01100", "01100",
                        kInssWithheldCourtCode, "S", nullValue(), nullValue(), nullValue(), nullValue(), nullValue()});
            else
                insert("RECDIS", cols,
                       {ficha, e, "N", code, r.balco, 0.0, "TI", "001", "100", "00", "01100", "01100",
                        revenueCourtCode(code), "S", nullValue(), nullValue(), nullValue(), nullValue(), nullValue()});
            list << ficha;
        }
        m_retentionFicha[e] = list;
    }
    // Eleven equal months, with December taking the rest so the months sum to the total: 1,000
    // cents gives 83 eleven times and 87 in December.
    for (auto it = prerec.cbegin(); it != prerec.cend(); ++it) {
        QVariantList values{it.key(), money(it.value())};
        const qint64 month = it.value() / 12;
        for (int m = 1; m <= 12; ++m)
            values << money(m < 12 ? month : it.value() - 11 * month);
        insert("PREREC",
               {"CODRE", "TOTAL", "VJANEIRO", "VFEVEREIRO", "VMARCO", "VABRIL", "VMAIO", "VJUNHO", "VJULHO", "VAGOSTO",
                "VSETEMBRO", "VOUTUBRO", "VNOVEMBRO", "VDEZEMBRO"},
               values);
    }
}

void Filler::accounts()
{
    const QStringList cols = {"CONTA",   "BANCO", "AGENCIA",      "CONTAC",    "BALCO",     "RECUR",
                              "EMPRESA", "TIPO",  "VINGRUPO",     "VINCODIGO", "DTLAN",     "CREDI",
                              "DEBIT",   "SALDO", "SALDOINICIAL", "CLASSVK",   "DT_INSERIR"};
    const QDate jan1(m_year, 1, 1);
    for (int e = 1; e <= m_spec.entities; ++e) {
        std::array<Account, 3> acc;
        acc[0] = {accountCode(e, 1), QStringLiteral("311101")};
        acc[1] = {accountCode(e, 2), QStringLiteral("311301")};
        acc[2] = {accountCode(e, 3), QStringLiteral("312101")};
        // Opening balances: cash R$ 100 to 900, movement R$ 200,000 to 900,000, investments R$
        // 500,000 to 3,000,000.
        const qint64 opening[3] = {m_rng.between(10000, 90000), m_rng.between(20000000, 90000000),
                                   m_rng.between(50000000, 300000000)};
        // (draws above are in initializer order, which C++ fixes left to right)
        const QVariant banks[3] = {nullValue(), QStringLiteral("001"), QStringLiteral("104")};
        const QString recur[3] = {QStringLiteral("CAIXA"), QStringLiteral("MOVIMENTO"), QStringLiteral("APLICAÇÃO")};
        for (int k = 0; k < 3; ++k) {
            // CREDI, DEBIT and SALDO start at zero and are set in totals() from the cash book. The
            // opening balance is stored in SALDOINICIAL and is also written as a cash-book credit
            // on 1 January.
            insert("DESCON", cols,
                   {acc[size_t(k)].conta, banks[k], k ? QVariant(QStringLiteral("0123-%1").arg(e)) : nullValue(),
                    k ? QVariant(QStringLiteral("%1.%2-%3").arg(10 + e).arg(pad(100 + k * 7, 3)).arg(k)) : nullValue(),
                    acc[size_t(k)].balco, recur[k], e, k == 2 ? QStringLiteral("FO") : QStringLiteral("FM"), "001",
                    "100", jan1, 0.0, 0.0, 0.0, money(opening[k]), nullValue(), jan1});
        }
        m_accounts[e] = acc;
        // In the cash book, credit is money coming in, so each opening balance enters as a credit
        // with its own credit order.
        for (int k = 0; k < 3; ++k)
            cashBook(acc[size_t(k)].conta, jan1, QStringLiteral("SALDO DO EXERCÍCIO ANTERIOR"), 0, opening[k],
                     nullValue(), newOrdCre(), nullValue());
        // The balances brought forward, in the patrimonial and the financial
        // system (entry type 0: the opening of the books).
        const qint64 total = opening[0] + opening[1] + opening[2];
        entry(e, jan1, 0,
              {{QStringLiteral("311101"), opening[0], 0},
               {QStringLiteral("311301"), opening[1], 0},
               {QStringLiteral("312101"), opening[2], 0},
               {QStringLiteral("391101"), 0, total},
               {QStringLiteral("251101"), opening[0], 0},
               {QStringLiteral("251102"), opening[1], 0},
               {QStringLiteral("251105"), opening[2], 0},
               {QStringLiteral("291101"), 0, total}});
    }
}

void Filler::suppliers()
{
    const QStringList cols = {"CODIF",  "NOME",  "INSMF", "CODTIP", "ENDER", "NUMERO",
                              "BAIRRO", "COMPL", "CEP",   "CEPCI",  "UF"};
    for (int codif = 1; codif <= m_spec.suppliers; ++codif) {
        // About 70% are legal entities, plus every public-body code.
        const bool legal = m_rng.chance(70) || publicBody(codif);
        const QString first = m_rng.pick(kFirstNames);
        const QString surname = m_rng.pick(kSurnames);
        QString nome;
        QString doc;
        if (legal) {
            const QString kind = m_rng.pick(kCompanyKinds);
            const QString suffix = m_rng.pick(kCompanySuffixes);
            nome = kind + ' ' + surname + ' ' + suffix;
            // The documents depend only on the code, not on the generator, so a given code has the
            // same document under any seed or profile.
            doc = cnpj((qint64(codif) * 104729 + 12345678) % 100000000, 1);
        } else {
            nome = first + ' ' + surname;
            doc = cpf((qint64(codif) * 7368787 + 123456789) % 1000000000);
        }
        const City &city = m_rng.pick(kCities);
        const QString street = m_rng.pick(kStreets);
        const QString district = m_rng.pick(kDistricts);
        const qint64 number = m_rng.between(1, 2500);
        const qint64 cep = m_rng.between(10000000, 19999999);
        // About one supplier in ten has neither city nor state.
        const bool noCity = m_rng.chance(10);
        insert("DESFOR", cols,
               {codif, nome.left(80), doc, supplierKind(legal), street, QString::number(number), district,
                number % 7 == 0 ? QVariant(QStringLiteral("SALA %1").arg(number % 20 + 1)) : nullValue(),
                QStringLiteral("%1-%2").arg(cep / 1000).arg(pad(cep % 1000, 3)),
                noCity ? nullValue() : QVariant(QString::fromUtf8(city.name)),
                noCity ? nullValue() : QVariant(QLatin1String(city.uf))});
        m_suppliers << Supplier{codif, nome};
    }
}

void Filler::registers()
{
    const QStringList agCols = {"CODIGO", "CPF", "RG", "ORGAO", "NOME", "MUNICIPIO", "UF", "EMAIL", "TIPO", "DATA"};
    // First year of the four-year term, with terms starting in years one past a multiple of four:
    // 2023 gives 2021, and 2021 gives itself.
    const QDate termStart(m_year - ((m_year - 1) % 4), 1, 1); // first year of the term
    int agent = 0;
    QMap<int, int> head; // entity -> agent key
    QList<int> managers;
    auto addAgent = [&](const QString &nome, const QString &tipo) {
        ++agent;
        // The e-mail starts with the first word of the name in lower case, followed by the agent's
        // sequence number.
        const QString mail = nome.section(' ', 0, 0).toLower() + QStringLiteral("%1@sjconceicao.sp.gov.br").arg(agent);
        insert("TCEVK_AGENTEPOLITICO", agCols,
               {0, cpf(200000000 + agent * 31337), QStringLiteral("%1").arg(12000000 + agent * 777),
                QStringLiteral("SSP/SP"), nome, QStringLiteral("SÃO JOSÉ DA CONCEIÇÃO"), "SP", mail, tipo, termStart});
        return agent; // keys are given by the database from 1 in insert order
    };
    const char *headNames[] = {"JOÃO BATISTA FALCÃO", "ANTÔNIO CARLOS BRAGANÇA", "LÚCIA HELENA GONÇALVES",
                               "SEBASTIÃO DE OLIVEIRA LEMOS", "INÊS MARIA SIMÕES"};
    const char *headTypes[] = {"1", "3", "5", "5", "5"};
    for (int e = 1; e <= m_spec.entities; ++e)
        head[e] = addAgent(QString::fromUtf8(headNames[e - 1]), QLatin1String(headTypes[e - 1]));
    if (m_spec.entities >= 1)
        addAgent(QStringLiteral("BENEDITO ASSUNÇÃO MONTEIRO"), QStringLiteral("2")); // vice-prefeito
    for (int i = 0; i < 4; ++i) {
        const QString nome =
            kFirstNames[(i * 3 + 1) % kFirstNames.size()] + ' ' + kSurnames[(i * 5 + 2) % kSurnames.size()];
        managers << addAgent(nome, QStringLiteral("4"));
    }
    const QStringList termCols = {"CODIGO", "CODIGO_AG", "UNIDADE", "DTINI", "DTFIM"};
    int i = 0;
    for (const Unit &u : m_units) {
        // City hall units rotate among the four managers; the units of other entities are managed
        // by their entity's head.
        const int manager = u.entity == 1 ? managers[i++ % managers.size()] : head[u.entity];
        insert("TCEVK_GESTOR", termCols, {0, manager, u.codlo, termStart, nullValue()});
        // Every unit's authoriser is the head of its entity.
        insert("TCEVK_ORDENADOR", termCols, {0, head[u.entity], u.codlo, termStart, nullValue()});
    }
    const QStringList rCols = {"CODIGO",  "CPF",       "CRC",     "NOME",  "TIPO",     "RAZAO",  "CNPJ",
                               "DDDFONE", "FONE",      "CELULAR", "EMAIL", "ENDERECO", "NUMERO", "COMPLEMENTO",
                               "BAIRRO",  "MUNICIPIO", "ESTADO",  "CEP",   "ATIVO"};
    // Three accountants: one complete, one without a firm, and one inactive with most contact
    // fields NULL.
    insert("TCEVK_RESPOSANVEL", rCols,
           {0, digitsOnly(cpf(311222333)), "1SP123456", QStringLiteral("JOSÉ CARLOS DA CONCEIÇÃO"), "1",
            QStringLiteral("CONCEIÇÃO ASSESSORIA CONTÁBIL LTDA"), digitsOnly(cnpj(11222333, 1)), "16", "36251234",
            "91234567", "contabil@sjconceicao.sp.gov.br", QStringLiteral("PRAÇA DA MATRIZ"), "100",
            QStringLiteral("PAÇO MUNICIPAL"), "CENTRO", QStringLiteral("SÃO JOSÉ DA CONCEIÇÃO"), "SP", "14800000",
            "S"});
    insert("TCEVK_RESPOSANVEL", rCols,
           {0, digitsOnly(cpf(422333444)), "1SP654321", QStringLiteral("MARIA DE FÁTIMA ARAÚJO"), "2", nullValue(),
            nullValue(), "16", "36259876", nullValue(), "fatima@sjconceicao.sp.gov.br",
            QStringLiteral("RUA SÃO BENEDITO"), "45", nullValue(), QStringLiteral("VILA SÃO JOÃO"),
            QStringLiteral("SÃO JOSÉ DA CONCEIÇÃO"), "SP", "14800100", nullValue()});
    insert("TCEVK_RESPOSANVEL", rCols,
           {0, digitsOnly(cpf(533444555)), "1SP111222", QStringLiteral("ANDRÉ LUÍS MAGALHÃES"), "1", nullValue(),
            nullValue(), "16", "36250000", nullValue(), nullValue(), nullValue(), nullValue(), nullValue(), nullValue(),
            nullValue(), nullValue(), nullValue(), "N"});
}

// ---- Journal and cash book ------------------------------------------------------

void Filler::entry(int entity, const QDate &date, int ie, const QList<Line> &lines)
{
    // IMP numbers an entity's entries within a month from 1. The 10000th entry throws, so IMP
    // stays under 10000.
    int &imp = m_imp[qMakePair(entity, date.month())];
    if (++imp >= 10000)
        throw std::runtime_error("more than 9999 journal entries in one month of one entity");
    const QStringList cols = {"ID", "IE", "IMP", "EMPRESA", "BALCO", "TITCO", "DATAE", "DEBIT", "CREDI"};
    // Each line becomes one CONDIA row, and all lines share IE and IMP. Nothing here checks that
    // debits equal credits; fill() runs verifyBooks on the result.
    for (const Line &l : lines) {
        insert("CONDIA", cols,
               {++m_condiaId, ie, imp, entity, l.balco, chartTitle(l.balco), date, money(l.debit), money(l.credit)});
        ++m_journalLines;
    }
}

void Filler::cashBook(const QString &conta, const QDate &date, const QString &nome, qint64 debit, qint64 credit,
                      const QVariant &cheqord, const QVariant &ordcre, const QVariant &ntransf)
{
    // The name is cut to 50 characters. A debit is money leaving the account, a credit money
    // coming in.
    insert("ORDCAI", {"REG", "CONTA", "DTLAN", "NOME", "DEBIT", "CREDI", "CHEQORD", "ORDCRE", "NTRANSF"},
           {++m_ordcai, conta, midnight(date), nome.left(50), money(debit), money(credit), cheqord, ordcre, ntransf});
}

int Filler::newOrdCre()
{
    // ORDCRE is batched and never read back during the fill, so the number comes from the counter
    // and not from the database.
    insert("ORDCRE", {"ORDCRE"}, {++m_ordcre});
    return m_ordcre;
}

void Filler::transfers()
{
    // Monthly: the city hall hands the chamber its share (and the pension
    // fund the employer's contribution); every entity moves part of its
    // movement account into its investment account.
    for (int m = 1; m <= 12; ++m) {
        // The 20th of every month, since every month has one.
        const QDate d(m_year, m, std::min(20, QDate(m_year, m, 1).daysInMonth()));
        // Destination 2 is the chamber and 3 the pension fund; the profile's entity count caps the
        // loop.
        for (int dest = 2; dest <= std::min(3, m_spec.entities); ++dest) {
            const qint64 amount = dest == 2 ? m_rng.between(30000000, 36000000) : m_rng.between(18000000, 22000000);
            if (dest == 3) {
                // The employer's contribution: the city hall's expense, the
                // pension fund's revenue.
                const QString text = QStringLiteral("CONTRIBUIÇÃO PATRONAL AO REGIME PRÓPRIO - %1 DE %2")
                                         .arg(kMonths[m - 1])
                                         .arg(m_year);
                // The pension fund's share has no transfer row. The city hall commits, liquidates
                // and pays the contribution on the same day, and the pension fund collects the
                // same amount on its contribution allocation, with no annulment allowed.
                settled(1, m_patronalFicha[1], d, d, d, amount, text);
                collect(m_contributionFicha, d, amount, text, false);
                continue;
            }
            const int t = ++m_transfer;
            insert("TRANSFENTIDADE", {"ID", "ENTIDADEORIGEM", "ENTIDADEDESTINO", "DTLAN", "VALOR"},
                   {t, 1, dest, d, money(amount)});
            // The same transfer number on both cash-book rows ties the money leaving the city
            // hall's movement account to the money entering the chamber's.
            cashBook(m_accounts[1][1].conta, d,
                     QStringLiteral("REPASSE À ENTIDADE %1 - %2").arg(dest).arg(kMonths[m - 1]), amount, 0, nullValue(),
                     nullValue(), t);
            cashBook(m_accounts[dest][1].conta, d, QStringLiteral("REPASSE RECEBIDO - %1").arg(kMonths[m - 1]), 0,
                     amount, nullValue(), nullValue(), t);
            // IE 35: the transfer granted, in the city hall's patrimonial and financial systems;
            // the next entry records it as received in the chamber's books.
            entry(1, d, 35,
                  {{QStringLiteral("431101"), amount, 0},
                   {QStringLiteral("311301"), 0, amount},
                   {QStringLiteral("234101"), amount, 0},
                   {QStringLiteral("251102"), 0, amount}});
            entry(dest, d, 35,
                  {{QStringLiteral("311301"), amount, 0},
                   {QStringLiteral("441101"), 0, amount},
                   {QStringLiteral("251102"), amount, 0},
                   {QStringLiteral("244101"), 0, amount}});
        }
        for (int e = 1; e <= m_spec.entities; ++e) {
            const qint64 amount = m_rng.between(100000, 5000000);
            const int t = ++m_transfer;
            const QDate dd(m_year, m, 5);
            cashBook(m_accounts[e][1].conta, dd, QStringLiteral("APLICAÇÃO FINANCEIRA"), amount, 0, nullValue(),
                     nullValue(), t);
            cashBook(m_accounts[e][2].conta, dd, QStringLiteral("APLICAÇÃO FINANCEIRA"), 0, amount, nullValue(),
                     nullValue(), t);
            entry(e, dd, 36,
                  {{QStringLiteral("312101"), amount, 0},
                   {QStringLiteral("311301"), 0, amount},
                   {QStringLiteral("251105"), amount, 0},
                   {QStringLiteral("251102"), 0, amount}});
            // Part of it comes back on the month's last day: a credit the
            // bank shows only on the next business day, an item of the
            // month's bank reconciliation.
            const qint64 back = amount * m_rng.between(20, 80) / 100;
            const int tb = ++m_transfer;
            const QDate last(m_year, m, dd.daysInMonth());
            cashBook(m_accounts[e][2].conta, last, QStringLiteral("RESGATE DE APLICAÇÃO FINANCEIRA"), back, 0,
                     nullValue(), nullValue(), tb);
            cashBook(m_accounts[e][1].conta, last, QStringLiteral("RESGATE DE APLICAÇÃO FINANCEIRA"), 0, back,
                     nullValue(), nullValue(), tb);
            entry(e, last, 36,
                  {{QStringLiteral("311301"), back, 0},
                   {QStringLiteral("312101"), 0, back},
                   {QStringLiteral("251102"), back, 0},
                   {QStringLiteral("251105"), 0, back}});
        }
    }
}

void Filler::decrees()
{
    int decreto = 100;
    for (int m = 1; m <= 12; ++m) {
        for (int e = 1; e <= m_spec.entities; ++e) {
            const QList<int> &fichas = m_fichasOf[e];
            // An entity with fewer than two ordinary allocations gets no decrees, since credit
            // must move between two different allocations.
            if (fichas.size() < 2)
                continue;
            for (int k = 0; k < m_spec.decreesPerMonth; ++k) {
                ++decreto;
                const QDate d = randomDay(m);
                // Half the decrees cite a law; the rest have a NULL law.
                const bool ownLaw = m_rng.chance(50);
                insert(
                    "CADDECRETO", {"DECRETO", "LEI", "DTLAN"},
                    {decreto, ownLaw ? QVariant(QStringLiteral("1350/%1").arg(pad(m_year % 100, 2))) : nullValue(), d});
                const int from = m_fichas[fichas[qsizetype(m_rng.between(0, fichas.size() - 1))]].ficha;
                int to = m_fichas[fichas[qsizetype(m_rng.between(0, fichas.size() - 1))]].ficha;
                // When both draws hit the same allocation, the destination becomes the entity's
                // first allocation, or its second if the first is the source.
                if (to == from)
                    to = m_fichas[fichas[0]].ficha == from ? m_fichas[fichas[1]].ficha : m_fichas[fichas[0]].ficha;
                const qint64 amount = m_rng.between(100000, 5000000);
                const QStringList cols = {"ID", "FICHA", "DECRETO", "DTLAN", "VALOR", "IE"};
                // Each decree posts a supplement (IE 1) on the destination and an equal negative
                // reduction (IE 3) on the source, so the entity's total appropriation does not
                // change.
                insert("DESALD", cols, {++m_desald, to, decreto, midnight(d), money(amount), 1});
                insert("DESALD", cols, {++m_desald, from, decreto, midnight(d), money(-amount), 3});
            }
        }
    }
}

// Registers that change during the year: in April the city hall opens a
// civil-defence programme with its action, unit and a special credit (an
// allocation without initial appropriation, funded by decree under its own
// law), in September a second allocation on that unit; in June it opens a
// bank account for an agreement, with its chart account, and moves money in.
void Filler::midYear()
{
    const QDate april(m_year, 4, 10), june(m_year, 6, 1), september(m_year, 9, 14);
    insert("TABPROGRAMA", {"PROGRAMA", "NOME", "OBJETIVO", "DT_INSERIR"},
           {"0010", QStringLiteral("DEFESA CIVIL E PREVENÇÃO DE DESASTRES"),
            QStringLiteral("PROTEGER A POPULAÇÃO EM SITUAÇÕES DE EMERGÊNCIA E CALAMIDADE"), april});
    insert("PPATABPROGRAMAS", {"PROGRAMA", "OBJETIVOS"},
           {"0010",
            QStringLiteral("Objetivos do programa DEFESA CIVIL:\r\n- mapear as áreas de risco;\r\n"
                           "- atender às famílias desabrigadas.")});
    insert("TABPROJATIV", {"PROJATIV", "NOME", "TIPO", "INDICADOR", "DT_INSERIR"},
           {"2010", QStringLiteral("AÇÕES DE DEFESA CIVIL"), 2, QStringLiteral("FAMÍLIAS ATENDIDAS"), april});

    // The new unit takes the next number after the city hall's units of organ 002: with units 01
    // and 02, its code is 0200203.
    int last = 0;
    for (const Unit &u : m_units)
        if (u.entity == 1 && u.orgao == QLatin1String("002"))
            last = std::max(last, u.unidade.toInt());
    const Unit unit{QStringLiteral("02002") + pad(last + 1, 2), QStringLiteral("02"), QStringLiteral("002"),
                    pad(last + 1, 2), 1};
    insert("TABUNIDADE", {"CODLO", "NOME", "PODER", "ORGAO", "UNIDADE", "DT_INSERIR"},
           {unit.codlo, QStringLiteral("COORDENADORIA MUNICIPAL DE DEFESA CIVIL"), unit.poder, unit.orgao, unit.unidade,
            april});
    const QStringList termCols = {"CODIGO", "CODIGO_AG", "UNIDADE", "DTINI", "DTFIM"};
    // Agent key 1 is the city hall's head, the first agent that registers() inserts.
    insert("TCEVK_GESTOR", termCols, {0, 1, unit.codlo, april, nullValue()});
    insert("TCEVK_ORDENADOR", termCols, {0, 1, unit.codlo, april, nullValue()});

    const QStringList cols = {"FICHA",    "EMPRESA",  "EXTRA",    "BALCO",     "CODLO",     "PODER",
                              "ORGAO",    "UNIDADE",  "FUNCAO",   "SUBFUNCAO", "PROGRAMA",  "PROJATIV",
                              "ACAO",     "CFPRO",    "CATEC",    "CATEGORIA", "GRUPO",     "MODALIDADE",
                              "ELEMENTO", "DESDOBRO", "VINGRUPO", "VINCODIGO", "FONGRUPO",  "DOTAC",
                              "CREDITO",  "TIPO",     "COD_TCE",  "EXP_TCE",   "BALCO_TCE", "DT_INSERIR"};
    const VinculoDef &v = kVinculos[0];
    int decreto = 9000;
    // Two special-credit allocations, dated April and September, with DOTAC 0 and CREDITO 'ES'.
    // Each is funded by a decree (9001, then 9002) of R$ 50,000 to 150,000 under law 1362.
    for (const auto &[catec, date] :
         {std::pair{QStringLiteral("3.3.90.30.00"), april}, std::pair{QStringLiteral("4.4.90.52.00"), september}}) {
        const int ficha = ++m_lastFicha;
        const QString cfpro = QStringLiteral("04.182.0010.2010.0000");
        insert("DESDIS", cols,
               {ficha,
                1,
                "N",
                "191101",
                unit.codlo,
                unit.poder,
                unit.orgao,
                unit.unidade,
                "04",
                "182",
                "0010",
                "2010",
                "0000",
                cfpro,
                catec,
                catec.mid(0, 1),
                catec.mid(2, 1),
                catec.mid(4, 2),
                catec.mid(7, 2),
                catec.mid(10, 2),
                v.grupo,
                v.codigo,
                v.fongrupo,
                0.0,
                "ES",
                nullValue(),
                digitsOnly(catec) + QStringLiteral("00"),
                "S",
                nullValue(),
                date});
        insert("DESORC", {"FICHA", "CODLO", "PROJATIV"}, {ficha, unit.codlo, "2010"});
        ++decreto;
        insert("CADDECRETO", {"DECRETO", "LEI", "DTLAN"},
               {decreto, QStringLiteral("1362/%1").arg(pad(m_year % 100, 2)), date});
        insert("DESALD", {"ID", "FICHA", "DECRETO", "DTLAN", "VALOR", "IE"},
               {++m_desald, ficha, decreto, midnight(date), money(m_rng.between(5000000, 15000000)), 1});
    }

    // Account code 01004, the city hall's fourth account. Its balance comes only from the transfer
    // below.
    const QString conta = accountCode(1, 4);
    insert("DESCON",
           {"CONTA", "BANCO", "AGENCIA", "CONTAC", "BALCO", "RECUR", "EMPRESA", "TIPO", "VINGRUPO", "VINCODIGO",
            "DTLAN", "CREDI", "DEBIT", "SALDO", "SALDOINICIAL", "CLASSVK", "DT_INSERIR"},
           {conta, "237", QStringLiteral("2741-0"), QStringLiteral("18.420-7"), "311302",
            QStringLiteral("CONVÊNIO SAÚDE"), 1, "FM", "002", "300", june, 0.0, 0.0, 0.0, 0.0, nullValue(), june});
    const qint64 amount = m_rng.between(20000000, 40000000);
    const int t = ++m_transfer;
    cashBook(m_accounts[1][1].conta, june, QStringLiteral("TRANSFERÊNCIA PARA A CONTA DO CONVÊNIO"), amount, 0,
             nullValue(), nullValue(), t);
    cashBook(conta, june, QStringLiteral("TRANSFERÊNCIA DA CONTA MOVIMENTO"), 0, amount, nullValue(), nullValue(), t);
    // Only the patrimonial pair moves, from 311301 to 311302, since the money stays in the city
    // hall's banks.
    entry(1, june, 37, {{QStringLiteral("311302"), amount, 0}, {QStringLiteral("311301"), 0, amount}});
}

// ---- Payments --------------------------------------------------------------------

qint64 Filler::pay(int entity, int pkemp, int nempg, int numsub, int codif, const QDate &date, qint64 gross,
                   const QString &history, const QString &debitAccount, const QString &financialDebit, bool mayRetain)
{
    const std::array<Account, 3> &acc = m_accounts[entity];
    // Retentions: about a third of the payments keep one or two of them.
    QList<QPair<int, qint64>> retained; // retention kind, cents
    if (mayRetain && m_rng.chance(30)) {
        // One or two consecutive kinds from a random start, wrapping around: start 2 with two
        // kinds gives IRRF and then INSS.
        const int kinds = int(m_rng.between(1, 2));
        const int firstKind = int(m_rng.between(0, 2));
        for (int k = 0; k < kinds; ++k) {
            const int kind = (firstKind + k) % 3;
            // Cents rounded down: a gross of 999 cents at 15 per mille keeps 14. A retention that
            // rounds to zero is dropped.
            const qint64 cents = gross * kRetentions[kind].permille / 1000;
            if (cents > 0)
                retained << qMakePair(kind, cents);
        }
    }
    qint64 desco = 0;
    for (const auto &r : retained)
        desco += r.second;

    // One payment order with a single item, one cheque on the movement account, and one payment
    // row per call.
    const int ordpg = ++m_ordpg;
    insert("ORDPAG", {"ORDPG", "CODIF", "PRODU"}, {ordpg, codif, history.left(250)});
    insert("SUBORD", {"ORDPG", "ITEM", "PKEMP"}, {ordpg, 1, pkemp});
    const int cheqord = ++m_cheqord;
    const QString cheqn = QString::number(++m_cheque);
    insert("CHEQORD", {"CHEQORD", "ORDPG", "CONTA", "CHEQN"}, {cheqord, ordpg, acc[1].conta, cheqn});

    const QStringList rCols = {"PK_ID", "ID",    "ORDPG", "ITEM",  "PKEMP", "NEMPG", "NUMSUB",
                               "DTLAN", "VALOR", "DESCO", "ANULA", "CONTA", "CHEQN", "EMPRESA"};
    const int payment = ++m_payment;
    // The payment row holds the gross in VALOR and the retained total in DESCO.
    insert("RATEIO_PAGAMENTO", rCols,
           {++m_rateio, payment, ordpg, 1, pkemp, nempg, numsub, date, money(gross), money(desco), 0.0, acc[1].conta,
            cheqn, entity});
    // The cheque takes only the net amount out of the movement account.
    cashBook(acc[1].conta, date, QStringLiteral("OP %1 - CHEQUE %2").arg(ordpg).arg(cheqn), gross - desco, 0, cheqord,
             nullValue(), nullValue());

    // The patrimonial lines debit the liability for the gross and credit the bank for the net; the
    // financial lines do the same. Each retention adds a credit in both, so every pair balances:
    // gross = net + retentions.
    QList<Line> lines{{debitAccount, gross, 0}, {QStringLiteral("311301"), 0, gross - desco}};
    QList<Line> financial{{financialDebit, gross, 0}, {QStringLiteral("251102"), 0, gross - desco}};
    if (desco > 0) {
        // A marker row with VALOR 0 and CHEQN 'DESCONTO' on the cash account.
        insert("RATEIO_PAGAMENTO", rCols,
               {++m_rateio, payment, ordpg, 1, pkemp, nempg, numsub, date, 0.0, 0.0, 0.0, acc[0].conta,
                QStringLiteral("DESCONTO"), entity});
        for (const auto &r : retained) {
            const RetentionDef &def = kRetentions[r.first];
            const int recFicha = m_retentionFicha[entity][r.first];
            insert("DESCSUB", {"ID", "PKEMP", "NUMSUB", "FICHA", "VALOR", "COMP"},
                   {++m_descsub, pkemp, numsub, recFicha, money(r.second), "N"});
            const QString text =
                QStringLiteral("DESCONTO %1 - EMPENHO %2/%3").arg(QString::fromUtf8(def.nome)).arg(nempg).arg(m_year);
            insert(
                "RECEIT",
                {"ID", "NLANC", "FICHA", "DTLAN", "DTREC", "VAREC", "PKEMP", "NUMSUB", "CONTA", "HISTO", "FICHADEDUZ"},
                {++m_receit, ++m_nlanc, recFicha, date, date, money(r.second), pkemp, numsub, acc[0].conta, text,
                 nullValue()});
            // The retained amount enters the cash account here and leaves it again in the order's
            // discount line below, so the cash account's balance ends where it began.
            cashBook(acc[0].conta, date, text, 0, r.second, nullValue(), newOrdCre(), nullValue());
            lines << Line{QLatin1String(def.balco), 0, r.second};
            // Only INSS is accumulated, per entity and month of payment, for depositsPassedOn().
            if (def.extra)
                m_inssWithheld[qMakePair(entity, date.month())] += r.second;
            financial << Line{QLatin1String(def.financial), 0, r.second};
        }
        // The withheld part of the gross settles the order through the cash
        // account: the cheque carries the net amount only.
        cashBook(acc[0].conta, date, QStringLiteral("DESCONTO NA OP %1").arg(ordpg), desco, 0, nullValue(), nullValue(),
                 nullValue());
    }
    // IE 8 when the payment settles a remainder (3211...), 7 otherwise. Patrimonial lines come
    // first, then financial.
    entry(entity, date, debitAccount.startsWith(QLatin1String("3211")) ? 8 : 7, lines + financial);
    return desco;
}

// ---- Commitments -----------------------------------------------------------------

static const QStringList kDespesCols = {
    "PKEMP", "NEMPG",     "FICHA",    "CODIF",      "DATAE",    "VADEM",    "TPEM",      "PKEMPA",    "REFORCO",
    "LICIT", "PROCLIC",   "CONTRATO", "PRODU",      "DOCUM",    "PROC",     "CODLO_ANT", "CFPRO_ANT", "CATEC_ANT",
    "CATEC", "CATEGORIA", "GRUPO",    "MODALIDADE", "ELEMENTO", "DESDOBRO", "VINGRUPO",  "VINCODIGO", "CODOBRA",
    "DTLIQ", "VENCI",     "SUBEM",    "VAPAG",      "DTPAG",    "TIPO"};

// The month's payroll (the pension fund's benefits), committed on the 5th,
// liquidated on the 25th and paid on the last day; December pays the
// thirteenth salary as well.
void Filler::payroll(int e, int m)
{
    if (!m_payrollFicha.contains(e))
        return;
    // Monthly base in cents for each entity: 140,000,000 for the city hall. Entities above 5 use
    // entity 5's value.
    static const qint64 base[] = {0, 140000000, 15000000, 12000000, 20000000, 6000000}; // cents, by entity
    // 0 to 4% above the base: 140,000,000 with a draw of 3 gives 144,200,000. December then
    // doubles it.
    qint64 vadem = base[std::min(e, 5)] * (100 + m_rng.between(0, 4)) / 100;
    if (m == 12)
        vadem *= 2;
    const QString produ = (e == 3 ? QStringLiteral("FOLHA DE PAGAMENTO DOS APOSENTADOS E PENSIONISTAS - ")
                                  : QStringLiteral("FOLHA DE PAGAMENTO DOS SERVIDORES - MÊS DE ")) +
        kMonths[m - 1] + QStringLiteral(" DE %1").arg(m_year) +
        (m == 12 ? QStringLiteral(", COM O DÉCIMO TERCEIRO SALÁRIO") : QString());
    settled(e, m_payrollFicha[e], QDate(m_year, m, 5), QDate(m_year, m, 25),
            QDate(m_year, m, QDate(m_year, m, 1).daysInMonth()), vadem, produ);
}

void Filler::settled(int e, int fichaIndex, const QDate &datae, const QDate &dtliq, const QDate &dtpag, qint64 vadem,
                     const QString &produ)
{
    Ficha &f = m_fichas[fichaIndex];
    const int pkemp = ++m_pkemp;
    // The entity's base is added: the chamber's third commitment is 100003.
    const int nempg = ++m_nempg[e] + commitmentNumberBase(e);
    ++m_commitments;
    f.committedCents += vadem;
    const VinculoDef &v = kVinculos[f.vinculo];
    // Always supplier 1, so that supplier receives every payroll, contribution and deposit.
    const int codif = m_suppliers[0].codif;
    // Type 'ES' with SUBEM 0, liquidated on dtliq and paid in full on dtpag. The document names
    // the payment month.
    insert("DESPES", kDespesCols,
           {pkemp,
            nempg,
            f.ficha,
            codif,
            datae,
            money(vadem),
            "ES",
            nullValue(),
            "N",
            kLicit[0],
            nullValue(),
            nullValue(),
            produ,
            QStringLiteral("DOC %1/%2").arg(pad(dtpag.month(), 2)).arg(m_year),
            nullValue(),
            nullValue(),
            nullValue(),
            nullValue(),
            f.catec,
            f.catec.mid(0, 1),
            f.catec.mid(2, 1),
            f.catec.mid(4, 2),
            f.elemento,
            f.catec.mid(10, 2),
            v.grupo,
            v.codigo,
            nullValue(),
            dtliq,
            dtpag,
            0,
            money(vadem),
            dtpag,
            nullValue()});
    // IE 4, the commitment: budgetary 194101 against 192101, and the function's expenditure
    // against 242101 in the financial system.
    entry(e, datae, 4,
          {{QStringLiteral("194101"), vadem, 0},
           {QStringLiteral("192101"), 0, vadem},
           {expenditureAccount(f.funcao), vadem, 0},
           {QStringLiteral("242101"), 0, vadem}});
    // IE 6, the liquidation on dtliq, moves the amount to creditors of the year (321201).
    entry(e, dtliq, 6, {{QStringLiteral("191101"), vadem, 0}, {QStringLiteral("321201"), 0, vadem}});
    // A payment in the commitment's month settles 242101; a payment in a later month settles
    // 232101. Retentions may be drawn.
    pay(e, pkemp, nempg, 0, codif, dtpag, vadem, produ, QStringLiteral("321201"),
        dtpag.month() == datae.month() ? QStringLiteral("242101") : QStringLiteral("232101"));
}

void Filler::collect(int ficha, const QDate &d, qint64 cents, const QString &text, bool mayAnnul)
{
    const int e = m_revenueEntity[ficha];
    const int nlanc = ++m_nlanc;
    const QStringList cols = {"ID",    "NLANC", "FICHA", "DTLAN", "DTREC",
                              "VAREC", "PKEMP", "CONTA", "HISTO", "FICHADEDUZ"};
    const QString conta = m_accounts[e][1].conta;
    // PKEMP NULL marks a plain collection, one not tied to a payment.
    insert("RECEIT", cols, {++m_receit, nlanc, ficha, d, d, money(cents), nullValue(), conta, text, nullValue()});
    cashBook(conta, d, text, 0, cents, nullValue(), newOrdCre(), nullValue());
    const QString category = revenueAccount(m_revenueCode[ficha]);
    entry(e, d, 1,
          {{QStringLiteral("311301"), cents, 0},
           {QStringLiteral("193101"), 0, cents},
           {QStringLiteral("251102"), cents, 0},
           {category, 0, cents}});
    // Only allocations with a FUNDEB deduction. A collection of 100,000 cents posts a negative
    // collection of 20,000 on the deduction allocation, names the gross allocation in FICHADEDUZ,
    // and takes the money back out of the bank.
    if (const int deduction = m_deductionOf.value(ficha)) {
        const qint64 share = cents * kFundebShare / 100;
        const QString dedText = QStringLiteral("DEDUÇÃO PARA O FUNDEB - ") + text;
        insert("RECEIT", cols,
               {++m_receit, ++m_nlanc, deduction, d, d, money(-share), nullValue(), conta, dedText, ficha});
        cashBook(conta, d, dedText, share, 0, nullValue(), newOrdCre(), nullValue());
        // IE 3 reverses the revenue recorded in the budgetary control for the share and debits the
        // deduction's financial account 221901.
        entry(e, d, 3,
              {{QStringLiteral("193101"), share, 0},
               {QStringLiteral("311301"), 0, share},
               {revenueAccount(m_revenueCode[deduction]), share, 0},
               {QStringLiteral("251102"), 0, share}});
    }
    // About 3% of collections are partly annulled; the employer contribution passes mayAnnul false
    // and is never annulled.
    if (mayAnnul && m_rng.chance(3)) {
        // A part of the collection annulled under the same number.
        const QDate ad = d.addDays(1).year() == m_year ? d.addDays(1) : d;
        // A tenth plus one cent: 1,000 cents annuls 101.
        const qint64 back = cents / 10 + 1;
        // The annulment keeps the collection's NLANC and carries a negative value.
        insert("RECEIT", cols,
               {++m_receit, nlanc, ficha, ad, ad, money(-back), nullValue(), conta,
                QStringLiteral("ANULAÇÃO DE RECEITA - ") + text, nullValue()});
        cashBook(conta, ad, QStringLiteral("ANULAÇÃO DE RECEITA"), back, 0, nullValue(), newOrdCre(), nullValue());
        entry(e, ad, 2,
              {{QStringLiteral("193101"), back, 0},
               {QStringLiteral("311301"), 0, back},
               {category, back, 0},
               {QStringLiteral("251102"), 0, back}});
    }
}

void Filler::reverseLastPayment(int entity, int pkemp, int nempg, const QDate &date, qint64 gross,
                                const QString &financialDebit)
{
    const std::array<Account, 3> &acc = m_accounts[entity];
    // The counters are read without incrementing, so they refer to the cheque, order and payment
    // of the latest pay() call. That call must be the payment being reversed.
    const QString cheqn = QString::number(m_cheque);
    // A negative VALOR on the same payment id. DESCO is 0 because the reversed payment was made
    // without retentions.
    insert("RATEIO_PAGAMENTO",
           {"PK_ID", "ID", "ORDPG", "ITEM", "PKEMP", "NEMPG", "NUMSUB", "DTLAN", "VALOR", "DESCO", "ANULA", "CONTA",
            "CHEQN", "EMPRESA"},
           {++m_rateio, m_payment, m_ordpg, 1, pkemp, nempg, 0, date, money(-gross), 0.0, 0.0, acc[1].conta, cheqn,
            entity});
    cashBook(acc[1].conta, date, QStringLiteral("ESTORNO DA OP %1 - CHEQUE %2 DEVOLVIDO").arg(m_ordpg).arg(cheqn), 0,
             gross, m_cheqord, nullValue(), nullValue());
    // IE 9 puts the gross back in the bank and restores both the liability and the financial
    // debit.
    entry(entity, date, 9,
          {{QStringLiteral("311301"), gross, 0},
           {QStringLiteral("321201"), 0, gross},
           {QStringLiteral("251102"), gross, 0},
           {financialDebit, 0, gross}});
}

void Filler::depositsPassedOn()
{
    for (int e = 1; e <= m_spec.entities; ++e) {
        if (!m_depositFicha.contains(e))
            continue;
        for (int m = 1; m <= 12; ++m) {
            // Entities and months with no INSS withheld are skipped.
            const qint64 amount = m_inssWithheld.value(qMakePair(e, m));
            if (amount <= 0)
                continue;
            // On the 10th of the next month; December's on its last day.
            const QDate d = m < 12 ? QDate(m_year, m + 1, 10) : QDate(m_year, 12, 31);
            const int pkemp = ++m_pkemp;
            const int nempg = ++m_nempg[e] + commitmentNumberBase(e);
            const QString produ = QStringLiteral("RECOLHIMENTO DO INSS RETIDO DE FORNECEDORES E SERVIDORES - %1/%2")
                                      .arg(kMonths[m - 1])
                                      .arg(m_year);
            const int codif = m_suppliers[0].codif;
            // An ordinary commitment on the deposit allocation, liquidated and paid the same day,
            // with no budget classification.
            insert("DESPES", kDespesCols,
                   {pkemp,
                    nempg,
                    m_depositFicha[e],
                    codif,
                    d,
                    money(amount),
                    "OR",
                    nullValue(),
                    "N",
                    kLicit[0],
                    nullValue(),
                    nullValue(),
                    produ,
                    QStringLiteral("GPS %1/%2").arg(pad(m, 2)).arg(m_year),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    nullValue(),
                    "001",
                    "100",
                    nullValue(),
                    d,
                    d,
                    0,
                    money(amount),
                    d,
                    nullValue()});
            // Settles 323101 against 233101. mayRetain is false, so no retention is drawn on the
            // deposit itself and nothing is added back to m_inssWithheld.
            pay(e, pkemp, nempg, 0, codif, d, amount, produ, QStringLiteral("323101"), QStringLiteral("233101"), false);
        }
    }
}

void Filler::commitments()
{
    const QStringList subCols = {"PKEMP", "NUMSUB", "NUMSUBA", "DOC", "DATAE", "VADEM", "DTPAG", "VAPAG"};
    for (int m = 1; m <= 12; ++m) {
        for (int e = 1; e <= m_spec.entities; ++e) {
            // Payroll comes first, then commitmentsPerMonth purchases. Months are the outer loop,
            // so keys grow month by month.
            payroll(e, m);
            const QList<int> &fichas = m_fichasOf[e];
            for (int k = 0; k < m_spec.commitmentsPerMonth; ++k) {
                Ficha &f = m_fichas[fichas[qsizetype(m_rng.between(0, fichas.size() - 1))]];
                const Supplier &s = m_suppliers[qsizetype(m_rng.between(0, m_suppliers.size() - 1))];
                const QDate datae = randomDay(m);
                // Purchases spend about what the entity's revenue leaves after
                // its payroll, whatever the number of commitments.
                const qint64 vadem = std::max<qint64>(
                    100, randomAmount() * 40 / std::max(40, m_spec.commitmentsPerMonth) / (e == 1 ? 1 : 4));
                // About 30% of commitments are liquidated in parcels.
                const bool parcels = m_rng.chance(30);
                const int pkemp = ++m_pkemp;
                const int nempg = ++m_nempg[e] + commitmentNumberBase(e);
                ++m_commitments;
                f.committedCents += vadem;
                const VinculoDef &v = kVinculos[f.vinculo];
                const QString unitName = QString::fromUtf8(orgaoDef(f.codlo.left(2), f.codlo.mid(2, 3)).nome);
                QString produ = m_rng.pick(kPurchases) + ' ' + unitName + QStringLiteral(" - MÊS DE ") +
                    kMonths[m - 1] + QStringLiteral(" DE %1").arg(m_year);
                // Every fiftieth key gets an eight-item history with CR LF breaks. Payments use
                // only its first line, through history below.
                if (pkemp % 50 == 0) {
                    // A long history with line breaks, as typed in the product.
                    QStringList parts;
                    for (int i = 1; i <= 8; ++i)
                        parts << QStringLiteral("ITEM %1: FORNECIMENTO CONFORME TERMO DE REFERÊNCIA, CLÁUSULA %1, "
                                                "COM ENTREGA PARCELADA NA SEDE DA UNIDADE.")
                                     .arg(i);
                    produ += QStringLiteral("\r\n") + parts.join(QStringLiteral("\r\n"));
                }
                const QString licit = m_rng.pick(kLicit);
                const qint64 proclic = m_rng.between(1, 350);
                const bool contract = m_rng.chance(25);
                const qint64 nf = m_rng.between(1000, 999999);
                // Commitments with parcels are 'GL' or 'ES' at even odds; whole ones are 'OR'.
                QString tpem;
                if (parcels)
                    tpem = m_rng.chance(50) ? QStringLiteral("GL") : QStringLiteral("ES");
                else
                    tpem = QStringLiteral("OR");

                // Decide the life of the commitment before writing it.
                QDate dtliq, dtpag, returnedCheque;
                qint64 annulled = 0;
                QDate annulDate;
                struct Parcel {
                    int numsub;
                    QVariant numsuba;
                    QDate date;
                    qint64 cents;
                    QDate paid;
                };
                QList<Parcel> plist;
                if (!parcels) {
                    // One whole commitment in ten is annulled, in full or by 10 to 90%, within 30
                    // days. An annulment that would fall past the year is dropped.
                    if (m_rng.chance(10)) {
                        annulled = m_rng.chance(50) ? vadem : vadem * m_rng.between(10, 90) / 100;
                        annulDate = clampYear(datae.addDays(m_rng.between(1, 30)));
                        if (!annulDate.isValid())
                            annulled = 0;
                    }
                    // Only commitments that were not annulled may be liquidated (85%) within 20
                    // days and then paid (85%) within 15. A date falling past the year leaves the
                    // step undone.
                    if (annulled == 0 && m_rng.chance(85)) {
                        dtliq = clampYear(datae.addDays(m_rng.between(0, 20)));
                        if (dtliq.isValid() && m_rng.chance(85))
                            dtpag = clampYear(dtliq.addDays(m_rng.between(0, 15)));
                        // Now and then the cheque comes back: the payment is
                        // reversed the next day and made again the day after,
                        // in the same month (the first payment that can be is).
                        if (dtpag.isValid() && dtpag.addDays(2).month() == dtpag.month() &&
                            (m_rng.chance(3) || m_returnedCheques == 0)) {
                            ++m_returnedCheques;
                            returnedCheque = dtpag;
                            dtpag = dtpag.addDays(2);
                        }
                    }
                } else {
                    // One to six parcels, fewer late in the year: December allows 1, and November
                    // up to 2.
                    const int n = int(m_rng.between(1, std::min(6, 13 - m)));
                    // Each parcel is share plus up to share/n, so the n parcels never exceed
                    // vadem: with 10,000 and n = 3, share is 2,500, and three parcels of at most
                    // 3,333 reach 9,999.
                    const qint64 share = vadem / (n + 1);
                    int numsub = 0;
                    qint64 liquidated = 0;
                    for (int i = 0; i < n; ++i) {
                        // Roughly monthly, each up to ten days late. The first parcel that would
                        // fall past the year ends the list.
                        const QDate d = clampYear(datae.addDays(i * 30 + m_rng.between(0, 10)));
                        if (!d.isValid())
                            break;
                        const qint64 cents = share + m_rng.between(0, share / n);
                        Parcel p{++numsub, QVariant(), d, cents, QDate()};
                        // 5% of parcels are reversed by a negative parcel one to five days later
                        // that names them in NUMSUBA; a parcel to be reversed is never paid.
                        const bool reverse = m_rng.chance(5);
                        if (!reverse && m_rng.chance(85)) {
                            p.paid = clampYear(d.addDays(m_rng.between(0, 10)));
                            // A parcel liquidated in a later month than its
                            // commitment is paid in a month after its own: the
                            // monthly trial balance counts such a payment as one
                            // of an earlier month's liquidation.
                            if (p.paid.isValid() && d.month() != datae.month() && p.paid.month() == d.month())
                                p.paid = clampYear(QDate(d.year(), d.month(), 1).addMonths(1).addDays(d.day() % 10));
                        }
                        plist << p;
                        liquidated += cents;
                        if (reverse) {
                            const QDate rd = clampYear(d.addDays(m_rng.between(1, 5)));
                            if (rd.isValid()) {
                                plist << Parcel{++numsub, p.numsub, rd, -cents, QDate()};
                                // When the reversal date falls past the year, no reversal is
                                // written and the parcel stays counted as liquidated.
                                liquidated -= cents;
                            }
                        }
                    }
                    // What was not liquidated is annulled at times.
                    if (vadem - liquidated > 0 && m_rng.chance(50)) {
                        annulled = vadem - liquidated;
                        annulDate = QDate(m_year, 12, 31);
                    }
                }
                qint64 paidTotal = 0;
                QDate lastPaid;
                // The commitment's VAPAG is the sum of its paid parcels, and its DTPAG is the pay
                // date of the last paid parcel in the list.
                for (const Parcel &p : plist)
                    if (p.paid.isValid()) {
                        paidTotal += p.cents;
                        lastPaid = p.paid;
                    }
                // A whole commitment that was paid counts as paid in full on dtpag, even when a
                // returned cheque came first.
                if (!parcels && dtpag.isValid()) {
                    paidTotal = vadem;
                    lastPaid = dtpag;
                }

                // Works (element 51) reference one of the three CADOBRA rows.
                const bool works = f.elemento == QLatin1String("51");
                // DTLIQ is set only for whole commitments; VENCI is thirty days after the
                // commitment. SUBEM counts every parcel row, reversals included.
                insert("DESPES", kDespesCols,
                       {pkemp,
                        nempg,
                        f.ficha,
                        s.codif,
                        datae,
                        money(vadem),
                        tpem,
                        nullValue(),
                        "N",
                        licit,
                        QStringLiteral("%1/%2").arg(proclic).arg(pad(m_year % 100, 2)),
                        contract ? QVariant(QStringLiteral("%1/%2").arg(pad(proclic, 3)).arg(m_year)) : nullValue(),
                        produ,
                        QStringLiteral("NF %1").arg(nf),
                        QStringLiteral("%1/%2").arg(proclic * 3).arg(m_year),
                        nullValue(),
                        nullValue(),
                        nullValue(),
                        f.catec,
                        f.catec.mid(0, 1),
                        f.catec.mid(2, 1),
                        f.catec.mid(4, 2),
                        f.elemento,
                        f.catec.mid(10, 2),
                        v.grupo,
                        v.codigo,
                        works ? QVariant(int(1 + pkemp % 3)) : nullValue(),
                        dtliq.isValid() ? QVariant(dtliq) : nullValue(),
                        datae.addDays(30),
                        parcels ? int(plist.size()) : 0,
                        lastPaid.isValid() ? money(paidTotal) : 0.0,
                        lastPaid.isValid() ? QVariant(lastPaid) : nullValue(),
                        nullValue()});
                const QString expenditure = expenditureAccount(f.funcao);
                entry(e, datae, 4,
                      {{QStringLiteral("194101"), vadem, 0},
                       {QStringLiteral("192101"), 0, vadem},
                       {expenditure, vadem, 0},
                       {QStringLiteral("242101"), 0, vadem}});

                if (annulled > 0) {
                    // The annulment is a DESPES row of its own: type 'AN', negative value, sharing
                    // the commitment's number and pointing at it through PKEMPA.
                    const int apk = ++m_pkemp;
                    insert("DESPES", kDespesCols,
                           {apk,
                            nempg,
                            f.ficha,
                            s.codif,
                            annulDate,
                            money(-annulled),
                            "AN",
                            pkemp,
                            "N",
                            licit,
                            nullValue(),
                            nullValue(),
                            QStringLiteral("ANULAÇÃO DO EMPENHO %1/%2").arg(nempg).arg(m_year),
                            nullValue(),
                            nullValue(),
                            nullValue(),
                            nullValue(),
                            nullValue(),
                            f.catec,
                            f.catec.mid(0, 1),
                            f.catec.mid(2, 1),
                            f.catec.mid(4, 2),
                            f.elemento,
                            f.catec.mid(10, 2),
                            v.grupo,
                            v.codigo,
                            nullValue(),
                            nullValue(),
                            nullValue(),
                            0,
                            0.0,
                            nullValue(),
                            nullValue()});
                    // IE 5 reverses the commitment entry for the annulled amount.
                    entry(e, annulDate, 5,
                          {{QStringLiteral("192101"), annulled, 0},
                           {QStringLiteral("194101"), 0, annulled},
                           {QStringLiteral("242101"), annulled, 0},
                           {expenditure, 0, annulled}});
                }
                // The first line of the history, without the CR LF continuation.
                const QString history = produ.section(QLatin1Char('\r'), 0, 0);
                // A payment in the month of the commitment settles that month's
                // counterpart; a later one is a payment of an earlier month's.
                auto financialDebit = [&](const QDate &paid) {
                    return paid.month() == datae.month() ? QStringLiteral("242101") : QStringLiteral("232101");
                };
                if (!parcels) {
                    if (dtliq.isValid())
                        entry(e, dtliq, 6,
                              {{QStringLiteral("191101"), vadem, 0}, {QStringLiteral("321201"), 0, vadem}});
                    // A returned cheque: paid without retentions, reversed the next day, then paid
                    // again by the dtpag branch two days after the first payment.
                    if (returnedCheque.isValid()) {
                        pay(e, pkemp, nempg, 0, s.codif, returnedCheque, vadem, history, QStringLiteral("321201"),
                            financialDebit(returnedCheque), false);
                        reverseLastPayment(e, pkemp, nempg, returnedCheque.addDays(1), vadem,
                                           financialDebit(returnedCheque));
                    }
                    if (dtpag.isValid())
                        pay(e, pkemp, nempg, 0, s.codif, dtpag, vadem, history, QStringLiteral("321201"),
                            financialDebit(dtpag));
                } else {
                    for (const Parcel &p : plist) {
                        insert("DESSUB", subCols,
                               {pkemp, p.numsub, p.numsuba, QStringLiteral("%1").arg(nf + p.numsub), p.date,
                                money(p.cents), p.paid.isValid() ? QVariant(p.paid) : nullValue(),
                                p.paid.isValid() ? money(p.cents) : 0.0});
                        // A positive parcel liquidates (191101 against 321201); a negative one
                        // reverses that pair for its absolute value.
                        if (p.cents > 0)
                            entry(e, p.date, 6,
                                  {{QStringLiteral("191101"), p.cents, 0}, {QStringLiteral("321201"), 0, p.cents}});
                        else
                            entry(e, p.date, 6,
                                  {{QStringLiteral("321201"), -p.cents, 0}, {QStringLiteral("191101"), 0, -p.cents}});
                        if (p.paid.isValid())
                            pay(e, pkemp, nempg, p.numsub, s.codif, p.paid, p.cents, history, QStringLiteral("321201"),
                                financialDebit(p.paid));
                    }
                }
            }
        }
    }
}

// Commitments of earlier years still to be paid, carried on the remainder
// allocations with their former classification: those the previous exercise
// left unpaid when given, otherwise drawn here. The processed part of a
// commitment (liquidated, not paid) and the rest are carried apart.
void Filler::remainders()
{
    QList<CarriedCommitment> list;
    // A carried list replaces the drawing entirely. The draws below then never happen, so every
    // later value differs from a run without the list.
    if (m_carried) {
        list = *m_carried;
    } else {
        for (int e = 1; e <= m_spec.entities; ++e) {
            const QList<int> &fichas = m_fichasOf[e];
            for (int k = 0; k < m_spec.remaindersPerEntity; ++k) {
                const Ficha &f = m_fichas[fichas[qsizetype(m_rng.between(0, fichas.size() - 1))]];
                const Supplier &s = m_suppliers[qsizetype(m_rng.between(0, m_suppliers.size() - 1))];
                const bool processed = m_rng.chance(60);
                const int month = int(m_rng.between(1, 12));
                const int day = int(m_rng.between(1, QDate(m_year - 1, month, 1).daysInMonth()));
                CarriedCommitment c;
                c.entity = e;
                // Drawn numbers start at 5001 within each entity, so different entities repeat the
                // same numbers.
                c.nempg = 5000 + k + 1;
                c.codif = s.codif;
                c.datae = QDate(m_year - 1, month, day);
                const qint64 vadem = randomAmount();
                // 60% are processed, liquidated last year no later than 31 December; the rest are
                // unprocessed.
                if (processed) {
                    c.processedCents = vadem;
                    c.dtliq = c.datae.addDays(m_rng.between(0, 20));
                    if (c.dtliq.year() >= m_year)
                        c.dtliq = QDate(m_year - 1, 12, 31);
                } else {
                    c.unprocessedCents = vadem;
                }
                c.produ = QStringLiteral("RESTOS A PAGAR DE %1 - ").arg(m_year - 1) + m_rng.pick(kPurchases) + ' ' +
                    QString::fromUtf8(orgaoDef(f.codlo.left(2), f.codlo.mid(2, 3)).nome);
                c.codlo = f.codlo;
                c.cfpro = f.cfpro;
                c.catec = f.catec;
                c.vingrupo = QLatin1String(kVinculos[f.vinculo].grupo);
                c.vincodigo = QLatin1String(kVinculos[f.vinculo].codigo);
                list << c;
            }
        }
    }
    int k = 0;
    for (const CarriedCommitment &c : list) {
        // Carried commitments of entities the profile does not fill are dropped.
        if (c.entity > m_spec.entities)
            continue;
        // A commitment may carry both parts. Each nonzero part becomes its own RD row on the
        // matching remainder allocation.
        for (const bool processed : {true, false}) {
            const qint64 vadem = processed ? c.processedCents : c.unprocessedCents;
            if (vadem <= 0)
                continue;
            ++k;
            // A processed part keeps its liquidation date, or 31 December of last year. Half of
            // the unprocessed parts are liquidated this year, on a day from 2 to 28 of a month
            // from January to June.
            QDate dtliq = processed ? (c.dtliq.isValid() ? c.dtliq : QDate(m_year - 1, 12, 31)) : QDate();
            if (!processed && m_rng.chance(50))
                dtliq = QDate(m_year, int(m_rng.between(1, 6)), int(m_rng.between(2, 28)));
            QDate dtpag;
            // 70% of liquidated parts are paid: those liquidated last year in January to June,
            // those liquidated this year within 20 days.
            if (dtliq.isValid() && m_rng.chance(70)) {
                dtpag = dtliq.year() < m_year ? QDate(m_year, int(m_rng.between(1, 6)), int(m_rng.between(2, 28)))
                                              : dtliq.addDays(m_rng.between(0, 20));
            }
            const int pkemp = ++m_pkemp;
            const int ficha = m_remainderFicha[c.entity][processed ? 0 : 1];
            const QString &catec = c.catec;
            insert("DESPES", kDespesCols,
                   {pkemp,
                    c.nempg,
                    ficha,
                    c.codif,
                    c.datae,
                    money(vadem),
                    "RD",
                    nullValue(),
                    "N",
                    kLicit[0],
                    QStringLiteral("%1/%2").arg(k).arg(pad((m_year - 1) % 100, 2)),
                    nullValue(),
                    c.produ,
                    QStringLiteral("NF %1").arg(70000 + k),
                    nullValue(),
                    c.codlo,
                    c.cfpro,
                    catec,
                    catec,
                    catec.mid(0, 1),
                    catec.mid(2, 1),
                    catec.mid(4, 2),
                    catec.mid(7, 2),
                    catec.mid(10, 2),
                    c.vingrupo,
                    c.vincodigo,
                    nullValue(),
                    dtliq.isValid() ? QVariant(dtliq) : nullValue(),
                    c.datae.addDays(30),
                    0,
                    dtpag.isValid() ? money(vadem) : 0.0,
                    dtpag.isValid() ? QVariant(dtpag) : nullValue(),
                    nullValue()});
            // A remainder not processed becomes processed when liquidated;
            // it is paid as such.
            if (!processed && dtliq.isValid())
                entry(c.entity, dtliq, 6, {{QStringLiteral("321102"), vadem, 0}, {QStringLiteral("321101"), 0, vadem}});
            // Paid as a processed remainder: 321101 against 231101, which makes pay() post IE 8.
            if (dtpag.isValid())
                pay(c.entity, pkemp, c.nempg, 0, c.codif, dtpag, vadem, c.produ, QStringLiteral("321101"),
                    QStringLiteral("231101"));
        }
    }
}

void Filler::filler()
{
    // Only a profile with a target gets filler entries, and nothing is added once the journal has
    // reached the target.
    if (m_spec.journalTarget <= m_journalLines)
        return;
    // Budgetary control accounts only: the financial and patrimonial systems
    // move with the money and the cash book.
    QStringList accounts;
    for (const AccountDef &a : kChart) {
        const QLatin1String balco(a.balco);
        // Accounts starting with 1 and not ending in 00: 191101, 192101, 193101 and 194101.
        if (!balco.endsWith(QLatin1String("00")) && balco.startsWith('1'))
            accounts << balco;
    }
    int e = 0;
    int m = 0;
    while (m_journalLines < m_spec.journalTarget) {
        // Entities cycle from 1 to n, and the month advances each time entity 1 comes round, which
        // spreads the entries over months and entities.
        e = e % m_spec.entities + 1;
        if (e == 1)
            m = m % 12 + 1;
        const QDate d = randomDay(m);
        // Two to eight lines: n-1 debits and one credit equal to their sum, so each entry
        // balances.
        const int n = int(m_rng.between(2, 8));
        QList<Line> lines;
        qint64 total = 0;
        for (int i = 0; i < n - 1; ++i) {
            const qint64 c = m_rng.between(100, 1000000);
            lines << Line{m_rng.pick(accounts), c, 0};
            total += c;
        }
        lines << Line{m_rng.pick(accounts), 0, total};
        entry(e, d, 20, lines);
    }
}

void Filler::totals()
{
    // Appropriations cover what was committed; account totals from the cash book.
    m_c.startTransaction();
    {
        // This runs in its own transaction, opened after run() has committed.
        Query upd(m_c, QStringLiteral("UPDATE DESDIS SET DOTAC = ? WHERE FICHA = ?"));
        for (const Ficha &f : m_fichas) {
            // 120% of the committed amount, raised to the next R$ 1,000 step and always at least
            // one step: 1,234,567 cents gives 1,481,480, which becomes 1,500,000. An allocation
            // with nothing committed gets 100,000.
            const qint64 dotac = ((f.committedCents * 12 / 10) / 100000 + 1) * 100000;
            upd.exec({money(dotac), f.ficha});
        }
    }
    m_c.commit();
    // Totals over the whole year of ORDCAI. SALDO does not add SALDOINICIAL again, because the
    // opening balance is already a 1 January credit in the cash book.
    m_c.execute(QStringLiteral("UPDATE DESCON D SET "
                               " CREDI = (SELECT COALESCE(SUM(O.CREDI), 0) FROM ORDCAI O WHERE O.CONTA = D.CONTA), "
                               " DEBIT = (SELECT COALESCE(SUM(O.DEBIT), 0) FROM ORDCAI O WHERE O.CONTA = D.CONTA)"));
    m_c.execute(QStringLiteral("UPDATE DESCON SET SALDO = CREDI - DEBIT"));
}

FillSummary Filler::run()
{
    FillSummary s;
    StageClock clock(m_year, &s.stages);
    // One transaction for the main fill, which counted() commits and reopens every 20000 rows.
    m_c.startTransaction();
    // The order matters. budget() creates the units and allocations every later step reads,
    // accounts() the accounts that payments and collections use, suppliers() the codes that
    // commitments pick. Since all draws share one generator, reordering these calls also changes
    // the data.
    reference();
    budget();
    revenue();
    accounts();
    suppliers();
    registers();
    decrees();
    midYear();
    transfers();
    clock.lap(QStringLiteral("reference tables, budget, registers"));
    // Collections of the budget revenue.
    for (int m = 1; m <= 12; ++m) {
        for (int ficha : m_revenueFichas) {
            // Monthly amount per collection from the forecast, then 80 to 120% of it plus a cent:
            // 12,000,000 cents with three collections a month gives 333,333 before the draw.
            const qint64 monthly = m_revenueForecast[ficha] / 12 / m_spec.collectionsPerMonth;
            for (int k = 0; k < m_spec.collectionsPerMonth; ++k) {
                const QDate d = randomDay(m);
                const qint64 cents = monthly * m_rng.between(80, 120) / 100 + 1;
                collect(ficha, d, cents, QStringLiteral("ARRECADAÇÃO - %1/%2").arg(kMonths[m - 1]).arg(m_year), true);
            }
        }
    }
    clock.lap(QStringLiteral("revenue collections"));
    remainders();
    clock.lap(QStringLiteral("remainders to pay"));
    commitments();
    clock.lap(QStringLiteral("commitments"));
    depositsPassedOn();
    filler();
    // Writes the batched rows before the other modules read these tables through the connection.
    flush();
    clock.lap(QStringLiteral("journal filler"));
    fillExtraMovements(m_c, m_year);
    fillLc101Classification(m_c);
    m_c.commit();
    clock.lap(QStringLiteral("extra movements"));
    // totals() reads ORDCAI and updates DESDIS, so it must run after the flush and the commit.
    totals();
    clock.lap(QStringLiteral("totals"));
    // A sixth of the remainders per entity, rounded down: Tiny 0, Demo 2, Large 50.
    cancelRemainders(m_c, m_year, m_spec.remaindersPerEntity / 6);
    clock.lap(QStringLiteral("remainder cancellations"));
    s.commitments = m_commitments;
    s.journalLines = m_journalLines;
    s.rows = m_rows;
    return s;
}

} // namespace

// Fills one year, then the court registers and mapping cases, then checks the books. Any failing
// check throws, with the number of failures and the first five.
FillSummary fill(db::Connection &connection, int year, Profile profile, quint64 seed,
                 const QList<CarriedCommitment> *carried)
{
    Filler f(connection, year, profile, seed, carried);
    FillSummary s = f.run();
    // A second clock adds the later stages to the same summary the fill started.
    StageClock clock(year, &s.stages);
    fillCourtRegisters(connection, year, profile, seed);
    fillMappingCases(connection, year, profile);
    clock.lap(QStringLiteral("court registers, mapping cases"));
    const QStringList failures = verifyBooks(connection, year);
    clock.lap(QStringLiteral("checks of the books"));
    if (!failures.isEmpty())
        throw std::runtime_error(QStringLiteral("the generated books of %1 do not hold (%2 faults), first: %3")
                                     .arg(year)
                                     .arg(failures.size())
                                     .arg(failures.mid(0, 5).join(QStringLiteral("; ")))
                                     .toStdString());
    return s;
}

QList<CarriedCommitment> unpaidAtYearEnd(db::Connection &connection, int year)
{
    QList<CarriedCommitment> out;
    // What CALCULA_APAGAR reports unpaid, in processed and unprocessed parts. The commitment's
    // former classification is preferred over its allocation's.
    Query q(
        connection,
        QStringLiteral("SELECT D.EMPRESA, P.NEMPG, P.CODIF, P.DATAE, P.DTLIQ, P.PRODU, "
                       "COALESCE(P.CODLO_ANT, D.CODLO), COALESCE(P.CFPRO_ANT, D.CFPRO), "
                       "COALESCE(P.CATEC_ANT, P.CATEC, D.CATEC), P.VINGRUPO, P.VINCODIGO, C.PROCESSADO, C.NPROCESSADO "
                       "FROM CALCULA_APAGAR(?) C JOIN DESPES P ON P.PKEMP = C.PKEMP "
                       "JOIN DESDIS D ON D.FICHA = P.FICHA ORDER BY C.PKEMP"));
    // The first day of the next year, so every movement of the year counts.
    q.exec({QDate(year + 1, 1, 1)});
    while (q.next()) {
        CarriedCommitment c;
        c.entity = q.value(0).toInt();
        c.nempg = q.value(1).toInt();
        c.codif = q.value(2).toInt();
        c.datae = q.value(3).toDate();
        c.dtliq = q.value(4).toDate();
        c.produ = q.value(5).toString();
        c.codlo = q.value(6).toString();
        c.cfpro = q.value(7).toString();
        c.catec = q.value(8).toString();
        c.vingrupo = q.value(9).toString();
        c.vincodigo = q.value(10).toString();
        // Rounded to cents and converted to whole cents, the unit that remainders() uses for the
        // next exercise.
        c.processedCents = Money::fromVariant(q.value(11)).roundedToCents().ticks() / 100;
        c.unprocessedCents = Money::fromVariant(q.value(12)).roundedToCents().ticks() / 100;
        out << c;
    }
    return out;
}

} // namespace divuv::dbgen
