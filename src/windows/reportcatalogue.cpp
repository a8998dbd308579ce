#include "reportcatalogue.h"

#include "anexo_i_report.h"
#include "anexo_xvii_report.h"
#include "annexperiod.h"
#include "apperror.h"
#include "extrato.h"
#include "extrato_report.h"
#include "frmanexos_execucao.h"
#include "frmanexos_receita_despesa.h"
#include "frmfunprev.h"
#include "lc101_report.h"
#include "mainvalues.h"
#include "memtable.h"
#include "oficio_report.h"
#include "regionais.h"
#include "regionais_report.h"

#include <memory>

namespace divuv {

namespace {

// What the monthly selector hands its windows for the run's month: the
// period (from 2 January in January), the Tag (the month, or its bimester)
// and the month's text.
AnnexInput selectorInput(const CatalogueRun &run, bool period, bool bimester)
{
    AnnexInput in;
    in.connection = run.connection;
    in.client = run.client;
    in.tag = bimester ? bimesterOf(run.month) : run.month;
    in.monthText = QStringLiteral("%1 - %2").arg(run.month, 2, 10, QLatin1Char('0')).arg(Meses.at(run.month - 1));
    QString dtaInicio, dtaFim;
    if (period) {
        AnnexPeriod p;
        computeAnnexPeriod(run.month, run.client.exerciseYear, {}, {}, &p);
        dtaInicio = p.inicio;
        dtaFim = p.fim;
        in.inicio = annexDate(p.inicio);
        in.fim = annexDate(p.fim);
    }
    in.mesRef = annexPeriodText(dtaInicio, dtaFim, in.tag, run.client.exerciseYear);
    return in;
}

CatalogueEntry entry(const char *selector, const QString &windowClass, const QString &variant,
                     std::function<AnnexReport(const CatalogueRun &)> build)
{
    return {QString::fromLatin1(selector), windowClass, variant, std::move(build)};
}

// A batch window of the monthly selector made from its definition.
CatalogueEntry defined(const AnnexDefinition &d, bool period, bool bimester = false)
{
    return entry("ANEXOS", d.windowClass, QString(), [build = d.build, period, bimester](const CatalogueRun &run) {
        return build(selectorInput(run, period, bimester));
    });
}

QList<CatalogueEntry> monthlyAnnexes()
{
    QList<CatalogueEntry> out;
    const std::pair<AnexoIVariant, const char *> variants[] = {
        {AnexoIVariant::Orcamentario, "Orcamentario"}, {AnexoIVariant::Funcao, "Funcao"}, {AnexoIVariant::Grupo, "Grupo"}};
    for (const auto &[v, name] : variants)
        out << entry("ANEXOS", QStringLiteral("TFrmAnexo_I"), QString::fromLatin1(name),
                     [v = v](const CatalogueRun &run) { return anexoIAnnex(selectorInput(run, true, false), v); });
    out << defined(anexoIIDefinition(), true) << defined(anexoIIIDefinition(), true, true)
        << defined(anexoIVDefinition(), true) << defined(anexoVDefinition(), true)
        << defined(anexoVIDefinition(), false) << defined(anexoVIIDefinition(), true)
        << defined(anexoVIIIDefinition(), true) << defined(anexoIXDefinition(), true)
        << defined(anexoXDefinition(), false) << defined(anexoXIDefinition(), false)
        << defined(anexoXIIDefinition(), true) << defined(anexoXIIIDefinition(), true)
        << defined(anexoXIVDefinition(), false) << defined(anexoXVDefinition(), false)
        << defined(anexoXVIDefinition(), false);

    const std::pair<AnexoXVIIKind, const char *> kinds[] = {{AnexoXVIIKind::Receita, "TFrmAnexo_XVII"},
                                                            {AnexoXVIIKind::Despesa, "TFrmAnexo_XVIII"}};
    const std::pair<AnexoXVIIOption, const char *> options[] = {{AnexoXVIIOption::SoInscricao, "SoInscricao"},
                                                                {AnexoXVIIOption::InscricaoEBaixa, "InscricaoEBaixa"}};
    for (const auto &[k, cls] : kinds)
        for (const auto &[o, name] : options)
            out << entry("ANEXOS", QString::fromLatin1(cls), QString::fromLatin1(name),
                         [k = k, o = o](const CatalogueRun &run) {
                             return anexoXVIIAnnex(selectorInput(run, true, false), k, o);
                         });

    // The cover letter on plain paper (with the letterhead) and on
    // pre-printed paper.
    for (const bool timbrado : {false, true})
        out << entry("ANEXOS", QStringLiteral("TFrmAnexo_Oficio"),
                     timbrado ? QStringLiteral("Timbrado") : QStringLiteral("SemTimbre"),
                     [timbrado](const CatalogueRun &run) {
                         const AnnexInput a = selectorInput(run, false, false);
                         OficioInput in;
                         in.numero = QStringLiteral("123/2012");
                         in.data = lastDayOfMonth(run.month, run.client.exerciseYear);
                         in.destinatario = oficioDestinatarioPadrao();
                         in.monthText = a.monthText;
                         in.mes = run.month;
                         in.timbrado = timbrado;
                         AnnexReport out{buildOficioReport(), {}};
                         out.fill = [in, client = a.client](report::Report &r) { fillOficioReport(r, in, client); };
                         return out;
                     });

    out << defined(funPrevIDefinition(), true) << defined(funPrevIIDefinition(), true);

    // The bank statement of every account as it opens, and with every option
    // turned: by amount, without the cash accounts and the discounts, each
    // account on a page of its own.
    for (const bool options : {false, true})
        out << entry("ANEXOS", QStringLiteral("TFrmextrato"),
                     options ? QStringLiteral("ValorSemCaixaNovaPagina") : QStringLiteral("Cheque"),
                     [options](const CatalogueRun &run) {
                         ExtratoArgs a;
                         a.inicio = QDate(run.client.exerciseYear, run.month, 1); // the dates as shown
                         a.fim = lastDayOfMonth(run.month, run.client.exerciseYear);
                         if (options) {
                             a.ordem = u'V';
                             a.semCaixa = true;
                             a.semDescontos = true;
                         }
                         AnnexReport out{buildExtratoReport(Extrato(*run.connection, a).compute(), options), {}};
                         out.fill = [client = run.client, a](report::Report &r) {
                             fillExtratoReport(r, client, a.inicio, a.fim);
                         };
                         return out;
                     });
    return out;
}

QList<CatalogueEntry> lc101Statements()
{
    return {
        entry("LC101", QStringLiteral("TImpAnexo3"), QString(),
              [](const CatalogueRun &run) {
                  auto result = std::make_shared<const RclResult>(
                      Lc101Rcl(*run.connection, run.previousYear, run.month, run.client.exerciseYear, run.dataFolder)
                          .compute());
                  AnnexReport a{buildRclReport(*result), {}};
                  a.fill = [result, client = run.client](report::Report &r) { fillRclReport(r, *result, client); };
                  return a;
              }),
        entry("LC101", QStringLiteral("TImpAnexo10"), QString(),
              [](const CatalogueRun &run) {
                  auto result = std::make_shared<const DtpResult>(
                      Lc101Dtp(*run.connection, run.previousYear, run.month, run.client.exerciseYear,
                               run.client.entity, QString(), run.dataFolder)
                          .compute());
                  AnnexReport a{buildDtpReport(*result), {}};
                  a.fill = [result, client = run.client](report::Report &r) { fillDtpReport(r, *result, client); };
                  return a;
              }),
    };
}

QList<CatalogueEntry> regionalReports()
{
    QList<CatalogueEntry> out{
        entry("REGIONAIS", QStringLiteral("TTabela_I"), QString(),
              [](const CatalogueRun &run) { return tabelaIAnnex(selectorInput(run, false, false)); }),
        entry("REGIONAIS", QStringLiteral("TTabela_II"), QString(),
              [](const CatalogueRun &run) { return tabelaIIAnnex(selectorInput(run, false, false)); }),
        // Table 3 prints the processes the user keeps in the data folder.
        entry("REGIONAIS", QStringLiteral("TTabela_III"), QString(),
              [](const CatalogueRun &run) {
                  MemTable processos;
                  QString error;
                  if (!openLicitProcesso(run.dataFolder, processos, &error))
                      throw AppError(error);
                  return tabelaIIIAnnex(selectorInput(run, false, false), processos);
              }),
    };
    const std::pair<AnexoExtraKind, const char *> kinds[] = {{AnexoExtraKind::Orcamentarios, "Orcamentarios"},
                                                             {AnexoExtraKind::ExtraOrcamentarios, "ExtraOrcamentarios"},
                                                             {AnexoExtraKind::RestosAPagar, "RestosAPagar"}};
    for (const auto &[k, name] : kinds)
        out << entry("REGIONAIS", QStringLiteral("TFRMANEXO_EXTRA"), QString::fromLatin1(name),
                     [k = k](const CatalogueRun &run) { return anexoExtraAnnex(selectorInput(run, false, false), k); });
    return out;
}

} // namespace

const QList<CatalogueEntry> &reportCatalogue()
{
    static const QList<CatalogueEntry> all = monthlyAnnexes() + lc101Statements() + regionalReports();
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
