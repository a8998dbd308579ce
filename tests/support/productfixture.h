#pragma once
// A product folder for one test: "drux.ini" and this year's and the previous
// year's databases of the generator's tiny profile, in a temporary folder
// removed with the fixture. The databases are generated once per test process
// and copied for every fixture, so each fixture owns its files (the embedded
// engine opens a file for one process only; tests running in parallel never
// share one).
//
// While the fixture lives, DIVUV_PROGRAM_DIR names its folder, so the program
// reads its "drux.ini"; the previous value comes back afterwards.

#include "database.h"
#include "dbgen.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace divuv::test {

class ProductFixture {
public:
    static constexpr int DefaultYear = 2012;

    explicit ProductFixture(quint64 seed = 1);
    ~ProductFixture();
    ProductFixture(const ProductFixture &) = delete;
    ProductFixture &operator=(const ProductFixture &) = delete;

    int year() const { return DefaultYear; }
    // The product folder, which is also the program folder ("drux.ini").
    QString productDir() const;
    QString programDir() const { return productDir(); }
    QString iniPath() const;
    // DRUX<year>.FDB of the fixture (year defaults to the exercise).
    QString databasePath(int year) const;
    QString databasePath() const { return databasePath(year()); }
    db::ConnectParams connectParams(int year) const;
    db::ConnectParams connectParams() const { return connectParams(year()); }

    // An attachment to this year's database, opened on first use, as the
    // product's user.
    db::Connection &connection();
    void closeConnection();

    // Changes one key of "drux.ini".
    void setIniValue(const QString &section, const QString &key, const QString &value);

    // Applies a fault patch to this year's database (through connection()).
    void applyFault(dbgen::Fault fault);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_connection;
    bool m_hadEnv = false;
    QByteArray m_oldEnv;
};

// The rows a test adds for one case: a transaction opened on the connection
// when made, rolled back when the scope ends, whatever the test's outcome.
// Everything the test runs on that connection meanwhile sees the rows.
class CaseRows {
public:
    explicit CaseRows(db::Connection &connection) : m_connection(connection) { m_connection.startTransaction(); }
    ~CaseRows() { m_connection.rollback(); }
    CaseRows(const CaseRows &) = delete;
    CaseRows &operator=(const CaseRows &) = delete;

private:
    db::Connection &m_connection;
};

// The folder holding the pristine generated product of a seed (made on first
// call in this process), of the tiny profile unless told. Tests that only read
// may use its files directly, provided they do not keep them open while a
// fixture copies them.
QString cachedProductDir(quint64 seed = 1, dbgen::Profile profile = dbgen::Profile::Tiny);

} // namespace divuv::test
