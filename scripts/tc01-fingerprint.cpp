// Prints annex TC-01 of one exercise database as text, for comparing two
// revisions: for each variant and period, every computed row and total, then
// every item of the laid-out page model (page, item name, kind, position in
// hundredths of a millimetre, text). TC-01 reads the whole exercise (no entity
// filter), so one run covers every entity of the database.
//
//   tc01_fingerprint DRUX2012.FDB > fingerprint.txt
//
// Built by scripts/annexes-identical.sh against the base revision and the
// work tree alike; it uses only names both have.
#include "anexo_i.h"
#include "annexperiod.h"
#include "courtheader.h"
#if __has_include("anexo_i_report.h")
#include "anexo_i_report.h"
#else
#include "annexwindow.h" // the report functions and ClientInfo, where they used to be
#endif
#include "database.h"
#include "dbgen.h"
#include "reportlayout.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

using namespace divuv;

namespace {

QString mm(double v) { return QString::number(qRound64(v * 100)); }

void dumpRows(QTextStream &out, const char *side, const QList<AnexoIRow> &rows)
{
    for (const AnexoIRow &r : rows)
        out << side << '|' << r.balco << '|' << r.nomeConta << '|' << r.valor1.toString() << '|'
            << r.valor2.toString() << '|' << r.valor3.toString() << '\n';
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tc01_fingerprint DATABASE_FILE\n");
        return 2;
    }
    db::ConnectParams cp = dbgen::connectParams(QString::fromLocal8Bit(argv[1]));
    db::Connection c;
    c.open(cp);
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
    struct Run {
        int month;
        QDate start, end;
    };
    const QList<Run> runs = {{1, {}, {}}, {3, {}, {}}, {12, {}, {}},
                             {0, QDate(year, 2, 15), QDate(year, 4, 20)}, {0, QDate(year, 1, 1), QDate(year, 12, 31)}};

    QTextStream out(stdout);
    for (const Run &run : runs) {
        AnnexPeriod p;
        computeAnnexPeriod(run.month, year, run.start, run.end, &p);
        const QString mesRef = report::periodText(p.inicio, p.fim);
        for (int v = 0; v < 3; ++v) {
            const auto variant = static_cast<AnexoIVariant>(v);
            out << "== month " << run.month << " period " << p.inicio << ' ' << p.fim << " variant " << v << '\n';
            AnexoI calc(c, annexDate(p.inicio), annexDate(p.fim), run.month);
            const AnexoIResult res = calc.compute(variant);
            dumpRows(out, "R", res.receita);
            dumpRows(out, "D", res.despesa);
            out << "total|" << res.totalReceita.toString() << '|' << res.totalDespesa.toString() << '\n';
            report::Report r = buildAnexoIReport(res);
            fillAnexoIReport(r, variant, res, client, mesRef);
            const report::Document doc = report::layoutReport(r);
            for (int i = 0; i < doc.pages.size(); ++i)
                for (const report::DrawOp &op : doc.pages.at(i).ops)
                    out << "page " << i + 1 << '|' << op.name << '|' << int(op.kind) << '|' << mm(op.rect.x()) << ','
                        << mm(op.rect.y()) << ',' << mm(op.rect.width()) << ',' << mm(op.rect.height()) << '|'
                        << QString(op.text).replace(u'\n', QStringLiteral("\\n")) << '\n';
        }
    }
    out.flush();
    c.close();
    return 0;
}
