// Prints every report of the annex table on one product as text, for
// comparing two revisions: each annex and each variant, option and kind its
// window offers, the LC 101 statements (with the previous exercise), the
// regional tables and the extra annex; for two months (January and December)
// and, for the reports that take a period, a typed period too. For each run:
// a heading line, then every item of the laid-out page model (page, item
// name, kind, position in hundredths of a millimetre, text), or the error the
// report ended with. The annexes read the whole exercise (no entity filter),
// so one run covers every entity of the database.
//
//   annexes_fingerprint PRODUCT_DIR > fingerprint.txt
//
// Built by scripts/annexes-identical.sh against the base revision and the
// work tree alike: a tree with the annex table (annextable.h) is walked
// through it; an older tree, through the list below, which names the same
// reports with the names that tree has.
#include "annexperiod.h"
#include "courtheader.h"
#include "database.h"
#include "dbgen.h"
#include "mainvalues.h"
#include "reportlayout.h"

#if __has_include("annextable.h")
#define WITH_ANNEX_TABLE 1
#include "annextable.h"
#else
#define WITH_ANNEX_TABLE 0
#include "anexo_i_report.h"
#include "anexo_ii_report.h"
#include "anexo_iii_report.h"
#include "anexo_iv_report.h"
#include "anexo_ix_report.h"
#include "anexo_v_report.h"
#include "anexo_vi_report.h"
#include "anexo_vii_report.h"
#include "anexo_viii_report.h"
#include "anexo_xii_report.h"
#include "anexo_xiv_report.h"
#include "anexo_xv_report.h"
#include "anexo_xvii_report.h"
#include "extrato_report.h"
#include "funprev_report.h"
#include "lc101_report.h"
#include "oficio_report.h"
#include "regionais_report.h"
#endif

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <functional>

using namespace divuv;

namespace {

// One report as the fingerprint runs it: what its selector hands it.
struct Fp {
    QString name;
    bool period = true; // takes the period's dates
    bool bimester = false; // Tag is the month's bimester
    bool shownDates = false; // takes the dates as the boxes show them
    bool lc101 = false; // reads the previous exercise too
    std::function<AnnexReport(const AnnexInput &)> build;
};

db::Connection *g_previous = nullptr;
QString g_folder;

#if WITH_ANNEX_TABLE

QList<Fp> reports()
{
    QList<Fp> out;
    for (const AnnexEntry &e : annexTable())
        for (const AnnexChoice &c : e.reports())
            out.append({c.name, e.period, e.tag == AnnexTag::Bimester, e.shownDates, e.selector == AnnexSelector::Lc101,
                        [build = c.build](const AnnexInput &in) {
                            AnnexInput i = in;
                            i.previousYear = g_previous;
                            i.dataFolder = g_folder;
                            return build(i);
                        }});
    return out;
}

#else

AnnexReport oficio(const AnnexInput &in, bool timbrado)
{
    OficioInput o;
    o.data = lastDayOfMonth(qMax(in.tag, 1), in.client.exerciseYear);
    o.destinatario = oficioDestinatarioPadrao();
    o.monthText = in.monthText;
    o.mes = in.tag;
    o.timbrado = timbrado;
    AnnexReport out{buildOficioReport(), {}};
    out.fill = [o, client = in.client](report::Report &r) { fillOficioReport(r, o, client); };
    return out;
}

AnnexReport extrato(const AnnexInput &in)
{
    const ExtratoArgs a{QStringLiteral("%"), QStringLiteral("%"), in.inicio, in.fim};
    AnnexReport out{buildExtratoReport(Extrato(*in.connection, a).compute(), false), {}};
    out.fill = [client = in.client, a](report::Report &r) { fillExtratoReport(r, client, a.inicio, a.fim); };
    return out;
}

AnnexReport rcl(const AnnexInput &in)
{
    const RclResult result = Lc101Rcl(*in.connection, g_previous, in.tag, in.client.exerciseYear, g_folder).compute();
    AnnexReport out{buildRclReport(result), {}};
    out.fill = [result, client = in.client](report::Report &r) { fillRclReport(r, result, client); };
    return out;
}

AnnexReport dtp(const AnnexInput &in)
{
    const DtpResult result =
        Lc101Dtp(*in.connection, g_previous, in.tag, in.client.exerciseYear, in.client.entity, QString(), g_folder)
            .compute();
    AnnexReport out{buildDtpReport(result), {}};
    out.fill = [result, client = in.client](report::Report &r) { fillDtpReport(r, result, client); };
    return out;
}

// The reports of the annex table, in its order, for a tree without it.
QList<Fp> reports()
{
    using V = AnexoIVariant;
    using K = AnexoXVIIKind;
    using O = AnexoXVIIOption;
    using X = AnexoExtraKind;
    const auto i = [](V v) { return [v](const AnnexInput &in) { return anexoIAnnex(in, v); }; };
    const auto xvii = [](K k, O o) { return [k, o](const AnnexInput &in) { return anexoXVIIAnnex(in, k, o); }; };
    const auto extra = [](X k) { return [k](const AnnexInput &in) { return anexoExtraAnnex(in, k); }; };
    const auto letter = [](bool t) { return [t](const AnnexInput &in) { return oficio(in, t); }; };
    return {
        {"FrmAnexo_I", true, false, false, false, i(V::Orcamentario)},
        {"FrmAnexo_I_Funcao", true, false, false, false, i(V::Funcao)},
        {"FrmAnexo_I_Grupo", true, false, false, false, i(V::Grupo)},
        {"FrmAnexo_II", true, false, false, false, &anexoIIAnnex},
        {"FrmAnexo_III", true, true, false, false, &anexoIIIAnnex},
        {"FrmAnexo_IV", true, false, false, false, &anexoIVAnnex},
        {"FrmAnexo_V", true, false, false, false, &anexoVAnnex},
        {"FrmAnexo_VI", false, false, false, false, &anexoVIAnnex},
        {"FrmAnexo_VII", true, false, false, false, &anexoVIIAnnex},
        {"FrmAnexo_VIII", true, false, false, false, &anexoVIIIAnnex},
        {"FrmAnexo_IX", true, false, false, false, &anexoIXAnnex},
        {"FrmAnexo_X", false, false, false, false, &anexoXAnnex},
        {"FrmAnexo_XI", false, false, false, false, &anexoXIAnnex},
        {"FrmAnexo_XII", true, false, false, false, &anexoXIIAnnex},
        {"FrmAnexo_XIII", true, false, false, false, &anexoXIIIAnnex},
        {"frmAnexo_XIV", false, false, false, false, &anexoXIVAnnex},
        {"FrmAnexo_XV", false, false, false, false, &anexoXVAnnex},
        {"FrmAnexo_XVI", false, false, false, false, &anexoXVIAnnex},
        {"FrmAnexo_XVII", true, false, false, false, xvii(K::Receita, O::InscricaoEBaixa)},
        {"FrmAnexo_XVII_SoInscricao", true, false, false, false, xvii(K::Receita, O::SoInscricao)},
        {"FrmAnexo_XVIII", true, false, false, false, xvii(K::Despesa, O::InscricaoEBaixa)},
        {"FrmAnexo_XVIII_SoInscricao", true, false, false, false, xvii(K::Despesa, O::SoInscricao)},
        {"FrmAnexo_Oficio", false, false, false, false, letter(true)},
        {"FrmAnexo_Oficio_Timbre", false, false, false, false, letter(false)},
        {"FrmFunPrev_I", true, false, false, false, &funPrevIAnnex},
        {"FrmFunPrev_II", true, false, false, false, &funPrevIIAnnex},
        {"Frmextrato", false, false, true, false, &extrato},
        {"ImpAnexo3", false, false, false, true, &rcl},
        {"ImpAnexo10", false, false, false, true, &dtp},
        {"Tabela_I", false, false, false, false, &tabelaIAnnex},
        {"Tabela_II", false, false, false, false, &tabelaIIAnnex},
        {"FRMANEXO_EXTRA", false, false, false, false, extra(X::Orcamentarios)},
        {"FRMANEXO_EXTRA_ExtraOrcamentarios", false, false, false, false, extra(X::ExtraOrcamentarios)},
        {"FRMANEXO_EXTRA_RestosAPagar", false, false, false, false, extra(X::RestosAPagar)},
    };
}

#endif

QString mm(double v)
{
    return QString::number(qRound64(v * 100));
}

// What the selector hands the report's window for a month (0: the typed period).
AnnexInput inputFor(const Fp &f, int month, const AnnexPeriod &p, const ClientInfo &client, db::Connection &c)
{
    AnnexInput in;
    in.connection = &c;
    in.tag = f.bimester ? bimesterOf(month) : month;
    QString inicio, fim;
    if (f.shownDates) {
        in.inicio = p.shownStart;
        in.fim = p.shownEnd;
    } else if (f.period) {
        inicio = p.inicio;
        fim = p.fim;
        in.inicio = annexDate(inicio);
        in.fim = annexDate(fim);
    }
    if (month >= 1 && month <= 12)
        in.monthText = QStringLiteral("%1 - %2").arg(month, 2, 10, QLatin1Char('0')).arg(Meses.at(month - 1));
    in.client = client;
    in.mesRef = annexPeriodText(inicio, fim, in.tag, client.exerciseYear);
    return in;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: annexes_fingerprint PRODUCT_DIR\n");
        return 2;
    }
    const QString product = QString::fromLocal8Bit(argv[1]);
    db::Connection c;
    c.open(dbgen::connectParams(dbgen::databasePath(product, 2012)));
    ClientInfo client;
    {
        db::Query q(c, QStringLiteral("SELECT CLNT1, MEXER, PREN, PRE, TESN, TES, CONN, CON, CID FROM CADCLI"));
        q.exec();
        if (q.next()) {
            client.entity = q.string(0);
            client.exerciseYear = int(q.integer(1));
            client.signatories = {q.string(2), q.string(3), q.string(4), q.string(5), q.string(6), q.string(7)};
            client.city = q.string(8);
        }
    }
    const int year = client.exerciseYear > 0 ? client.exerciseYear : 2012;
    db::Connection previous;
    previous.open(dbgen::connectParams(dbgen::databasePath(product, year - 1)));
    g_previous = &previous;
    QTemporaryDir folder;
    g_folder = folder.path();

    struct Run {
        int month;
        QDate start, end;
    };
    const QList<Run> runs = {{1, {}, {}}, {12, {}, {}}, {0, QDate(year, 2, 15), QDate(year, 4, 20)}};

    QTextStream out(stdout);
    for (const Fp &f : reports()) {
        for (const Run &run : runs) {
            // A typed period only for the reports that take one.
            if (run.month == 0 && (!f.period || f.shownDates))
                continue;
            AnnexPeriod p;
            computeAnnexPeriod(run.month, year, run.start, run.end, &p);
            const AnnexInput in = inputFor(f, run.month, p, client, c);
            out << "== " << f.name << " month " << run.month << " tag " << in.tag << " period "
                << annexDateText(in.inicio) << ' ' << annexDateText(in.fim) << '\n';
            try {
                AnnexReport a = f.build(in);
                if (a.fill)
                    a.fill(a.report);
                const report::Document doc = report::layoutReport(a.report);
                for (int i = 0; i < doc.pages.size(); ++i)
                    for (const report::DrawOp &op : doc.pages.at(i).ops)
                        out << "page " << i + 1 << '|' << op.name << '|' << int(op.kind) << '|' << mm(op.rect.x())
                            << ',' << mm(op.rect.y()) << ',' << mm(op.rect.width()) << ',' << mm(op.rect.height())
                            << '|' << QString(op.text).replace(u'\n', QStringLiteral("\\n")) << '\n';
            } catch (const std::exception &e) {
                out << "error|" << QString::fromUtf8(e.what()) << '\n';
            }
        }
    }
    out.flush();
    previous.close();
    c.close();
    return 0;
}
