#pragma once

#include "contracts/result.h"
#include "worlds/install.h"
#include "worlds/worlds.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

// Installing an archive into one of the player's worlds, for both programs:
// the folders the player added, the listing on a thread of its own, which
// archive goes in, and what the player is told and asked.
namespace session {

// The folders the player added to the search for worlds, as the user's
// settings keep them for both programs (on Linux
// ~/.config/Velmaro/Oskenda.conf), each once, in the order added.
QStringList addedFolders();
// Adds one; a folder remembered already stays where it is. Fails naming the
// settings file when it cannot be written.
Status rememberAddedFolder(const QString &folder);

// The places with the folders the player added.
worlds::Places withAddedFolders(worlds::Places places);

// What the listing shows of a world.
QString worldName(const worlds::World &world);
QString releaseText(const worlds::World &world);
QString lastPlayedText(const worlds::World &world);
QString verdictText(const worlds::World &world);
QString openText(worlds::OpenState open);
// Whether an archive may go into it: it fits, with or without a warning.
bool offered(const worlds::World &world);

// For `oskenda-cli --install` alone: the newest Oskenda*by_Velmaro.zip of the
// working folder by modification time, or why there is none.
Result<QString> newestArchive(const QString &workingFolder);
// The line that says which archive that was.
QString newestArchiveNote(const QString &archive);

// The world a command line names: a world's folder, or the folder name of
// exactly one listed world. A folder the listing holds keeps what the
// listing knows of it (the release its launcher opens it with).
Result<worlds::World> findWorld(const QString &given, const QVector<worlds::World> &listed);

// The questions an install needs a yes to, in order: none for a world that
// holds a pack of this tool already and keeps none of them disabled.
QStringList installQuestions(const worlds::InstallPlan &plan, const worlds::World &world);

// What the status view says after an install: where the archive went, where
// the packs taken out and the backups are, and what the player does next.
QString installedMessage(const worlds::World &world, const worlds::InstallPlan &plan,
                         const worlds::InstallReport &report);

// The worlds of some places, listed on a thread of its own: a slow disk holds
// up neither window nor event loop. A listing that is started again, or whose
// object goes away, ends unseen.
class WorldListing : public QObject {
    Q_OBJECT

public:
    explicit WorldListing(QObject *parent = nullptr);

    void start(const worlds::Places &places);
    bool isRunning() const { return m_running; }
    // The worlds the last finished listing found.
    const QVector<worlds::World> &worlds() const { return m_worlds; }

Q_SIGNALS:
    void finished();

private:
    QVector<worlds::World> m_worlds;
    quint64 m_ticket = 0;
    bool m_running = false;
};

}  // namespace session
