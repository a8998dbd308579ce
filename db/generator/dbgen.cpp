/*
 * Builds a product folder on disk: the folders and drux.ini, then two exercise databases created
 * from the embedded schema script and filled, the previous year first. The previous year's
 * database is read back for its commitments unpaid on 31 December, which the current year's fill
 * takes as its remainders to pay, and the two databases are then compared to confirm the carry.
 * The path helpers derive every file name from the product folder and the year, so the code that
 * writes a database and the code that reads it agree on where it lies. Stage timings of both years
 * are gathered in the order they ran.
 */
#include "dbgen.h"

#include "cp1252.h"
#include "stageclock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

// Resources of a static library must be registered from the global namespace.
static void initDbgenResources()
{
    Q_INIT_RESOURCE(dbgen);
}

namespace divuv::dbgen {

QString profileName(Profile profile)
{
    switch (profile) {
    case Profile::Tiny:
        return QStringLiteral("tiny");
    case Profile::Demo:
        return QStringLiteral("demo");
    case Profile::Large:
        return QStringLiteral("large");
    }
    // Reached past the switch only for a value outside the three enumerators.
    return QString();
}

bool parseProfile(const QString &text, Profile *profile)
{
    // Compares case-insensitively against each profile's name, so "DEMO" parses as Demo; on no
    // match *profile is left as it was.
    for (Profile p : {Profile::Tiny, Profile::Demo, Profile::Large}) {
        if (text.compare(profileName(p), Qt::CaseInsensitive) == 0) {
            *profile = p;
            return true;
        }
    }
    return false;
}

QString databaseFileName(int year)
{
    return QStringLiteral("DRUX%1.FDB").arg(year);
}

QString yearDir(const QString &productDir, int year)
{
    return QDir(productDir).filePath(QStringLiteral("ARQ%1").arg(year));
}

QString databasePath(const QString &productDir, int year)
{
    return QDir(yearDir(productDir, year)).filePath(databaseFileName(year));
}

QString iniPath(const QString &productDir)
{
    return QDir(productDir).filePath(QStringLiteral("drux.ini"));
}

db::ConnectParams connectParams(const QString &databaseFile)
{
    db::ConnectParams p;
    p.database = databaseFile;
    p.user = DatabaseUser;
    p.password = DatabasePassword;
    p.charset = QStringLiteral("WIN1252");
    return p;
}

QString schemaScript()
{
    // Registered on each call, before the resource path is opened; the script is read as UTF-8.
    initDbgenResources();
    QFile f(QStringLiteral(":/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("schema script missing from the resources");
    return QString::fromUtf8(f.readAll());
}

void createDatabase(const QString &databaseFile)
{
    // An existing file is removed first so the engine creates a fresh one; a file that exists but
    // cannot be removed stops the run instead of being reused.
    if (QFileInfo::exists(databaseFile) && !QFile::remove(databaseFile))
        throw std::runtime_error(("cannot replace " + databaseFile).toStdString());
    db::Connection c;
    c.createDatabase(connectParams(databaseFile), QStringLiteral("WIN1252"), 8192);
    c.executeScript(schemaScript());
    c.close();
}

static void makeDir(const QString &path)
{
    if (!QDir().mkpath(path))
        throw std::runtime_error(("cannot create the folder " + path).toStdString());
}

void writeProductLayout(const QString &productDir, int year)
{
    // Made absolute, so the path written into Caminho_Base_Dados does not depend on the working
    // folder.
    const QString root = QDir(productDir).absolutePath();
    makeDir(root);
    makeDir(yearDir(root, year));
    // The previous exercise's folder is made too, since generateProduct writes a database into
    // both.
    makeDir(yearDir(root, year - 1));
    makeDir(QDir(root).filePath(QStringLiteral("TABDEF")));
    makeDir(QDir(root).filePath(QStringLiteral("RTM")));

    // A local installation: no server; the product folder is where the
    // databases and work folders lie (it ends with a separator, as the
    // product writes it).
    QString text;
    text += QStringLiteral("[DRUX]\r\n");
    text += QStringLiteral("Ano=%1\r\n").arg(year);
    text += QStringLiteral("Servidor=\r\n");
    text += QStringLiteral("Caminho_Base_Dados=%1/\r\n").arg(root);
    text += QStringLiteral("DLL=libfbclient.so.2\r\n");
    text += QStringLiteral("\r\n[TCEQJ]\r\n");
    text += QStringLiteral("BLOCO_NOTAS=\r\n");

    // QSaveFile writes to a temporary file and replaces drux.ini only on commit, so a failed write
    // leaves any earlier file whole; the text is stored in CP-1252 with CRLF line ends.
    QSaveFile f(iniPath(root));
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(("cannot write " + f.fileName()).toStdString());
    f.write(toCp1252(text));
    if (!f.commit())
        throw std::runtime_error(("cannot write " + f.fileName()).toStdString());
}

bool wantsLogo(const Options &options)
{
    // An explicit choice wins; when unset, every profile but Tiny gets the picture.
    return options.logo.value_or(options.profile != Profile::Tiny);
}

QByteArray logoPicture()
{
    constexpr int w = 64, h = 64;
    // Each BMP row is padded to a multiple of four bytes: (64 * 3 + 3) / 4 * 4 = 192, so these
    // 64-pixel rows need no padding.
    constexpr int rowBytes = (w * 3 + 3) / 4 * 4;
    QByteArray bmp;
    const auto u16 = [&bmp](quint16 v) { bmp.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto u32 = [&bmp](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp.append(char((v >> (8 * i)) & 0xff));
    };
    // File header, then the BITMAPINFOHEADER.
    bmp.append("BM");
    // Total file size: the 54 bytes of the two headers plus the pixel data, 54 + 192 * 64 = 12342.
    u32(54 + rowBytes * h);
    u32(0);
    u32(54);
    u32(40);
    u32(w);
    u32(h);
    u16(1);
    u16(24);
    u32(0);
    u32(rowBytes * h);
    // Horizontal and vertical resolution, in pixels per metre.
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    // Rows bottom-up, pixels blue-green-red.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < w; ++x) {
            // Doubling the coordinates keeps the centre of the even-sized image, 31.5, on
            // integers: dx and dy run over the odd numbers from -63 to 63.
            const int dx = 2 * x - (w - 1), dy = 2 * y - (h - 1);
            const int d2 = dx * dx + dy * dy; // (2 * distance from the centre)^2
            int r = 218, g = 165, b = 32; // gold ground
            // The limits are squares of doubled distances, so the disc has a radius of 27 pixels
            // and the white centre one of 10.
            if (d2 <= 54 * 54) {
                r = 0, g = 122, b = 61; // green disc
                if (d2 <= 20 * 20)
                    r = 255, g = 255, b = 255; // white centre
            }
            row.append(char(b)).append(char(g)).append(char(r));
        }
        // Pads the row up to rowBytes; zero bytes here, since 64 * 3 is already 192.
        row.append(QByteArray(rowBytes - row.size(), '\0'));
        bmp.append(row);
    }
    return bmp;
}

void writeLogo(db::Connection &connection)
{
    // Clearing the table first keeps ID 1 the only row when the database is written again.
    connection.execute(QStringLiteral("DELETE FROM LOGO"));
    connection.execute(QStringLiteral("INSERT INTO LOGO (ID, LOGO) VALUES (?, ?)"), {1, logoPicture()});
}

static FillSummary makeYear(const QString &productDir, int year, const Options &options,
                            const QList<CarriedCommitment> *carried)
{
    const QString file = databasePath(productDir, year);
    QList<StageTime> schema;
    StageClock clock(year, &schema);
    createDatabase(file);
    clock.lap(QStringLiteral("schema"));
    db::Connection c;
    // The fill works on the file just created; for seed 1 its stream starts from 1 * 1000003 +
    // 2012 = 1002015 in 2012 and 1002014 in 2011, and large seeds wrap modulo 2^64.
    c.open(connectParams(file));
    // Each exercise draws from its own stream so that both years are
    // reproducible on their own.
    FillSummary s = fill(c, year, options.profile, options.seed * 1000003ULL + quint64(year), carried);
    if (wantsLogo(options))
        writeLogo(c);
    c.close();
    // The schema stage ran first, so it goes ahead of fill's own stages.
    s.stages = schema + s.stages;
    return s;
}

GenerateResult generateProduct(const Options &options)
{
    if (options.productDir.isEmpty())
        throw std::runtime_error("no product folder given");
    const QString root = QDir(options.productDir).absolutePath();
    // The layout and the code tables are written before any database, so the folders the databases
    // go into exist.
    writeProductLayout(root, options.year);
    writeCourtCodeTables(root);
    // The previous exercise first: what it leaves unpaid on 31 December is
    // this exercise's remainders to pay.
    GenerateResult r;
    // No carried list: the previous year's own remainders to pay are drawn from the seed.
    r.previous = makeYear(root, options.year - 1, options, nullptr);
    r.stages += r.previous.stages;
    StageClock clock(options.year, &r.stages);
    QList<CarriedCommitment> carried;
    {
        // This block limits the connection to the read of the unpaid commitments, before the
        // current year is made.
        db::Connection previous;
        previous.open(connectParams(databasePath(root, options.year - 1)));
        carried = unpaidAtYearEnd(previous, options.year - 1);
    }
    clock.lap(QStringLiteral("unpaid at the previous year's end"));
    // The current year's fill takes its remainders to pay from carried.
    r.current = makeYear(root, options.year, options, &carried);
    r.stages += r.current.stages;
    StageClock checkClock(options.year, &r.stages);
    db::Connection current, previous;
    current.open(connectParams(databasePath(root, options.year)));
    previous.open(connectParams(databasePath(root, options.year - 1)));
    // Both databases are opened again after the fill to compare the carry; the books check of each
    // year already ran inside fill().
    const QStringList failures = verifyCarriedRemainders(current, previous, options.year);
    checkClock.lap(QStringLiteral("check of the carried remainders"));
    // Only the first five violations go into the message.
    if (!failures.isEmpty())
        throw std::runtime_error(("the remainders of " + QString::number(options.year) +
                                  " do not hold: " + failures.mid(0, 5).join(QStringLiteral("; ")))
                                     .toStdString());
    return r;
}

} // namespace divuv::dbgen
