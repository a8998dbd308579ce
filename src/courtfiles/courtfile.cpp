#include "courtfile.h"

#include "apperror.h"
#include "errorlist.h"
#include "paths.h"

#include <QDir>

namespace divuv {

// ---------------------------------------------------------------------------
// Entity filter

BoundSql EntityFilter::on(const QString &alias) const
{
    BoundSql f;
    const QString column = alias + QStringLiteral(".EMPRESA");
    f.sql = QStringLiteral(" AND (") + column + QStringLiteral(" IN (0");
    for (qint64 code : m_codes) {
        f.sql += QStringLiteral(",?");
        f.values.append(code);
    }
    f.sql += QLatin1Char(')');
    if (m_includeNull)
        f.sql += QStringLiteral(" OR ") + column + QStringLiteral(" IS NULL");
    f.sql += QStringLiteral(") ");
    return f;
}

QString dateLiteral(const QDate &date)
{
    return QLatin1Char('\'') + date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
}

// ---------------------------------------------------------------------------
// The files in run order

QList<CourtFileDef> courtFileDefs()
{
    using D = CourtFileDef;
    QList<CourtFileDef> defs = {
        {1, QStringLiteral("Orcamento.txt"), QStringLiteral("1. ORCAMENTO"), D::Iniciais, {}},
        {2, QStringLiteral("UnidadeOrcamentaria.txt"), QStringLiteral("2. UNIDADE ORCAMENTARIA"), D::Never, {}},
        {3, QStringLiteral("Programas.txt"), QStringLiteral("3. PROGRAMAS"), D::Never, {}},
        {4, QStringLiteral("Acao.txt"), QStringLiteral("4. AÇÃO"), D::Never, {}},
        {5, QStringLiteral("Dotacao.txt"), QStringLiteral("5. DOTAÇÃO"), D::Never, {}},
        {6, QStringLiteral("ElencoContas.txt"), QStringLiteral("6. ELENCO CONTA CONTABIL"), D::Elenco, {}},
        {7, QStringLiteral("CadastroContas.txt"), QStringLiteral("7. CADASTRO DE CONTA BANCÁRIA"), D::Never, {}},
        {8, QStringLiteral("RelacionamentoReceitaOrcamentaria.txt"),
         QStringLiteral("8. RELACIONAMENTO RECEITA ORÇAMENTÁRIA"), D::Never, {}},
        {9, QStringLiteral("RelacionamentoReceitaExtra.txt"), QStringLiteral("9. RELACIONAMENTO RECEITA EXTRA"),
         D::Never, {}},
        {10, QStringLiteral("RelacionamentoDespesaExtra.txt"), QStringLiteral("10. RELACIONAMENTO DESPESA EXTRA"),
         D::Never, {}},
        {11, QStringLiteral("PrevisaoReceita.txt"), QStringLiteral("11. RECEITA PREVISTA "), D::Iniciais, {}},
        {12, QStringLiteral("AtualizacaoOrcamentaria.txt"), QStringLiteral("12. ATUALIZACAO ORCAMENTARIA "), D::Never,
         {}},
        {13, QStringLiteral("NormaAtualizacao.txt"), QStringLiteral("13. NORMA ATUALIZAÇÃO "), D::Never, {}},
        {14, QStringLiteral("Empenhos.txt"), QStringLiteral("14. EMPENHOS "), D::Never, {}},
        {15, QStringLiteral("EmpenhoEstorno.txt"), QStringLiteral("15. EMPENHO ESTORNO "), D::Never, {}},
        {16, QStringLiteral("Liquidacao.txt"), QStringLiteral("16. LIQUIDACAO "), D::Never, {}},
        {17, QStringLiteral("Pagamentos.txt"), QStringLiteral("17. PAGAMENTOS "), D::Never, {}},
        {18, QStringLiteral("Retencao.txt"), QStringLiteral("18. RETENCAO "), D::Never, {}},
        {19, QStringLiteral("ReceitaOrcamentaria.txt"), QStringLiteral("19. RECEITAORCAMENTARIA"), D::Never, {}},
        {20, QStringLiteral("ReceitaExtra.txt"), QStringLiteral("20. RECEITAEXTRA"), D::Never, {}},
        {21, QStringLiteral("DespesaExtra.txt"), QStringLiteral("21. DESPESAEXTRA"), D::Never, {}},
        {22, QStringLiteral("RestosInscritos.txt"), QStringLiteral("22. RESTOSINSCRITOS"), D::Never, {}},
        {23, QStringLiteral("EstornoRestos.txt"), QStringLiteral("23. CANCELAMENTORESTO"), D::Never, {}},
        {24, QStringLiteral("PagamentosRestos.txt"), QStringLiteral("24. PAGAMENTOSRESTOS"), D::Never, {}},
        {25, QStringLiteral("RetencaoRestos.txt"), QStringLiteral("25. RETENCAORESTOS"), D::Never, {}},
        {26, QStringLiteral("ConciliacaoBancaria.txt"), QStringLiteral("26. CONCILIACAOBANCARIA"), D::Never, {}},
        {27, QStringLiteral("SaldoInicial.txt"), QStringLiteral("27. SALDOINICIAL"), D::Iniciais, {}},
        {28, QStringLiteral("SaldoMensal.txt"), QStringLiteral("28. SALDOMENSAL"), D::Never, {}},
        {29, QStringLiteral("LancamentoContabil.txt"), QStringLiteral("29. LANCAMENTO CONTABIL"), D::Never, {}},
        {30, QStringLiteral("LancamentoContabilItem.txt"), QStringLiteral("30. LANCAMENTO CONTABIL ITEM"), D::Never,
         {}},
        {31, QStringLiteral("Fornecedores.txt"), QStringLiteral("31. FORNECEDORES"), D::Never, {}},
        {34, QStringLiteral("PagamentoEstorno.txt"), QStringLiteral("34. PAGAMENTO ESTORNO"), D::Never, {}},
        {35, QStringLiteral("LiquidacaoEstorno.txt"), QStringLiteral("35. LIQUIDACAO ESTORNO"), D::Never, {}},
        {37, QStringLiteral("PagamentoRestoEstorno.txt"), QStringLiteral("37. PAGAMENTOS RESTO ESTORNO"), D::Never,
         {}},
        {38, QStringLiteral("AgentePolitico.txt"), QStringLiteral("38. AGENTE POLITICO"), D::Never, {}},
        {39, QStringLiteral("Ordenador.txt"), QStringLiteral("39. ORDENADOR"), D::Never, {}},
        {40, QStringLiteral("Gestor.txt"), QStringLiteral("40. GESTOR"), D::Never, {}},
        {41, QStringLiteral("TecnicoResponsavel.txt"), QStringLiteral("41. TÉCNICO RESPONSÁVEL"), D::Never, {}},
        {42, QStringLiteral("TransferenciaRecebida.txt"), QStringLiteral("42. TRANSFERENCIAS RECEBIDAS"), D::Never,
         {}},
        {43, QStringLiteral("TransferenciaConcedida.txt"), QStringLiteral("43. TRANSFERENCIAS CONCEDIDAS"), D::Never,
         {}},
    };
    CourtFileWriters writers;
    registerCourtFileWriters(writers);
    for (CourtFileDef &d : defs)
        d.write = writers.value(d.number);
    return defs;
}

bool hasRelationshipCheck(int fileNumber)
{
    return fileNumber >= 8 && fileNumber <= 10;
}

// ---------------------------------------------------------------------------
// One file

CourtFile::CourtFile(const RunState &run, const CourtFileDef &def, QIODevice *device)
    : m_run(run), m_def(def), m_writer(device)
{
    m_writer.setShared(QStringLiteral("ANO"), run.ano);
    m_writer.setShared(QStringLiteral("TipoNEMPG"), run.tipoNEMPG);
}

db::Connection &CourtFile::connection() const
{
    return m_run.connection();
}

QString CourtFile::sDtIni() const
{
    return dateLiteral(m_run.dtIni);
}

QString CourtFile::sDtFim() const
{
    return dateLiteral(m_run.dtFim);
}

BoundSql CourtFile::DT(const QString &column) const
{
    if (janeiro())
        return {};
    return {QStringLiteral(" AND (") + column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" <= ?)"),
            {m_run.dtIni, m_run.dtFim}};
}

QString CourtFile::path() const
{
    return QDir(m_run.folder).filePath(listedName());
}

void CourtFile::write(const RecordLayout &layout, const RecordValues &values)
{
    if (!m_writer.write(layout, values))
        throw AppError(QStringLiteral("Erro ao gravar o arquivo ") + listedName() + QStringLiteral(": ") +
                       m_writer.errorString());
}

void CourtFile::rowFound()
{
    if (!m_rows) {
        m_rows = true;
        if (onDataFound)
            onDataFound();
    }
}

void CourtFile::rowsFound(int count)
{
    m_rowCount = count;
    m_done = 0;
    if (count > 0)
        rowFound();
    if (onRange)
        onRange(count);
}

void CourtFile::rowDone()
{
    ++m_done;
    if (onProgress)
        onProgress(m_done);
}

void CourtFile::erro(int seq, const QString &tipo, const QString &id, const QString &erro, const QString &solucao)
{
    m_errors = true;
    if (m_run.errors)
        m_run.errors->ESCREVE_ERRO(seq, tipo, id, erro, solucao);
}

QString CourtFile::finalStatus() const
{
    if (!m_forcedStatus.isEmpty())
        return m_forcedStatus;
    if (!m_rows)
        return QStringLiteral("3");
    return m_errors ? QStringLiteral("0") : QStringLiteral("1");
}

} // namespace divuv
