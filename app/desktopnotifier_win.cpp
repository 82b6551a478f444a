#include "desktopnotifier.h"

#include "mywindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSystemTrayIcon>

#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

// Windows has no session bus: the archive's path goes to the notification
// area instead, and a click on the message opens Explorer with the archive
// selected. Where there is no notification area, nothing is said.

DesktopNotifier::DesktopNotifier(QObject *parent) : QObject(parent)
{
}

namespace {

void selectInExplorer(const QString &archivePath)
{
    const std::wstring path = QDir::toNativeSeparators(QFileInfo(archivePath).absoluteFilePath()).toStdWString();
    if (PIDLIST_ABSOLUTE item = ILCreateFromPathW(path.c_str())) {
        const HRESULT shown = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
        ILFree(item);
        if (SUCCEEDED(shown))
            return;
    }
    // The shell could not: Explorer's own switch, the path quoted as it wants it.
    QProcess explorer;
    explorer.setProgram(QStringLiteral("explorer.exe"));
    explorer.setNativeArguments(QStringLiteral("/select,\"%1\"").arg(QString::fromStdWString(path)));
    explorer.startDetached();
}

}  // namespace

void DesktopNotifier::announceArchive(const QString &archivePath)
{
    const QString path = QFileInfo(archivePath).absoluteFilePath();
    announce(tr("数据包已生成"), QDir::toNativeSeparators(path), path);
}

void DesktopNotifier::announceInstall(const QString &installedPath, const QString &message)
{
    announce(tr("数据包已安装到存档"), message, QFileInfo(installedPath).absoluteFilePath());
}

// `selected` is the file a click on the message shows in Explorer.
void DesktopNotifier::announce(const QString &summary, const QString &body, const QString &selected)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    auto *tray = findChild<QSystemTrayIcon *>();
    if (!tray) {
        tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
        tray->setToolTip(tr("Oskenda生成器-Velmaro"));
        connect(tray, &QSystemTrayIcon::messageClicked, this, [this] { selectInExplorer(m_folders.value(0)); });
    }
    // One message at a time: its click shows the latest file.
    m_folders.insert(0, selected);
    tray->show();
    tray->showMessage(summary, body, QSystemTrayIcon::Information);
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

void announceArchivesOf(mywindow &window)
{
    auto *notifier = new DesktopNotifier(&window);
    QObject::connect(&window, &mywindow::archiveWritten, notifier, &DesktopNotifier::announceArchive);
}

void leaveOutSilentSessionBus(int)
{
}
