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

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
    const QString path = QFileInfo(archivePath).absoluteFilePath();
    announce(tr("数据包已生成"), QDir::toNativeSeparators(path), QFileInfo(path).absolutePath());
}

void DesktopNotifier::announceInstall(const QString &installedPath, const QString &message)
{
    announce(tr("数据包已安装到存档"), message, QFileInfo(installedPath).absolutePath());
}

void DesktopNotifier::announce(const QString &summary, const QString &body, const QString &folder)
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
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, summary, body, folder](QDBusPendingCallWatcher *answered) {
                answered->deleteLater();
                const QDBusPendingReply<QStringList> capabilities = *answered;
                if (capabilities.isError())
                    return;  // no notification service
                notify(summary, body, folder, capabilities.value());
            });
}

void DesktopNotifier::notify(const QString &summary, const QString &text, const QString &folder,
                             const QStringList &capabilities)
{
    const QString body = capabilities.contains(QStringLiteral("body-markup")) ? text.toHtmlEscaped() : text;
    QStringList actions;
    if (capabilities.contains(QStringLiteral("actions")))
        actions = QStringList{kDefaultAction, tr("打开文件夹"), kOpenFolderAction, tr("打开文件夹")};
    QVariantMap hints{{QStringLiteral("category"), QStringLiteral("transfer.complete")}};
    const QString entry = QGuiApplication::desktopFileName();
    if (!entry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), entry);

    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    message << tr("Oskenda生成器-Velmaro") << uint(0) << entry << summary << body << actions << hints << int(-1);
    auto *call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message), this);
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
    QObject::connect(&window, &mywindow::archiveInstalled, notifier, &DesktopNotifier::announceInstall);
}

namespace {

// A D-Bus address value with its %xx escapes undone.
QByteArray unescaped(const QByteArray &value)
{
    return QByteArray::fromPercentEncoding(value);
}

// The socket one unix: address names: an empty sockaddr family where it names
// none this check can reach (tcp:, unix:dir= is for servers, autolaunch:).
bool unixSocketOf(const QByteArray &address, sockaddr_un &socketAddress, socklen_t &length)
{
    std::memset(&socketAddress, 0, sizeof socketAddress);
    if (!address.startsWith("unix:"))
        return false;
    for (const QByteArray &pair : address.mid(5).split(',')) {
        const int equals = pair.indexOf('=');
        const QByteArray key = pair.left(equals);
        const QByteArray value = unescaped(pair.mid(equals + 1));
        const bool abstract = key == "abstract";
        if ((key != "path" && !abstract) || value.isEmpty() || value.size() + 1 > int(sizeof socketAddress.sun_path))
            continue;
        socketAddress.sun_family = AF_UNIX;
        std::memcpy(socketAddress.sun_path + (abstract ? 1 : 0), value.constData(), size_t(value.size()));
        length = socklen_t(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + value.size() + (abstract ? 0 : 1));
        return true;
    }
    return false;
}

enum class Answer { Answered, Silent, Unreachable };

// The first step of every D-Bus connection: the client's credentials byte
// and an AUTH line, to which any bus replies at once with a line of its own.
Answer askForAuthentication(const sockaddr_un &socketAddress, socklen_t length, int timeoutMs)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Answer::Unreachable;
    const auto waitFor = [fd, timeoutMs](short events) {
        pollfd polled{fd, events, 0};
        int ready;
        while ((ready = ::poll(&polled, 1, timeoutMs)) < 0 && errno == EINTR) {
        }
        return ready > 0;
    };
    Answer answer = Answer::Unreachable;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&socketAddress), length) == 0
        || (errno == EINPROGRESS && waitFor(POLLOUT))) {
        const QByteArray uid = QByteArray::number(qulonglong(::getuid())).toHex();
        const QByteArray request = QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n";
        char reply[256];
        if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
            answer = Answer::Unreachable;
        else if (!waitFor(POLLIN))
            answer = Answer::Silent;
        else
            answer = ::recv(fd, reply, sizeof reply, 0) > 0 ? Answer::Answered : Answer::Unreachable;
    }
    ::close(fd);
    return answer;
}

}  // namespace

void leaveOutSilentSessionBus(int timeoutMs)
{
    const QByteArray addresses = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (addresses.isEmpty())
        return;
    // As the bus library does: the first address that takes the connection is the bus.
    for (const QByteArray &address : addresses.split(';')) {
        sockaddr_un socketAddress;
        socklen_t length = 0;
        if (!unixSocketOf(address, socketAddress, length))
            return;  // not one this check can ask: left to the library
        switch (askForAuthentication(socketAddress, length, timeoutMs)) {
        case Answer::Answered:
            return;
        case Answer::Silent:
            // An address the bus library refuses at once, so that it neither waits nor starts a bus.
            qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
            return;
        case Answer::Unreachable:
            break;
        }
    }
}
