#pragma once
// An output set written beside its folder and moved into place as a whole.
//
// The files of a run are written into a staging folder inside the output
// folder (same file system). When the run ends well, commit() first records
// the names of the set in a marker file, then renames each file over its
// final name and removes the staging folder; discard() drops the staging
// folder and leaves the folder as it was. A run that is killed leaves either
// a staging folder without the marker (the previous set is untouched: it is
// removed) or one with the marker (the move had begun: it is finished), which
// begin() sorts out before the next run. The folder thus holds the previous
// complete set or the new complete set, never a mix.
//
//   StagedFolder staged(folder);
//   if (!staged.begin(&error)) ...
//   QFile f(staged.pathFor("0012340320 12Empenhos.txt")); ...
//   if (ok) staged.commit(&error); else staged.discard();

#include <QString>
#include <QStringList>

namespace divuv {

class StagedFolder {
public:
    explicit StagedFolder(const QString &folder = {});

    void setFolder(const QString &folder) { m_folder = folder; }
    const QString &folder() const { return m_folder; }
    // The staging folder: ".divuv-geracao" inside the output folder.
    QString stagingPath() const;

    // Settles what an earlier run left (see above), then makes an empty
    // staging folder. False, with the reason, when it cannot.
    bool begin(QString *error = nullptr);
    // Where the file `name` of the set is written while the run lasts.
    QString pathFor(const QString &name);
    // Moves every file of the set into place. False, with the reason, when a
    // file cannot be moved (the marker stays: the next begin() finishes it).
    bool commit(QString *error = nullptr);
    // Drops the staging folder; the output folder stays as it was.
    void discard();

    const QStringList &names() const { return m_names; }

private:
    bool finishMove(const QStringList &names, QString *error);
    QString markerPath() const;

    QString m_folder;
    QStringList m_names;
};

} // namespace divuv
