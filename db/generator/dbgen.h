#pragma once
// Demo and test databases of the accounting product.
//
// A product folder holds the configuration "drux.ini" (a local installation:
// the program folder is the product folder) and one folder per exercise,
// "ARQ<year>", with the database "DRUX<year>.FDB". Databases are created from
// the schema script through the embedded engine, owned by the product's user,
// and filled from a seed: the same seed, profile and year always give the same
// rows.

#include "database.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace divuv::dbgen {

enum class Profile {
    Tiny, // for tests: three entities, a few rows per table, made in seconds
    Demo, // to check by hand: three entities, about 40 commitments a month each
    Large, // for benchmarks: 50,000 commitments and 1,000,000 journal lines
};

// "tiny", "demo", "large"; parseProfile returns false on any other text.
QString profileName(Profile profile);
bool parseProfile(const QString &text, Profile *profile);

struct Options {
    QString productDir; // created when missing
    Profile profile = Profile::Demo;
    int year = 2012; // the exercise; year - 1 is made as well
    quint64 seed = 1;
    // The product's own picture in table LOGO of both years. Unset: the demo
    // and large profiles carry it, the tiny one (the tests' product) leaves
    // LOGO empty, so the reports print the picture shipped with the program.
    std::optional<bool> logo;
};

// Whether options put a picture into LOGO.
bool wantsLogo(const Options &options);

// The product's fixed database user.
inline const QString DatabaseUser = QStringLiteral("HZNDRUX8");
inline const QString DatabasePassword = QStringLiteral("wolk");

// "DRUX2012.FDB"
QString databaseFileName(int year);
// <productDir>/ARQ<year>
QString yearDir(const QString &productDir, int year);
// <productDir>/ARQ<year>/DRUX<year>.FDB
QString databasePath(const QString &productDir, int year);
// <productDir>/drux.ini
QString iniPath(const QString &productDir);

// Connection parameters for a database file, as the product's user.
db::ConnectParams connectParams(const QString &databaseFile);

// The schema script (Firebird 3, dialect 3).
QString schemaScript();

// Creates an empty database file with the schema; throws db::DbError.
void createDatabase(const QString &databaseFile);

// How long one stage of the generation took.
struct StageTime {
    int year = 0; // the exercise the stage worked on
    QString stage;
    double seconds = 0;
};

// Row counts of what fill() wrote and the time of its stages, for the
// console's report.
struct FillSummary {
    qint64 commitments = 0;
    qint64 journalLines = 0;
    qint64 rows = 0;
    QList<StageTime> stages;
};

// A commitment of the previous exercise unpaid at its end: the part
// liquidated (processed) and the rest, with its former classification.
struct CarriedCommitment {
    int entity = 0;
    int nempg = 0;
    int codif = 0;
    QDate datae, dtliq;
    QString produ, codlo, cfpro, catec, vingrupo, vincodigo;
    qint64 processedCents = 0;
    qint64 unprocessedCents = 0;
};

// The commitments of exercise `year` still unpaid on 31 December.
QList<CarriedCommitment> unpaidAtYearEnd(db::Connection &connection, int year);

// Fills a database made by createDatabase() with the data of one exercise.
// The remainders to pay are the carried commitments when given, otherwise
// drawn from the seed.
FillSummary fill(db::Connection &connection, int year, Profile profile, quint64 seed,
                 const QList<CarriedCommitment> *carried = nullptr);

// The invariants a filled exercise keeps, month by month (January from the
// 2nd; the 1st holds the balances brought forward) and entity by entity:
// every journal entry balances; in the financial accounts, receipts + balance
// before = expenditure + balance after, the budgetary expenditure equals the
// commitments net of annulments, the month's commitments to pay and the
// payments of earlier months' commitments equal what the registers give, the
// budgetary revenue equals the collections; the same balance from the
// registers (revenue entries, payments, transfers, cash book); the cash book
// per kind of account equals the journal's cash accounts; per bank and cash
// account, balance brought forward + receipts - payments = closing balance,
// as the bank statement gives it; payments equal the payment rows; nothing
// liquidated beyond its commitment or paid beyond its liquidation.
// Returns one line per violation (empty when the books hold). fill() runs it
// and throws on the first violations.
QStringList verifyBooks(db::Connection &connection, int year);

// This exercise's remainders to pay against what the previous exercise left
// unpaid on 31 December, per entity: the same commitments (numbers) and the
// same amounts, processed and not processed. One line per violation.
QStringList verifyCarriedRemainders(db::Connection &current, db::Connection &previous, int year);

// Writes "drux.ini" for a local installation whose databases lie in
// productDir, exercise year `year`, and creates the folders the product
// expects (ARQ<year>, ARQ<year-1>, TABDEF, RTM).
void writeProductLayout(const QString &productDir, int year);

// The court code tables in <productDir>/TABDEF: the picker's funding-source,
// extra-budget revenue and expense lists (built-in rows), the budget revenue
// codes, the expense elements and sub-elements (every element the data uses,
// each with sub-element "999"). Throws std::runtime_error.
void writeCourtCodeTables(const QString &productDir);

// The product's picture: a small 24-bit BMP (the format the product's own
// picture fields hold), a green disc on a gold ground, unlike the picture the
// program ships.
QByteArray logoPicture();
// Puts logoPicture() into LOGO as its only row (ID 1).
void writeLogo(db::Connection &connection);

// Everything: folders, "drux.ini", the court code tables, the previous
// year's database and then this year's, whose remainders to pay are what the
// previous year left unpaid. Existing database files are replaced. Throws
// db::DbError or std::runtime_error (also when the books or the carried
// remainders do not hold).
struct GenerateResult {
    FillSummary current;
    FillSummary previous;
    QList<StageTime> stages; // every stage of both years, in the order they ran
};
GenerateResult generateProduct(const Options &options);

// ---- Faults for tests --------------------------------------------------------

// Small patches that put into a database the irregular rows the module's
// checks look for. Apply them to a copy.
enum class Fault {
    UnitBeginning99, // a budget unit "99..." with an allocation and a commitment on it
    ExportWithoutCourtCode, // allocations (expense and revenue) marked for export without court code
    DuplicateSupplier, // a second supplier with the document of an existing one
    CourtCodeEnding00, // entity 1's court code (TABEMPRESA.CODAUDESP) ends in "00"
    SupplierWithoutDocument, // a supplier of a commitment without CNPJ/CPF; in the demo product also
                             // the creditor of a remainder registered (file 22)
    MalformedSupplierDocument, // a supplier whose CNPJ has the wrong length and punctuation
    NullAmounts, // NULL in payment discount/annulment, appropriation and forecast
    FormerUnitMissing, // a remainder commitment whose former unit no longer exists; a unit
                       // without expense authoriser as well (file 22)
    DanglingAnnulment, // an annulment pointing at a commitment that does not exist
    EmptyCourtFundingCode, // a funding link without its court code; among them that of remainders
                           // registered and of remainders paid in January (files 22 and 24)
    AuthoriserWithoutUnit, // an expense authoriser with UNIDADE = ''
    AgentWithoutEmail, // a political agent of type '6' without e-mail
    DatabaseLocked, // CADCLI.BLOQBANCO = 'S' with the locker's name and message
    // Remainders to pay, each still open on 1 January.
    RemainderWithoutUnit, // paid in January, without former unit (files 22 and 24)
    RemainderUnitBeginning99, // carried from a former unit "99..." (file 22)
    RemainderWithoutProgramme, // without former programme classification (file 22)
    RemainderUnknownAction, // of a project/activity that is not in TABPROJATIV (file 22)
    RemainderUnknownElement, // of an element neither in the court's elements nor sub-elements (file 22)
    RemainderWithoutHistory, // without history (file 22)
    RemainderShortHistory, // with a history shorter than 50 characters (file 22)
    // Commitments of the year, registers and the chart.
    ForeignSupplier, // a foreign supplier (a kind the court files do not know, no document), creditor
                     // of the first commitment of entity 1 paid in full in January (file 31)
    CommitmentShortHistory, // the first ordinary commitment with a history shorter than 50 characters (file 14)
    ShortAccountCode, // a bank account of entity 1 whose code has four characters (file 7)
    AccountOutsideCourtClasses, // an account of class 5 in entity 1's chart (file 6)
};

QList<Fault> allFaults();
QString faultName(Fault fault);
void applyFault(db::Connection &connection, Fault fault);

} // namespace divuv::dbgen
