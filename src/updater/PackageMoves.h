#pragma once
// Moving a staged package into the program folder so that it can always be undone. Before the
// first move a marker file in update/ lists every file and folder the install will touch; each
// file it replaces is moved into update/backup/ first, then the staged file is renamed into its
// place (a running program, the updater itself included, keeps its old file open). Removing the
// marker completes the install. A failed move, or an updater that starts and finds the marker
// after a crash, puts the backup back and removes what was added, so the folder is wholly old.
#include <QString>
#include <QStringList>
#include <functional>

class PackageMoves {
public:
    // destination: the program folder; the work folders live in its update/ folder.
    explicit PackageMoves(QString destination);

    QString stagingDir() const { return m_update + QStringLiteral("staging/"); }
    QString backupDir() const { return m_update + QStringLiteral("backup/"); }
    QString markerFile() const { return m_update + QStringLiteral("install.marker"); }

    bool pending() const;
    // Undoes the install the marker describes; false (the marker kept) when a file cannot be put back.
    bool restore();
    // dirs and files: relative paths below the staging folder, in the package's order.
    bool install(const QStringList& dirs, const QStringList& files);
    QString problem() const { return m_problem; }

    // Called before each rename with its number, counting from 0; false makes that rename fail.
    using MoveHook = std::function<bool(int move)>;
    static void setMoveHook(MoveHook hook);

private:
    bool fail(const QString& problem);
    bool move(const QString& from, const QString& to);
    void clearWorkFolders();

    QString m_destination;
    QString m_update;
    QString m_problem;
    int m_moves = 0;
};
