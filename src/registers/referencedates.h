#pragma once
// The reference month of register rows (DT_INSERIR, always the first day of a
// month): the month whose court files send the row. Without widgets; the
// windows TfrmAcerto, TfrmContaContabilVK and TfrmContaCorrenteVK show them.

#include "boundsql.h"
#include "dataset.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace divuv {

class Tdm;

namespace db {
class Connection;
}

// The line under "Informações Salvas Com Sucesso!" that says how many
// accounts were written: "Nenhuma conta alterada.", "1 conta alterada.",
// "1.234 contas alteradas.".
QString savedAccountsText(int rows);

// The exercise year recorded in the client row (CADCLI.MEXER; 0 when none).
int recordedExerciseYear(db::Connection &conn);
// "01.YYYY" to "12.YYYY" of the exercise year; empty for no year.
QStringList referenceMonths(int year);
// The first day of a reference item "MM.YYYY"; invalid when it is none.
QDate referenceDate(const QString &item);

// The four groups of TfrmAcerto.
enum class ReferenceTarget { Programa, Acao, Unidade, Ficha };

struct ReferenceLookup {
    QString filtro; // the lookup's SELECT
    QString campo; // the head of its search condition
    QString keyColumn; // the column read back into the code edit
};
ReferenceLookup referenceLookup(ReferenceTarget target);

// "Executar" of a group: checks the reference and the code (boxes), finds the
// row and sets its reference; true when updated ("Operação Efetuada Com
// Sucesso!" shown).
bool setReference(db::Connection &conn, ReferenceTarget target, const QString &reference, const QString &code);

// The chart of accounts per entity (CONPLA_DRUX) or the bank accounts (DESCON)
// with their references.
class AccountReferences {
public:
    enum Kind { Chart, Bank };
    AccountReferences(Tdm &data, Kind kind);

    Kind kind() const { return m_kind; }
    DataSet cdsConta;

    // Reads the list; the bank accounts of one entity (0: every entity).
    void open(int empresa = 0);
    // "Alterar Todas": every row shown (under the filter, if one is on) gets
    // the date (pending until saved); false (after "Data Inválida!") when
    // there is no date.
    bool setAll(const QDate &date);
    // "Filtrar" (chart): accounts beginning with the text, and / or dates
    // later than the date; neither: no filter.
    void filter(const QString &conta, const QDate &after);
    // "Corrigir Datas" (chart): every date up to 31 January of the exercise
    // year becomes 1 January; the list is read again without filter.
    void corrigirDatas();
    // "&Salvar": the counted save, its box telling how many accounts it
    // wrote; "&Voltar": the cancel pattern.
    bool save();
    void close();
    // A row without a date is flagged.
    bool dateFlagged(int row) const;

private:
    Tdm &m_data;
    Kind m_kind;
};

} // namespace divuv
