// What files.h promises alike on every platform.
#include "platform/files.h"

#include <QDir>

namespace platform {

FileDescriptor::~FileDescriptor()
{
    close();
}

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

int FileDescriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

QString extendedLengthPath(const QString &absolute)
{
    const QString prefix = QStringLiteral("\\\\?\\");
    if (absolute.startsWith(prefix))
        return absolute;
    QString path = absolute;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool unc = path.startsWith(QLatin1String("//"));
    const bool drive =
        path.size() >= 3 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':') && path.at(2) == QLatin1Char('/');
    if (!unc && !drive)
        return absolute;
    // The same on every platform: cleanPath keeps a UNC path's leading "//"
    // and a drive's root only on Windows.
    path = unc ? QStringLiteral("UNC/") + QDir::cleanPath(path.mid(2)) : QDir::cleanPath(path);
    if (path.size() == 2)
        path += QLatin1Char('/');
    // Not toNativeSeparators, which is the host's: the same form on every platform.
    return prefix + path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

}  // namespace platform
