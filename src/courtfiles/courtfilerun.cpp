#include "courtfilerun.h"

#include "apperror.h"
#include "courtfileregistry.h"
#include "database.h"
#include "datapacket.h"
#include "dates.h"
#include "encoders.h"
#include "numbers.h"
#include "paths.h"
#include "progresssteps.h"
#include "syserror.h"
#include "trataerros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>

namespace divuv {

namespace {

// Clears the running flag however the run ends.
struct RunningGuard {
    std::atomic<bool> &flag;
    explicit RunningGuard(std::atomic<bool> &f) : flag(f) { flag = true; }
    ~RunningGuard() { flag = false; }
};

} // namespace

GeraArquivoRun::GeraArquivoRun(std::function<db::Connection &()> connection, QObject *parent)
    : QObject(parent), m_connection(std::move(connection)), m_files(courtFiles())
{
    m_state.connection = [this]() -> db::Connection & { return this->connection(); };
    m_state.errors = &m_errors;
    m_state.cancel = &m_stop;
    // Every change of the lists, handed on as it is made (the run's thread).
    m_status.onChanged = [this](int row) {
        if (row < 0)
            observer().statusCleared();
        else
            observer().statusLine(row, m_status.line(row));
    };
    m_errors.onChanged = [this](int row) {
        if (row < 0) {
            observer().errorsCleared();
            return;
        }
        m_errorFlag = true;
        observer().errorRow(row, m_errors.row(row));
    };
}

GeraArquivoRun::~GeraArquivoRun() = default;

void GeraArquivoRun::cancel()
{
    m_stop = true;
    const std::lock_guard lock(m_activeMutex);
    // a statement the server cannot stop (it no longer answers) ends with
    // the run's attachment, dropped after a few seconds
    if (m_active)
        m_active->cancelOrAbandon();
}

db::Connection &GeraArquivoRun::connection()
{
    db::Connection &conn = m_connection();
    {
        const std::lock_guard lock(m_activeMutex);
        m_active = &conn;
    }
    // a cancel that came before the connection was known stops its first
    // statement
    if (m_stop)
        conn.cancelOrAbandon();
    return conn;
}

void GeraArquivoRun::releaseConnection()
{
    db::Connection *conn = nullptr;
    {
        const std::lock_guard lock(m_activeMutex);
        std::swap(conn, m_active);
    }
    // no cancel reaches it any more: one that came after its last statement
    // must not stop the next run's first
    if (conn) {
        conn->clearCancel();
        conn->endSnapshot();
    }
}

void GeraArquivoRun::cancelled()
{
    linesNotKept();
    m_stop = false;
    box(QStringLiteral("Operação Cancelada!!\r\rOs arquivos que já estavam na pasta foram mantidos."));
}

// ---------------------------------------------------------------------------
// Rules

QString GeraArquivoRun::filePrefix(const QString &unidade, const QDate &dtFim)
{
    return ZerosEsquerda(unidade, 6) + dtFim.toString(QStringLiteral("MMyyyy"));
}

QString GeraArquivoRun::outputFolder(const QString &caminho)
{
    return typedFolder(caminho);
}

QString GeraArquivoRun::caminhoSalvo()
{
    return tceqjParamIni().ReadString(tceqj::Section, tceqj::CAMINHO);
}

QString GeraArquivoRun::unidadeSalva()
{
    return tceqjParamIni().ReadString(tceqj::Section, tceqj::UNIDADE);
}

QString GeraArquivoRun::mensagemFinal(bool errorFlag, bool dataFound)
{
    if (errorFlag)
        return QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir");
    if (dataFound)
        return QStringLiteral("Arquivos Gerados Com Sucesso!");
    return QStringLiteral("Nenhum Arquivo para Ser Exportado....!");
}

QString GeraArquivoRun::errorListName() const
{
    return m_state.prefix + QFileInfo(ErrorList::defaultFileName()).fileName();
}

void GeraArquivoRun::box(const QString &text, const QString &caption, RunMessage::Icon icon)
{
    observer().message({RunMessage::Kind::Box, text, caption, icon});
}

void GeraArquivoRun::notice(const QString &text)
{
    observer().message({RunMessage::Kind::Notice, text, {}, RunMessage::Icon::Information});
}

// ---------------------------------------------------------------------------
// The run

GeraArquivoRun::Outcome GeraArquivoRun::run(const GeraArquivoParams &params)
{
    if (m_running)
        return Outcome::CheckFailed;
    RunningGuard guard(m_running);
    m_stop = false; // a click on an idle window does not cancel this run
    m_currentFile.clear();
    // However the run ends: no cancel reaches its connection any more.
    struct Release {
        GeraArquivoRun *run;
        ~Release() { run->releaseConnection(); }
    } release{this};

    Outcome outcome = Outcome::Failed;
    bool setUpStarted = false;
    try {
        if (!checks(params))
            return Outcome::CheckFailed;
        setUpStarted = true;
        setUp();
        // Every file reads the database as it is now: what other users
        // commit while the run goes on is left for the next run.
        connection().startSnapshot();
        if (cancelRequested()) {
            outcome = Outcome::Cancelled;
        } else {
            outcome = Outcome::Completed;
            if (!runFiles())
                outcome = m_stop ? Outcome::Cancelled : Outcome::Stopped;
        }
        if (outcome == Outcome::Completed) {
            // The set's error list is one of its files.
            QString error;
            if (!m_errors.saveAs(m_staged.pathFor(errorListName()), &error) || !m_staged.commit(&error))
                throw AppError(error);
        }
        if (outcome == Outcome::Cancelled)
            cancelled();
        else if (outcome == Outcome::Completed)
            endOfRun();
    } catch (const db::DbError &e) {
        linesNotKept();
        if (e.isCancelled() || m_stop) { // the statement was stopped, or its attachment dropped, by cancel()
            outcome = Outcome::Cancelled;
            cancelled();
        } else if (e.isConnectionLost()) { // nothing more can be read: say so, and where
            observer().message(
                {RunMessage::Kind::Error,
                 db::connectionLostText() +
                     (m_currentFile.isEmpty() ? QString() : QStringLiteral("\rArquivo em geração: ") + m_currentFile) +
                     QStringLiteral("\rOs arquivos que já estavam na pasta foram mantidos.\r\r") +
                     engineDetail(e.message()),
                 {},
                 RunMessage::Icon::Information});
            outcome = Outcome::Failed;
        } else { // said in Portuguese where its meaning is known, with the file being written
            observer().message(
                {RunMessage::Kind::DatabaseError,
                 databaseErrorText(e) +
                     (m_currentFile.isEmpty() ? QString() : QStringLiteral("\rArquivo em geração: ") + m_currentFile),
                 {},
                 RunMessage::Icon::Information});
            outcome = Outcome::Failed;
        }
    } catch (const AppError &e) {
        linesNotKept();
        if (!e.alreadyShown()) // its box was shown where it arose
            observer().message({RunMessage::Kind::Error, e.message(), {}, RunMessage::Icon::Information});
        outcome = Outcome::Failed;
    } catch (const std::exception &e) {
        linesNotKept();
        observer().message({RunMessage::Kind::Error, QString::fromUtf8(e.what()), {}, RunMessage::Icon::Information});
        outcome = Outcome::Failed;
    }

    if (setUpStarted) {
        // A run that did not end well leaves the folder as it was, with the
        // set's error list; its own rows stay on screen and are kept in the
        // program folder beside the copy of the last completed run's list
        // (unless its set is half moved into place: its own list goes with
        // it). A completed run's list is copied there.
        const bool completed = outcome == Outcome::Completed;
        if (!completed)
            linesNotKept();
        m_staged.discard();
        QString error;
        if (!(completed ? m_errors.save(&error) : m_staged.moveLeftUnfinished() || m_errors.saveAsInterrupted(&error)))
            observer().message({RunMessage::Kind::Error, error, {}, RunMessage::Icon::Information});
        // "Imprimir Erros" after a completed run with errors, and after a
        // failure that left rows; a stop or a cancel leaves it hidden.
        observer().runEnded(completed ? m_errorFlag : outcome == Outcome::Failed && m_errors.count() > 0);
    }
    return outcome;
}

QString GeraArquivoRun::tipoNaoDefinido(const QString &empresa, bool cadastrada)
{
    const QString semTipo = QStringLiteral("Tipo da Entidade Não Definido!\rEntre no módulo contas, no menu \"Cadastro "
                                           "Auxiliares\" - \"14-Entidades Contábeis\" - \"TIPO DE ENTIDADE\"");
    if (cadastrada)
        return semTipo;
    return QStringLiteral("A Entidade Contábil %1 Não Existe no Cadastro de Entidades Contábeis!\r\r")
               .arg(empresa.trimmed()) +
        semTipo;
}

QString GeraArquivoRun::readYear()
{
    const QVariant v = connection().scalar(QStringLiteral("SELECT MEXER FROM CADCLI"));
    return v.isValid() && !v.isNull() ? v.toString().trimmed() : QString();
}

bool GeraArquivoRun::checks(const GeraArquivoParams &params)
{
    // 1. The exercise year, read again.
    const QString ano = readYear();

    // 2. The month.
    if (params.mes < 1 || params.mes > 12) {
        box(QStringLiteral("Escolha o Mês de Referência !"));
        observer().focusControl(GeraArquivoObserver::Control::Mes);
        return false;
    }

    // 3. The year.
    bool yearOk = false;
    const int year = ano.toInt(&yearOk);
    if (ano.size() != 4 || !yearOk || year < 1) {
        box(QStringLiteral("O Exercício (") + ano + QStringLiteral(") não é Válido!"));
        return false;
    }

    // 4. The entity.
    const QString empresa = params.empresa.trimmed();
    if (empresa.isEmpty()) {
        box(QStringLiteral("Entidade Contábil, Não Pode Ficar Vázio!"));
        observer().focusControl(GeraArquivoObserver::Control::Empresa);
        return false;
    }

    // 5. The output folder, typed with or without its last separator, exists
    // and can be written.
    const QString folder = outputFolder(params.caminho);
    const QFileInfo folderInfo(folder);
    if (folder.isEmpty() || !folderInfo.isDir() || !folderInfo.isWritable()) {
        box(QStringLiteral("Caminho Onde Serão Salvos o Arquivos Não Existe ou Está Inacessível!"));
        observer().focusControl(GeraArquivoObserver::Control::Caminho);
        return false;
    }

    // The unit becomes part of every file name: digits only.
    const QString unidade = params.unidade.trimmed();
    if (!unidade.isEmpty() && !allDigits(unidade)) {
        box(QStringLiteral("Unidade Gestora Inválida!"));
        return false;
    }

    // 6. The court expense-element table (the run goes on without it).
    loadElementTable();

    // 7. The entity's type.
    QVariant tipo; // invalid when the entity has no row
    bool codeOk = false;
    const qint64 code = empresa.toLongLong(&codeOk);
    if (allDigits(empresa) && codeOk && code <= INT_MAX)
        tipo = connection().scalar(QStringLiteral("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = ?"), {code});
    const QString tipoText = tipo.isValid() && !tipo.isNull() ? tipo.toString().trimmed() : QString();
    if (tipoText.isEmpty()) {
        box(tipoNaoDefinido(empresa, tipo.isValid()), QStringLiteral("Lançamento interrompido!!!"),
            RunMessage::Icon::Warning);
        return false;
    }

    // The checks passed: the run's frozen state.
    m_state.params = params;
    m_state.params.caminho = folderText(params.caminho); // the file names follow it
    m_state.params.empresa = empresa;
    m_state.params.unidade = unidade;
    m_state.ano = ano;
    const MonthPeriod period = monthPeriod(year, params.mes);
    m_state.dtIni = period.first;
    m_state.dtFim = period.last;
    m_state.folderText = m_state.params.caminho;
    m_state.folder = folder;
    m_state.prefix = filePrefix(unidade, period.last);
    m_state.entryKeys = std::make_shared<IssuedEntryKeys>();
    m_entityType = tipoText;

    // 8. The folder is this run's until it ends: another run that holds it
    // refuses this one; what a run that was killed left is settled first.
    m_staged.setFolder(folder);
    QString error;
    if (!m_staged.begin(&error)) {
        if (!m_staged.busy())
            throw AppError(error);
        box(error);
        observer().focusControl(GeraArquivoObserver::Control::Caminho);
        return false;
    }
    if (!m_staged.finishedMove().isEmpty())
        box(m_staged.finishedMove());
    return true;
}

void GeraArquivoRun::loadElementTable()
{
    m_state.elementTable = nullptr;
    m_elements = MemTable();
    m_notDone.clear();
    const QString dir = RetornaDiretorio(QStringLiteral("TD"));
    const QString file = localPath(dir + elementTableName());
    if (!QFileInfo::exists(file)) {
        box(QStringLiteral("Arquivo XML não encontrado, faça o Download do Módulo:\r\rArquivos Auxiliares "
                           "(Tabdef)\r\rInstale a Atualização "),
            QStringLiteral("ATENÇÃO"));
        return;
    }
    // A table that cannot be read, or that lacks the code column, is corrupt:
    // the expense elements are then not checked, and the run says so.
    QString error;
    const bool loaded = DataPacket::load(file, m_elements, &error) &&
        DataPacket::hasFields(m_elements, {FieldDef::string(QStringLiteral("CODIGO"), 1)}, &error);
    if (!loaded) {
        m_elements = MemTable();
        box(QStringLiteral("O arquivo %1 está corrompido: %2").arg(elementTableName(), error),
            QStringLiteral("ATENÇÃO"));
        m_notDone.append({QStringLiteral("A CONFERÊNCIA DOS ELEMENTOS DE DESPESA NÃO FOI FEITA: O ARQUIVO %1 ESTÁ "
                                         "CORROMPIDO (%2)")
                              .arg(elementTableName(), error),
                          QStringLiteral("FAÇA O DOWNLOAD DO MÓDULO ARQUIVOS AUXILIARES (TABDEF), INSTALE A "
                                         "ATUALIZAÇÃO E GERE OS ARQUIVOS NOVAMENTE")});
        return;
    }
    m_state.elementTable = &m_elements;
}

EntityFilter GeraArquivoRun::buildEntityFilter()
{
    db::Connection &conn = connection();
    const QVariant tipo = conn.scalar(QStringLiteral("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = ?"),
                                      {m_state.params.empresa.toLongLong()});
    if (tipo.isValid() && !tipo.isNull())
        m_entityType = tipo.toString().trimmed();
    if (m_entityType == QLatin1String("1") && !m_state.params.somentePrefeitura) {
        QList<qint64> codes;
        db::Query q(conn);
        q.prepare(QStringLiteral("SELECT EMPRESA FROM TABEMPRESA WHERE (TIPO <> 2 OR TIPO IS NULL) ORDER BY EMPRESA"));
        q.exec();
        while (q.next())
            codes.append(q.integer(0));
        return EntityFilter(codes, true);
    }
    return EntityFilter({m_state.params.empresa.toLongLong()}, false);
}

void GeraArquivoRun::setUp()
{
    db::Connection &conn = connection();

    // 1. The commitment-number format.
    const QVariant formato =
        conn.scalar(QStringLiteral("SELECT COALESCE(FORMATO_EMP, 'P') AS \"FORMATO_EMP\" FROM CADCLI"));
    m_state.tipoNEMPG = formato.isValid() && !formato.isNull() ? formato.toString() : QStringLiteral("P");

    // 2. The entity filter.
    m_state.entityFilter = buildEntityFilter();

    // 3. January: every row's reference date back to 1 January.
    if (m_state.params.mes == 1) {
        const QDate first(m_state.ano.toInt(), 1, 1);
        conn.execute(QStringLiteral("UPDATE DESDIS SET DT_INSERIR = ?"), {first});
        conn.execute(QStringLiteral("UPDATE DESCON SET DT_INSERIR = ?"), {first});
        conn.execute(QStringLiteral("UPDATE CONPLA_DRUX SET DT_INSERIR = ?"), {first});
    }

    // 4. The error list, empty. Its file keeps the rows of the set in the
    // folder until this run puts its own set in place (a run that stops, is
    // cancelled, fails or is killed leaves the list that goes with the files
    // it leaves). The month's set is written aside (the folder was taken by
    // the checks) and moved into place when the run ends well.
    m_errors.clear();

    // 5. The screen and the run's flags.
    m_status.clear();
    m_status.setFolderText(m_state.folderText);
    m_errorFlag = false;
    m_dataFound = false;
    m_filesDone = 0;
    observer().runStarted();

    // 6. Bank accounts without a court class get class 1.
    conn.execute(QStringLiteral("update descon set CLASSVK = 1 where CLASSVK is null"));

    // 7. The settings; a file that cannot be written does not stop the run,
    // which ends saying the folder and unit were not kept.
    IniFile ini = tceqjParamIni();
    if (!ini.WriteString(tceqj::Section, tceqj::CAMINHO, m_state.params.caminho) ||
        !ini.WriteString(tceqj::Section, tceqj::UNIDADE, m_state.params.unidade))
        m_notDone.append({QStringLiteral("A PASTA E A UNIDADE NÃO FORAM GRAVADAS EM %1: %2")
                              .arg(QFileInfo(ini.fileName()).fileName(), ini.errorReason().toUpper()),
                          QStringLiteral("PERMITA A GRAVAÇÃO DO ARQUIVO %1").arg(ini.fileName())});
    for (const auto &[what, mend] : std::as_const(m_notDone))
        m_errors.ESCREVE_ERRO(0, QStringLiteral("GERAÇÃO DOS ARQUIVOS"), what.left(60), what, mend);
    if (!m_notDone.isEmpty())
        m_errorFlag = true;

    // 8. A first chance to cancel (the file prefix was built by the checks).
    observer().filesProgress(0, int(m_files.size()));
    observer().processEvents();
}

bool GeraArquivoRun::cancelRequested()
{
    return m_stop;
}

bool GeraArquivoRun::runFiles()
{
    for (const CourtFileDef &def : std::as_const(m_files)) {
        if (def.rereadYearAndEntities) {
            m_state.ano = readYear();
            m_state.entityFilter = buildEntityFilter();
        }
        switch (runFile(def)) {
        case Step::Next:
            break;
        case Step::Stop:
            stop();
            return false;
        case Step::Cancel:
            return false;
        }
    }
    return true;
}

QString GeraArquivoRun::writeFailureReason(const QString &path, int err) const
{
    // a staging folder moved away meanwhile leaves no folder at path: not a
    // folder that never was
    const QString gone = m_staged.goneReason();
    return gone.isEmpty() ? fileErrorReason(path, err) : gone;
}

GeraArquivoRun::Step GeraArquivoRun::runFile(const CourtFileDef &def)
{
    const QString listed = m_state.prefix + def.name;
    m_currentFile = listed;

    m_status.ESCREVE_ESTATUS(listed, QStringLiteral("2"));
    observer().fileStarted(def);

    // A file of this build is created (emptied) before its gate; a file not
    // yet part of it is not touched on disk.
    QFile file(def.write ? m_staged.pathFor(listed) : QString());
    if (def.write && !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const int err = errno;
        throw AppError(QStringLiteral("Não foi possível criar o arquivo ") + m_state.folderText + listed +
                       QStringLiteral(": ") + writeFailureReason(file.fileName(), err));
    }

    if (def.gate) {
        const QString stopMessage = def.gate(m_state);
        if (!stopMessage.isEmpty()) {
            box(stopMessage, QStringLiteral("ATENÇÃO"));
            return Step::Stop;
        }
    }

    QString status = QStringLiteral("3");
    if (!def.write) {
        m_status.setCurrentNote(QStringLiteral("Arquivo não disponível nesta versão"));
    } else {
        const bool skipped = (def.skip == CourtFileDef::Iniciais && m_state.params.naoExportarIniciais) ||
            (def.skip == CourtFileDef::Elenco && !m_state.params.exportarElenco);
        if (!skipped) {
            if (def.before)
                def.before(m_state);
            CourtFile court(m_state, def, &file);
            court.onDataFound = [this] { m_dataFound = true; };
            // The rows done reach the observer about a hundred times a file,
            // and the last one always.
            int rows = 0;
            ProgressSteps steps;
            court.onRange = [this, &rows, &steps](int max) {
                rows = max;
                steps.restart();
                observer().partRange(max);
                observer().partProgress(0);
            };
            court.onProgress = [this, &rows, &steps](int pos) {
                if (steps.due(pos, rows))
                    observer().partProgress(pos);
            };
            def.write(court);
            status = court.finalStatus();
        }
        if (!file.flush() || file.error() != QFileDevice::NoError) {
            const int err = errno;
            throw AppError(QStringLiteral("Erro ao gravar o arquivo ") + m_state.folderText + listed +
                           QStringLiteral(": ") + writeFailureReason(file.fileName(), err));
        }
        file.close();
    }

    observer().filesProgress(++m_filesDone, int(m_files.size()));
    m_status.ESCREVE_ESTATUS(listed, status, def.write ? m_staged.pathFor(listed) : QString());
    observer().processEvents();
    return m_stop ? Step::Cancel : Step::Next;
}

void GeraArquivoRun::linesNotKept()
{
    const QString kept = QStringLiteral(" A pasta manteve os arquivos que já tinha.");
    for (int row = 0; row < m_status.count(); ++row) {
        const StatusList::Line &line = m_status.line(row);
        if (line.estado == StatusList::NaoGravado)
            continue;
        if (line.estado == StatusList::SendoPreenchido) {
            m_status.setNotKept(row, StatusList::interrompido() + kept);
            continue;
        }
        // written aside (a file of this build), and not moved into the folder
        if (!m_staged.names().contains(line.arquivo) || m_staged.movedBeforeTheStop(line.arquivo))
            continue;
        m_status.setNotKept(row,
                            m_staged.moveLeftUnfinished()
                                ? QStringLiteral("Ainda não foi gravado: a troca dos arquivos ficou incompleta e será "
                                                 "concluída na próxima geração nesta pasta ou ao abrir de novo a "
                                                 "janela Gerar Arquivos.")
                                : StatusList::naoGravado() + kept);
    }
}

void GeraArquivoRun::stop()
{
    m_status.clear();
    m_errorFlag = false;
    m_stop = false;
    observer().partProgress(0);
    observer().stopped();
}

void GeraArquivoRun::endOfRun()
{
    QString text = mensagemFinal(m_errorFlag, m_dataFound);
    for (const auto &notDone : std::as_const(m_notDone))
        text += QStringLiteral("\r\r") + notDone.first;
    notice(text);
    if (m_state.params.mes == 1) {
        notice(QStringLiteral("Não Esqueça de Relacionar a Conta Caixa no Sagres como Mostra a Figura a Seguir!"));
        observer().showCashAccountHelp();
    }
}

} // namespace divuv
