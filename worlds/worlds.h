#pragma once

#include "worlds/nbt.h"
#include "worlds/packs.h"
#include "worlds/sessionlock.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The player's Java worlds, as the launchers keep them.
namespace worlds {

// Where the search for game folders starts: the process's environment on the
// machine, a fixture tree in the tests.
struct Places {
    QString home;           // HOME, or %USERPROFILE% on Windows
    QString appData;        // %APPDATA% (Windows)
    QString localAppData;   // %LOCALAPPDATA% (Windows)
    QString xdgDataHome;    // XDG_DATA_HOME, or empty for ~/.local/share
    QString xdgConfigHome;  // XDG_CONFIG_HOME, or empty for ~/.config
    bool windows = false;   // which launchers' layouts to look for
    // The folders the player added (game folders, instances, saves folders,
    // worlds, server folders), as remembered in the settings.
    QStringList added;

    // The running program's own places.
    static Places ofThisMachine(const QStringList &added);
};

// The verdict against the archive's releases (1.16.2–26.3).
enum class Verdict {
    Fits,             // offered
    FitsWithWarning,  // offered, with verdictReason as the warning
    Refused,          // the pack would not load: shown, not installable
    NotOffered,       // Bedrock, unreadable: shown with verdictReason
};

struct World {
    QString folder;  // the world's folder, which holds level.dat
    QString source;  // where it was found, for the player: "官方启动器 ~/.minecraft", "Prism Launcher: <instance>"
    QString
        gameRelease;    // the release that opens it, where the launcher names it (version folder, instance); else empty
    LevelRead level;    // level.dat (or level.dat_old) as read
    QString levelFile;  // which of the two was read: "level.dat", "level.dat_old"; empty where neither
    QVector<PackOfThisTool> packs;  // packs of this tool already in datapacks/
    OpenState open = OpenState::Unknown;
    Verdict verdict = Verdict::NotOffered;
    QString verdictReason;  // the warning or the reason, a sentence for the player
};

// Where a release stands against the archive's releases (1.16.2–26.3, from
// layout/packlayout.h). A release name ("1.16.2", "1.21", "26.1.1"), a
// pre-release or candidate of one ("1.21-pre1", "26.1-rc-2", "1.20.5 Release
// Candidate 1": before that release), else the DataVersion where one is given
// (>= 0); Unknown for the rest (a modded version's own name, a snapshot
// without its DataVersion).
enum class ReleasePosition { Before, Within, After, Unknown };
ReleasePosition releasePosition(const QString &name, int dataVersion = -1);

// Every world found from the places, each game folder once, in a stable order.
// Reads only what it needs; never fails as a whole: a world it cannot read is
// listed with the reason.
QVector<World> listWorlds(const Places &places);

// One world folder read as listWorlds reads it (the install reads it again
// right before it writes).
World readWorld(const QString &worldFolder, const QString &source, const QString &gameRelease);

}  // namespace worlds
