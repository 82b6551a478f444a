#include "headless.h"
#include "output/generation.h"
#include "session/appstate.h"
#include "session/commandline.h"
#include "session/session.h"

#include <QCoreApplication>

#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

// The start-up takes well under 2 MiB beyond the libraries loaded before
// main; the rest is slack.
constexpr std::size_t kStartupMemory = std::size_t(16) << 20;

// Standard output carries the trace lines only.
int fail(const QString &message)
{
    std::fprintf(stderr, "oskenda-cli：%s\n", message.toUtf8().constData());
    return 2;
}

#ifdef Q_OS_WIN
// argv holds the ANSI code page's text; the wide command line holds every
// character. Output is UTF-8 with bare line breaks, as on Linux, and a
// console shows it as UTF-8.
Result<QStringList> commandLineArguments(int, char *[])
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
Result<QStringList> commandLineArguments(int argc, char *argv[])
{
    QList<QByteArray> raw;
    for (int i = 1; i < argc; ++i)
        raw.append(QByteArray(argv[i]));
    return cli::decodeArguments(raw);
}
#endif

int run(int argc, char *argv[])
{
    const auto arguments = commandLineArguments(argc, argv);
    if (!arguments)
        return fail(arguments.error().message);
    // Hidden: the launcher asks which language to speak, so that it follows
    // the programs' own rule rather than an imitation of it.
    if (arguments.value() == QStringList{QStringLiteral("--messages-language")}) {
        std::fputs(commandline::englishMessages() ? "en\n" : "zh\n", stdout);
        return 0;
    }
    const auto invocation = cli::parseArguments(arguments.value());
    if (!invocation)
        return fail(invocation.error().message);
    if (invocation.value().help || invocation.value().version) {
        std::fputs(cli::answer(invocation.value()).toUtf8().constData(), stdout);
        return 0;
    }

    auto state = AppState::loadWorkingDirectory();
    if (!state)
        return fail(state.error().message);

    // The tokens are ours; none of them is for Qt.
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    session::Session session(state.value());

    const bool generated = cli::run(session, invocation.value().tokens);
    if (!invocation.value().reportPath.isEmpty()) {
        const Status written = cli::writeReport(invocation.value().reportPath, cli::report(session));
        if (!written)
            return fail(written.error().message);
    }
    if (!generated || session.lastGenerationSucceeded())
        return 0;
    // Where a user of the command line looks: the status view's text.
    std::fprintf(stderr, "oskenda-cli：%s\n", session.statusView().toUtf8().constData());
    return 1;
}

}  // namespace

int main(int argc, char *argv[])
{
    return runGuardingMemory(kStartupMemory, fail, "oskenda-cli：", 2, [&] { return run(argc, argv); });
}
