#include "reportcatalogue.h"

#include "annexperiod.h"
#include "annextable.h"
#include "apperror.h"
#include "memtable.h"
#include "regionais.h"
#include "regionais_report.h"

namespace divuv {

namespace {

QString selectorName(AnnexSelector s)
{
    switch (s) {
    case AnnexSelector::Monthly:
        return QStringLiteral("ANEXOS");
    case AnnexSelector::Lc101:
        return QStringLiteral("LC101");
    case AnnexSelector::Regional:
        return QStringLiteral("REGIONAIS");
    }
    return {};
}

// What the entry's selector hands its window for the run's month.
AnnexInput inputFor(const AnnexEntry &entry, const CatalogueRun &run)
{
    AnnexPeriod period;
    computeAnnexPeriod(run.month, run.client.exerciseYear, {}, {}, &period);
    AnnexInput in = annexInputFor(entry, run.month, period, run.client);
    in.connection = run.connection;
    in.previousYear = run.previousYear;
    in.dataFolder = run.dataFolder;
    return in;
}

QList<CatalogueEntry> makeCatalogue()
{
    QList<CatalogueEntry> out;
    // Every report of the annex table, each choice its window offers.
    for (const AnnexEntry &e : annexTable()) {
        const QList<AnnexChoice> reports = e.reports();
        for (const AnnexChoice &c : reports) {
            const QString variant = reports.size() > 1 ? c.name : QString();
            out << CatalogueEntry{selectorName(e.selector), e.windowClass, variant,
                                  [e, build = c.build](const CatalogueRun &run) { return build(inputFor(e, run)); }};
        }
    }
    // Table 3 prints the bidding processes the user keeps in the data
    // folder, not the database's: it is not in the annex table.
    out << CatalogueEntry{QStringLiteral("REGIONAIS"), QStringLiteral("TTabela_III"), QString(),
                          [](const CatalogueRun &run) {
                              MemTable processos;
                              QString error;
                              if (!openLicitProcesso(run.dataFolder, processos, &error))
                                  throw AppError(error);
                              AnnexEntry e;
                              e.period = false;
                              return tabelaIIIAnnex(inputFor(e, run), processos);
                          }};
    return out;
}

} // namespace

const QList<CatalogueEntry> &reportCatalogue()
{
    static const QList<CatalogueEntry> all = makeCatalogue();
    return all;
}

CatalogueRun catalogueRun(db::Connection &connection, const ClientInfo &client, int month)
{
    CatalogueRun run;
    run.connection = &connection;
    run.client = client;
    run.month = month;
    return run;
}

} // namespace divuv
