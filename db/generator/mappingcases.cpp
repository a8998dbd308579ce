#include "mappingcases.h"

#include <QDate>
#include <QStringList>

namespace divuv::dbgen {

namespace {

QStringList columnsOf(db::Connection &c, const QString &table)
{
    QStringList cols;
    db::Query q(c,
                QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
                               "ORDER BY RDB$FIELD_POSITION"));
    q.exec({table});
    while (q.next())
        cols << q.value(0).toString();
    return cols;
}

// Copies the row of table whose key column holds key, with some columns
// replaced by bound values.
void copyRow(db::Connection &c, const QString &table, const QString &keyColumn, const QVariant &key,
             const QVariantMap &replaced)
{
    const QStringList cols = columnsOf(c, table);
    QStringList select;
    QVariantList values;
    for (const QString &col : cols) {
        if (replaced.contains(col)) {
            select << QStringLiteral("CAST(? AS %1)")
                          .arg(col == QLatin1String("DATAE")                            ? QStringLiteral("DATE")
                                   : replaced.value(col).typeId() == QMetaType::QString ? QStringLiteral("VARCHAR(8)")
                                                                                        : QStringLiteral("INTEGER"));
            values << replaced.value(col);
        } else {
            select << col;
        }
    }
    values << key;
    c.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = ?")
                  .arg(table, cols.join(QStringLiteral(", ")), select.join(QStringLiteral(", ")), keyColumn),
              values);
}

} // namespace

void fillMappingCases(db::Connection &c, int year, Profile profile)
{
    Q_UNUSED(year);
    if (profile != Profile::Demo)
        return;
    c.startTransaction();
    const int entity = c.scalar(QStringLiteral("SELECT MAX(EMPRESA) FROM TABEMPRESA")).toInt() + 1;
    c.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP, TIPO) VALUES (?, ?, NULL, 2)"),
              {entity, QStringLiteral("FUNDO MUNICIPAL DE SAÚDE D'OESTE")});

    // An expense allocation of entity 1 copied to the new entity: the same
    // budget unit under two entities of different court codes. (No
    // commitment: it would have to be posted through the books.)
    const int ficha = c.scalar(QStringLiteral("SELECT FIRST 1 D.FICHA FROM DESDIS D INNER JOIN DESPES P ON P.FICHA = "
                                              "D.FICHA WHERE D.EMPRESA = 1 AND D.EXTRA = 'N' AND D.CODLO IS NOT NULL "
                                              "ORDER BY D.FICHA"))
                          .toInt();
    if (ficha > 0) {
        const int newFicha = c.scalar(QStringLiteral("SELECT MAX(FICHA) FROM DESDIS")).toInt() + 1;
        copyRow(c, QStringLiteral("DESDIS"), QStringLiteral("FICHA"), ficha,
                {{QStringLiteral("FICHA"), newFicha}, {QStringLiteral("EMPRESA"), entity}});
    }

    // Revenue and extra-budget allocations of the new entity without court
    // codes, not marked for sending (the monthly run goes on; the mapping
    // windows show them empty and red).
    for (const QString &extra : {QStringLiteral("N"), QStringLiteral("S")}) {
        const int rec = c.scalar(QStringLiteral("SELECT FIRST 1 FICHA FROM RECDIS WHERE EMPRESA = 1 AND EXTRA = ? "
                                                "ORDER BY FICHA"),
                                 {extra})
                            .toInt();
        if (rec <= 0)
            continue;
        const int newRec = c.scalar(QStringLiteral("SELECT MAX(FICHA) FROM RECDIS")).toInt() + 1;
        copyRow(c, QStringLiteral("RECDIS"), QStringLiteral("FICHA"), rec,
                {{QStringLiteral("FICHA"), newRec}, {QStringLiteral("EMPRESA"), entity}});
        c.execute(QStringLiteral("UPDATE RECDIS SET COD_TCE = NULL, EXP_TCE = 'N' WHERE FICHA = ?"), {newRec});
    }
    const int extraExpense =
        c.scalar(QStringLiteral("SELECT FIRST 1 FICHA FROM DESDIS WHERE EMPRESA = 1 AND EXTRA = 'S' ORDER BY FICHA"))
            .toInt();
    if (extraExpense > 0) {
        const int newFicha = c.scalar(QStringLiteral("SELECT MAX(FICHA) FROM DESDIS")).toInt() + 1;
        copyRow(c, QStringLiteral("DESDIS"), QStringLiteral("FICHA"), extraExpense,
                {{QStringLiteral("FICHA"), newFicha}, {QStringLiteral("EMPRESA"), entity}});
        c.execute(QStringLiteral("UPDATE DESDIS SET COD_TCE = NULL, EXP_TCE = 'N' WHERE FICHA = ?"), {newFicha});
    }

    // A link whose funding source is not in the court's table.
    c.execute(QStringLiteral("UPDATE VINCODIGO SET VINCODIGO_TCE = '77' WHERE VINGRUPO || VINCODIGO = (SELECT "
                             "MAX(VINGRUPO || VINCODIGO) FROM VINCODIGO)"));
    c.commit();
}

} // namespace divuv::dbgen
