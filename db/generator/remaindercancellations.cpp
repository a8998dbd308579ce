/*
 * Writes cancellations of unpaid remainders from earlier years into an exercise's commitments and
 * books them. For each entity in key order, it collects up to 2 × perMonth open remainders whose
 * allocation's BALCO account starts with 3211. It appends a negative commitment for a quarter of
 * each remainder and posts a matching journal entry through Books. Everything runs in one
 * transaction that is rolled back on any exception.
 */
#include "remaindercancellations.h"

#include "books.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <cmath>

namespace divuv::dbgen {

using db::Connection;
using db::Query;

void cancelRemainders(Connection &c, int year, int perMonth)
{
    if (perMonth <= 0)
        return;
    // The first perMonth cancellations of an entity fall on 20 January and the next perMonth on 15
    // March.
    const QDate days[2] = {QDate(year, 1, 20), QDate(year, 3, 15)};
    c.startTransaction();
    try {
        Books books(c);
        QList<qint64> entities;
        {
            Query q(c, QStringLiteral("SELECT EMPRESA FROM TABEMPRESA ORDER BY EMPRESA"));
            q.exec();
            while (q.next())
                entities << q.integer(0);
        }
        // New keys continue after the highest existing PKEMP; COALESCE makes the first key 1 in an
        // empty table.
        qint64 pkemp = c.scalar(QStringLiteral("SELECT COALESCE(MAX(PKEMP), 0) FROM DESPES")).toLongLong();
        Query insert(c,
                     QStringLiteral(
                         "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, TPEM, PKEMPA, REFORCO, PRODU, "
                         "  CODLO_ANT, CFPRO_ANT, CATEC_ANT, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, "
                         "  VINGRUPO, VINCODIGO, SUBEM) "
                         "SELECT ?, ?, P.FICHA, P.CODIF, ?, ?, P.TPEM, P.PKEMP, 'N', ?, "
                         "  P.CODLO_ANT, P.CFPRO_ANT, P.CATEC_ANT, P.CATEC, P.CATEGORIA, P.GRUPO, P.MODALIDADE, "
                         "  P.ELEMENTO, P.DESDOBRO, P.VINGRUPO, P.VINCODIGO, 0 "
                         "FROM DESPES P WHERE P.PKEMP = ?"));
        for (qint64 e : entities) {
            QList<QList<QVariant>> open; // PKEMP, NEMPG, VADEM, remainder account
            {
                Query q(c,
                        QStringLiteral("SELECT P.PKEMP, P.NEMPG, P.VADEM, D.BALCO FROM DESPES P "
                                       "  INNER JOIN DESDIS D ON D.FICHA = P.FICHA "
                                       "WHERE D.EMPRESA = ? AND D.BALCO LIKE '3211%' AND P.VADEM > 0 AND P.DATAE < ? "
                                       "  AND P.DTLIQ IS NULL AND P.DTPAG IS NULL "
                                       "  AND NOT EXISTS (SELECT 1 FROM DESSUB S WHERE S.PKEMP = P.PKEMP) "
                                       "  AND NOT EXISTS (SELECT 1 FROM DESPES A WHERE A.PKEMPA = P.PKEMP) "
                                       "ORDER BY P.PKEMP"));
                q.exec({e, QDate(year, 1, 1)});
                // The size cap keeps k / perMonth at 0 or 1, so days[] is never indexed past its
                // two entries.
                while (q.next() && open.size() < 2 * perMonth)
                    open.append({q.value(0), q.value(1), q.value(2), q.value(3)});
            }
            for (int k = 0; k < open.size(); ++k) {
                const QDate day = days[k / perMonth];
                // Integer division truncates. For example, VADEM 123.45 gives 12345 / 4 = 3086
                // cents, and the row stores -30.86. Amounts up to 0.03 give 0 and are skipped.
                const qint64 cents = std::llround(open[k][2].toDouble() * 100.0) / 4;
                if (cents <= 0)
                    continue;
                const QString history = QStringLiteral("CANCELAMENTO DE RESTOS A PAGAR - EMPENHO %1/%2 - SALDO SEM "
                                                       "EXECUÇÃO")
                                            .arg(open[k][1].toLongLong())
                                            .arg(year - 1);
                // NEMPG is 9000 + entity × 100 + position. For example, entity 2's first
                // cancellation is 9201. PKEMPA ties the new row to the remainder, and the insert's
                // SELECT copies that remainder's classification.
                insert.exec({++pkemp, 9000 + e * 100 + k + 1, day, -double(cents) / 100.0, history, open[k][0]});
                // The liability written off against the year's result.
                books.entry(int(e), day, 10,
                            {{open[k][3].toString().left(6), cents, 0}, {QStringLiteral("451101"), 0, cents}});
            }
        }
        c.commit();
    } catch (...) {
        // The exception is rethrown after rollback, so callers still see the failure and no
        // partial cancellations stay written.
        c.rollback();
        throw;
    }
}

} // namespace divuv::dbgen
