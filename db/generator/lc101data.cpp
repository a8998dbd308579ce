/*
 * Adds two funding-source links to VINCODIGO by copying the existing link 001/100 with a new code,
 * name and class, then repoints matching revenue allocations in RECDIS to them. Each INSERT ...
 * SELECT inserts nothing when 001/100 is absent. The four statements must run in this order: the
 * 101 move takes the "11%" rows first, so the later "1%" move for entity 2 only reaches that
 * entity's remaining rows.
 */
#include "lc101data.h"

namespace divuv::dbgen {

void fillLc101Classification(db::Connection &c)
{
    c.execute(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, VINCODIGO_TCE, TIPO, CLASSE) "
                             "SELECT VINGRUPO, ?, ?, VINCODIGO_TCE, ?, ? FROM VINCODIGO "
                             "WHERE VINGRUPO = ? AND VINCODIGO = ?"),
              {QStringLiteral("101"), QStringLiteral("RECURSOS ORDINÁRIOS - ADM. DIRETA"), QStringLiteral("D"),
               QStringLiteral("D"), QStringLiteral("001"), QStringLiteral("100")});
    // No EMPRESA filter here, so tax-revenue allocations of every entity move to 101.
    c.execute(QStringLiteral("UPDATE RECDIS SET VINCODIGO = ? WHERE VINGRUPO = ? AND VINCODIGO = ? "
                             "AND CODRE LIKE ? AND EXTRA = ?"),
              {QStringLiteral("101"), QStringLiteral("001"), QStringLiteral("100"), QStringLiteral("11%"),
               QStringLiteral("N")});
    c.execute(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, VINCODIGO_TCE, TIPO, CLASSE) "
                             "SELECT VINGRUPO, ?, ?, VINCODIGO_TCE, TIPO, ? FROM VINCODIGO "
                             "WHERE VINGRUPO = ? AND VINCODIGO = ?"),
              {QStringLiteral("102"), QStringLiteral("RECURSOS PRÓPRIOS - CÂMARA MUNICIPAL"), QStringLiteral("L"),
               QStringLiteral("001"), QStringLiteral("100")});
    // LIKE '1%' also matches "11..." codes, but those already left 001/100 in the previous update.
    // For entity 2, a row coded "1112..." stays on 101, while "1210..." moves to 102.
    c.execute(QStringLiteral("UPDATE RECDIS SET VINCODIGO = ? WHERE VINGRUPO = ? AND VINCODIGO = ? "
                             "AND CODRE LIKE ? AND EXTRA = ? AND EMPRESA = ?"),
              {QStringLiteral("102"), QStringLiteral("001"), QStringLiteral("100"), QStringLiteral("1%"),
               QStringLiteral("N"), 2});
}

} // namespace divuv::dbgen
