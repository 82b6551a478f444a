#include "desktopnotifier.h"

#include "mywindow.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = kService;
// "default" is what most servers invoke on a click on the notification itself.
const QString kDefaultAction = QStringLiteral("default");
const QString kOpenFolderAction = QStringLiteral("open-folder");

}  // namespace

DesktopNotifier::DesktopNotifier(QObject *parent) : QObject(parent)
{
}

void DesktopNotifier::announceArchive(const QString &archivePath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (!m_listening) {
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(actionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(notificationClosed(uint, uint)));
        m_listening = true;
    }
    // The capabilities decide whether the body is markup and whether actions show.
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    auto *call = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    const QString path = QFileInfo(archivePath).absoluteFilePath();
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, path](QDBusPendingCallWatcher *answered) {
        answered->deleteLater();
        const QDBusPendingReply<QStringList> capabilities = *answered;
        if (capabilities.isError())
            return;  // no notification service
        notify(path, capabilities.value());
    });
}

void DesktopNotifier::notify(const QString &archivePath, const QStringList &capabilities)
{
    const QString shown = QDir::toNativeSeparators(archivePath);
    const QString body = capabilities.contains(QStringLiteral("body-markup")) ? shown.toHtmlEscaped() : shown;
    QStringList actions;
    if (capabilities.contains(QStringLiteral("actions")))
        actions = QStringList{kDefaultAction, tr("打开文件夹"), kOpenFolderAction, tr("打开文件夹")};
    QVariantMap hints{{QStringLiteral("category"), QStringLiteral("transfer.complete")}};
    const QString entry = QGuiApplication::desktopFileName();
    if (!entry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), entry);

    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    message << tr("Oskenda生成器-Velmaro") << uint(0) << entry << tr("数据包已生成") << body << actions << hints
            << int(-1);
    auto *call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message), this);
    const QString folder = QFileInfo(archivePath).absolutePath();
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, folder](QDBusPendingCallWatcher *answered) {
        answered->deleteLater();
        const QDBusPendingReply<uint> id = *answered;
        if (!id.isError())
            m_folders.insert(id.value(), folder);
    });
}

void DesktopNotifier::actionInvoked(uint id, const QString &action)
{
    const auto folder = m_folders.constFind(id);
    if (folder == m_folders.constEnd() || (action != kDefaultAction && action != kOpenFolderAction))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(*folder));
}

void DesktopNotifier::notificationClosed(uint id, uint)
{
    m_folders.remove(id);
}

void announceArchivesOf(mywindow &window)
{
    auto *notifier = new DesktopNotifier(&window);
    QObject::connect(&window, &mywindow::archiveWritten, notifier, &DesktopNotifier::announceArchive);
}
