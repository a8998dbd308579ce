/*
 * Writes the groups of the COP file. Each group pairs a fixed record layout with a writer, and
 * copGroups lists the fourteen of them. A writer reads its rows, from a query or built in memory.
 * A mapper then turns amount columns into 18-character ValorCOP texts and may drop rows, and
 * escreveGrupo writes one record per remaining row through the context's frame. CopContext caches
 * two data sets so each is read once per run: the journal groups used by C, T and M, and the
 * per-allocation movement sums used by D and U. Before each group, the run's entity code, months
 * and year are set as shared values so that layouts can read them as fields.
 */
#include "copgroups.h"

#include "accountrules.h"
#include "apperror.h"
#include "fields.h"
#include "filequery.h"

#include "cp1252.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace divuv {

namespace {

// Decodes the UTF-8 literals so that the accented group and layout names keep their letters.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Names of the run's values shared by every record of a group.
const QString Mexer = QStringLiteral("COP_MEXER");
const QString MesInicio = QStringLiteral("COP_MES_INICIO");
const QString MesFim = QStringLiteral("COP_MES_FIM");
const QString AnoFim = QStringLiteral("COP_ANO_FIM");

// The group's one-character record type, written first in each layout.
Field tipo(const char *t)
{
    return Field::constant(QString::fromLatin1(t), 1);
}

// A constant with no text at the given width, used as a filler.
Field espacos(int width)
{
    return Field::constant(QString(), width);
}

// ValorCOP of 0.
Field zeroCOP()
{
    // Matches the 18 positions of valor() so that unused amount slots keep the record width.
    return Field::constant(QStringLiteral("+00000000000000000"), 18);
}

// An amount column already turned into its ValorCOP text by the group.
Field valor(const QString &name)
{
    // Writes the column as it stands. The group's mapper must already have replaced the amount
    // with its ValorCOP text through valores().
    return Field::value(name, 18);
}

// Writes the column after the SoNumeros step, at the given width.
Field soNumeros(const QString &name, int width)
{
    return Field::value(name, width, {step::SoNumeros()});
}

// Rows of a group: a row and its number (1-based); false leaves the row out
// of the file (it still counts on the group's status line).
using CopMapper = std::function<bool(RecordValues &row, int linha)>;

// The rows of a group read first (their count is the row progress's
// maximum), then written one record each.
void escreveGrupo(CopContext &ctx, const QList<RecordValues> &rows, const RecordLayout &layout,
                  const CopMapper &map = {})
{
    // The shared values are set again for every group, before any record is written, so Mexer,
    // MesInicio, MesFim and AnoFim fields always read this run's context.
    FileFrame &frame = *ctx.frame;
    frame.writer().setShared(Mexer, ctx.mexer);
    frame.writer().setShared(MesInicio, ctx.mesInicio());
    frame.writer().setShared(MesFim, ctx.mesFim());
    frame.writer().setShared(AnoFim, ctx.anoFim());
    // The progress maximum counts every row read, including rows the mapper will leave out.
    frame.rowsFound(int(rows.size()));
    int linha = 0;
    // Each row is taken by value, so the mapper's changes never reach the input list. This keeps
    // the cached journal rows unchanged for the next of C, T and M.
    for (RecordValues row : rows) {
        ++linha;
        // Without a mapper every row is written. linha counts from 1 over all rows read, so the
        // line quoted in an amount error is the row's place in the read list.
        if (!map || map(row, linha))
            frame.write(layout, row);
        // Called for every row, written or not, so progress reaches the maximum set by rowsFound.
        frame.rowDone();
    }
}

// All rows are read into memory before writing, which gives escreveGrupo its row count up front.
QList<RecordValues> linhas(db::Connection &connection, const BoundSql &sql)
{
    QList<RecordValues> rows;
    FileQuery q(connection, sql);
    while (q.next())
        rows.append(q.values());
    return rows;
}

void escreveGrupo(CopContext &ctx, const BoundSql &sql, const RecordLayout &layout, const CopMapper &map = {})
{
    escreveGrupo(ctx, linhas(ctx.connection, sql), layout, map);
}

// Turns the amount columns of a row into their ValorCOP texts.
void valores(RecordValues &row, const QStringList &columns, int linha)
{
    // Each column is replaced in place by its text. valorCOPCampo throws AppError on the first
    // amount that does not fit, which stops the group.
    for (const QString &c : columns)
        row.insert(c, valorCOPCampo(row, c, linha));
}

Money montante(const RecordValues &row, const QString &column)
{
    // Reads an amount as Money before conversion, for the zero tests of groups D and U.
    return Money::fromVariant(row.value(column));
}

// ---- Group 1: entity identification ----------------------------------------

const RecordLayout &identificacaoLayout()
{
    static const RecordLayout layout(s("COP Identificação da Entidade"),
                                     {
                                         tipo(" "),
                                         Field::value(Mexer, 4),
                                         Field::value(MesInicio, 2),
                                         Field::value(MesFim, 2),
                                         field::plain(QStringLiteral("NOME"), 80),
                                         soNumeros(QStringLiteral("CGC"), 18),
                                         field::plain(QStringLiteral("TIPO"), 1),
                                         Field::constant(QStringLiteral("00000")),
                                     });
    return layout;
}

void writeIdentificacao(CopContext &ctx)
{
    // Writes the single TABEMPRESA row of the run's entity, with its TIPO remapped by
    // copIdentificacaoSql.
    escreveGrupo(ctx, copIdentificacaoSql(ctx.empresa), identificacaoLayout());
}

// ---- Group 2 "R": budget revenue ------------------------------------------

const RecordLayout &receitasLayout()
{
    static const RecordLayout layout(s("COP R - Registro de Receitas"),
                                     {
                                         tipo("R"),
                                         field::plain(QStringLiteral("FICHA"), 5),
                                         soNumeros(QStringLiteral("CODRE"), 10),
                                         field::text(QStringLiteral("NOMRE"), 80),
                                         Field::value(MesFim, 2),
                                         valor(QStringLiteral("PREVISAO")),
                                         valor(QStringLiteral("ARRECADADO")),
                                         field::plain(QStringLiteral("TIPO"), 1),
                                         espacos(15),
                                         Field::constant(QStringLiteral("00000")),
                                         field::plain(QStringLiteral("FONGRUPO"), 5),
                                     });
    return layout;
}

void writeReceitas(CopContext &ctx)
{
    // Every revenue row is written, with its forecast and collected amounts converted to ValorCOP
    // text.
    escreveGrupo(ctx, copReceitasSql(ctx.empresa, ctx.inicio, ctx.fim), receitasLayout(),
                 [](RecordValues &row, int linha) {
                     valores(row, {QStringLiteral("PREVISAO"), QStringLiteral("ARRECADADO")}, linha);
                     return true;
                 });
}

// ---- Group 3 "D": expense allocations --------------------------------------

const QStringList &despesasMovimentos()
{
    // The ten movement columns filled by copDespesasLinhas from the period sums. They drive both
    // the moved test and the conversion; DOTAC is not among them, so a budget alone is not a
    // movement.
    static const QStringList columns{QStringLiteral("SUPLEMENTADO"), QStringLiteral("REDUZIDO"),
                                     QStringLiteral("EMPENHADO"),    QStringLiteral("ANULADO"),
                                     QStringLiteral("LIQUIDADO"),    QStringLiteral("ESTORNADO"),
                                     QStringLiteral("PAGO"),         QStringLiteral("PAGO_ESTORNADO"),
                                     QStringLiteral("RETIDO"),       QStringLiteral("RETIDO_ESTORNADO")};
    return columns;
}

const RecordLayout &despesasLayout()
{
    static const RecordLayout layout(s("COP D - Registro de Despesas"),
                                     {
                                         tipo("D"),
                                         field::plain(QStringLiteral("FICHA"), 5),
                                         field::plain(QStringLiteral("ORGAO"), 5),
                                         field::plain(QStringLiteral("UNIDADE"), 5),
                                         field::plain(QStringLiteral("FUNCAO"), 5),
                                         field::plain(QStringLiteral("SUBFUNCAO"), 5),
                                         field::plain(QStringLiteral("PROGRAMA"), 5),
                                         field::plain(QStringLiteral("TIPO_ACAO"), 1),
                                         field::plain(QStringLiteral("PROJATIV"), 6),
                                         field::plain(QStringLiteral("ACAO"), 6),
                                         soNumeros(QStringLiteral("CATEC"), 10),
                                         field::plain(QStringLiteral("FONGRUPO"), 5),
                                         field::plain(QStringLiteral("TIPO_DESPESA"), 1),
                                         field::text(QStringLiteral("NOME"), 80),
                                         Field::value(MesFim, 2),
                                         valor(QStringLiteral("DOTAC")),
                                         valor(QStringLiteral("SUPLEMENTADO")),
                                         valor(QStringLiteral("REDUZIDO")),
                                         valor(QStringLiteral("EMPENHADO")),
                                         valor(QStringLiteral("ANULADO")),
                                         zeroCOP(),
                                         valor(QStringLiteral("LIQUIDADO")),
                                         valor(QStringLiteral("ESTORNADO")),
                                         valor(QStringLiteral("PAGO")),
                                         valor(QStringLiteral("PAGO_ESTORNADO")),
                                         valor(QStringLiteral("RETIDO")),
                                         valor(QStringLiteral("RETIDO_ESTORNADO")),
                                         Field::constant(QStringLiteral("1")),
                                         soNumeros(QStringLiteral("CATEC"), 15),
                                         zeroCOP(),
                                         Field::constant(QStringLiteral("00000")),
                                         zeroCOP(),
                                         Field::constant(QStringLiteral("N")),
                                         espacos(15),
                                     });
    return layout;
}

void writeDespesas(CopContext &ctx)
{
    // January writes every allocation (its budget); other months only those
    // that moved in the period.
    const bool janeiro = ctx.fim.month() == 1;
    // janeiro is captured by value. Once one column is non-zero, the || stops further reads of the
    // row.
    escreveGrupo(ctx, copDespesasLinhas(ctx), despesasLayout(), [janeiro](RecordValues &row, int linha) {
        bool moveu = false;
        for (const QString &c : despesasMovimentos())
            moveu = moveu || !montante(row, c).isZero();
        // Outside January a row whose ten movements are all zero is left out, for example an
        // allocation with only its DOTAC in March.
        if (!janeiro && !moveu)
            return false;
        // Conversion comes after the test, because montante needs the Money values that valores
        // replaces with text.
        valores(row, despesasMovimentos(), linha);
        valores(row, {QStringLiteral("DOTAC")}, linha);
        return true;
    });
}

// ---- Group 4 "U": totals by ordinary and earmarked resources ---------------

const QStringList &recursoColunas()
{
    // The six columns built per key by copDespesasRecursoLinhas: ordinary and earmarked totals of
    // commitments, liquidations and payments.
    static const QStringList columns{QStringLiteral("EMPENHADO_ORD"), QStringLiteral("EMPENHADO_VIN"),
                                     QStringLiteral("LIQUIDADO_ORD"), QStringLiteral("LIQUIDADO_VIN"),
                                     QStringLiteral("PAGO_ORD"),      QStringLiteral("PAGO_VIN")};
    return columns;
}

const RecordLayout &despesasRecursoLayout()
{
    static const RecordLayout layout(s("COP U - Despesas - Total por Recurso Ordinário/Vinculado"),
                                     {
                                         tipo("U"),
                                         field::plain(QStringLiteral("FUNCAO"), 5),
                                         field::plain(QStringLiteral("SUBFUNCAO"), 5),
                                         field::plain(QStringLiteral("PROGRAMA"), 5),
                                         Field::value(MesFim, 2),
                                         valor(QStringLiteral("EMPENHADO_ORD")),
                                         valor(QStringLiteral("EMPENHADO_VIN")),
                                         valor(QStringLiteral("LIQUIDADO_ORD")),
                                         valor(QStringLiteral("LIQUIDADO_VIN")),
                                         valor(QStringLiteral("PAGO_ORD")),
                                         valor(QStringLiteral("PAGO_VIN")),
                                         soNumeros(QStringLiteral("CATEC"), 15),
                                     });
    return layout;
}

void writeDespesasRecurso(CopContext &ctx)
{
    // In every month, a key whose six totals are all zero is left out, including a key whose
    // allocations have no ordinary or earmarked link.
    escreveGrupo(ctx, copDespesasRecursoLinhas(ctx), despesasRecursoLayout(), [](RecordValues &row, int linha) {
        bool algum = false;
        for (const QString &c : recursoColunas())
            algum = algum || !montante(row, c).isZero();
        if (!algum)
            return false;
        valores(row, recursoColunas(), linha);
        return true;
    });
}

// ---- Group 5 "B": chart of accounts ----------------------------------------

const RecordLayout &planoContasLayout()
{
    static const RecordLayout layout(s("COP B - Registro de Plano de Contas"),
                                     {
                                         tipo("B"),
                                         field::plain(QStringLiteral("BALCO"), 10),
                                         field::text(QStringLiteral("TITCO"), 80),
                                         field::plain(QStringLiteral("D_C"), 1),
                                         field::plain(QStringLiteral("NIVEL"), 1),
                                         Field::constant(QStringLiteral("1")),
                                         espacos(15),
                                         field::plain(QStringLiteral("SISTEMA"), 1),
                                     });
    return layout;
}

void writePlanoContas(CopContext &ctx)
{
    // The accounts of the period, from copPlanoContasSql, written as read.
    escreveGrupo(ctx, copPlanoContasSql(ctx.empresa, ctx.inicio, ctx.fim), planoContasLayout());
}

// ---- Groups 6, 7 and 13 "C", "T", "M": accounting movements -----------------

const RecordLayout &contabeisLayout()
{
    static const RecordLayout layout(s("COP C - Registro Contábeis"),
                                     {
                                         tipo("C"),
                                         field::plain(QStringLiteral("BALCO"), 6),
                                         field::plain(QStringLiteral("NIVEL"), 10),
                                         field::text(QStringLiteral("TITCO"), 80),
                                         Field::value(MesFim, 2),
                                         zeroCOP(),
                                         valor(QStringLiteral("DEBIT")),
                                         valor(QStringLiteral("CREDI")),
                                         Field::constant(QStringLiteral("1")),
                                         espacos(15),
                                         zeroCOP(),
                                         espacos(5),
                                         espacos(10),
                                         zeroCOP(),
                                         zeroCOP(),
                                         zeroCOP(),
                                         zeroCOP(),
                                         zeroCOP(),
                                         espacos(3),
                                         Field::constant(QStringLiteral("Re")),
                                         espacos(3),
                                         espacos(3),
                                         espacos(16),
                                         zeroCOP(),
                                         zeroCOP(),
                                         espacos(5),
                                         zeroCOP(),
                                         zeroCOP(),
                                         Field::constant(QStringLiteral("Ou")),
                                         espacos(20),
                                         espacos(8),
                                     });
    return layout;
}

const RecordLayout &contasContabeisLayout()
{
    static const RecordLayout layout(s("COP T - Registro de Contas Contábeis (TC01 Balancete do Razão)"),
                                     {
                                         tipo("T"),
                                         field::plain(QStringLiteral("BALCO"), 6),
                                         field::plain(QStringLiteral("NIVEL"), 10),
                                         field::text(QStringLiteral("TITCO"), 80),
                                         Field::value(MesFim, 2),
                                         zeroCOP(),
                                         valor(QStringLiteral("DEBIT")),
                                         valor(QStringLiteral("CREDI")),
                                         Field::constant(QStringLiteral("1")),
                                         espacos(15),
                                         zeroCOP(),
                                         espacos(6),
                                         espacos(10),
                                     });
    return layout;
}

const RecordLayout &movimentacaoLayout()
{
    static const RecordLayout layout(s("COP M - Registro Movimentação Contábil"),
                                     {
                                         tipo("M"),
                                         field::plain(QStringLiteral("BALCO"), 10),
                                         field::plain(QStringLiteral("NIVEL"), 15),
                                         field::text(QStringLiteral("TITCO"), 80),
                                         Field::value(AnoFim, 4),
                                         Field::value(MesFim, 2),
                                         espacos(10),
                                         espacos(10),
                                         espacos(16),
                                         Field::constant(QStringLiteral("Ou")),
                                         espacos(20),
                                         espacos(8),
                                         zeroCOP(),
                                         valor(QStringLiteral("DEBIT")),
                                         valor(QStringLiteral("CREDI")),
                                         zeroCOP(),
                                         zeroCOP(),
                                     });
    return layout;
}

// The three groups write the same rows: the journal is read once per run.
const QList<RecordValues> &movimento(CopContext &ctx)
{
    // The first of C, T and M to run reads the journal into ctx.movimento, and the others reuse
    // it. The cache keeps the raw DEBIT and CREDI numbers because escreveGrupo hands each mapper a
    // copy.
    if (!ctx.movimento)
        ctx.movimento = copMovimentoContabilLinhas(ctx.connection, ctx.empresa, ctx.inicio, ctx.fim);
    return *ctx.movimento;
}

void writeMovimento(CopContext &ctx, const RecordLayout &layout)
{
    escreveGrupo(ctx, movimento(ctx), layout, [](RecordValues &row, int linha) {
        // NIVEL is derived for each row from its account and entity with nivelContaCOP. It is not
        // read from the journal.
        row.insert(
            QStringLiteral("NIVEL"),
            nivelContaCOP(texto(row, QStringLiteral("BALCO")), row.value(QStringLiteral("EMPRESA")).toLongLong()));
        valores(row, {QStringLiteral("DEBIT"), QStringLiteral("CREDI")}, linha);
        return true;
    });
}

void writeContabeis(CopContext &ctx)
{
    writeMovimento(ctx, contabeisLayout());
}

void writeContasContabeis(CopContext &ctx)
{
    writeMovimento(ctx, contasContabeisLayout());
}

void writeMovimentacao(CopContext &ctx)
{
    writeMovimento(ctx, movimentacaoLayout());
}

// ---- Groups 8 to 11: budget structure --------------------------------------

const RecordLayout &orgaoUnidadeLayout()
{
    static const RecordLayout layout(s("COP 1 - Registro Orgão/Unidade"),
                                     {
                                         tipo("1"),
                                         field::plain(QStringLiteral("ORGAO"), 5),
                                         field::text(QStringLiteral("NORCAO"), 80),
                                         field::plain(QStringLiteral("UNIDADE"), 5),
                                         field::text(QStringLiteral("NUNIDADE"), 80),
                                     });
    return layout;
}

void writeOrgaoUnidade(CopContext &ctx)
{
    // The UNIDADE written is the organ code followed by the unit code. Units of powers starting
    // with "9" are left out, and rows come in organ and then composed-unit order.
    escreveGrupo(
        ctx,
        BoundSql(QStringLiteral("SELECT T.ORGAO, O.NOME AS NORCAO, T.ORGAO||T.UNIDADE AS UNIDADE, T.NOME AS NUNIDADE "
                                "FROM TABUNIDADE T INNER JOIN TABORGAO O ON O.PODER = T.PODER AND O.ORGAO = T.ORGAO "
                                "WHERE NOT T.PODER LIKE '9%' ORDER BY 1, 3")),
        orgaoUnidadeLayout());
}

const RecordLayout &projetosLayout()
{
    static const RecordLayout layout(s("COP 2 - Registro Projetos/Atividades/Operações"),
                                     {
                                         tipo("2"),
                                         field::plain(QStringLiteral("TIPO"), 1),
                                         field::plain(QStringLiteral("PROJATIV"), 6),
                                         field::text(QStringLiteral("NOME"), 80),
                                         espacos(6),
                                         espacos(80),
                                         field::text(QStringLiteral("INDICADOR"), 320),
                                     });
    return layout;
}

void writeProjetos(CopContext &ctx)
{
    // The action TIPO is written as 1 for 1, 2 for 2 and 0 for 3 and 4. Other values match no
    // branch and give NULL.
    escreveGrupo(ctx,
                 BoundSql(QStringLiteral("SELECT T.PROJATIV, T.NOME, T.INDICADOR, "
                                         "CASE T.TIPO WHEN 1 THEN 1 WHEN 2 THEN 2 WHEN 3 THEN 0 WHEN 4 THEN 0 END "
                                         "AS TIPO FROM TABPROJATIV T")),
                 projetosLayout());
}

const RecordLayout &subProgramaLayout()
{
    static const RecordLayout layout(s("COP 3 - Registro SubPrograma"),
                                     {
                                         tipo("3"),
                                         field::plain(QStringLiteral("PROGRAMA"), 5),
                                         field::text(QStringLiteral("NOME"), 80),
                                         field::text(QStringLiteral("OBJETIVO"), 320),
                                     });
    return layout;
}

void writeSubPrograma(CopContext &ctx)
{
    escreveGrupo(ctx, BoundSql(QStringLiteral("SELECT T.PROGRAMA, T.NOME, T.OBJETIVO FROM TABPROGRAMA T")),
                 subProgramaLayout());
}

const RecordLayout &fonteRecursosLayout()
{
    static const RecordLayout layout(s("COP 4 - Registro Fonte de Recursos"),
                                     {
                                         tipo("4"),
                                         field::plain(QStringLiteral("FONGRUPO"), 5),
                                         field::text(QStringLiteral("FONGRUPODESC"), 80),
                                         espacos(15),
                                     });
    return layout;
}

void writeFonteRecursos(CopContext &ctx)
{
    escreveGrupo(ctx, BoundSql(QStringLiteral("SELECT T.FONGRUPO, T.FONGRUPODESC FROM FONGRUPO T")),
                 fonteRecursosLayout());
}

// ---- Group 12 "E": revenue excess ------------------------------------------

const QStringList &meses()
{
    // Twelve month columns in calendar order. The layout appends them in this order, and
    // copExcessoArrecadacaoSql finds month m at index m - 1, so both depend on the order.
    static const QStringList names{
        QStringLiteral("VJANEIRO"), QStringLiteral("VFEVEREIRO"), QStringLiteral("VMARCO"),
        QStringLiteral("VABRIL"),   QStringLiteral("VMAIO"),      QStringLiteral("VJUNHO"),
        QStringLiteral("VJULHO"),   QStringLiteral("VAGOSTO"),    QStringLiteral("VSETEMBRO"),
        QStringLiteral("VOUTUBRO"), QStringLiteral("VNOVEMBRO"),  QStringLiteral("VDEZEMBRO")};
    return names;
}

const RecordLayout &excessoLayout()
{
    // Built once by the lambda: the type, the year and TOTOR, followed by one amount field per
    // month.
    static const RecordLayout layout = [] {
        RecordLayout l(s("COP E - Registro Excesso de Arrecadação"),
                       {tipo("E"), Field::value(AnoFim, 4), valor(QStringLiteral("TOTOR"))});
        for (const QString &m : meses())
            l.fields.append(valor(m));
        return l;
    }();
    return layout;
}

void writeExcesso(CopContext &ctx)
{
    escreveGrupo(ctx, copExcessoArrecadacaoSql(ctx.fim), excessoLayout(), [](RecordValues &row, int linha) {
        // TOTOR and the twelve month columns are all converted. The statement returns a single
        // row.
        valores(row, QStringList{QStringLiteral("TOTOR")} + meses(), linha);
        return true;
    });
}

// ---- Group 14 "O": payment of remainders to pay ----------------------------

const RecordLayout &restosPagarLayout()
{
    static const RecordLayout layout(s("COP O - Registro de Baixa de Empenhos de Restos a Pagar"),
                                     {
                                         tipo("O"),
                                         field::numeric(QStringLiteral("MES"), 2),
                                         valor(QStringLiteral("VALOR")),
                                     });
    return layout;
}

void writeRestosPagar(CopContext &ctx)
{
    // One row per month of the period that has payments, with the month number as MES.
    escreveGrupo(ctx, copRestosPagarSql(ctx.inicio, ctx.fim), restosPagarLayout(), [](RecordValues &row, int linha) {
        valores(row, {QStringLiteral("VALOR")}, linha);
        return true;
    });
}

// Each kind of movement of the allocations summed once per allocation over
// the period: one pass over its table.
QHash<qint64, CopMovimentosFicha> somaMovimentos(db::Connection &connection, const QDate &inicio, const QDate &fim)
{
    // One kind of movement: the amount expression, the FROM clause that reaches the allocation
    // (E.FICHA), and the date column filtered by the period.
    struct Tipo {
        const char *valor;
        const char *from;
        const char *data;
    };
    // The index of each entry is its slot in CopMovimentosFicha. copDespesasLinhas names slot k
    // after positivos[k] and negativos[k], so DESALD feeds SUPLEMENTADO/REDUZIDO and DESSUB feeds
    // RETIDO/RETIDO_ESTORNADO. Reordering the entries needs both of those lists reordered too.
    static const Tipo tipos[CopMovimentosFicha::Tipos] = {
        {"E.VALOR", "DESALD E", "E.DTLAN"},
        {"E.VADEM", "DESPES E", "E.DATAE"},
        {"L.VADEM", "VIEWLIQ L INNER JOIN DESPES E ON E.PKEMP = L.PKEMP", "L.DATAE"},
        {"R.VALOR", "RATEIO_PAGAMENTO R INNER JOIN DESPES E ON E.PKEMP = R.PKEMP", "R.DTLAN"},
        {"S.VADEM", "DESSUB S INNER JOIN DESPES E ON E.PKEMP = S.PKEMP", "S.DATAE"},
    };
    QHash<qint64, CopMovimentosFicha> somas;
    for (int k = 0; k < CopMovimentosFicha::Tipos; ++k) {
        const Tipo &tp = tipos[k];
        // Each statement splits the period's sums by sign, with zero counted as positive. Amounts
        // 100, -30 and 50 give POSITIVO 150, NEGATIVO -30 and TOTAL 120. Both ends of the date
        // range are included.
        const BoundSql sql(QStringLiteral("SELECT E.FICHA, SUM(CASE WHEN %1 >= 0 THEN %1 END) AS POSITIVO, "
                                          "SUM(CASE WHEN %1 < 0 THEN %1 END) AS NEGATIVO, SUM(%1) AS TOTAL FROM %2 "
                                          "WHERE %3 >= ? AND %3 <= ? AND E.FICHA IS NOT NULL GROUP BY E.FICHA")
                               .arg(QLatin1String(tp.valor), QLatin1String(tp.from), QLatin1String(tp.data)),
                           {inicio, fim});
        FileQuery q(connection, sql);
        db::Query &r = q.query();
        while (q.next()) {
            // A null sum (no movement of that sign) reads as zero.
            CopMovimentosFicha &m = somas[r.integer(0)];
            m.positivo[k] = r.money(1);
            m.negativo[k] = r.money(2);
            m.total[k] = r.money(3);
        }
    }
    return somas;
}

const QHash<qint64, CopMovimentosFicha> &movimentosFicha(CopContext &ctx)
{
    // Computed on the first call of D or U and kept in the context for the rest of the run.
    if (!ctx.movimentosFicha)
        ctx.movimentosFicha = somaMovimentos(ctx.connection, ctx.inicio, ctx.fim);
    return *ctx.movimentosFicha;
}

QString sistemaSql(const QString &balco)
{
    // The first digit of the account picks the SISTEMA letter. Any other first digit matches no
    // branch and gives NULL.
    return QStringLiteral("CASE WHEN %1 LIKE '1%' THEN 'O' WHEN %1 LIKE '2%' THEN 'F' WHEN %1 LIKE '3%' THEN 'P' "
                          "WHEN %1 LIKE '4%' THEN 'C' END AS SISTEMA")
        .arg(balco);
}

} // namespace

QString valorCOPCampo(const RecordValues &row, const QString &column, int linha)
{
    const QVariant v = row.value(column);
    bool ok = true;
    Money m;
    // Amounts that arrive as floating-point values, such as the journal sums, must be finite and
    // below 1e15 in magnitude before Money::fromDouble is tried. Other types go through
    // Money::fromVariant unchecked.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        ok = std::isfinite(d) && std::fabs(d) < 1e15;
        if (ok)
            m = Money::fromDouble(d, &ok);
    } else {
        m = Money::fromVariant(v);
    }
    QString text;
    if (ok)
        text = ValorCOP(m, &ok);
    // A value that fails either conversion or ValorCOP stops the run with an AppError. The message
    // names the column, the value's text and the 1-based row number.
    if (!ok)
        throw AppError(QStringLiteral("o valor de %1 (%2) da linha %3 não cabe nas 18 posições do arquivo COP.")
                           .arg(column, recordValueText(v))
                           .arg(linha));
    return text;
}

BoundSql copIdentificacaoSql(qint64 empresa)
{
    // The entity TIPO is remapped as 1→1, 4→2, 6→3, 5→4, 2→5 and 8→6. Any other value gives NULL.
    return BoundSql(QStringLiteral("SELECT  nome, cgc,  CASE tipo    WHEN 1 THEN 1    WHEN 4 THEN 2    WHEN 6 THEN 3"
                                   "    WHEN 5 THEN 4    WHEN 2 THEN 5    WHEN 8 THEN 6  END AS tipo  "
                                   "FROM TABEMPRESA WHERE EMPRESA = ?"),
                    {empresa});
}

BoundSql copReceitasSql(qint64 empresa, const QDate &inicio, const QDate &fim)
{
    BoundSql sql;
    // The values are bound in placeholder order. The period goes to RECEITA_NIVEL first, and the
    // entity is added with the second fragment. Rows whose N6 is empty are excluded, and CODRE
    // keeps at most ten characters of N6.
    sql.add(QStringLiteral("SELECT DISTINCT R.FICHA, SUBSTRING(COALESCE(A.N6, '') FROM 1 FOR 10) AS CODRE, "
                           "N.NOMRE, R.FONGRUPO, SUM(A.ORCADA_INICIAL) AS PREVISAO, SUM(A.MES) AS ARRECADADO, "
                           "'1' AS TIPO FROM RECEITA_NIVEL(?, ?) A "
                           "INNER JOIN RECDIS R ON R.FICHA = A.FICHA "
                           "INNER JOIN RECTAB N ON N.CODRE = R.CODRE "
                           "WHERE     (A.N6 <> '') "),
            {inicio, fim});
    sql.add(QStringLiteral("AND (R.EMPRESA = ?) GROUP BY 1, 2, 3, 4"), {empresa});
    return sql;
}

QList<RecordValues> copDespesasLinhas(CopContext &ctx)
{
    // TIPO_DESPESA is '1' for a positive DOTAC. A zero DOTAC with no credit or 'ES' gives '2';
    // otherwise 'EX' gives '3'. Any other case, such as a negative DOTAC without 'EX', gives NULL.
    const BoundSql sql(
        QStringLiteral(
            "SELECT DISTINCT D.FICHA, D.ORGAO, D.ORGAO||D.UNIDADE AS UNIDADE, D.FUNCAO, D.SUBFUNCAO, D.PROGRAMA, "
            "D.PROJATIV, D.ACAO, D.CATEC, D.FONGRUPO, D.DOTAC, T.NOME, "
            "CASE P.TIPO WHEN 1 THEN 1 WHEN 2 THEN 2 WHEN 3 THEN 0 WHEN 4 THEN 0 END AS TIPO_ACAO, "
            "CASE WHEN D.DOTAC > 0 THEN '1' "
            "WHEN D.DOTAC = 0 AND (D.CREDITO IS NULL OR D.CREDITO = 'ES') THEN '2' "
            "WHEN D.CREDITO = 'EX' THEN '3' END AS TIPO_DESPESA "
            "FROM DESDIS D "
            "INNER JOIN TABCATEC T    ON T.CATEGORIA = D.CATEGORIA AND T.GRUPO = D.GRUPO AND "
            "T.MODALIDADE = D.MODALIDADE AND T.ELEMENTO = D.ELEMENTO AND T.DESDOBRO = D.DESDOBRO "
            "INNER JOIN TABPROJATIV P ON P.PROJATIV  = D.PROJATIV "
            "WHERE     D.EMPRESA = ? AND D.EXTRA = 'N' "),
        {ctx.empresa});
    // The allocations are read first. The period sums are then taken from the run's cache, which
    // the first of D and U computes.
    QList<RecordValues> rows = linhas(ctx.connection, sql);
    const QHash<qint64, CopMovimentosFicha> &somas = movimentosFicha(ctx);
    static const char *const positivos[] = {"SUPLEMENTADO", "EMPENHADO", "LIQUIDADO", "PAGO", "RETIDO"};
    static const char *const negativos[] = {"REDUZIDO", "ANULADO", "ESTORNADO", "PAGO_ESTORNADO", "RETIDO_ESTORNADO"};
    for (RecordValues &row : rows) {
        // value() does not insert: an allocation with no movement in the period gets a default
        // CopMovimentosFicha for all ten columns.
        const CopMovimentosFicha m = somas.value(row.value(QStringLiteral("FICHA")).toLongLong());
        for (int k = 0; k < CopMovimentosFicha::Tipos; ++k) {
            // Slot k writes the positive sum to positivos[k] and the negative sum to negativos[k].
            // Group D therefore shows movements and reversals apart instead of the net total.
            row.insert(QLatin1String(positivos[k]), QVariant::fromValue(m.positivo[k]));
            row.insert(QLatin1String(negativos[k]), QVariant::fromValue(m.negativo[k]));
        }
    }
    return rows;
}

QList<RecordValues> copDespesasRecursoLinhas(CopContext &ctx)
{
    // The entity's allocations in the order of their totals; each one's
    // funding link is ordinary ('R') or earmarked ('U', 'O') and its
    // commitments, liquidations and payments count in the columns of its kind.
    const BoundSql sql(QStringLiteral("SELECT D.FICHA, D.FUNCAO, D.SUBFUNCAO, D.PROGRAMA, D.CATEC, V.TIPO "
                                      "FROM DESDIS D LEFT JOIN VINCODIGO V "
                                      "ON V.VINGRUPO = D.VINGRUPO AND V.VINCODIGO = D.VINCODIGO "
                                      "WHERE     D.EMPRESA = ? AND D.EXTRA = 'N' "
                                      "ORDER BY D.FUNCAO, D.SUBFUNCAO, D.PROGRAMA, D.CATEC"),
                       {ctx.empresa});
    // Totals are built by a single pass over the allocations. This relies on the ORDER BY placing
    // allocations with equal keys next to each other.
    const QList<RecordValues> alocacoes = linhas(ctx.connection, sql);
    const QHash<qint64, CopMovimentosFicha> &somas = movimentosFicha(ctx);
    const QStringList chave{QStringLiteral("FUNCAO"), QStringLiteral("SUBFUNCAO"), QStringLiteral("PROGRAMA"),
                            QStringLiteral("CATEC")};
    // Two keys match when each column agrees in being null and in text. A null column and an empty
    // one are different keys.
    const auto mesmaChave = [&chave](const RecordValues &a, const RecordValues &b) {
        for (const QString &c : chave) {
            const QVariant x = a.value(c);
            const QVariant y = b.value(c);
            if (x.isNull() != y.isNull() || x.toString() != y.toString())
                return false;
        }
        return true;
    };
    static const int tipos[] = {CopMovimentosFicha::Empenho, CopMovimentosFicha::Liquidacao,
                                CopMovimentosFicha::Pagamento};
    static const char *const ordinarios[] = {"EMPENHADO_ORD", "LIQUIDADO_ORD", "PAGO_ORD"};
    static const char *const vinculados[] = {"EMPENHADO_VIN", "LIQUIDADO_VIN", "PAGO_VIN"};
    QList<RecordValues> rows;
    for (const RecordValues &a : alocacoes) {
        // A new key opens a total with zero amounts. It opens even for an allocation that adds
        // nothing below, so such a key can end all zero.
        if (rows.isEmpty() || !mesmaChave(rows.last(), a)) {
            RecordValues total;
            for (const QString &c : chave)
                total.insert(c, a.value(c));
            for (int i = 0; i < 3; ++i) {
                total.insert(QLatin1String(ordinarios[i]), QVariant::fromValue(Money()));
                total.insert(QLatin1String(vinculados[i]), QVariant::fromValue(Money()));
            }
            rows.append(total);
        }
        const QString tipo = texto(a, QStringLiteral("TIPO"));
        // 'R' adds to the ordinary columns, and 'U' or 'O' to the earmarked ones. Any other TIPO,
        // including NULL from an allocation without a link, adds nothing.
        const char *const *colunas = tipo == QLatin1String("R")          ? ordinarios
            : (tipo == QLatin1String("U") || tipo == QLatin1String("O")) ? vinculados
                                                                         : nullptr;
        if (!colunas)
            continue;
        const CopMovimentosFicha m = somas.value(a.value(QStringLiteral("FICHA")).toLongLong());
        RecordValues &total = rows.last();
        // The net totals of the commitment, liquidation and payment slots are added, not the
        // sign-split sums used by group D.
        for (int i = 0; i < 3; ++i) {
            const QString c = QLatin1String(colunas[i]);
            total.insert(c, QVariant::fromValue(total.value(c).value<Money>() + m.total[tipos[i]]));
        }
    }
    return rows;
}

BoundSql copPlanoContasSql(qint64 empresa, const QDate &inicio, const QDate &fim)
{
    // The joins of the chart to the journal and to the account functions add
    // no column and the statements are DISTINCT: they are left out.
    const QString filtro = QStringLiteral(" FROM CONPLA_DRUX WHERE CONPLA_DRUX.BALCO IS NOT NULL "
                                          "AND CONPLA_DRUX.DT_INSERIR >= ? AND CONPLA_DRUX.DT_INSERIR <= ? "
                                          "AND CONPLA_DRUX.EMPRESA = ? ");
    // The same three values are bound twice, because filtro appears in both halves of the UNION.
    const QVariantList valores{inicio, fim, empresa};
    BoundSql sql;
    // The first SELECT marks an account 'S' when characters 5 and 6 of BALCO are "00", and 'A'
    // otherwise. The second writes every account as 'S'. After the UNION an account with "00"
    // there appears once, and any other account twice, as 'A' and as 'S'.
    sql.add(QStringLiteral("SELECT DISTINCT CONPLA_DRUX.BALCO, CONPLA_DRUX.TITCO, CONPLA_DRUX.D_C, "
                           "CASE WHEN SUBSTRING(CONPLA_DRUX.BALCO FROM 5 FOR 2) = '00' THEN 'S' ELSE 'A' END "
                           "AS NIVEL, ") +
                sistemaSql(QStringLiteral("CONPLA_DRUX.BALCO")) + filtro,
            valores);
    sql.add(QStringLiteral("UNION SELECT DISTINCT CONPLA_DRUX.BALCO, CONPLA_DRUX.TITCO, CONPLA_DRUX.D_C, "
                           "'S' AS NIVEL, ") +
                sistemaSql(QStringLiteral("CONPLA_DRUX.BALCO")) + filtro,
            valores);
    // Only when the period starts in January are the chart's accounts ending in "00" added,
    // whatever their insertion date. This part binds no value.
    if (inicio.month() == 1)
        sql += QStringLiteral("UNION SELECT DISTINCT CONPLA.BALCO, CONPLA.TITCO, CONPLA.D_C, "
                              "CASE WHEN SUBSTRING(CONPLA.BALCO FROM 5 FOR 2) = '00' THEN 'S' ELSE 'A' END "
                              "AS NIVEL, ") +
            sistemaSql(QStringLiteral("CONPLA.BALCO")) + QStringLiteral(" FROM  CONPLA WHERE CONPLA.BALCO LIKE '%00' ");
    // The order is account first and NIVEL second, so an account's 'A' row comes before its 'S'
    // row.
    sql += QStringLiteral("ORDER BY 1, 4");
    return sql;
}

BoundSql copMovimentoContabilSql(qint64 empresa, const QDate &inicio, const QDate &fim)
{
    // The grouped and sorted form of the journal read: one row per account, title and entity, with
    // summed debits and credits.
    return BoundSql(QStringLiteral("SELECT C.BALCO, C.TITCO, C.EMPRESA, SUM(C.DEBIT) AS DEBIT, "
                                   "SUM(C.CREDI) AS CREDI FROM CONDIA C WHERE C.EMPRESA = ? "
                                   "AND (NOT C.BALCO IS NULL) AND (C.DATAE>= ? AND C.DATAE <= ?) "
                                   "GROUP BY 1, 2, 3 ORDER BY 1"),
                    {empresa, inicio, fim});
}

namespace {

// A text as the database compares it: its Windows-1252 bytes, the shorter of
// two padded with spaces.
int compareStored(const QByteArray &a, const QByteArray &b)
{
    const qsizetype n = qMin(a.size(), b.size());
    // Bytes are compared as unsigned values, so characters above 127 in Windows-1252 sort after
    // ASCII.
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return uchar(a[i]) < uchar(b[i]) ? -1 : 1;
    // When one text is a prefix of the other, the rest of the longer one is compared with spaces.
    // "AB" and "AB  " are equal, and "AB" sorts before "ABC" because 'C' is above ' '.
    const QByteArray &longer = a.size() > n ? a : b;
    for (qsizetype i = n; i < longer.size(); ++i)
        if (longer[i] != ' ')
            return (uchar(longer[i]) < uchar(' ')) == (&longer == &a) ? -1 : 1;
    return 0;
}

// A grouping column: null before any value.
struct ChaveTexto {
    bool nulo = true;
    QByteArray bytes;
    int compare(const ChaveTexto &o) const
    {
        // A null sorts before any value, and two nulls are equal.
        if (nulo || o.nulo)
            return nulo == o.nulo ? 0 : (nulo ? -1 : 1);
        return compareStored(bytes, o.bytes);
    }
};

ChaveTexto chaveTexto(const QVariant &v)
{
    // The text is encoded to Windows-1252 once, so later comparisons work on bytes.
    return v.isNull() ? ChaveTexto{} : ChaveTexto{false, toCp1252(v.toString())};
}

} // namespace

QList<RecordValues> copMovimentoContabilLinhas(db::Connection &connection, qint64 empresa, const QDate &inicio,
                                               const QDate &fim)
{
    // The lines as the grouped statement reads them (by the date index), each
    // added to its group as it comes, as the engine adds them: a sum of
    // doubles, null when every amount of the group is null. The engine's
    // sort of a year's lines (tens of megabytes, most of the statement's
    // time) is left out; the groups, a few hundred, are sorted here the way
    // the database compares the three columns.
    struct Grupo {
        // The ChaveTexto keys decide grouping and order. The *Valor fields keep the first line's
        // values as written to the rows.
        ChaveTexto balco, titco;
        bool empresaNula = true;
        qint64 empresa = 0;
        QVariant balcoValor, titcoValor, empresaValor;
        double debit = 0, credi = 0;
        // The flags keep a sum null when no line of the group had that amount.
        bool temDebit = false, temCredi = false;
    };
    // The order is BALCO, then TITCO, both as stored texts, then a null entity before any entity,
    // then the entity number. Lines that are equal under this order share one group even when
    // their texts differ in trailing blanks.
    const auto menor = [](const Grupo *a, const Grupo *b) {
        if (const int c = a->balco.compare(b->balco))
            return c < 0;
        if (const int c = a->titco.compare(b->titco))
            return c < 0;
        if (a->empresaNula != b->empresaNula)
            return a->empresaNula;
        return a->empresa < b->empresa;
    };
    std::vector<std::unique_ptr<Grupo>> grupos;
    // The map is keyed by pointer but compares the groups' contents, so a stack Grupo can serve as
    // a probe in find().
    std::map<const Grupo *, Grupo *, decltype(menor)> porChave(menor);

    FileQuery q(connection,
                BoundSql(QStringLiteral("SELECT C.BALCO, C.TITCO, C.EMPRESA, C.DEBIT, C.CREDI "
                                        "FROM CONDIA C WHERE C.EMPRESA = ? "
                                        "AND (NOT C.BALCO IS NULL) AND (C.DATAE>= ? AND C.DATAE <= ?)"),
                         {empresa, inicio, fim}));
    const db::Query &r = q.query();
    // The group of each exact (account, title, entity) seen, so that most
    // lines find theirs without the database's comparison.
    QHash<QString, Grupo *> vistos;
    QString exata;
    Grupo linha;
    while (q.next()) {
        const bool titcoNulo = r.isNull(1);
        const bool empresaNula = r.isNull(2);
        exata = r.string(0);
        // Different marks for a null title and a present one keep a null title apart from an empty
        // one. The mark after the title keeps the title and the entity from running together.
        exata += QChar(titcoNulo ? u'\x01' : u'\x02');
        exata += r.string(1);
        exata += QChar(u'\x03');
        if (!empresaNula)
            exata += QString::number(r.integer(2));
        // The reference inserts an empty slot the first time a key is seen. The slot is filled
        // below, so later lines with the same text skip the ordered lookup.
        Grupo *&g = vistos[exata];
        if (!g) {
            linha.balcoValor = r.value(0);
            linha.titcoValor = r.value(1);
            linha.empresaValor = r.value(2);
            linha.balco = chaveTexto(linha.balcoValor);
            linha.titco = chaveTexto(linha.titcoValor);
            linha.empresaNula = empresaNula;
            linha.empresa = empresaNula ? 0 : r.integer(2);
            // An exact key not yet seen can still belong to an existing group, for example "1110"
            // and "1110  ". It then shares that group and its first-seen values.
            auto it = porChave.find(&linha);
            if (it == porChave.end()) {
                // Each group lives in its own unique_ptr, so its address stays fixed while the
                // vector grows. porChave and vistos hold raw pointers to it.
                grupos.push_back(std::make_unique<Grupo>(linha));
                g = grupos.back().get();
                porChave.emplace(g, g);
            } else {
                g = it->second;
            }
        }
        // Null amounts are skipped and the others are summed as doubles.
        if (!r.isNull(3)) {
            g->debit += r.number(3);
            g->temDebit = true;
        }
        if (!r.isNull(4)) {
            g->credi += r.number(4);
            g->temCredi = true;
        }
    }

    QList<RecordValues> rows;
    rows.reserve(qsizetype(porChave.size()));
    // The map visits the groups in the order of menor, so the rows come out sorted by account,
    // title and entity.
    for (const auto &[chave, g] : porChave) {
        RecordValues v;
        v.insert(QStringLiteral("BALCO"), g->balcoValor);
        v.insert(QStringLiteral("TITCO"), g->titcoValor);
        v.insert(QStringLiteral("EMPRESA"), g->empresaValor);
        // A null QVariant of type double stands for a sum whose amounts were all null.
        const QVariant nulo(QMetaType::fromType<double>());
        v.insert(QStringLiteral("DEBIT"), g->temDebit ? QVariant(g->debit) : nulo);
        v.insert(QStringLiteral("CREDI"), g->temCredi ? QVariant(g->credi) : nulo);
        rows.append(v);
    }
    return rows;
}

BoundSql copExcessoArrecadacaoSql(const QDate &fim)
{
    QString somas;
    // TOTOR is the total of TOTOR over the non-extra RECDIS rows, or 0 when there are none.
    BoundSql sql(QStringLiteral("SELECT (SELECT COALESCE(SUM(RECDIS.TOTOR), 0) FROM RECDIS "
                                "WHERE RECDIS.EXTRA = 'N') AS TOTOR"));
    for (int m = 1; m <= 12; ++m) {
        const QString col = meses().at(m - 1);
        // Each month subtracts the RECEIT amounts whose date falls in that month number and is no
        // later than fim. If either side is null the difference is null and COALESCE writes 0.
        sql.add(QStringLiteral(", COALESCE(X.%1 - (SELECT SUM(RECEIT.VAREC) FROM RECEIT "
                               "WHERE EXTRACT(MONTH FROM RECEIT.DTLAN) = %2 AND RECEIT.DTLAN <= ?), 0) AS %1")
                    .arg(col)
                    .arg(m),
                {fim});
        // Builds the inner select list, "SUM(P.VJANEIRO) AS VJANEIRO, ..." up to December, whose
        // sums the month columns read through X.
        somas += (m > 1 ? QStringLiteral(", ") : QString()) + QStringLiteral("SUM(P.%1) AS %1").arg(col);
    }
    sql += QStringLiteral(" FROM (SELECT ") + somas + QStringLiteral(" FROM PREREC P) X");
    return sql;
}

BoundSql copRestosPagarSql(const QDate &inicio, const QDate &fim)
{
    // Payments of the period for allocations whose BALCO starts with "3211", summed per month. A
    // month without payments gives no row.
    return BoundSql(QStringLiteral("SELECT EXTRACT(MONTH FROM R.DTLAN) AS MES, COALESCE(SUM(R.VALOR),0) AS VALOR "
                                   "FROM RATEIO_PAGAMENTO R INNER JOIN DESPES E ON E.PKEMP = R.PKEMP "
                                   "INNER JOIN DESDIS D ON D.FICHA = E.FICHA "
                                   "WHERE (D.BALCO LIKE '3211%') AND (R.DTLAN >= ? AND R.DTLAN <= ?) "
                                   "GROUP BY    EXTRACT(MONTH FROM R.DTLAN) ORDER BY 1"),
                    {inicio, fim});
}

const QList<CopGroupDef> &copGroups()
{
    // Each entry binds a group's code and names to its layout, to a flag and a number taken as
    // they stand, and to its writer. The identification group comes first, and M and O come after
    // E.
    static const QList<CopGroupDef> groups{
        {s(" "), s("Identificação da Entidade"), s("Tabela de Identificação da Entidade"), true, &identificacaoLayout(),
         113, writeIdentificacao},
        {s("R"), s("R - Registro de Receitas"), s("Registro de Receitas"), true, &receitasLayout(), 160, writeReceitas},
        {s("D"), s("D - Registro de Despesas"), s("Registro de Despesas"), true, &despesasLayout(), 431, writeDespesas},
        {s("U"), s("U - Despesas - Total por Recurso Ordinário/Vinculado"),
         s("Despesas - Total por Recurso Ordinário/Vinculado"), true, &despesasRecursoLayout(), 141,
         writeDespesasRecurso},
        {s("B"), s("B - Registro de Plano de Contas"), s("Registro de Plano de Contas"), true, &planoContasLayout(),
         110, writePlanoContas},
        {s("C"), s("C - Registro Contábeis"), s("Registro Contábeis"), true, &contabeisLayout(), 426, writeContabeis},
        {s("T"), s("T - Registro de Contas Contábeis (TC01 Balancete do Razão)"),
         s("Registro de Contas Contábeis (TC01 Balancete do Razão)"), true, &contasContabeisLayout(), 203,
         writeContasContabeis},
        {s("1"), s("1 - Registro Orgão/Unidade"), s("Registro Orgão/Unidade"), false, &orgaoUnidadeLayout(), 171,
         writeOrgaoUnidade},
        {s("2"), s("2 - Registro Projetos/Atividades/Operações"), s("Registro Projetos/Atividades/Operações"), false,
         &projetosLayout(), 494, writeProjetos},
        {s("3"), s("3 - Registro SubPrograma"), s("Registro SubPrograma"), false, &subProgramaLayout(), 406,
         writeSubPrograma},
        {s("4"), s("4 - Registro Fonte de Recursos"), s("Registro Fonte de Recursos"), false, &fonteRecursosLayout(),
         101, writeFonteRecursos},
        {s("E"), s("E - Registro Excesso de Arrecadação"), s("Registro Excesso de Arrecadação"), false,
         &excessoLayout(), 239, writeExcesso},
        {s("M"), s("M - Registro Movimentação Contábil"), s("Registro Movimentação Contábil"), true,
         &movimentacaoLayout(), 268, writeMovimentacao},
        {s("O"), s("O - Registro de Baixa de Empenhos de Restos a Pagar"),
         s("Registro de Baixa de Empenhos de Restos a Pagar"), false, &restosPagarLayout(), 21, writeRestosPagar},
    };
    return groups;
}

} // namespace divuv
