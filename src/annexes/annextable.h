#pragma once
// The annex table: every annex and statement report, entered once. An entry
// names its window class (the name the selector opens), its report (the
// window's object name, which also names its report template), its caption
// and its builder, and says where and how it is offered: the row of the
// monthly selector ("ANEXOS") with its captions and rules, or the LC 101 and
// regional selectors, which keep their own rows. Everything that lists the
// annexes walks this table: the monthly selector's rows, the windows'
// factory (an entry without controls of its own gets the batch window made
// from it), the demo test, bench_annexes and scripts/annexes-identical.sh.
//
// A new annex without controls is one entry in makeTable() (annextable.cpp,
// docs/adding-an-annex.md): the row's captions, window class, report name,
// caption, builder, needsMonth, period, run:
//
//   t << row("ANEXO II", "Balancete da Receita", "TFrmAnexo_II", "FrmAnexo_II", "ANEXO TC-02", &anexoIIAnnex,
//            false, true, R::Batch);
//
// An entry whose window offers choices (a variant, an option, a kind) lists
// one report per choice in `reports`, so the batch users print every one.

#include "annex.h"

#include <QList>
#include <QString>

namespace divuv {

struct AnnexPeriod;

enum class AnnexRun {
    Dialog, // shown modally; the user works its own controls
    Batch, // shown, repainted, "Aguarde !!!" clicked, closed and freed
};

enum class AnnexTag {
    Month, // Tag := the month box's index
    Bimester, // Tag := the bimester of the month (1-2 -> 1 ... 11-12 -> 6)
};

// Which selector offers the entry.
enum class AnnexSelector {
    Monthly, // a row of the monthly selector ("ANEXOS")
    Lc101, // the LC 101 selector's statements
    Regional, // the regional selector's tables and the extra annex
};

// One report an entry prints: its name (the report's, with the choice it
// stands for: "FrmAnexo_I_Funcao") and its builder.
struct AnnexChoice {
    QString name;
    AnnexBuilder build;
};

struct AnnexEntry {
    AnnexSelector selector = AnnexSelector::Monthly;
    QString anexo; // column "ANEXOS"
    QString demonstrativo; // column "DEMONSTRATIVO"
    QString windowClass; // "TFrmAnexo_II"
    QString reportName; // "FrmAnexo_II": the window's object name and its template's
    QString caption; // "ANEXO TC-02"
    // The report of a run with the window's defaults; the window of an entry
    // without controls of its own runs exactly this.
    AnnexBuilder build;
    bool needsMonth = false; // refused without a month
    bool period = true; // the window takes DTAINICIO / DTAFIM
    AnnexTag tag = AnnexTag::Month;
    AnnexRun run = AnnexRun::Batch;
    bool shownDates = false; // takes the dates as the boxes show them (bank statement)
    bool loadsTemplate = true; // its report-template override is looked for (annexTemplateName)
    bool progressBar = false; // its batch window shows how far the computation has come
    // Every report the window can print, one per choice it offers; empty
    // when it prints only build's, under reportName.
    QList<AnnexChoice> choices;

    // choices, or build's report under reportName.
    QList<AnnexChoice> reports() const;
};

// Every entry: the monthly selector's rows in their order, then the LC 101
// statements, the regional tables and the extra annex.
const QList<AnnexEntry> &annexTable();
// The monthly selector's rows, in order.
const QList<AnnexEntry> &monthlyAnnexEntries();
// The entry of a window class; nullptr when there is none.
const AnnexEntry *annexEntry(const QString &windowClass);

// The entry whose window's report (object name) is reportName; nullptr when
// there is none.
const AnnexEntry *annexEntryOfReport(const QString &reportName);
// The name the entry's report template is named after (its report name),
// empty when it loads none (the bank statement, the extra annex).
QString annexTemplateName(const AnnexEntry &entry);

// The window's Tag for a reference month (0: none).
int annexTagFor(const AnnexEntry &entry, int month);

// The input of a run of entry as its selector hands it for a period worked
// out by computeAnnexPeriod (month 0: a typed period): the dates when the
// window takes them (as the boxes show them for the bank statement), the Tag,
// the month's text and the header's period text. The connections are the
// caller's.
AnnexInput annexInputFor(const AnnexEntry &entry, int month, const AnnexPeriod &period, const ClientInfo &client);

} // namespace divuv
