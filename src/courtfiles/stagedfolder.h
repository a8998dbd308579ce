#pragma once
// An output set written beside its folder and moved into place as a whole, by
// one run at a time.
//
// The files of a run are written into a staging folder inside the output
// folder (same file system), ".divuv-geracao". That folder is also the run's
// claim on the output folder: it is made under a name of its own with the file
// DONO inside (machine, user, process, start) and renamed into place, which
// fails while another run's staging folder is there, so two runs never share
// one. The run holds a lock on DONO for its whole life and rewrites it every
// 30 seconds; another run that finds the folder taken is refused with a
// message naming the holder, unless the claim is stale:
//   - a holder on this machine (same name, same boot) is gone when the lock on
//     DONO is free: the system drops a process's locks when it ends, killed or
//     not;
//   - a holder on another machine (or on a file system without locks) is gone
//     when DONO has not been rewritten for 3 minutes, measured with the output
//     folder's own clock (the time a file written there now gets), so the
//     machines' clocks do not matter;
//   - a staging folder without DONO was left by an earlier version.
// A stale claim is settled (below) and taken over. A claim folder that a run
// killed before renaming it into place left under its own name is removed
// once its holder is gone by the same rules (one without DONO once it is 3
// minutes old).
//
// When the run ends well, commit() checks that the staging folder is still
// this run's and that every file of the set is in it (a set that is not whole
// is refused: nothing is moved), records the name, size and SHA-256 of each
// file of the set in the marker file CONCLUIR (the journal of the move),
// renames each file over its final name and removes the staging folder.
// discard() drops the staging folder and leaves the folder as it was. A run
// that is killed leaves either a staging folder without the marker (the
// previous set is untouched: it is removed) or one with the marker (the move
// had begun: it is finished), which the next run (begin()) or the opening of
// the run's window (settle()) sorts out. The files still to move are moved
// only when each matches its size and checksum in the marker; when one does
// not, none of them is moved, the staging folder is dropped and the message
// says so and what the folder holds. A marker written by an earlier version
// records names alone: its move is finished as that version would have, and
// the message says its files could not be checked.
//
// What a reader of the output folder sees: the court's files lie directly in
// it, next to other months' sets, so no folder can be renamed into place for
// them; each file is renamed in one step, so every file is always whole,
// either the previous set's or the new set's. Only while the renames go on (or
// after a kill in their middle, until the move is finished) is the set a mix:
// the names still in the staging folder are the previous set's. Both the run
// that fails in the move and the finishing of a move left unfinished say so.
//
//   StagedFolder staged(folder);
//   if (!staged.begin(&error)) ... staged.busy(): another run holds it
//   QFile f(staged.pathFor("0012340320 12Empenhos.txt")); ...
//   if (ok) staged.commit(&error); else staged.discard();

#include <QString>
#include <QStringList>

#include <memory>

namespace divuv {

class StagedFolder {
public:
    explicit StagedFolder(const QString &folder = {});
    ~StagedFolder(); // lets the folder go as discard() does
    StagedFolder(const StagedFolder &) = delete;
    StagedFolder &operator=(const StagedFolder &) = delete;

    void setFolder(const QString &folder) { m_folder = folder; }
    const QString &folder() const { return m_folder; }
    // The staging folder: ".divuv-geracao" inside the output folder.
    QString stagingPath() const;

    // Takes the output folder for this run: settles what an earlier run left
    // (see above), then makes the empty staging folder, held until commit()
    // or discard(). False, with the reason, when it cannot; busy() then
    // tells whether another run holds the folder (the reason names it).
    bool begin(QString *error = nullptr);
    bool busy() const { return m_busy; }
    // A move left unfinished by an earlier run that begin() finished (or
    // refused to finish, its files not matching the marker): what the folder
    // held, for the user; empty when there was none.
    const QString &finishedMove() const { return m_finishedMove; }

    // Where the file `name` of the set is written while the run lasts.
    QString pathFor(const QString &name);
    // Moves every file of the set into place and lets the folder go. False,
    // with the reason, when the staging folder is no longer this run's or a
    // file of the set is missing from it (nothing is moved), or when a file
    // cannot be moved (the reason says how many files are new; the marker
    // stays for the next run to finish the move).
    bool commit(QString *error = nullptr);
    // The last commit() stopped in the middle of the move.
    bool moveLeftUnfinished() const { return m_moveLeft; }
    // A file of the set that such a move put in place before it stopped
    // (false for every file while nothing was moved). Ask before discard().
    bool movedBeforeTheStop(const QString &name) const;
    // Drops the set and lets the folder go; the output folder stays as it
    // was. A move that had begun stays recorded for the next run.
    void discard();

    const QStringList &names() const { return m_names; }

    // While the run holds the folder: why its staging folder is gone from
    // its place ("a pasta ... foi movida ou renomeada durante a geração",
    // "... foi apagada ..."), for the message of a file that cannot be
    // written there; empty while it is in place (or another run's took it).
    QString goneReason() const;

    // At the opening of the run's window: claim folders of killed runs are
    // removed, and when a run that ended during its move left it unfinished
    // and no run holds the folder, the move is finished (or refused, as in
    // begin()). What the folder held, for the user; empty when there was
    // nothing to finish (or the reason it could not be, in error).
    static QString settle(const QString &folder, QString *error = nullptr);

    // For tests: how often a run rewrites its claim, and after how long
    // without a rewrite the claim of another machine is stale.
    static void setClaimTimes(int renewMsecs, int staleMsecs);

private:
    struct Claim;
    struct Look;

    Look look() const;
    // staging: the staging folder, or a claim folder not yet renamed into
    // place (claimFolder; one without DONO is judged by its age).
    Look lookAt(const QString &staging, bool claimFolder) const;
    void removeLeftClaims() const;
    bool settleStale(Look &found, QString *error);
    enum class Take { Taken, Exists, Failed };
    Take take(QString *error);
    bool ownsStaging() const;
    void release(bool removeStaging);
    bool finishMove(const QString &from, const QStringList &names, int *moved, QString *error);
    QString markerPath() const;
    QString busyMessage(const Look &found) const;

    QString m_folder;
    QStringList m_names;
    std::unique_ptr<Claim> m_claim;
    bool m_busy = false;
    bool m_moveLeft = false;
    QString m_finishedMove;
};

} // namespace divuv
