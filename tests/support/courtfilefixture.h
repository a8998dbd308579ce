#pragma once
// A court data file written on its own, outside the monthly run: a product
// folder whose exercise database is empty (schema only), rows inserted by the
// test inside a transaction that is rolled back afterwards, and one file
// writer run over them for a chosen month, with its bytes, final status and
// error rows.

#include "copgroups.h"
#include "courtfile.h"
#include "database.h"
#include "errorlist.h"
#include "memtable.h"
#include "productfixture.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace divuv::test {

class CourtFileFixture {
public:
    // What the exercise database holds: the schema only, or the generator's
    // tiny or demo product.
    enum class Data { Empty, Tiny, Demo };
    explicit CourtFileFixture(Data data = Data::Empty);
    ~CourtFileFixture();

    db::Connection &db() { return m_product->connection(); }
    ProductFixture &product() { return *m_product; }

    // Before each test: the choices back to their defaults, the test's rows
    // of the last test rolled back, no sub-element table, and a transaction
    // open for the next rows.
    void reset();

    // Rows of a test: begin() opens the transaction the test's rows and the
    // writer share; end() rolls it back.
    void begin();
    void end();
    void exec(const QString &sql, const QVariantList &params = {});

    // Choices of the next run.
    QString ano = QStringLiteral("2012");
    QString tipoNEMPG = QStringLiteral("P");
    EntityFilter entities{QList<qint64>{1}, false};
    // The next runs consolidate every entity of the product.
    void chooseEveryEntity();
    // Court expense elements (CODIGO); null table when elementsMissing.
    QStringList elementCodes{QStringLiteral("30"), QStringLiteral("39"), QStringLiteral("11"), QStringLiteral("14"),
                             QStringLiteral("36")};
    bool elementsMissing = false;

    struct Output {
        QByteArray bytes;
        QString status;
        bool rows = false;
        // "SEQ|TIPO|ID|ERRO|SOLUCAO" per error row, in order.
        QStringList errors;
        // Records split at CR LF (the last one without line end included).
        QList<QByteArray> lines() const;
    };
    // Runs writer as file `number` (its registry entry) for month (1-12) of
    // the exercise year.
    Output run(const CourtFileWriter &writer, int number, int month);

    // Writes the court sub-element table (ELEMENTO, SUB) into the
    // auxiliary-tables folder; an empty list removes the file.
    void writeSubElements(const QList<QPair<QString, QString>> &rows);

private:
    std::unique_ptr<ProductFixture> m_product;
};

// A COP group that writes more than the file's write buffer, so the disk is
// written within the group: records of group "U"'s own layout (named as the
// group is).
void writeManyCopRecords(CopContext &ctx);

} // namespace divuv::test
