#pragma once
// What every annex shares below its window: the client values that its header
// and signatures print, what a run asks for (the period, the reference month)
// and what an annex hands back (its report, and the texts of the run that are
// filled in after the report-template override, so they always come from the
// run and never from a template).
//
// An annex is a computation class (plain rows and totals, no report, no
// widgets) plus a layout builder over the report layer; its AnnexBuilder joins
// the two, and the windows run it.

#include "annexprogress.h"
#include "courtheader.h"
#include "report.h"

#include <QDate>
#include <QString>

#include <functional>

namespace divuv {

class DataSet;

namespace db {
class Connection;
}

// The client record's values that the report headers and signatures print.
struct ClientInfo {
    QString entity; // CLNT1
    int exerciseYear = 0; // MEXER
    QString city; // CID
    report::Signatories signatories; // PREN/PRE, TESN/TES, CONN/CON
};

// Reads the current row of the client data set (CADCLI).
ClientInfo clientInfo(const DataSet &qrCliente);
// The same, read from the exercise's database without the data module (the
// benchmarks, the tests); empty when CADCLI has no row.
ClientInfo clientInfo(db::Connection &connection);

// One run of an annex.
struct AnnexInput {
    db::Connection *connection = nullptr; // the exercise's database
    QDate inicio, fim; // the period (null dates for annexes that take only the month)
    int tag = 0; // the reference month, the bimester, or 0
    QString monthText; // the selector's month ("03 - Março"), empty without a month
    QString vinGrupo, vinCodigo; // the link filter (empty: no filter)
    ClientInfo client;
    QString mesRef; // the period as the header prints it
    // The LC 101 statements: the previous exercise's database (nullptr: not
    // available) and the local data folder their line models are written to.
    db::Connection *previousYear = nullptr;
    QString dataFolder;
    // How far the computation has come, for the batch windows whose bar
    // shows it (empty: nobody watches).
    AnnexProgress progress;
};

struct AnnexReport {
    report::Report report;
    // The run's own texts (entity, period, signatures, totals).
    std::function<void(report::Report &)> fill;
};

using AnnexBuilder = std::function<AnnexReport(const AnnexInput &)>;

// The header's period: "02/01/2012 até 31/01/2012" when a period is given
// ("dd.mm.yyyy" texts); otherwise the month's name and the exercise year
// ("Março/2012") for a tag of 1 to 12; otherwise empty.
QString annexPeriodText(const QString &dtaInicio, const QString &dtaFim, int tag, int exerciseYear);

} // namespace divuv
