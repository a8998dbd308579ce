#pragma once
// Every report the selectors offer, each variant and option once, as a
// builder over one run: the monthly annexes (TC-01's three variants, TC-17
// and TC-18 with each option), the cover letter, the bank statement with its
// options, the pension-fund statements, the LC 101 statements and the
// regional tables and extra annex (each kind of commitment).
//
// Whatever walks every report (the layout test that checks each page's
// texts and positions, a benchmark) walks this list. A new report registers
// one entry in reportcatalogue.cpp; a selector row whose window exists but
// has no entry here is a fault the layout test reports.
//
//   CatalogueRun run = catalogueRun(connection, client, 3);
//   run.previousYear = &previous;          // nullptr: the previous year is missing
//   for (const CatalogueEntry &e : reportCatalogue()) {
//       AnnexReport a = e.build(run);
//       if (a.fill) a.fill(a.report);
//       report::Document doc = report::layoutReport(a.report);
//   }

#include "annex.h"

#include <QList>
#include <QString>

#include <functional>

namespace divuv {

namespace db {
class Connection;
}

// One month's run, as the selectors hand it to their windows.
struct CatalogueRun {
    db::Connection *connection = nullptr; // the exercise's database
    db::Connection *previousYear = nullptr; // the previous exercise's; nullptr when it is missing
    ClientInfo client;
    int month = 0; // 1 to 12
    QString dataFolder; // the local data folder (LC 101 line models, table 3's processes)
};

struct CatalogueEntry {
    QString selector; // "ANEXOS", "LC101" or "REGIONAIS"
    QString windowClass; // the window that prints it ("TFrmAnexo_I")
    QString variant; // the variant or option ("Funcao"), empty when the window has one report
    std::function<AnnexReport(const CatalogueRun &)> build;

    // "TFrmAnexo_I Funcao"
    QString name() const { return variant.isEmpty() ? windowClass : windowClass + QLatin1Char(' ') + variant; }
};

const QList<CatalogueEntry> &reportCatalogue();

// A run of month in the client's exercise year.
CatalogueRun catalogueRun(db::Connection &connection, const ClientInfo &client, int month);

} // namespace divuv
