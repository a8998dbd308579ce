// How each report prints an amount of zero, field by field: blank where the
// court's layout leaves zero blank, "0,00" wherever the mask prints it, and
// nothing for an amount a line does not have. Each report is laid out on a
// result of one line made by hand, every amount zero (or absent), and the
// item is read by name on the page.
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
#include "regionais_report.h"
#include "reportlayout.h"

#include <QtTest>

using namespace divuv;

namespace {

const QString kLine = QStringLiteral("ZERO"); // the caption of the line

// A report of one line and the item that prints its caption.
struct Laid {
    report::Report report;
    QString captionItem;
};

Laid zeroReport(const QString &name)
{
    ClientInfo client;
    client.exerciseYear = 2012;
    if (name == QLatin1String("TC-01")) {
        AnexoIResult r;
        r.receita = {{QStringLiteral("221101"), kLine, {}, {}, {}}};
        Laid l{buildAnexoIReport(r), QStringLiteral("RecNome_Conta")};
        fillAnexoIReport(l.report, AnexoIVariant::Orcamentario, r, client, QString());
        return l;
    }
    if (name == QLatin1String("TC-02")) {
        AnexoIIResult r;
        r.rows = {{QStringLiteral("1000.00.00.00"), kLine, {}, {}, {}}};
        Laid l{buildAnexoIIReport(r), QStringLiteral("NOME")};
        fillAnexoIIReport(l.report, r, client, QString());
        return l;
    }
    if (name.startsWith(QLatin1String("TC-03"))) {
        AnexoIIIResult r;
        r.bimestre = 1;
        AnexoIIIRow row;
        row.codre = QStringLiteral("1112.00.00.00");
        row.nomre = kLine;
        row.collectionsFound = name.endsWith(QLatin1String("collected"));
        r.rows = {row};
        r.resumo = {{QStringLiteral("1º Bimestre"), {}, {}, {}}};
        return {buildAnexoIIIReport(r), QStringLiteral("nomre")};
    }
    if (name == QLatin1String("TC-04")) {
        AnexoIVResult r;
        r.rows = {{QStringLiteral("313101"), kLine, {}, {}, {}, {}, {}, {}}};
        return {buildAnexoIVReport(r), QStringLiteral("titco")};
    }
    if (name == QLatin1String("TC-05")) {
        AnexoVResult r;
        AnexoVRow row;
        row.codlo = QStringLiteral("0101001");
        row.nomeCatec = kLine;
        r.rows = {row};
        return {buildAnexoVReport(r), QStringLiteral("NOMECATEC")};
    }
    if (name == QLatin1String("TC-06")) {
        AnexoVIResult r;
        AnexoVIRow row;
        row.codlo = QStringLiteral("0101001");
        row.cfpro = QStringLiteral("01.031.0001.2001.0000");
        row.categoria = kLine;
        r.rows = {row};
        r.totals.resize(15);
        return {buildAnexoVIReport(r), QStringLiteral("categoria")};
    }
    if (name == QLatin1String("TC-07")) {
        AnexoVIIResult r;
        AnexoVIIRow row;
        row.conta = QStringLiteral("12345");
        row.dtlan = QDateTime(QDate(2012, 3, 5), QTime());
        row.nome = kLine;
        r.rows = {row};
        return {buildAnexoVIIReport(r), QStringLiteral("NOME")};
    }
    if (name == QLatin1String("TC-08")) {
        AnexoVIIIResult r;
        r.rows = {{QStringLiteral("1000.00.00.00"), kLine, {}, {}, {}, {}, {}}};
        return {buildAnexoVIIIReport(r), QStringLiteral("NOME")};
    }
    if (name == QLatin1String("TC-09")) {
        AnexoIXResult r;
        AnexoIXRow row;
        row.cfpro = QStringLiteral("01.031.0001.2001.0000");
        row.categoria = kLine;
        r.rows = {row};
        return {buildAnexoIXReport(r), QStringLiteral("CATEGORIA")};
    }
    if (name == QLatin1String("TC-10")) {
        AnexoXResult r;
        AnexoXRow row;
        row.categoria = kLine;
        r.rows = {row};
        return {buildAnexoXReport(r), QStringLiteral("CATEGORIA")};
    }
    if (name == QLatin1String("TC-11")) {
        AnexoXIResult r;
        AnexoXIRow row;
        row.catec = kLine;
        r.rows = {row};
        r.totals.resize(10);
        return {buildAnexoXIReport(r), QStringLiteral("CATEC")};
    }
    if (name == QLatin1String("TC-12")) {
        AnexoXIIResult r;
        AnexoXIIRow row;
        row.credor = kLine;
        r.rows = {row};
        return {buildAnexoXIIReport(r), QStringLiteral("NOME")};
    }
    if (name == QLatin1String("TC-13")) {
        AnexoXIIIResult r;
        AnexoXIIIRow row;
        row.credor = kLine;
        r.rows = {row};
        return {buildAnexoXIIIReport(r), QStringLiteral("NOME")};
    }
    if (name == QLatin1String("TC-14")) {
        // No commitment nor payment in the month; both at zero up to it.
        AnexoXIVResult r;
        r.rows = {{QStringLiteral("02001"), kLine, std::nullopt, Money(), std::nullopt, Money()}};
        return {buildAnexoXIVReport(r), QStringLiteral("NOME")};
    }
    if (name == QLatin1String("TC-15")) {
        AnexoXVResult r;
        r.fim = QDate(2012, 3, 31);
        r.rows = {{QStringLiteral("001"), QStringLiteral("BANCO"), QStringLiteral("12345"), kLine, {}}};
        return {buildAnexoXVReport(r), QStringLiteral("RECUR")};
    }
    if (name == QLatin1String("TC-16")) {
        AnexoXVIResult r;
        AnexoXVILine line;
        line.mes = 3;
        line.ie = 2;
        line.lei = kLine;
        r.lines = {line};
        return {buildAnexoXVIReport(r), QStringLiteral("LEI")};
    }
    if (name == QLatin1String("TC-17")) {
        AnexoXVIIResult r;
        AnexoXVIIRow row;
        row.balco = QStringLiteral("313101");
        row.titco = kLine;
        r.rows = {row};
        return {buildAnexoXVIIReport(r, AnexoXVIIKind::Receita), QStringLiteral("titco")};
    }
    if (name == QLatin1String("Extrato")) {
        ExtratoResult r;
        ExtratoRow row;
        row.conta = QStringLiteral("12345");
        row.histo = kLine;
        r.rows = {row};
        return {buildExtratoReport(r, false), QStringLiteral("HISTO")};
    }
    if (name == QLatin1String("FunPrev I")) {
        FunPrevIResult r;
        r.receitas = {{QStringLiteral("1000.00.00"), kLine, {}, {}}};
        return {buildFunPrevIReport(r), QStringLiteral("NOME")};
    }
    if (name == QLatin1String("FunPrev II")) {
        FunPrevIIResult r;
        r.ativo = {{QStringLiteral("310000"), kLine, {}, {}, {}, {}}};
        return {buildFunPrevIIReport(r), QStringLiteral("TITCO")};
    }
    if (name.startsWith(QLatin1String("RCL"))) {
        RclResult r;
        r.bimestre = 2;
        r.year = 2012;
        RclLine line;
        line.nome = kLine;
        line.filled = !name.endsWith(QLatin1String("title"));
        r.lines = {line};
        return {buildRclReport(r), QStringLiteral("NOME")};
    }
    if (name.startsWith(QLatin1String("DTP"))) {
        DtpResult r;
        r.month = 4;
        r.year = 2012;
        DtpLine line;
        line.nome = kLine;
        line.seq = 2;
        line.filled = !name.endsWith(QLatin1String("title"));
        r.lines = {line};
        return {buildDtpReport(r), QStringLiteral("NOME")};
    }
    if (name == QLatin1String("Tabela II")) {
        TabelaIIRow row;
        row.nome = kLine;
        return {buildTabelaIIReport({row}), QStringLiteral("NOME")};
    }
    if (name == QLatin1String("Anexo Extra")) {
        AnexoExtraResult r;
        AnexoExtraRow row;
        row.nome = kLine;
        r.rows = {row};
        return {buildAnexoExtraReport(r), QStringLiteral("NOME")};
    }
    return {};
}

} // namespace

class TstZeroAmounts : public QObject {
    Q_OBJECT

private slots:
    void zero_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("printed");
        const QString blank;
        const QString zero = QStringLiteral("0,00");
        const auto row = [](const char *report, const char *item, const QString &printed) {
            QTest::addRow("%s %s", report, item) << QString::fromUtf8(report) << QString::fromUtf8(item) << printed;
        };
        // Blank when zero: the rows' amounts of TC-01, TC-02, TC-04, TC-05,
        // TC-08, TC-17 (and TC-18, the same layout).
        row("TC-01", "RecValor1", blank);
        row("TC-01", "RecValor3", blank);
        row("TC-02", "PREVISTO", blank);
        row("TC-02", "ARRECADAR", blank);
        row("TC-04", "AntCre", blank);
        row("TC-04", "AtuDev", blank);
        row("TC-05", "DotacaoAtu", blank);
        row("TC-05", "EmpReserva", blank);
        row("TC-08", "PREVISTO", blank);
        row("TC-08", "DIFMENOS", blank);
        row("TC-17", "Anterior", blank);
        row("TC-17", "Atual", blank);
        // Their totals print zero.
        row("TC-01", "ppLabel14", zero);
        row("TC-02", "lblSumPrev", zero);
        row("TC-04", "TotAntCre", zero);
        row("TC-05", "TotEmpMes", zero);
        row("TC-17", "TotAtual", zero);
        // TC-06: "A Pagar do Mês" blank; the other amounts print zero.
        row("TC-06", "RestosPagar", blank);
        row("TC-06", "DOTAC", zero);
        row("TC-06", "EmpMes", zero);
        row("TC-06", "PagtoEfetuar", zero);
        // TC-03: zero under both masks ("#,0.00;(#,0.00)" for the
        // differences); the collections of a line without a row are blank.
        row("TC-03", "Previsto", zero);
        row("TC-03", "MetaAno", zero);
        row("TC-03", "DifBim", zero);
        row("TC-03", "DifAno", zero);
        row("TC-03", "ArrecBim", blank);
        row("TC-03", "ArrecAno", blank);
        row("TC-03 collected", "ArrecBim", zero);
        row("TC-03 collected", "ArrecAno", zero);
        row("TC-03", "Diferenca", zero);
        row("TC-07", "ppVariable3", zero);
        row("TC-07", "SALDOANTERIOR", zero);
        row("TC-09", "Realizada", zero);
        row("TC-09", "Diferenca", zero);
        row("TC-10", "SuplePosPer", zero);
        row("TC-11", "EmpMes", zero);
        row("TC-11", "RestosPagar", zero);
        row("TC-12", "VAPAG", zero);
        row("TC-13", "VAPAG", zero);
        // TC-14: a month without commitments leaves its columns empty.
        row("TC-14", "EMP_NO_MES", blank);
        row("TC-14", "PAG_NO_MES", blank);
        row("TC-14", "EMP_ATE_MES", zero);
        row("TC-14", "PAG_ATE_MES", zero);
        row("TC-15", "TOTAL", zero);
        row("TC-16", "VALOR", zero);
        row("TC-16", "ESPECIAL", zero);
        row("Extrato", "DEBIT", zero);
        row("Extrato", "CREDIT", zero);
        row("Extrato", "SALDO", zero);
        // The pension fund: revenue in the credit columns only.
        row("FunPrev I", "CreMes", zero);
        row("FunPrev I", "CreAcu", zero);
        row("FunPrev I", "DevMes", blank);
        row("FunPrev II", "DevMes", zero);
        row("FunPrev II", "CreAcu", zero);
        // The LC 101 statements: a line that holds no amounts prints none.
        row("RCL", "MES5", zero);
        row("RCL", "ppVariable1", zero);
        row("RCL", "ppVariable2", zero);
        row("RCL title", "MES5", blank);
        row("RCL title", "ppVariable1", blank);
        row("DTP", "CMes11", zero);
        row("DTP", "Totais", zero);
        row("DTP title", "CMes11", blank);
        row("DTP title", "Totais", blank);
        row("Tabela II", "EMPENHADO", zero);
        row("Anexo Extra", "V", zero);
    }
    void zero()
    {
        QFETCH(QString, report);
        QFETCH(QString, item);
        QFETCH(QString, printed);
        Laid l = zeroReport(report);
        QVERIFY2(l.report.item(item), qPrintable(QStringLiteral("no item ") + item));
        const report::Document doc = report::layoutReport(l.report);
        QVERIFY(!doc.pages.isEmpty());
        const report::Page &p = doc.pages.first();
        const report::DrawOp *caption = p.find(l.captionItem);
        QVERIFY2(caption && caption->text.trimmed() == kLine, "the line is not on the page");
        const report::DrawOp *op = p.find(item);
        QCOMPARE(op ? op->text : QString(), printed);
    }
};

QTEST_MAIN(TstZeroAmounts)
#include "tst_zeroamounts.moc"
