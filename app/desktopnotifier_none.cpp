#include "desktopnotifier.h"

// Where there is no session bus to send to, every announcement is dropped.

DesktopNotifier::DesktopNotifier(QObject *parent) : QObject(parent)
{
}

void DesktopNotifier::announceArchive(const QString &)
{
}

void DesktopNotifier::announceInstall(const QString &, const QString &)
{
}

void DesktopNotifier::announce(const QString &, const QString &, const QString &)
{
}

void DesktopNotifier::notify(const QString &, const QString &, const QString &, const QStringList &)
{
}

void DesktopNotifier::actionInvoked(uint, const QString &)
{
}

void DesktopNotifier::notificationClosed(uint, uint)
{
}

void announceArchivesOf(mywindow &)
{
}

void leaveOutSilentSessionBus(int)
{
}
