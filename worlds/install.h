#pragma once

#include "contracts/result.h"
#include "worlds/worlds.h"

#include <QString>
#include <QStringList>

// Installing a generated archive into a world's datapacks folder: the one
// pack of this tool there afterwards, every earlier one kept in the working
// folder.
namespace worlds {

// What an install would do, looked at before anything is written; the
// front ends ask the player about what needs asking.
struct InstallPlan {
    QString archive;  // the archive to install
    QString worldFolder;
    QString workingFolder;            // where replaced packs and backups go
    QVector<PackOfThisTool> earlier;  // taken out and kept
    // No pack of this tool is there: the first run's start resets time,
    // weather, difficulty, five game rules and 13 objectives; level.dat and
    // data/scoreboard.dat are backed up first. Needs the player's yes.
    bool firstInstall = false;
    // The world's Disabled list names an earlier pack. Needs the player's yes.
    QStringList disabledEarlier;
    // The Disabled list names the archive's own name (an earlier copy of the
    // same level the player switched off): the game keeps it off until
    // `/datapack enable`, which the next step says.
    bool archiveDisabled = false;
    OpenState open = OpenState::Unknown;
};

// The plan, or why installing there is refused, changing nothing.
Result<InstallPlan> planInstall(const QString &archive, const QString &worldFolder, const QString &workingFolder);

struct InstallReport {
    QString installed;        // the archive's path in datapacks/
    QStringList keptEarlier;  // where each earlier pack now is in the working folder
    QStringList backups;      // level.dat and scoreboard.dat copies on a first install
    QString restore;          // on a first install: how to put the backups back, for the player
    QString nextStep;         // for the player: nothing to do, or /reload while the world is open
};

// Carries the plan out; the player has agreed to what it asks. Fails with the
// reason and leaves the world as it was.
Result<InstallReport> install(const InstallPlan &plan);

// The folders below the working folder where install() keeps what it takes
// out of a world, and its backups.
QString replacedFolder(const QString &workingFolder, const QString &worldFolder);
QString backupsFolder(const QString &workingFolder);

}  // namespace worlds
