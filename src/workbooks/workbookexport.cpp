#include "workbookexport.h"

#include "numbers.h"

#include <iterator>

namespace divuv {

WorkbookRun WorkbookExport::write(db::Connection &connection, const QString &target,
                                  const WorkbookProgress &progress) const
{
    WorkbookRun run;
    BoundSql sql = countedQuery();
    db::Query q(connection);
    if (sql.isEmpty()) {
        sql = query();
        db::prepareCounted(q, sql.sql);
    } else {
        q.prepare(sql.sql);
    }
    q.exec(sql.values);
    const bool any = q.next();
    const qint64 total = any ? db::countedRows(q) : 0;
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
        if (progress && !progress(run.records, total)) {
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
    // Written straight from the digits into the mask: the list calls this
    // for every row.
    char16_t digits[14];
    int n = 0;
    for (const QChar c : insmf) {
        if (!EhDigito(c))
            continue;
        if (n == 14)
            return {};
        digits[n++] = c.unicode();
    }
    static constexpr char16_t Cpf[] = u"000.000.000-00";
    static constexpr char16_t Cnpj[] = u"00.000.000/0000-00";
    const char16_t *mask = n == 11 ? Cpf : n == 14 ? Cnpj : nullptr;
    if (!mask)
        return {};
    const qsizetype size = n == 11 ? qsizetype(std::size(Cpf)) - 1 : qsizetype(std::size(Cnpj)) - 1;
    QString out(size, Qt::Uninitialized);
    QChar *to = out.data();
    for (qsizetype i = 0, k = 0; i < size; ++i)
        to[i] = mask[i] == u'0' ? QChar(digits[k++]) : QChar(mask[i]);
    return out;
}

} // namespace divuv
