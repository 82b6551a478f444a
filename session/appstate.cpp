#include "session/appstate.h"

#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
AppState *g_current = nullptr;
}

Result<AppState> AppState::load(const QString &baseFolder)
{
    auto dictionaries = Dictionaries::load(baseFolder);
    if (!dictionaries)
        return dictionaries.error();
    AppState state;
    state.baseFolder = baseFolder;
    state.dictionaries = std::move(dictionaries).value();
    return state;
}

#ifdef Q_OS_WIN
Result<AppState> AppState::loadWorkingDirectory()
{
    // UTF-16 holds every path Windows can name: no encoding to check.
    const DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::wstring cwd(length, L'\0');
    if (length == 0 || GetCurrentDirectoryW(length, cwd.data()) != length - 1)
        return Error{QStringLiteral("无法确定基础文件夹（工作目录）：错误 %1").arg(GetLastError()), ErrorKind::Io};
    cwd.resize(length - 1);
    return load(QDir::fromNativeSeparators(QString::fromStdWString(cwd)));
}
#else
Result<AppState> AppState::loadWorkingDirectory()
{
    const std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    if (!cwd)
        return Error{QStringLiteral("无法确定基础文件夹（工作目录）：%1").arg(platform::systemReason(errno)),
                     ErrorKind::Io};
    // Every path is built from the base folder as text; a name the text
    // cannot hold would name files that do not exist.
    const QString baseFolder = QFile::decodeName(cwd.get());
    if (QFile::encodeName(baseFolder) != cwd.get()) {
        return Error{
            QStringLiteral("无法使用基础文件夹 \"%1\"：它的路径不是有效的 %2 文本，程序无法表示它")
                .arg(QDir::toNativeSeparators(baseFolder), QString::fromLatin1(QTextCodec::codecForLocale()->name()))};
    }
    return load(baseFolder);
}
#endif

AppState *AppState::current()
{
    return g_current;
}

ScopedAppState::ScopedAppState(AppState &state) : m_previous(g_current)
{
    g_current = &state;
}

ScopedAppState::~ScopedAppState()
{
    g_current = m_previous;
}

bool startupMemoryAvailable(std::size_t bytes)
{
#ifdef Q_OS_WIN
    void *reserved = VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
    if (!reserved)
        return false;
    VirtualFree(reserved, 0, MEM_RELEASE);
    return true;
#else
    void *reserved = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED)
        return false;
    ::munmap(reserved, bytes);
    return true;
#endif
}

int runGuardingMemory(std::size_t startupMemory, const std::function<int(const QString &message)> &fail,
                      const char *prefix, int status, const std::function<int()> &run)
{
    if (!startupMemoryAvailable(startupMemory))
        return fail(outOfMemory().message);
    const QByteArray outOfMemoryLine = prefix + outOfMemory().message.toUtf8() + '\n';
    try {
        return run();
    } catch (const std::bad_alloc &) {
        std::fputs(outOfMemoryLine.constData(), stderr);
        return status;
    }
}

void preferOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
