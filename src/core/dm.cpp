#include "dm.h"

#include "apperror.h"

#include "appexit.h"
#include "dialogs.h"
#include "paths.h"
#include "resolver.h"
#include "trataerros.h"

namespace divuv {

Tdm *dm = nullptr;

db::Connection &conexaoDoAno()
{
    if (!dm)
        throw AppError(QStringLiteral("Módulo de dados não iniciado."));
    return dm->Conexao.db();
}

namespace {

// The manager and authoriser join, X being the table's alias.
QString managerJoin(const QString &table, const QString &x)
{
    return QStringLiteral("SELECT %2.CODIGO, %2.CODIGO_AG, A.CPF, A.NOME, %2.UNIDADE, T.NOME AS \"NOME_UNIDADE\", "
                          "%2.DTINI, %2.DTFIM FROM %1 %2 INNER JOIN TCEVK_AGENTEPOLITICO A ON A.CODIGO = %2.CODIGO_AG "
                          "LEFT JOIN TABUNIDADE T ON T.CODLO = %2.UNIDADE WHERE %2.CODIGO =:CODIGO")
        .arg(table, x);
}

QList<DataField> managerFields()
{
    return {DataField::key(QStringLiteral("CODIGO")),
            DataField::integer(QStringLiteral("CODIGO_AG")),
            DataField::text(QStringLiteral("CPF"), 15).asReadOnly(),
            DataField::text(QStringLiteral("NOME"), 60).asReadOnly(),
            DataField::text(QStringLiteral("UNIDADE"), 10),
            DataField::text(QStringLiteral("NOME_UNIDADE"), 60).asReadOnly(),
            DataField::date(QStringLiteral("DTINI")),
            DataField::date(QStringLiteral("DTFIM"))};
}

UpdateOptions byKey(const QString &table)
{
    UpdateOptions o;
    o.table = table;
    o.where = WhereMode::KeyOnly;
    o.quoteNames = true;
    return o;
}

QString druxKey(const QString &key)
{
    return druxIni().ReadString(drux::Section, key);
}

} // namespace

Tdm::Tdm(QObject *parent)
    : QObject(parent), Conexao(QStringLiteral("Conexao"), this), ConexaoAnt(QStringLiteral("ConexaoAnt"), this),
      Transacao(Conexao), qrAtualiza(Conexao, QStringLiteral("qrAtualiza"), this),
      qrAux(Conexao, QStringLiteral("qrAux"), this), qrLANC(Conexao, QStringLiteral("qrLANC"), this),
      qrDEL_LANC(Conexao, QStringLiteral("qrDEL_LANC"), this), qrCliente(QStringLiteral("qrCliente"), this),
      CdsEntidade(QStringLiteral("CdsEntidade"), this), cdsAux(QStringLiteral("cdsAux"), this),
      cdsAuxAnt(QStringLiteral("cdsAuxAnt"), this), cdsXML(QStringLiteral("cdsXML"), this),
      cdsAGENTE(QStringLiteral("cdsAGENTE"), this), cdsGESTOR(QStringLiteral("cdsGESTOR"), this),
      cdsORDENADOR(QStringLiteral("cdsORDENADOR"), this), cdsRESPO(QStringLiteral("cdsRESPO"), this),
      cdsLANC(QStringLiteral("cdsLANC"), this)
{
    setObjectName(QStringLiteral("dm"));
    if (!dm)
        dm = this;
    Conexao.beforeConnect = [this](DataConnection &c) { ConexaoBeforeConnect(c); };
    ConexaoAnt.beforeConnect = [this](DataConnection &c) { ConexaoAntBeforeConnect(c); };
    setUpDataSets();
}

Tdm::~Tdm()
{
    // The data sets keep their rows in memory; the connections go.
    Conexao.close();
    ConexaoAnt.close();
    if (dm == this)
        dm = nullptr;
}

void Tdm::setUpDataSets()
{
    qrLANC.setSql(QStringLiteral("SELECT COALESCE(MAX(L.SEQ), 0)+1 AS COD FROM TCE_LANC_CONTABIL L WHERE "
                                 "L.EMPRESA=:EMPRESA AND L.MES=:MES;"));
    qrDEL_LANC.setSql(QStringLiteral("DELETE FROM TCE_LANC_CONTABIL L WHERE L.EMPRESA=:EMPRESA AND L.MES=:MES;"));

    for (DataSet *ds : {&qrCliente, &CdsEntidade, &cdsAux, &cdsAGENTE, &cdsGESTOR, &cdsORDENADOR, &cdsRESPO, &cdsLANC})
        ds->setConnection(&Conexao);
    cdsAuxAnt.setConnection(&ConexaoAnt);

    qrCliente.setCommandText(QStringLiteral("SELECT * FROM CADCLI"));
    CdsEntidade.setCommandText(QStringLiteral("select * from tabempresa order by empresa ascending"));

    // The shared result sets write a change back where the row still holds
    // every value read (only the registers and the entry keys go by key).
    UpdateOptions everyColumn;
    everyColumn.where = WhereMode::AllColumns;
    for (DataSet *ds : {&CdsEntidade, &cdsAux, &cdsAuxAnt})
        ds->setUpdateOptions(everyColumn);

    cdsAGENTE.setCommandText(QStringLiteral("SELECT * FROM TCEVK_AGENTEPOLITICO AG\r\nWHERE CODIGO =:CODIGO"));
    cdsAGENTE.setFieldDefs({DataField::key(QStringLiteral("CODIGO")), DataField::text(QStringLiteral("CPF"), 15),
                            DataField::text(QStringLiteral("RG"), 10), DataField::text(QStringLiteral("ORGAO"), 10),
                            DataField::text(QStringLiteral("NOME"), 60),
                            DataField::text(QStringLiteral("MUNICIPIO"), 60), DataField::text(QStringLiteral("UF"), 2),
                            DataField::text(QStringLiteral("EMAIL"), 50), DataField::text(QStringLiteral("TIPO"), 1),
                            DataField::date(QStringLiteral("DATA"))});
    cdsAGENTE.setUpdateOptions(byKey(QStringLiteral("TCEVK_AGENTEPOLITICO")));

    cdsGESTOR.setCommandText(managerJoin(QStringLiteral("TCEVK_GESTOR"), QStringLiteral("G")));
    cdsGESTOR.setFieldDefs(managerFields());
    cdsGESTOR.setUpdateOptions(byKey(QStringLiteral("TCEVK_GESTOR")));

    cdsORDENADOR.setCommandText(managerJoin(QStringLiteral("TCEVK_ORDENADOR"), QStringLiteral("O")));
    cdsORDENADOR.setFieldDefs(managerFields());
    cdsORDENADOR.setUpdateOptions(byKey(QStringLiteral("TCEVK_ORDENADOR")));

    cdsRESPO.setCommandText(QStringLiteral("SELECT * FROM TCEVK_RESPOSANVEL\r\nWHERE CODIGO =:CODIGO"));
    cdsRESPO.setFieldDefs(
        {DataField::key(QStringLiteral("CODIGO")), DataField::text(QStringLiteral("CPF"), 11),
         DataField::text(QStringLiteral("CRC"), 10), DataField::text(QStringLiteral("NOME"), 60),
         DataField::text(QStringLiteral("TIPO"), 1), DataField::text(QStringLiteral("RAZAO"), 70),
         DataField::text(QStringLiteral("CNPJ"), 14), DataField::text(QStringLiteral("DDDFONE"), 2),
         DataField::text(QStringLiteral("FONE"), 8), DataField::text(QStringLiteral("CELULAR"), 8),
         DataField::text(QStringLiteral("EMAIL"), 50), DataField::text(QStringLiteral("ENDERECO"), 50),
         DataField::text(QStringLiteral("NUMERO"), 4), DataField::text(QStringLiteral("COMPLEMENTO"), 50),
         DataField::text(QStringLiteral("BAIRRO"), 30), DataField::text(QStringLiteral("MUNICIPIO"), 60),
         DataField::text(QStringLiteral("ESTADO"), 2), DataField::text(QStringLiteral("CEP"), 8),
         DataField::text(QStringLiteral("ATIVO"), 1)});
    cdsRESPO.setUpdateOptions(byKey(QStringLiteral("TCEVK_RESPOSANVEL")));

    DataField empresa = DataField::key(QStringLiteral("EMPRESA"));
    DataField mes = DataField::text(QStringLiteral("MES"), 2, true);
    mes.inKey = true;
    DataField seq = DataField::key(QStringLiteral("SEQ"));
    cdsLANC.setCommandText(QStringLiteral("SELECT * FROM TCE_LANC_CONTABIL L WHERE L.CHAVE IS NULL;"));
    cdsLANC.setFieldDefs({empresa, mes, seq, DataField::text(QStringLiteral("CHAVE"), 8),
                          DataField::text(QStringLiteral("VINCULO"), 8)});
    cdsLANC.setUpdateOptions(byKey(QStringLiteral("TCE_LANC_CONTABIL")));

    for (DataSet *ds : {&cdsAGENTE, &cdsGESTOR, &cdsORDENADOR, &cdsRESPO})
        ds->onNewRecord = &Tdm::NewRecordCodigo;
    for (DataSet *ds : {&cdsAGENTE, &cdsGESTOR, &cdsORDENADOR, &cdsRESPO, &cdsLANC}) {
        ds->onPostError = &Tdm::PostError;
        ds->onReconcileError = &Tdm::ReconcileError;
    }
}

void Tdm::ConexaoBeforeConnect(DataConnection &conn)
{
    const QString ano = druxKey(QStringLiteral("ano"));
    // A "drux.ini" that does not say where the database is: said as such,
    // not as a database "ARQ/DRUX.FDB" that does not exist.
    QString reason = druxIniProblem();
    if (!reason.isEmpty() ||
        !TestaBancoDados(QStringLiteral("DRUX") + ano + QStringLiteral(".FDB"), QStringLiteral("D"), &reason)) {
        // the reason on a line of its own under the message
        const QString text = reason.isEmpty() ? BaseNaoEncontrada : BaseNaoEncontrada + QLatin1Char('\r') + reason;
        MessageBox(text, QStringLiteral("Erro na Base de Dados"), MsgIcon::Error);
        requestApplicationExit();
        throw ConnectionAborted(text);
    }
    conn.params = druxConnectParams(RetornaDiretorio(QStringLiteral("B")) + QStringLiteral("DRUX") + ano +
                                    QStringLiteral(".FDB"));
}

void Tdm::ConexaoAntBeforeConnect(DataConnection &conn)
{
    const QString ano = druxKey(QStringLiteral("ano"));
    bool ok = false;
    const int year = ano.trimmed().toInt(&ok);
    if (!ok) {
        const QString problem = druxIniProblem();
        throw AppError(problem.isEmpty()
                           ? QStringLiteral("O ano do exercício (%1) informado em drux.ini não é um número.").arg(ano)
                           : problem);
    }
    const QString anterior = QString::number(year - 1);
    const QString file = QStringLiteral("DRUX") + anterior + QStringLiteral(".FDB");
    if (!TestaBancoDados(file, QStringLiteral("DA")))
        MessageBox(BaseAnteriorNaoEncontrada, QStringLiteral("Atençao"), MsgIcon::Warning);
    conn.params = druxConnectParams(RetornaDiretorio(QStringLiteral("BA")) + file);
}

void Tdm::NewRecordCodigo(DataSet &ds)
{
    ds.setValue(QStringLiteral("CODIGO"), 0);
}

void Tdm::PostError(DataSet &, const QString &message)
{
    TrataErroBanco(message);
}

ReconcileAction Tdm::ReconcileError(DataSet &ds, UpdateStatus kind, const QString &message)
{
    return defaultReconcile(ds, kind, message);
}

} // namespace divuv
