/*
 * Finds the payables open on 1 January of the exercise whose former budget unit code (CODLO_ANT)
 * is set but matches no row of the unit table, and returns them as rows of an in-memory table.
 * Each row carries the entity, the fixed type EMPENHO, the commitment number, the old unit code,
 * and the error and solution texts.
 */
#include "budgetunitcheck.h"

#include "database.h"

#include <QDate>

namespace divuv {

MemTable verificaUnidadesOrcamentarias(db::Connection &conn, int year)
{
    // The field order must match the SELECT's column order, because each row is copied by
    // position, columns 0 to 5.
    MemTable rows({FieldDef::of(QStringLiteral("EMPRESA"), FieldKind::Integer),
                   FieldDef::string(QStringLiteral("TIPO"), 60), FieldDef::string(QStringLiteral("CHAVE"), 30),
                   FieldDef::string(QStringLiteral("VALOR"), 30), FieldDef::string(QStringLiteral("ERRO"), 250),
                   FieldDef::string(QStringLiteral("SOLUCAO"), 250)});
    // Payables from 1 January of the exercise; a former unit that no
    // longer exists (NOT EXISTS: a null code in the unit table must not hide
    // every row).
    db::Query q(conn);
    q.prepare(QStringLiteral(
        "SELECT DISTINCT  D.EMPRESA,  CAST('EMPENHO' AS VARCHAR(60)) AS \"TIPO\",  "
        "CAST(P.NEMPG AS VARCHAR(30)) AS \"CHAVE\",  CAST(P.CODLO_ANT AS VARCHAR(30)) AS \"VALOR\",  "
        "CAST('CÓDIGO DA UNIDADE ORÇAMENTÁRIA INEXISTENTE NO EXERCÍCIO ATUAL' AS VARCHAR(250)) AS \"ERRO\",  "
        "CAST('ALTERE O EMPENHO DE RESTOS A PAGAR INFORMANDO UMA UNIDADE EXISTENTE' AS VARCHAR(250)) AS \"SOLUCAO\" "
        "FROM CALCULA_APAGAR(?) C INNER JOIN DESDIS D ON D.FICHA = C.FICHA "
        "INNER JOIN DESPES P ON P.PKEMP = C.PKEMP "
        "WHERE P.CODLO_ANT IS NOT NULL AND NOT EXISTS (SELECT 1 FROM TABUNIDADE T WHERE T.CODLO = P.CODLO_ANT) "
        "ORDER BY 1, 2"));
    // The only parameter is the first day of the year handed to CALCULA_APAGAR; for year 2024 it
    // binds 2024-01-01.
    q.exec({QDate(year, 1, 1)});
    while (q.next()) {
        QVariantList r;
        // The six values go in by position, so this count must follow both the field list and the
        // SELECT.
        for (int i = 0; i < 6; ++i)
            r.append(q.value(i));
        rows.appendRow(r);
    }
    return rows;
}

} // namespace divuv
