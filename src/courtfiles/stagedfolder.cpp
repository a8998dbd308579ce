#include "stagedfolder.h"

#include "stagedfile.h"
#include "syserror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace divuv {

namespace {

const QString kStaging = QStringLiteral(".divuv-geracao");
const QString kMarker = QStringLiteral("CONCLUIR");

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

StagedFolder::StagedFolder(const QString &folder) : m_folder(folder) {}

QString StagedFolder::stagingPath() const
{
    return QDir(m_folder).filePath(kStaging);
}

QString StagedFolder::markerPath() const
{
    return QDir(stagingPath()).filePath(kMarker);
}

bool StagedFolder::begin(QString *error)
{
    m_names.clear();
    QDir staging(stagingPath());
    if (staging.exists()) {
        // A run that ended before its set was moved: finish the move when it
        // had begun, else drop what it wrote.
        QFile marker(markerPath());
        if (marker.exists()) {
            if (!marker.open(QIODevice::ReadOnly)) {
                setError(error, QStringLiteral("Não foi possível ler o arquivo ") + marker.fileName());
                return false;
            }
            const QStringList names = QString::fromUtf8(marker.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            marker.close();
            if (!finishMove(names, error))
                return false;
        }
        if (!staging.removeRecursively()) {
            setError(error, QStringLiteral("Não foi possível apagar a pasta ") + stagingPath());
            return false;
        }
    }
    if (!QDir(m_folder).mkdir(kStaging)) {
        setError(error, QStringLiteral("Não foi possível criar a pasta ") + stagingPath());
        return false;
    }
    return true;
}

QString StagedFolder::pathFor(const QString &name)
{
    if (!m_names.contains(name))
        m_names.append(name);
    return QDir(stagingPath()).filePath(name);
}

bool StagedFolder::finishMove(const QStringList &names, QString *error)
{
    for (const QString &name : names) {
        const QString from = QDir(stagingPath()).filePath(name);
        if (!QFileInfo::exists(from))
            continue; // moved before the run stopped
        const QString to = QDir(m_folder).filePath(name);
        // rename() replaces the old file in one step.
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
            setError(error, QStringLiteral("Não foi possível mover o arquivo ") + name + QStringLiteral(" para ") +
                                m_folder + QStringLiteral(": ") + systemErrorReason(errno));
            return false;
        }
    }
    return true;
}

bool StagedFolder::commit(QString *error)
{
    StagedFile marker(markerPath());
    if (!marker.writeWhole(m_names.join(QLatin1Char('\n')).toUtf8() + '\n')) {
        setError(error, QStringLiteral("Não foi possível gravar o arquivo ") + markerPath() + QStringLiteral(": ") +
                            marker.errorReason());
        return false;
    }
    if (!finishMove(m_names, error))
        return false;
    QDir(stagingPath()).removeRecursively();
    m_names.clear();
    return true;
}

void StagedFolder::discard()
{
    QDir(stagingPath()).removeRecursively();
    m_names.clear();
}

} // namespace divuv
