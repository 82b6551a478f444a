#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

// Tells the desktop where a generated archive went, since the window's status
// gives only the level: a freedesktop notification on the session bus naming
// the archive's full path, with an action that opens its folder. Where no bus
// or no notification service answers, nothing happens and nothing is said.
class mywindow;

class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    explicit DesktopNotifier(QObject *parent = nullptr);

    // Returns at once; the service is asked without waiting for its answer.
    void announceArchive(const QString &archivePath);
    // After an install into a world: the status view's message, with an
    // action that opens the world's datapacks folder.
    void announceInstall(const QString &installedPath, const QString &message);

private Q_SLOTS:
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id, uint reason);

private:
    void announce(const QString &summary, const QString &body, const QString &folder);
    void notify(const QString &summary, const QString &body, const QString &folder, const QStringList &capabilities);

    QHash<uint, QString> m_folders;  // notification id -> the folder its action opens
    bool m_listening = false;
};

// Announces every archive the window writes from now on (the desktop program
// does; the command-line driver does not).
void announceArchivesOf(mywindow &window);

// Before the application object: a session bus that takes a connection but
// never answers would hold the window back for ever, since the toolkit's
// accessibility bridge waits on it at the first widget without a time-out.
// The bus is asked once, for at most `timeoutMs`; one that gives no answer is
// left out of this run (no notifications, no accessibility bridge).
void leaveOutSilentSessionBus(int timeoutMs);
