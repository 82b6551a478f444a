#include "headless.h"
#include "output/generation.h"
#include "session/appstate.h"
#include "session/commandline.h"
#include "session/session.h"
#include "session/translation.h"
#include "session/worldinstall.h"
#include "worlds/worlds.h"

#include <QCoreApplication>

#include <cstdio>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

// The start-up takes well under 2 MiB beyond the libraries loaded before
// main; the rest is slack.
constexpr std::size_t kStartupMemory = std::size_t(16) << 20;

// A message on standard error, after the program's name.
void say(const QString &message)
{
    std::fprintf(stderr, "%s\n",
                 QCoreApplication::translate("Cli", "oskenda-cli：%1").arg(message).toUtf8().constData());
}

// Standard output carries the trace lines only.
int fail(const QString &message)
{
    say(message);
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

bool standardInputIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdin));
#else
    return ::isatty(STDIN_FILENO);
#endif
}

// The player's answer on the terminal: yes only when said.
bool askOnTerminal(const QString &question)
{
    std::fprintf(stderr, "%s\n%s", question.toUtf8().constData(),
                 QCoreApplication::translate("Cli", "同意请输入 y（y/N）：").toUtf8().constData());
    std::fflush(stderr);
    char line[64] = {};
    if (!std::fgets(line, sizeof line, stdin))
        return false;
    const QString answer = QString::fromUtf8(line).trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes") || answer == QStringLiteral("是");
}

// --install: which archive, which world, the questions, the outcome. The
// result goes to standard output, what stops it to standard error.
int install(session::Session &session, const QString &workingFolder, const cli::Invocation &invocation, bool generated)
{
    QString archive = session.archive();
    if (!generated) {
        const auto newest = session::newestArchive(workingFolder);
        if (!newest) {
            say(newest.error().message);
            return 1;
        }
        archive = newest.value();
        std::printf("%s\n", session::newestArchiveNote(archive).toUtf8().constData());
        std::fflush(stdout);
    }
    const auto listed = worlds::listWorlds(session::withAddedFolders(worlds::Places::ofThisMachine({})));
    const auto world = session::findWorld(invocation.installWorld, listed);
    if (!world) {
        say(world.error().message);
        return 1;
    }
    QString unanswered;
    const bool terminal = standardInputIsTerminal();
    const auto outcome = session.installArchive(archive, world.value(), [&](const QString &question) {
        if (invocation.yes)
            return true;
        if (terminal)
            return askOnTerminal(question);
        unanswered = question;
        return false;
    });
    switch (outcome) {
    case session::Session::InstallOutcome::Installed:
        std::printf("%s\n", session.statusView().toUtf8().constData());
        return 0;
    case session::Session::InstallOutcome::Declined:
        if (!unanswered.isEmpty()) {
            std::fprintf(stderr, "%s\n",
                         QCoreApplication::translate(
                             "Cli", "oskenda-cli：%1\n没有安装：这一步要确认，而标准输入不是终端；同意就加上 --yes")
                             .arg(unanswered)
                             .toUtf8()
                             .constData());
        } else {
            std::fprintf(stderr, "%s\n",
                         QCoreApplication::translate("Cli", "oskenda-cli：没有安装：没有同意").toUtf8().constData());
        }
        return 1;
    case session::Session::InstallOutcome::Failed:
        break;
    }
    say(session.statusView());
    return 1;
}

int run(int argc, char *argv[])
{
    const auto arguments = commandLineArguments(argc, argv);
    // The tokens are ours; none of them is for Qt. The application comes
    // after the arguments' decoding, which reads the locale as it was, and
    // before every message, which speaks the window's language.
    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    installTranslation(app);
    // Decoded again for the message, now in the messages' language.
    if (!arguments)
        return fail(commandLineArguments(argc, argv).error().message);
    // Hidden: the launcher asks which language to speak, so that it follows
    // the programs' own rule rather than an imitation of it.
    if (arguments.value() == QStringList{QStringLiteral("--messages-language")}) {
        std::fputs((messagesLanguage() + QLatin1Char('\n')).toUtf8().constData(), stdout);
        return 0;
    }
    const auto invocation = cli::parseArguments(arguments.value());
    if (!invocation)
        return fail(invocation.error().message);
    if (invocation.value().help || invocation.value().version) {
        std::fputs(cli::answer(invocation.value()).toUtf8().constData(), stdout);
        return 0;
    }

    if (invocation.value().listWorlds) {
        // Needs no working folder: nothing is read there and nothing written.
        const auto found = worlds::listWorlds(session::withAddedFolders(worlds::Places::ofThisMachine({})));
        const QByteArray list = cli::worldList(found, invocation.value().json);
        std::fwrite(list.constData(), 1, size_t(list.size()), stdout);
        return 0;
    }

    auto state = AppState::loadWorkingDirectory();
    if (!state)
        return fail(state.error().message);
    if (invocation.value().listCodes) {
        const auto list = cli::codeList(state.value().dictionaries, invocation.value().json);
        if (!list)
            return fail(list.error().message);
        std::fwrite(list.value().constData(), 1, size_t(list.value().size()), stdout);
        return 0;
    }

    session::Session session(state.value());
    session.setPackLanguage(invocation.value().packLanguage);

    const bool generated = cli::run(session, invocation.value().tokens);
    int status = 0;
    if (generated && !session.lastGenerationSucceeded()) {
        // Where a user of the command line looks: the status view's text.
        say(session.statusView());
        status = 1;
    } else if (!invocation.value().installWorld.isEmpty()) {
        status = install(session, state.value().baseFolder, invocation.value(), generated);
    }
    if (!invocation.value().reportPath.isEmpty()) {
        const Status written = cli::writeReport(invocation.value().reportPath, cli::report(session));
        if (!written)
            return fail(written.error().message);
    }
    return status;
}

}  // namespace

int main(int argc, char *argv[])
{
    return runGuardingMemory(kStartupMemory, fail, "oskenda-cli：", 2, [&] { return run(argc, argv); });
}
