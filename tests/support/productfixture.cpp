/*
 * Gives each test its own product folder. One pristine product per seed and profile is generated,
 * kept for the whole process and copied into a fixture's own temporary folder. The copy's ini is
 * pointed at the copy, and DIVUV_PROGRAM_DIR names it while the fixture lives and is restored
 * after. The fixture opens one connection to this year's database on demand and closes it before
 * its folder goes away.
 */
#include "productfixture.h"

#include "ini.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <map>
#include <stdexcept>

namespace divuv::test {

namespace {

// Guards the cache, so fixtures built on several threads generate each seed and profile only once.
QMutex cacheMutex;

// Copies every file and folder of `from` into `to`.
void copyTree(const QString &from, const QString &to)
{
    QDir src(from);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(src.relativeFilePath(path));
        if (QFileInfo(path).isDir()) {
            if (!QDir().mkpath(target))
                throw std::runtime_error(("cannot create " + target).toStdString());
        } else {
            QDir().mkpath(QFileInfo(target).path());
            if (!QFile::copy(path, target))
                throw std::runtime_error(("cannot copy " + path).toStdString());
            // Owner read and write are added, so the copy can be changed and removed even when a
            // source file was read-only.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
        }
    }
}

// Caminho_Base_Dados of a copied product names the cache folder: point it at
// the copy.
void rebase(const QString &productDir)
{
    IniFile ini(dbgen::iniPath(productDir));
    if (!ini.WriteString(QStringLiteral("DRUX"), QStringLiteral("Caminho_Base_Dados"),
                         QDir(productDir).absolutePath() + QLatin1Char('/')))
        throw std::runtime_error(ini.errorString().toStdString());
}

} // namespace

QString cachedProductDir(quint64 seed, dbgen::Profile profile)
{
    QMutexLocker lock(&cacheMutex);
    // Static, so the generated folders live until the process ends. The key pairs seed with
    // profile, so two profiles of one seed are kept apart.
    static std::map<std::pair<quint64, dbgen::Profile>, std::unique_ptr<QTemporaryDir>> cache;
    const std::pair key{seed, profile};
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second->path();
    auto dir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("divuv-product-XXXXXX")));
    if (!dir->isValid())
        throw std::runtime_error("cannot create a temporary folder");
    dbgen::Options o;
    o.productDir = dir->path();
    o.profile = profile;
    o.year = ProductFixture::DefaultYear;
    o.seed = seed;
    dbgen::generateProduct(o);
    const QString path = dir->path();
    cache.emplace(key, std::move(dir));
    return path;
}

ProductFixture::ProductFixture(quint64 seed) : m_dir(QDir::temp().filePath(QStringLiteral("divuv-fixture-XXXXXX")))
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    // Always copies the Tiny profile, the default of cachedProductDir.
    copyTree(cachedProductDir(seed), m_dir.path());
    rebase(m_dir.path());
    // Saves whether the variable existed and its value, so the destructor can restore it or unset
    // it.
    m_hadEnv = qEnvironmentVariableIsSet("DIVUV_PROGRAM_DIR");
    m_oldEnv = qgetenv("DIVUV_PROGRAM_DIR");
    qputenv("DIVUV_PROGRAM_DIR", QFile::encodeName(m_dir.path()));
}

ProductFixture::~ProductFixture()
{
    // Runs before the members are destroyed, so the attachment is released before m_dir removes
    // the files.
    closeConnection();
    if (m_hadEnv)
        qputenv("DIVUV_PROGRAM_DIR", m_oldEnv);
    else
        qunsetenv("DIVUV_PROGRAM_DIR");
}

QString ProductFixture::productDir() const
{
    return m_dir.path();
}

QString ProductFixture::iniPath() const
{
    return dbgen::iniPath(m_dir.path());
}

QString ProductFixture::databasePath(int y) const
{
    return dbgen::databasePath(m_dir.path(), y);
}

db::ConnectParams ProductFixture::connectParams(int y) const
{
    return dbgen::connectParams(databasePath(y));
}

db::Connection &ProductFixture::connection()
{
    // Made on first use and reopened when closed, so a call after closeConnection gives a fresh
    // attachment.
    if (!m_connection)
        m_connection = std::make_unique<db::Connection>();
    if (!m_connection->isOpen())
        m_connection->open(connectParams());
    return *m_connection;
}

void ProductFixture::closeConnection()
{
    if (m_connection && m_connection->isOpen())
        m_connection->close();
    // Reset even when the connection was not open, so the next connection() starts from a new
    // object.
    m_connection.reset();
}

void ProductFixture::setIniValue(const QString &section, const QString &key, const QString &value)
{
    IniFile ini(iniPath());
    if (!ini.WriteString(section, key, value))
        throw std::runtime_error(ini.errorString().toStdString());
}

void ProductFixture::applyFault(dbgen::Fault fault)
{
    dbgen::applyFault(connection(), fault);
}

} // namespace divuv::test
