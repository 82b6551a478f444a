#include "appstate.h"
#include "headless.h"
#include "mywindow.h"

#include <QApplication>

#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

// Standard output carries the window's trace lines only.
int fail(const QString &message)
{
    std::fprintf(stderr, "oskenda-cli：%s\n", message.toUtf8().constData());
    return 2;
}

#ifdef Q_OS_WIN
// argv holds the ANSI code page's text; the wide command line holds every
// character. Output is UTF-8 with bare line breaks, as on Linux, and a
// console shows it as UTF-8.
QStringList commandLineArguments(int, char *[])
{
    QStringList arguments;
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i)
        arguments.append(QString::fromWCharArray(wide[i]));
    LocalFree(wide);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    return arguments;
}
#else
QStringList commandLineArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}
#endif

}  // namespace

int main(int argc, char *argv[])
{
    const QStringList arguments = commandLineArguments(argc, argv);
    const auto invocation = cli::parseArguments(arguments);
    if (!invocation)
        return fail(invocation.error().message);
    if (invocation.value().help) {
        std::fputs(cli::helpText().toUtf8().constData(), stdout);
        return 0;
    }

    auto state = AppState::loadWorkingDirectory();
    if (!state)
        return fail(state.error().message);

    preferOffscreenPlatform();
    // The tokens are ours; none of them is for the toolkit.
    int toolkitArgc = 1;
    QApplication app(toolkitArgc, argv);
    ScopedAppState current(state.value());
    mywindow window;

    const auto generated = cli::run(window, invocation.value().tokens);
    if (!generated)
        return fail(generated.error().message);
    if (!invocation.value().reportPath.isEmpty()) {
        const Status written = cli::writeReport(invocation.value().reportPath, cli::report(window));
        if (!written)
            return fail(written.error().message);
    }
    return !generated.value() || window.lastGenerationSucceeded() ? 0 : 1;
}
