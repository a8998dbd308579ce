/*
 * Checks the window's input, confirms the entity is registered, saves the choices to the settings
 * file, and then writes each record group in turn into a staged file that is committed only after
 * the last group. Each group gets its own FileFrame over the shared file and one CopContext that
 * lives across the loop, so data a group stores there stays available to the later groups.
 * Cancellation works by throwing Cancelado from throwIfCancelled(), both between groups and inside
 * a group's progress callback. A mutex guards the running flag, the cancel flag and the active
 * connection against cancel() called from another thread.
 */
#include "coprun.h"

#include "apperror.h"
#include "dates.h"
#include "ini.h"
#include "paths.h"
#include "stagedfile.h"
#include "syserror.h"
#include "trataerros.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

namespace divuv {

namespace {

// The single ini section that read() and write() both use, so the keys they reach are the same.
const QString Secao = QStringLiteral("COP");

// Thrown inside the run when cancel() was called.
struct Cancelado {};

// Picks the message by error type: an AppError's own text; for a lost connection, the
// connection-lost text with the engine's detail on a second line; for any other DbError,
// databaseErrorText(); otherwise what(), decoded from the local 8-bit encoding.
QString textoDoErro(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->message();
    if (const auto *dbe = dynamic_cast<const db::DbError *>(&e))
        return dbe->isConnectionLost()
            ? db::connectionLostText() + QStringLiteral("\r\n") + engineDetail(dbe->message())
            : databaseErrorText(*dbe);
    return QString::fromLocal8Bit(e.what());
}

// A number above the 32-bit maximum returns false without a query (3000000000 gives false).
// Otherwise the entity counts as registered only when COUNT(*) is above zero.
bool entidadeCadastrada(db::Connection &connection, qint64 empresa)
{
    if (empresa > std::numeric_limits<qint32>::max())
        return false; // EMPRESA is a 32-bit integer
    const QVariant n =
        connection.scalar(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA WHERE EMPRESA = ?"), {empresa});
    return n.toLongLong() > 0;
}

} // namespace

CopSettings CopSettings::read(const IniFile &ini)
{
    CopSettings s;
    s.empresa = ini.ReadString(Secao, QStringLiteral("EMPRESA"));
    s.nome = ini.ReadString(Secao, QStringLiteral("NOME"));
    s.referencia = ini.ReadString(Secao, QStringLiteral("REFERENCIA"));
    s.caminho = ini.ReadString(Secao, QStringLiteral("CAMINHO"));
    return s;
}

// Returns an empty text when the file does not exist or when it opens read-only. A directory
// reports EISDIR without being opened, and any other failure reports the errno of open(). The
// descriptor is closed at once, since it only tests readability.
QString CopSettings::readError(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return {};
    int err = EISDIR;
    if (!info.isDir()) {
        const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            return {};
        }
        err = errno;
    }
    return QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(fileName, systemErrorReason(err));
}

// The && chain stops at the first key that fails, so the keys after it are not written. The
// message comes from the ini's errorString().
bool CopSettings::write(IniFile &ini, QString *error) const
{
    const bool ok = ini.WriteString(Secao, QStringLiteral("EMPRESA"), empresa) &&
        ini.WriteString(Secao, QStringLiteral("NOME"), nome) &&
        ini.WriteString(Secao, QStringLiteral("REFERENCIA"), referencia) &&
        ini.WriteString(Secao, QStringLiteral("CAMINHO"), caminho);
    if (!ok && error)
        *error = ini.errorString();
    return ok;
}

CopRun::CopRun(std::function<db::Connection &()> connection) : m_connection(std::move(connection)) {}

QStringList CopRun::mesesReferencia()
{
    return {QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
            QStringLiteral("04 - Abril"),   QStringLiteral("05 - Maio"),      QStringLiteral("06 - Junho"),
            QStringLiteral("07 - Julho"),   QStringLiteral("08 - Agosto"),    QStringLiteral("09 - Setembro"),
            QStringLiteral("10 - Outubro"), QStringLiteral("11 - Novembro"),  QStringLiteral("12 - Dezembro")};
}

// When the exercise year is not a number, month 0 is passed, so only the two dates can give a
// period. With "20x4", for example, the chosen month is ignored.
bool CopRun::periodo(const CopParams &params, QDate *inicio, QDate *fim)
{
    bool ok = false;
    const int ano = params.mexer.trimmed().toInt(&ok);
    return runPeriod(ok ? params.mes : 0, ano, params.dataIni, params.dataFim, inicio, fim);
}

// Every message goes to the observer with the caption "Atenção". Nothing is shown here.
void CopRun::box(const QString &text, RunMessage::Kind kind, RunMessage::Icon icon)
{
    RunMessage m;
    m.kind = kind;
    m.text = text;
    m.caption = QStringLiteral("Atenção");
    m.icon = icon;
    observer().message(m);
}

// The checks run in a fixed order, and the first one that fails sends its message and returns
// false. *empresa is set once the number check passes, even if a later check fails. *inicio and
// *fim are set only when the period check passes.
bool CopRun::checks(const CopParams &params, qint64 *empresa, QDate *inicio, QDate *fim)
{
    const QString entidade = params.empresa.trimmed();
    if (entidade.isEmpty()) {
        box(QStringLiteral("Escolha uma Entidade Antes de Continuar!"));
        observer().focusControl(CopObserver::Control::Empresa);
        return false;
    }
    bool ok = false;
    *empresa = entidade.toLongLong(&ok);
    if (!ok || *empresa < 0) {
        box(QStringLiteral("A Entidade \"%1\" não é um número: informe o número da Entidade ou escolha-a na "
                           "lista.")
                .arg(entidade));
        observer().focusControl(CopObserver::Control::Empresa);
        return false;
    }
    // The exercise year goes into the file as it is: four digits.
    const QString ano = params.mexer.trimmed();
    if (ano.isEmpty()) {
        box(QStringLiteral("O Exercício não está informado no cadastro do cliente (CADCLI): informe-o antes de "
                           "gerar o arquivo."));
        return false;
    }
    bool anoOk = false;
    // Both "0999" (999 is below 1000) and "20a4" (not a number) are refused. An empty year was
    // already refused above.
    if (ano.size() != 4 || ano.toInt(&anoOk) < 1000 || !anoOk) {
        box(QStringLiteral("O Exercício (") + ano + QStringLiteral(") não é Válido!"));
        return false;
    }
    // A date typed that is no date is refused, whether a month is chosen or
    // not: the file must not be of another period than the one typed.
    PeriodInput period;
    period.start = params.dataIni;
    period.end = params.dataFim;
    period.startText = params.textoIni;
    period.endText = params.textoFim;
    period.month = params.mes;
    period.exerciseYear = ano.toInt();
    // On failure, the check's focus field picks the control to focus. None focuses nothing.
    const PeriodCheck checked = checkPeriod(period);
    if (!checked.ok()) {
        box(checked.message);
        switch (checked.focus) {
        case PeriodCheck::Control::Start:
            observer().focusControl(CopObserver::Control::DataIni);
            break;
        case PeriodCheck::Control::End:
            observer().focusControl(CopObserver::Control::DataFim);
            break;
        case PeriodCheck::Control::Month:
            observer().focusControl(CopObserver::Control::Mes);
            break;
        case PeriodCheck::Control::None:
            break;
        }
        return false;
    }
    *inicio = checked.start;
    *fim = checked.end;
    if (params.caminho.trimmed().isEmpty()) {
        box(QStringLiteral("Informe o Arquivo a ser Gerado!"));
        observer().focusControl(CopObserver::Control::Caminho);
        return false;
    }
    return true;
}

void CopRun::writeSettings(const CopParams &params)
{
    // Uses the file from setSettingsFile() when one was set, otherwise the default COP4320 ini.
    IniFile ini(m_settingsFile.isEmpty() ? cop4320Ini().fileName() : m_settingsFile);
    CopSettings s{params.empresa, params.nome, params.referencia, params.caminho};
    QString error;
    // The settings only remember the last choices: a failed write does not
    // stop the run, its end message says why they were not kept.
    if (!s.write(ini, &error))
        m_settingsError = error +
            QStringLiteral("\rA entidade e o arquivo escolhidos não serão lembrados na próxima "
                           "vez.");
}

// Holding the lock means attach(nullptr) cannot take m_active away while cancelOrAbandon() is
// running on it. A cancel() with no active run leaves m_cancel untouched.
void CopRun::cancel()
{
    std::lock_guard lock(m_connectionMutex);
    if (!m_running)
        return;
    m_cancel = true;
    // a statement the server cannot stop (it no longer answers) ends with
    // the run's attachment, dropped after a few seconds
    if (m_active)
        m_active->cancelOrAbandon();
}

// Throws Cancelado, which only run() catches. The exception also unwinds out of a group's write
// through the frame's progress callback.
void CopRun::throwIfCancelled() const
{
    if (m_cancel)
        throw Cancelado{};
}

void CopRun::attach(db::Connection *connection)
{
    std::lock_guard lock(m_connectionMutex);
    m_active = connection;
}

// The flag is tested and set under the lock, so only one caller can start a run. A second caller
// gets CheckFailed without its status lines or messages being touched.
CopRun::Outcome CopRun::run(const CopParams &params)
{
    {
        std::lock_guard lock(m_connectionMutex);
        if (m_running)
            return Outcome::CheckFailed;
        m_running = true;
    }
    // Clears both flags on every way out of run(), exceptions included, so a late cancel does not
    // carry over to the next run.
    struct Guard {
        CopRun &run;
        ~Guard()
        {
            std::lock_guard lock(run.m_connectionMutex);
            run.m_cancel = false;
            run.m_running = false;
        }
    } guard{*this};

    m_lines.clear();
    m_settingsError.clear();
    observer().runStarted();

    qint64 empresa = 0;
    QDate inicio;
    QDate fim;
    if (!checks(params, &empresa, &inicio, &fim)) {
        observer().runEnded();
        return Outcome::CheckFailed;
    }

    const QList<CopGroupDef> &groups = m_groups.isEmpty() ? copGroups() : m_groups;
    const int total = int(groups.size());
    observer().groupsProgress(0, total);

    // Written beside the target, put in place when every group is written.
    StagedFile out(localPath(params.caminho.trimmed()));
    int atual = -1;
    db::Connection *connection = nullptr;
    // The connection leaves the run: a cancel that came too late for the
    // statements must not stop the next one.
    const auto detach = [&] {
        attach(nullptr);
        if (connection && m_cancel)
            connection->clearCancel();
    };
    try {
        throwIfCancelled();
        // If getting the connection throws, atual is still -1, so the error message names no
        // group.
        connection = &m_connection();
        attach(connection);
        throwIfCancelled();
        // The last check: an entity that is not registered would give a file
        // without its identification.
        if (!entidadeCadastrada(*connection, empresa)) {
            detach();
            box(QStringLiteral("A Entidade %1 não está cadastrada: informe o número de uma Entidade cadastrada ou "
                               "escolha-a na lista.")
                    .arg(empresa));
            observer().focusControl(CopObserver::Control::Empresa);
            observer().runEnded();
            return Outcome::CheckFailed;
        }
        // A settings failure is only stored in m_settingsError and later added to the end message.
        // The run goes on.
        writeSettings(params);
        if (!out.open())
            throw AppError(
                QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(params.caminho, out.errorReason()));
        QFile &file = out.file();
        // Both caches start empty. Because ctx outlives the loop, whatever one group fills in can
        // be reused by later groups.
        CopContext ctx{*connection, nullptr, empresa, params.mexer.trimmed(), inicio, fim, std::nullopt, std::nullopt};
        for (int i = 0; i < total; ++i) {
            throwIfCancelled();
            const CopGroupDef &g = groups.at(i);
            CopStatusLine line;
            line.arquivo = g.statusName;
            m_lines.append(line);
            // Index of the line just added, in its default state SendoPreenchido. The catch uses
            // it to name the failing group.
            atual = int(m_lines.size()) - 1;
            observer().statusChanged(atual);
            observer().processEvents();
            observer().groupStarted(i, g);
            observer().partRange(0);

            QElapsedTimer timer;
            timer.start();
            // The group's byte count is the file position after its write minus this one.
            const qint64 antes = file.pos();
            // (a write that fails names the file, the group is named beside
            // it: not again by the layout, which bears the group's name)
            FileFrame frame(&file, params.caminho);
            frame.writer().setLayoutInMessages(false);
            frame.onRange = [this](int max) { observer().partRange(max); };
            // Lets a cancel stop a group between its rows, not only between groups.
            frame.onProgress = [this](int pos) {
                throwIfCancelled();
                observer().partProgress(pos);
            };
            ctx.frame = &frame;
            g.write(ctx);
            ctx.frame = nullptr;

            CopStatusLine &l = m_lines[atual];
            l.bytes = file.pos() - antes;
            l.msecs = timer.elapsed();
            // A group with no rows becomes NenhumaInformacao and keeps linhas, data and erros
            // empty.
            if (frame.rowsDone() > 0) {
                l.estado = CopStatusLine::Sucesso;
                l.linhas = QString::number(frame.rowsDone());
                l.data = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
                l.erros = QStringLiteral("0");
            } else {
                l.estado = CopStatusLine::NenhumaInformacao;
            }
            observer().statusChanged(atual);
            observer().groupsProgress(i + 1, total);
        }
        throwIfCancelled();
        // Set to -1 so a failed commit is not blamed on the last group.
        atual = -1; // every group is written: what fails now is the file's
        if (!out.commit())
            throw AppError(
                QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(params.caminho, out.errorReason()));
    } catch (const Cancelado &) {
        return cancelled(out, params, detach);
    } catch (const std::exception &e) {
        // The staged file is discarded first. A DbError that is marked cancelled, or that arrives
        // while m_cancel is set, is a statement interrupted by cancel() and is reported as a
        // cancellation.
        out.discard();
        const auto *dbe = dynamic_cast<const db::DbError *>(&e);
        if (dbe && (dbe->isCancelled() || m_cancel))
            return cancelled(out, params, detach);
        detach();
        linesNotKept(params);
        QString text;
        // For example: Erro no grupo "X": <error text>, then a line saying the file was not
        // changed.
        if (atual >= 0) {
            text = QStringLiteral("Erro no grupo \"%1\": %2\r\nO arquivo %3 não foi alterado.")
                       .arg(m_lines.at(atual).arquivo, textoDoErro(e), params.caminho);
        } else {
            text = textoDoErro(e);
        }
        box(text + settingsNote(), dbe ? RunMessage::Kind::DatabaseError : RunMessage::Kind::Error);
        observer().runEnded();
        return Outcome::Failed;
    }
    detach();

    box(QStringLiteral("Arquivo Gerado Com Sucesso!") + QLatin1Char('\r') + params.caminho + settingsNote(),
        RunMessage::Kind::Box, m_settingsError.isEmpty() ? RunMessage::Icon::Information : RunMessage::Icon::Warning);
    observer().runEnded();
    return Outcome::Completed;
}

// The order is: discard the file, detach the connection, mark the lines, show the message, end the
// run. The lines are marked before the box so no line under it still reads as written.
CopRun::Outcome CopRun::cancelled(StagedFile &out, const CopParams &params, const std::function<void()> &detach)
{
    out.discard();
    detach();
    linesNotKept(params);
    box(QStringLiteral("Operação Cancelada!!\r\rO arquivo %1 não foi alterado.").arg(params.caminho) + settingsNote());
    observer().runEnded();
    return Outcome::Cancelled;
}

// A SendoPreenchido line is the group that was under way, and a Sucesso line is a group written
// only into the discarded file. NenhumaInformacao lines keep their state and get no remark.
void CopRun::linesNotKept(const CopParams &params)
{
    const QString kept = QStringLiteral(" O arquivo %1 não foi alterado.").arg(params.caminho);
    for (int i = 0; i < m_lines.size(); ++i) {
        CopStatusLine &l = m_lines[i];
        if (l.estado == CopStatusLine::SendoPreenchido)
            l.nota = StatusList::interrompido() + kept;
        else if (l.estado == CopStatusLine::Sucesso) // written aside, with the file left there
            l.nota = StatusList::naoGravado() + kept;
        else
            continue; // a group without rows wrote nothing
        l.estado = CopStatusLine::NaoGravado;
        l.linhas.clear();
        l.data.clear();
        l.erros.clear();
        observer().statusChanged(i);
    }
}

// Puts two carriage returns before the stored settings failure. Returns an empty text when the
// settings were written.
QString CopRun::settingsNote() const
{
    return m_settingsError.isEmpty() ? QString() : QStringLiteral("\r\r") + m_settingsError;
}

} // namespace divuv
