#include "courtfile.h"

#include "dates.h"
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
// The period

BoundSql RunState::period(const QString &column, Period kind, Clause clause) const
{
    if (kind == Period::ReferenceDate && params.mes == 1)
        return {};
    return {(clause == Clause::Where ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) + column +
                QStringLiteral(" >= ? AND ") + column + QStringLiteral(" <= ?) "),
            {dtIni, dtFim}};
}

// ---------------------------------------------------------------------------
// One file

CourtFile::CourtFile(const RunState &run, const CourtFileDef &def, QIODevice *device)
    : FileFrame(device, run.prefix + def.name, run.errors, run.cancel), m_run(run), m_def(def)
{
    setErrorSeq(def.number);
    writer().setShared(QStringLiteral("ANO"), run.ano);
    writer().setShared(QStringLiteral("TipoNEMPG"), run.tipoNEMPG);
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

QString CourtFile::path() const
{
    return QDir(m_run.folder).filePath(listedName());
}

} // namespace divuv
