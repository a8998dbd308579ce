#include "workbookexport.h"

#include "text.h"

namespace divuv {

WorkbookRun WorkbookExport::write(db::Connection &connection, const QString &target,
                                  const WorkbookProgress &progress) const
{
    WorkbookRun run;
    const BoundSql sql = query();
    db::Query q(connection);
    q.prepare(sql.sql);
    q.exec(sql.values);
    const bool any = q.next();
    if (!any) {
        run.empty = true;
        if (refusesEmpty()) {
            run.error = QStringLiteral("Sem Dados para Exportar...");
            return run;
        }
    }

    XlsxSheet sheet;
    if (!sheet.open(target, &run.error)) {
        q.close();
        return run;
    }
    const QList<Column> cols = columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].width > 0)
            sheet.setColumn(c, cols[c].width);
    for (int c = 0; c < cols.size(); ++c)
        sheet.writeString(0, c, cols[c].header, boldHeader() ? XlsxSheet::Bold : XlsxSheet::Plain);

    int row = 1;
    for (bool more = any; more; more = q.next()) {
        writeRecord(sheet, q, row);
        ++run.records;
        if (progress && !progress(run.records)) {
            q.close();
            sheet.discard();
            run.cancelled = true;
            return run;
        }
    }
    run.ok = sheet.commit(&run.error);
    return run;
}

qint64 WorkbookExport::readAll(db::Connection &connection) const
{
    const BoundSql sql = query();
    db::Query q(connection);
    q.prepare(sql.sql);
    q.exec(sql.values);
    qint64 rows = 0;
    while (q.next()) {
        for (int c = 0; c < q.columnCount(); ++c)
            (void)q.value(c);
        ++rows;
    }
    return rows;
}

QString formatTaxId(const QString &insmf)
{
    const QString d = SoNumeros(insmf);
    if (d.size() == 11)
        return d.mid(0, 3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
    if (d.size() == 14)
        return d.mid(0, 2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
    return {};
}

} // namespace divuv
