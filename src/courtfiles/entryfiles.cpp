#include "entryfiles.h"

#include "accountrules.h"
#include "chavelancamento.h"
#include "encoders.h"
#include "fields.h"
#include "filequery.h"

#include <QHash>
#include <QSet>

#include <utility>

namespace divuv {

namespace {

const QString TipoCabecalho = QStringLiteral("LANCAMENTO CONTABIL");
const QString TipoItem = QStringLiteral("LANCAMENTO CONTABIL ITEM");
const QString SolucaoChave = QStringLiteral("VERIFIQUE A TABELA TCE_LANC_CONTABIL E GERE O MES NOVAMENTE");

// The account-list text of the cash accounts of an entry, taken together.
const QString CaixaNaLista = QStringLiteral("31110199");

qint64 empresaDigitada(const RunState &run)
{
    return run.params.empresa.trimmed().toLongLong();
}

// The joins and filters every query of the two files shares: the month's
// journal lines with an account of the entity's chart, of the chosen
// entities.
BoundSql lancamentosDoMes(const CourtFile &file)
{
    BoundSql sql(QStringLiteral(" FROM CONDIA A "
                                " INNER JOIN CONPLA_DRUX B ON B.BALCO = A.BALCO AND B.EMPRESA = A.EMPRESA "
                                " INNER JOIN TABEMPRESA E ON E.EMPRESA = A.EMPRESA "));
    sql += file.period(QStringLiteral("A.DATAE"), Period::Month, Clause::Where);
    sql += QStringLiteral(" AND NOT A.BALCO IS NULL ");
    sql += file.EF(QStringLiteral("B"));
    return sql;
}

// The net movement of each account of each entry: the non-cash accounts one
// by one (their account column given by `conta`), the cash accounts 3111 of
// the entry together (account column `caixa`); accounts netting to 0.00 are
// left out. Ordered by entry type, number, account and entity.
BoundSql movimentoSql(const CourtFile &file, const QString &conta, const QString &caixa)
{
    const QString having = QStringLiteral(" HAVING CAST(SUM(A.CREDI-A.DEBIT) AS NUMERIC(14,2)) <> 0 ");
    BoundSql sql(QStringLiteral("SELECT DISTINCT A.IE, A.IMP, ") + conta +
                 QStringLiteral(" AS BALCO, COALESCE(A.EMPRESA,0) AS EMPRESA, E.CODAUDESP, "
                                "SUM(A.CREDI-A.DEBIT) AS VALOR "));
    sql += lancamentosDoMes(file);
    sql +=
        QStringLiteral(" AND NOT A.BALCO LIKE '3111%' GROUP BY A.IE, A.IMP, A.BALCO, A.EMPRESA, E.CODAUDESP ") + having;
    sql += QStringLiteral(" UNION SELECT DISTINCT A.IE, A.IMP, ") + caixa +
        QStringLiteral(", COALESCE(A.EMPRESA,0) AS EMPRESA, E.CODAUDESP, SUM(A.CREDI-A.DEBIT) AS VALOR ");
    sql += lancamentosDoMes(file);
    sql += QStringLiteral(" AND A.BALCO LIKE '3111%' GROUP BY A.IE, A.IMP, A.EMPRESA, E.CODAUDESP ") + having;
    return sql;
}

// An entry of the journal: type, number, entity.
struct Lancamento {
    qint64 ie = 0;
    qint64 imp = 0;
    qint64 empresa = 0;
    bool operator==(const Lancamento &o) const { return ie == o.ie && imp == o.imp && empresa == o.empresa; }
};
size_t qHash(const Lancamento &l, size_t seed = 0)
{
    return qHashMulti(seed, l.ie, l.imp, l.empresa);
}

// The entry an error row names: "type/number".
QString idLancamento(const RecordValues &v)
{
    return texto(v, QStringLiteral("IE")) + QLatin1Char('/') + texto(v, QStringLiteral("IMP"));
}

} // namespace

// ---------------------------------------------------------------------------

const RecordLayout &lancamentoContabilLayout()
{
    static const RecordLayout layout(n("LancamentoContabil.txt"),
                                     {
                                         field::frame(),
                                         field::plain(n("CHAVE"), 8),
                                         field::date(n("DATA")),
                                         Field::constant(QStringLiteral("1"), 1),
                                         field::plain(n("TIPO"), 1),
                                         field::plain(n("CONTAS"), 150),
                                         field::numeric(n("CODAUDESP"), 6),
                                         field::frame(),
                                     });
    return layout;
}

const RecordLayout &lancamentoContabilItemLayout()
{
    static const RecordLayout layout(n("LancamentoContabilItem.txt"),
                                     {
                                         field::frame(),
                                         field::plain(n("CHAVE"), 8),
                                         field::plain(n("BALCO"), 20),
                                         field::plain(n("NATUREZA"), 1),
                                         field::money(n("VALOR"), 16),
                                         field::numeric(n("CODAUDESP"), 6),
                                         field::frame(),
                                     });
    return layout;
}

// ---------------------------------------------------------------------------
// File 29: one header per entry with a non-zero account, its key issued here.

void writeLancamentoContabil(CourtFile &file)
{
    const QString mes = ChaveLancamento::mesTexto(file.mes());

    // The month's accounts once: which entries (type, number, entity) have
    // one, and the account list of each entry number.
    QSet<Lancamento> comConta;
    QHash<qint64, QString> contasDoNumero;
    {
        BoundSql contas = movimentoSql(file, QStringLiteral("A.BALCO"), QStringLiteral("CAST('000000' AS VARCHAR(6))"));
        contas += QStringLiteral(" ORDER BY 1, 2, 3, 4");
        FileQuery c(file.connection(), contas);
        db::Query &row = c.query();
        while (c.next()) {
            const qint64 imp = row.integer(1);
            const qint64 empresa = row.integer(3);
            comConta.insert({row.integer(0), imp, empresa});
            const QString balco = row.string(2);
            QString &lista = contasDoNumero[imp];
            if (lista.isEmpty())
                lista = QStringLiteral("CONTAS: ");
            lista +=
                balco == QLatin1String("000000") ? CaixaNaLista : CampoNumerico(balco + empresaDoisDigitos(empresa), 8);
            lista += QStringLiteral(", ");
        }
    }

    // The entries in a fixed order (type, number, entity), so that two runs
    // over the same entries issue the same keys. They are read first and
    // their keys issued in one go, then written.
    BoundSql sql(QStringLiteral("SELECT DISTINCT A.IE, A.IMP, A.EMPRESA, E.CODAUDESP, "
                                "CASE WHEN A.IE < 4 THEN '1' "
                                "WHEN (A.IE >= 4 AND A.IE <= 34) OR A.IE > 36 THEN '2' "
                                "WHEN A.IE IN (35, 36) THEN '3' ELSE '0' END AS TIPO "));
    sql += lancamentosDoMes(file);
    sql += QStringLiteral(" AND NOT A.IE IS NULL GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3");
    // Each entry keeps its columns only; its record's values are made when
    // it is written.
    struct Linha {
        QVariantList colunas;
        Lancamento lancamento;
        QString vinculo; // empty for an entry without account
    };
    QList<Linha> linhas;
    QStringList nomes;
    QStringList vinculos;
    {
        FileQuery q(file.connection(), sql);
        nomes = q.names();
        while (q.next()) {
            const db::Query &row = q.query();
            const Lancamento lancamento{row.integer(0), row.integer(1), row.integer(2)};
            QString vinculo;
            if (comConta.contains(lancamento)) {
                vinculo = ChaveLancamento::vinculo(mes, lancamento.ie, lancamento.imp);
                vinculos << vinculo;
            }
            linhas.append({q.row(), lancamento, vinculo});
        }
    }
    file.rowsFound(int(linhas.size()));

    const ChaveLancamento chaves =
        ChaveLancamento::emite(file.connection(), empresaDigitada(file.run()), mes, vinculos);
    file.run().entryKeys->keys = chaves.chaves();
    file.run().entryKeys->issued = true;

    for (Linha &linha : linhas) {
        const Lancamento &lancamento = linha.lancamento;
        if (!linha.vinculo.isEmpty()) {
            RecordValues v = FileQuery::values(nomes, linha.colunas);
            const ChaveLancamento::Result chave = chaves.resultado(linha.vinculo);
            if (!chave.ok()) {
                file.erro(29, TipoCabecalho, idLancamento(v), chave.erro, SolucaoChave);
            } else {
                v.insert(QStringLiteral("CHAVE"), chave.chave);
                v.insert(QStringLiteral("DATA"), file.dtFim());
                v.insert(QStringLiteral("CONTAS"), contasDoNumero.value(lancamento.imp));
                file.write(lancamentoContabilLayout(), v);
            }
        }
        file.rowDone();
    }
}

// ---------------------------------------------------------------------------
// File 30: one item per non-zero account of an entry, under its header's key.

void writeLancamentoContabilItem(CourtFile &file)
{
    const QString mes = ChaveLancamento::mesTexto(file.mes());
    // The keys of this run's headers; the registry's when file 29 has not run.
    const IssuedEntryKeys &emitidas = *file.run().entryKeys;
    const QHash<QString, QString> chaves =
        emitidas.issued ? emitidas.keys : ChaveLancamento(file.connection(), empresaDigitada(file.run()), mes).chaves();

    // The non-cash account: ledger code, entity as two digits, twelve zeros;
    // the cash account of the court code is completed below.
    BoundSql sql =
        movimentoSql(file, QStringLiteral("CAST(A.BALCO||LPAD(A.EMPRESA, 2, '0')||'000000000000' AS VARCHAR(20))"),
                     QStringLiteral("CAST('' AS VARCHAR(20))"));
    sql += QStringLiteral(" ORDER BY 1, 2, 4, 3");
    FileQuery q(file.connection(), sql, FileQuery::Counted);
    const db::Query &row = q.query();
    bool first = true;
    while (q.next()) {
        if (std::exchange(first, false))
            file.rowsFound(q.total());
        file.rowFound();
        RecordValues v = q.values();
        const Money valor = row.money(5);
        if (!valor.isZero()) {
            bool escreve = true;
            if (texto(v, QStringLiteral("BALCO")).isEmpty()) {
                const qint64 codigo = row.integer(4);
                const QString caixa = contaCaixaSagres(codigo);
                if (caixa.isEmpty()) {
                    // 100 minus "00" has no two-digit account: reported, the
                    // item left out, the run goes on.
                    file.erro(30, TipoItem, QString::number(codigo).rightJustified(6, QLatin1Char('0'), true),
                              n("CÓDIGO DA UNIDADE GESTORA TERMINADO EM 00: CONTA CAIXA SAGRES NÃO GERADA"),
                              n("INFORME NO MENU RELACIONAMENTO DAS TABELAS, RELACIONAMENTO DAS ENTIDADES "
                                "CONTÁBEIS (DRUX - SAGRES)"));
                    escreve = false;
                }
                v.insert(QStringLiteral("BALCO"), caixa);
            }
            const QString chave = chaves.value(ChaveLancamento::vinculo(mes, row.integer(0), row.integer(1)));
            if (escreve && chave.isEmpty()) {
                // No header was written for this entry: no item without it.
                file.erro(30, TipoItem, idLancamento(v),
                          QStringLiteral("LANCAMENTO SEM CHAVE NO ARQUIVO LANCAMENTOCONTABIL: ITEM NAO GERADO"),
                          SolucaoChave);
                escreve = false;
            }
            if (escreve) {
                v.insert(QStringLiteral("CHAVE"), chave);
                v.insert(QStringLiteral("NATUREZA"), valor.sign() < 0 ? QStringLiteral("1") : QStringLiteral("2"));
                v.insert(QStringLiteral("VALOR"), QVariant::fromValue(valor.abs()));
                file.write(lancamentoContabilItemLayout(), v);
            }
        }
        file.rowDone();
    }
}

} // namespace divuv
