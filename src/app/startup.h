#pragma once
// What the program does before and right after its main window appears:
// the launch guard, the version and caption, the client record and the data
// fixes of the first showing, and the managers' reset.

#include "database.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace divuv {

class DataConnection;

// The token the product's main module passes as the first argument.
inline constexpr char kLaunchToken[] = "zv";

// True when args (without the program name) start with the exact token.
bool launchTokenAccepted(const QStringList &args);
// Shows the refusal box of a start without the token.
void showLaunchRefused();

// The executable's version as "major.minor.release.build".
QString VersaoExecutavel();

// The main window's caption: with "tceqj2012.exe" in the program folder, the
// product's caption with that file's date and time; otherwise the design one.
QString mainWindowCaption(const QString &programFolder);

struct ClientRecord {
    bool entidadeTipo2 = false;
    QString exercicio; // CADCLI.MEXER
    QString nome; // CADCLI.CLNT1
};

// Opens conn (its trial connection first) on a thread of its own while the
// windows keep painting; parent's widgets take no command meanwhile, and an
// attempt that lasts shows the small wait window over it. The attempt's error is
// thrown here.
void openConnectionWaiting(DataConnection &conn, QWidget *parent);

// Reads the client record joined with its entity.
ClientRecord readClientRecord(db::Connection &c);

// The three data fixes of the first showing; each statement commits on its own.
void applyStartupFixes(db::Connection &c);

// The managers' reset run before the managers' register opens: when some
// manager has no unit, warns and deletes every manager. Returns true when it did.
bool resetManagersWithoutUnit(db::Connection &c);

} // namespace divuv
