#pragma once
// The data module: the two database connections of the program, the ad-hoc
// queries, the shared data sets and the record data sets of the registers.
// One instance (dm) is created at start-up before any window and lives until
// the end.

#include "dataconnection.h"
#include "dataset.h"

#include <QObject>
#include <QString>

namespace divuv {

class Tdm : public QObject {
    Q_OBJECT
public:
    // Becomes dm when no other instance is.
    explicit Tdm(QObject *parent = nullptr);
    ~Tdm() override;

    // The exercise year's database; opened on first use, after its checks
    // (ConexaoBeforeConnect).
    DataConnection Conexao;
    // The previous year's database; opened by the first data set on it.
    DataConnection ConexaoAnt;
    // The transaction of Conexao shared by the windows that save through it.
    TransactionHandle Transacao;

    // Ad-hoc queries on Conexao, SQL set by the caller.
    SqlQuery qrAtualiza;
    SqlQuery qrAux;
    // Next sequence of an entity and month; parameters EMPRESA (integer), MES (text).
    SqlQuery qrLANC;
    // Clears an entity's month; parameters EMPRESA, MES.
    SqlQuery qrDEL_LANC;

    // The client record (CADCLI): MEXER, CLNT1, EMPRESA, signatories...
    DataSet qrCliente;
    // The entities, in code order.
    DataSet CdsEntidade;
    // Result sets with the caller's command text (cdsAuxAnt on ConexaoAnt).
    DataSet cdsAux;
    DataSet cdsAuxAnt;
    // Filled by code (local table files); no database behind it.
    DataSet cdsXML;
    // Record data sets of the registers: one row by the parameter CODIGO
    // (integer); written back by the key CODIGO alone; a new row is posted
    // with CODIGO 0 and the database assigns the key.
    DataSet cdsAGENTE;
    DataSet cdsGESTOR;
    DataSet cdsORDENADOR;
    DataSet cdsRESPO;
    // The entry keys being inserted (key EMPRESA, MES, SEQ).
    DataSet cdsLANC;

    // Set and read by the file generator.
    QString AnoExercicio;
    QString NomeExecutavel;

    // Before-connect checks of the two connections (installed as their
    // beforeConnect handlers).
    void ConexaoBeforeConnect(DataConnection &conn);
    void ConexaoAntBeforeConnect(DataConnection &conn);

    // Event handlers of the register data sets.
    static void NewRecordCodigo(DataSet &ds);
    static void PostError(DataSet &ds, const QString &message);
    static ReconcileAction ReconcileError(DataSet &ds, UpdateStatus kind, const QString &message);

private:
    void setUpDataSets();
};

// The data module of the running program (nullptr before it is created).
extern Tdm *dm;

// The exercise year's database of dm (opened on first use), for the engines
// a window drives. Throws AppError when no data module was created.
db::Connection &conexaoDoAno();

// The text of the box shown when the year's database is missing, and of the
// warning for a missing previous-year database.
inline const QString BaseNaoEncontrada =
    QStringLiteral("Base de Dados do sistema não encontrada !!! O Sistema será finalizado.");
inline const QString BaseAnteriorNaoEncontrada =
    QStringLiteral("Não foi encontrada a Base de Dados do ano Anterior ! Alguns relatórios ficarão incompletos sem "
                   "essas informações!");

} // namespace divuv
