#include "filequery.h"

#include "courtfile.h"

namespace divuv {

void writeRows(FileFrame &frame, db::Connection &connection, const BoundSql &sql, const RecordLayout &layout,
               const RowMapper &map)
{
    FileQuery q(connection, sql);
    while (q.next()) {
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
