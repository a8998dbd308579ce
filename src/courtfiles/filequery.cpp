#include "filequery.h"

#include "courtfile.h"

#include <utility>

namespace divuv {

void writeRows(FileFrame &frame, db::Connection &connection, const BoundSql &sql, const RecordLayout &layout,
               const RowMapper &map)
{
    FileQuery q(connection, sql, FileQuery::Counted);
    bool first = true;
    while (q.next()) {
        if (std::exchange(first, false))
            frame.rowsFound(q.total());
        frame.rowFound();
        RecordValues row = q.values();
        if (!map || map(row))
            frame.write(layout, row);
        frame.rowDone();
    }
}

void writeRows(CourtFile &file, const BoundSql &sql, const RecordLayout &layout, const RowMapper &map)
{
    writeRows(file, file.connection(), sql, layout, map);
}

} // namespace divuv
