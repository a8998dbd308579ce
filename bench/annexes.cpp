// Every monthly annex built so far, computed, laid out and written as a PDF
// without a window, timed per report; then its computation alone (its
// statements, every row fetched and decoded, and the sums it makes in
// memory), and the ratio of the two.
//
//   bench_annexes --db /path/ARQ2012/DRUX2012.FDB --month 3 --entity 1 --folder /tmp/out
//                 [--product DIR] [--user U --password P] [--repeat N | --once]
//
// One PDF per report in the folder, named after the report ("FrmAnexo_II.pdf").
// The annexes read the whole exercise; --entity is accepted for the same
// command line as the other benchmarks. The period is the month's (from
// 2 January in January); TC-03 takes the month's bimester. Nothing is
// written to the database.
//
// Each report's times are the best of N passes (default 3; --once: one).
// Output: one line per report (pages, seconds, seconds of the computation
// alone, ratio), then the peak memory.

#include "regionais.h"
#include "regionais_report.h"
#include "anexo_i_report.h"
#include "anexo_ii_report.h"
#include "anexo_iii_report.h"
#include "anexo_iv_report.h"
#include "anexo_v_report.h"
#include "anexo_vi_report.h"
#include "anexo_vii_report.h"
#include "anexo_viii_report.h"
#include "anexo_ix_report.h"
#include "anexo_xii_report.h"
#include "anexo_xiv_report.h"
#include "anexo_xv_report.h"
#include "anexo_xvii_report.h"
#include "annexperiod.h"
#include "database.h"
#include "extrato_report.h"
#include "funprev_report.h"
#include "dbgen.h"
#include "lc101_report.h"
#include "paths.h"
#include "mainvalues.h"
#include "reportlayout.h"
#include "reportrender.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace divuv;

namespace {

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct Bench {
    QString name;                                 // the report's name, and its PDF's
    std::function<void(const AnnexInput &)> compute; // the computation alone
    AnnexBuilder build;                           // computation and layout
};

// The LC 101 statements also read the previous exercise's database (the
// product's "BA" folder) and write their line models into a folder of their own.
std::unique_ptr<db::Connection> g_previousYear;
db::Connection *previousYear(int year)
{
    if (!g_previousYear) {
        g_previousYear = std::make_unique<db::Connection>();
        g_previousYear->open(druxConnectParams(RetornaDiretorio(QStringLiteral("BA")) + QStringLiteral("DRUX") +
                                               QString::number(year - 1) + QStringLiteral(".FDB")));
    }
    return g_previousYear.get();
}
QString lc101Folder()
{
    static QTemporaryDir dir;
    return dir.path();
}
RclResult computeRcl(const AnnexInput &in)
{
    return Lc101Rcl(*in.connection, previousYear(in.client.exerciseYear), in.tag, in.client.exerciseYear,
                    lc101Folder())
        .compute();
}
DtpResult computeDtp(const AnnexInput &in)
{
    return Lc101Dtp(*in.connection, previousYear(in.client.exerciseYear), in.tag, in.client.exerciseYear,
                    in.client.entity, QString(), lc101Folder())
        .compute();
}

template <class Calc>
std::function<void(const AnnexInput &)> computeOnly(std::function<Calc(const AnnexInput &)> make)
{
    return [make](const AnnexInput &in) { (void)make(in).compute(); };
}

QList<Bench> benches()
{
    const auto tc01 = [](AnexoIVariant v) {
        return [v](const AnnexInput &in) { (void)AnexoI(*in.connection, in.inicio, in.fim, in.tag).compute(v); };
    };
    const auto xvii = [](AnexoXVIIKind k, AnexoXVIIOption o) {
        return std::pair{std::function<void(const AnnexInput &)>([k, o](const AnnexInput &in) {
                             (void)AnexoXVII(*in.connection, in.inicio, in.fim, k, o).compute();
                         }),
                         AnnexBuilder([k, o](const AnnexInput &in) { return anexoXVIIAnnex(in, k, o); })};
    };
    const auto bimester = [](const AnnexInput &in) {
        AnnexInput b = in;
        b.tag = bimesterOf(in.tag);
        return b;
    };
    QList<Bench> out = {
        {"FrmAnexo_I", tc01(AnexoIVariant::Orcamentario),
         [](const AnnexInput &in) { return anexoIAnnex(in, AnexoIVariant::Orcamentario); }},
        {"FrmAnexo_I_Funcao", tc01(AnexoIVariant::Funcao),
         [](const AnnexInput &in) { return anexoIAnnex(in, AnexoIVariant::Funcao); }},
        {"FrmAnexo_I_Grupo", tc01(AnexoIVariant::Grupo),
         [](const AnnexInput &in) { return anexoIAnnex(in, AnexoIVariant::Grupo); }},
        {"FrmAnexo_II", [](const AnnexInput &in) { (void)AnexoII(*in.connection, in.inicio, in.fim).compute(); },
         &anexoIIAnnex},
        {"FrmAnexo_III",
         [bimester](const AnnexInput &in) {
             (void)AnexoIII(*in.connection, bimester(in).tag, in.client.exerciseYear).compute();
         },
         [bimester](const AnnexInput &in) { return anexoIIIAnnex(bimester(in)); }},
        {"FrmAnexo_IV", [](const AnnexInput &in) { (void)AnexoIV(*in.connection, in.inicio, in.fim).compute(); },
         &anexoIVAnnex},
        {"FrmAnexo_V", [](const AnnexInput &in) { (void)AnexoV(*in.connection, in.tag).compute(); }, &anexoVAnnex},
        {"FrmAnexo_VI", [](const AnnexInput &in) { (void)AnexoVI(*in.connection, in.tag).compute(); }, &anexoVIAnnex},
        {"FrmAnexo_VII", [](const AnnexInput &in) { (void)AnexoVII(*in.connection, in.inicio, in.fim).compute(); },
         &anexoVIIAnnex},
        {"FrmAnexo_VIII", [](const AnnexInput &in) { (void)AnexoVIII(*in.connection, in.inicio, in.fim).compute(); },
         &anexoVIIIAnnex},
        {"FrmAnexo_IX", [](const AnnexInput &in) { (void)AnexoIX(*in.connection, in.fim).compute(); }, &anexoIXAnnex},
        {"FrmAnexo_X", [](const AnnexInput &in) { (void)AnexoX(*in.connection, in.tag).compute(); }, &anexoXAnnex},
        {"FrmAnexo_XI", [](const AnnexInput &in) { (void)AnexoXI(*in.connection, in.tag).compute(); }, &anexoXIAnnex},
        {"FrmAnexo_XII", [](const AnnexInput &in) { (void)AnexoXII(*in.connection, in.inicio, in.fim).compute(); },
         &anexoXIIAnnex},
        {"FrmAnexo_XIII", [](const AnnexInput &in) { (void)AnexoXIII(*in.connection, in.inicio, in.fim).compute(); },
         &anexoXIIIAnnex},
        {"frmAnexo_XIV", [](const AnnexInput &in) { (void)AnexoXIV(*in.connection, in.tag).compute(); },
         &anexoXIVAnnex},
        {"FrmAnexo_XVI", [](const AnnexInput &in) { (void)AnexoXVI(*in.connection, in.tag).compute(); },
         &anexoXVIAnnex},
        {"FrmFunPrev_I", [](const AnnexInput &in) { (void)FunPrevI(*in.connection, in.inicio, in.fim).compute(); },
         &funPrevIAnnex},
        {"FrmFunPrev_II", [](const AnnexInput &in) { (void)FunPrevII(*in.connection, in.inicio, in.fim).compute(); },
         &funPrevIIAnnex},
        {"Frmextrato",
         [](const AnnexInput &in) {
             (void)Extrato(*in.connection, {QStringLiteral("%"), QStringLiteral("%"), in.inicio, in.fim}).compute();
         },
         [](const AnnexInput &in) {
             ExtratoArgs a{QStringLiteral("%"), QStringLiteral("%"), in.inicio, in.fim};
             AnnexReport out{buildExtratoReport(Extrato(*in.connection, a).compute(), false), {}};
             out.fill = [client = in.client, a](report::Report &r) { fillExtratoReport(r, client, a.inicio, a.fim); };
             return out;
         }},
        {"FrmAnexo_XV",
         [](const AnnexInput &in) { (void)AnexoXV(*in.connection, in.tag, in.client.exerciseYear).compute(); },
         &anexoXVAnnex},
    };
    const auto [c17, b17] = xvii(AnexoXVIIKind::Receita, AnexoXVIIOption::InscricaoEBaixa);
    out.append({"FrmAnexo_XVII", c17, b17});
    const auto [c18, b18] = xvii(AnexoXVIIKind::Despesa, AnexoXVIIOption::InscricaoEBaixa);
    out.append({"FrmAnexo_XVIII", c18, b18});
    out.append({"ImpAnexo3", [](const AnnexInput &in) { (void)computeRcl(in); },
                [](const AnnexInput &in) {
                    auto result = std::make_shared<const RclResult>(computeRcl(in));
                    AnnexReport a{buildRclReport(*result), {}};
                    a.fill = [result, client = in.client](report::Report &r) { fillRclReport(r, *result, client); };
                    return a;
                }});
    out.append({"ImpAnexo10", [](const AnnexInput &in) { (void)computeDtp(in); },
                [](const AnnexInput &in) {
                    auto result = std::make_shared<const DtpResult>(computeDtp(in));
                    AnnexReport a{buildDtpReport(*result), {}};
                    a.fill = [result, client = in.client](report::Report &r) { fillDtpReport(r, *result, client); };
                    return a;
                }});
    out.append({"Tabela_I",
                [](const AnnexInput &in) { (void)tabelaI(*in.connection, regionalDate(in.tag, in.client.exerciseYear)); },
                &tabelaIAnnex});
    out.append({"Tabela_II",
                [](const AnnexInput &in) { (void)tabelaII(*in.connection, regionalDate(in.tag, in.client.exerciseYear)); },
                &tabelaIIAnnex});
    out.append({"FRMANEXO_EXTRA",
                [](const AnnexInput &in) {
                    QDate a, b;
                    anexoExtraPeriod(in.tag, in.client.exerciseYear, &a, &b);
                    (void)anexoExtra(*in.connection, a, b, AnexoExtraKind::Orcamentarios);
                },
                [](const AnnexInput &in) { return anexoExtraAnnex(in, AnexoExtraKind::Orcamentarios); }});
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    // The PDF writer needs a GUI application (fonts); no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString dbFile, product, folder;
    int month = 0;
    int repeat = 3;
    db::ConnectParams cp;
    cp.user = dbgen::DatabaseUser;
    cp.password = dbgen::DatabasePassword;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--once")) {
            repeat = 1;
        } else if (a == QLatin1String("--repeat")) {
            repeat = qMax(1, next.toInt()), ++i;
        } else if (a == QLatin1String("--db")) {
            dbFile = next, ++i;
        } else if (a == QLatin1String("--product")) {
            product = next, ++i;
        } else if (a == QLatin1String("--folder")) {
            folder = next, ++i;
        } else if (a == QLatin1String("--entity")) {
            ++i;
        } else if (a == QLatin1String("--month")) {
            month = next.toInt(), ++i;
        } else if (a == QLatin1String("--user")) {
            cp.user = next, ++i;
        } else if (a == QLatin1String("--password")) {
            cp.password = next, ++i;
        }
    }
    if (dbFile.isEmpty() || folder.isEmpty() || month < 1 || month > 12) {
        std::fprintf(stderr, "usage: bench_annexes --db FILE --month 1-12 --entity N --folder DIR [--product DIR] "
                             "[--user U --password P] [--repeat N | --once]\n");
        return 2;
    }
    if (product.isEmpty())
        product = QFileInfo(QFileInfo(dbFile).absolutePath()).absolutePath();
    qputenv("DIVUV_PROGRAM_DIR", QFile::encodeName(QDir(product).absolutePath()));
    QDir().mkpath(folder);

    db::Connection conn;
    cp.database = dbFile;
    conn.open(cp);

    AnnexInput in;
    in.connection = &conn;
    {
        db::Query q(conn, QStringLiteral("SELECT CLNT1, MEXER, CID, PREN, PRE, TESN, TES, CONN, CON FROM CADCLI"));
        q.exec();
        if (q.next()) {
            in.client.entity = q.string(0);
            in.client.exerciseYear = int(q.integer(1));
            in.client.city = q.string(2);
            in.client.signatories = {q.string(3), q.string(4), q.string(5), q.string(6), q.string(7), q.string(8)};
        }
    }
    AnnexPeriod period;
    computeAnnexPeriod(month, in.client.exerciseYear, {}, {}, &period);
    in.inicio = annexDate(period.inicio);
    in.fim = annexDate(period.fim);
    in.tag = month;
    in.monthText = QStringLiteral("%1 - %2").arg(month, 2, 10, QLatin1Char('0')).arg(Meses.at(month - 1));
    in.mesRef = report::periodText(period.inicio, period.fim);

    std::printf("%-20s %6s %9s %9s %7s\n", "report", "pages", "seconds", "queries", "ratio");
    double total = 0;
    for (const Bench &b : benches()) {
        double best = -1, bestQueries = -1;
        int pages = 0;
        for (int pass = 0; pass < repeat; ++pass) {
            QElapsedTimer t;
            t.start();
            AnnexReport a = b.build(in);
            a.report.name = b.name;
            if (a.fill)
                a.fill(a.report);
            const QString path = QDir(folder).filePath(b.name + QStringLiteral(".pdf"));
            if (!report::exportPdf(a.report, path)) {
                std::fprintf(stderr, "%s: the PDF could not be written\n", qPrintable(path));
                return 1;
            }
            const double s = t.nsecsElapsed() / 1e9;
            if (pass == 0)
                pages = report::layoutReport(a.report).pageCount();
            t.restart();
            b.compute(in);
            const double q = t.nsecsElapsed() / 1e9;
            best = best < 0 ? s : qMin(best, s);
            bestQueries = bestQueries < 0 ? q : qMin(bestQueries, q);
        }
        total += best;
        std::printf("%-20s %6d %9.3f %9.3f %7.2f\n", qPrintable(b.name), pages, best, bestQueries,
                    bestQueries > 0 ? best / bestQueries : 0.0);
        std::fflush(stdout);
    }
    std::printf("total %.3f s, peak memory %.1f MB\n", total, peakRssKb() / 1024.0);
    g_previousYear.reset();
    conn.close();
    return 0;
}
