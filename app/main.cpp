#include "appicon.h"
#include "desktopnotifier.h"
#include "desktopscale.h"
#include "mywindow.h"
#include "output/files.h"
#include "session/appstate.h"
#include "session/commandline.h"
#include "session/translation.h"
#include "startup.h"

#include <QApplication>

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/resource.h>
#endif

#ifdef Q_OS_WIN
#include "windowsstart.h"

#include <windows.h>
#endif

namespace {

// The shown window peaks some 73 MiB above what is mapped when this is
// checked (Xvfb at 200 %, the toolkit's thread pool running; VmPeak less
// VmSize at the check); the rest is slack for a desktop's many fonts and the
// stacks of a larger pool on more cores.
constexpr std::size_t kStartupMemory = std::size_t(128) << 20;

// A session bus answers its first line in milliseconds; one that has not
// within this is taken for none.
constexpr int kSessionBusAnswerMs = 2000;

int fail(const QString &message)
{
    std::fprintf(stderr, "oskenda: %s\n", message.toUtf8().constData());
#ifdef Q_OS_WIN
    // Started from Explorer, the program has no console to print to.
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(message.utf16()), L"oskenda", MB_OK | MB_ICONERROR);
#endif
    return 1;
}

#ifndef Q_OS_WIN
// The start-up's error in the window's language. It is known before any
// application exists; a failed start-up is read again under one made for the
// translation alone, so that the success path loads nothing more.
QString startupError(char *argv[])
{
    int count = 1;
    QCoreApplication messages(count, argv);
    installTranslation(messages);
    const auto again = AppState::loadWorkingDirectory();
    return again ? QCoreApplication::translate("Window", "启动时读取的文件在再次读取时已经改变")
                 : again.error().message;
}
#endif

int run(int argc, char *argv[])
{
    if (const auto answer = commandline::windowAnswer(argc, argv)) {
        std::fputs(answer->toUtf8().constData(), stdout);
        return 0;
    }

#ifndef Q_OS_WIN
    auto state = AppState::loadWorkingDirectory();
    if (!state)
        return fail(startupError(argv));
#endif

    // Asked before the toolkit, which would wait on a silent bus without end.
    leaveOutSilentSessionBus(kSessionBusAnswerMs);
    setUpDesktopScaling(argc, argv);
    preferRasterWindows();
    QApplication app(argc, argv);
    forgetFittedScale();
#ifdef Q_OS_WIN
    // No launcher there: the window finds and seeds its folder itself, and
    // says why it cannot in the display language.
    windowsstart::installDisplayLanguage(app);
    const windowsstart::Folder folder = windowsstart::prepareWorkingFolder();
    if (!folder.error.isEmpty())
        return fail(folder.error);
    auto state = AppState::load(folder.path);
    if (!state)
        return fail(state.error().message);
#else
    installTranslation(app);
#endif
    app.setWindowIcon(applicationIcon());
    // Wayland and task bars match the window to its menu entry and icon by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(OSKENDA_APP_ID));
    ScopedAppState current(state.value());
    mywindow window;
    announceArchivesOf(window);
    window.show();
#ifdef Q_OS_WIN
    windowsstart::showNotice(window, folder.notice);
#endif
    return app.exec();
}

// Under a limit on address space, each thread's own malloc arena reserves
// 64 MiB that the limit then lacks where fontconfig or a shared-memory image
// asks for it, and those crash instead of failing; so they share one.
void shareOneArenaUnderLimit()
{
#if defined(__GLIBC__)
    struct rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        ::mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace

int main(int argc, char *argv[])
{
    shareOneArenaUnderLimit();
    return runGuardingMemory(kStartupMemory, fail, "oskenda: ", 1, [&] { return run(argc, argv); });
}
