#pragma once
// The 14 record groups of the COP layout file of the budget law 4.320: each a
// layout, a query and a row mapper, written one after the other into one file.
// Records begin with the group's type character and have no "000000" frame;
// amounts are ValorCOP texts of 18 characters.

#include "boundsql.h"
#include "database.h"
#include "fileframe.h"
#include "money.h"
#include "recordwriter.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace divuv {

// The movements of one expense allocation in the period, by kind (budget
// changes, commitments, liquidations, payments, sub-commitments): the sums
// of the movements of zero or more, of those below zero, and of all. Each
// sum is read from the cursor as Money and every further sum is exact.
struct CopMovimentosFicha {
    enum Tipo { Alteracao, Empenho, Liquidacao, Pagamento, Retencao, Tipos };
    Money positivo[Tipos]{};
    Money negativo[Tipos]{};
    Money total[Tipos]{};
};

// What every group is given: the run's entity, exercise year and period, the
// connection and the frame of the group.
struct CopContext {
    db::Connection &connection;
    FileFrame *frame = nullptr; // the group being written
    qint64 empresa = 0;
    QString mexer; // exercise year, as text
    QDate inicio; // first day of the period
    QDate fim; // last day of the period
    // The journal's movements of the period, read once for the groups "C",
    // "T" and "M".
    std::optional<QList<RecordValues>> movimento;
    // The expense allocations' movements, summed once for the groups "D"
    // and "U".
    std::optional<QHash<qint64, CopMovimentosFicha>> movimentosFicha;

    QString mesInicio() const { return inicio.toString(QStringLiteral("MM")); }
    QString mesFim() const { return fim.toString(QStringLiteral("MM")); }
    QString anoFim() const { return fim.toString(QStringLiteral("yyyy")); }
};

// A record group: its type character, the name on its status line, the
// caption shown while it is written, its layout and its writer.
struct CopGroupDef {
    QString tipo; // " " for the identification group
    QString statusName; // type character + suffix (the first group: the suffix only)
    QString caption;
    bool entityFilter = true;
    const RecordLayout *layout = nullptr;
    int recordLength = 0; // as published
    void (*write)(CopContext &) = nullptr;
};

// The groups in the order they are written.
const QList<CopGroupDef> &copGroups();

// The queries of the groups (for measuring and for comparing with other forms
// of the same query).
BoundSql copIdentificacaoSql(qint64 empresa);
BoundSql copReceitasSql(qint64 empresa, const QDate &inicio, const QDate &fim);
// The rows of the groups "D" and "U" before their amounts are written: each
// kind of movement is summed once per allocation over the period (one pass
// over its table) and the sums joined to the entity's allocations.
QList<RecordValues> copDespesasLinhas(CopContext &ctx);
QList<RecordValues> copDespesasRecursoLinhas(CopContext &ctx);
BoundSql copPlanoContasSql(qint64 empresa, const QDate &inicio, const QDate &fim);
// The journal's movements of the groups "C", "T" and "M": debits and credits
// of the entity's lines in the period summed per account, title and entity,
// ordered by the three. copMovimentoContabilSql() is the grouped statement;
// copMovimentoContabilLinhas() gives its rows from one pass over the lines
// (no sort in the engine).
BoundSql copMovimentoContabilSql(qint64 empresa, const QDate &inicio, const QDate &fim);
QList<RecordValues> copMovimentoContabilLinhas(db::Connection &connection, qint64 empresa, const QDate &inicio,
                                               const QDate &fim);
BoundSql copExcessoArrecadacaoSql(const QDate &fim);
BoundSql copRestosPagarSql(const QDate &inicio, const QDate &fim);

// An amount of a row as ValorCOP text; an amount that does not fit (a
// quadrillion or more) stops the run with a message naming the column and
// the row (the run names the group).
QString valorCOPCampo(const RecordValues &row, const QString &column, int linha);

} // namespace divuv
