#include "appstate.h"
#include "headless.h"
#include "mywindow.h"

#include <QApplication>

#include <cstdio>

namespace {

// Standard output carries the window's trace lines only.
int fail(const QString &message)
{
    std::fprintf(stderr, "oskenda-cli：%s\n", message.toUtf8().constData());
    return 2;
}

}  // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const auto invocation = cli::parseArguments(arguments);
    if (!invocation)
        return fail(invocation.error().message);
    if (invocation.value().help || invocation.value().version) {
        std::fputs(cli::answer(invocation.value()).toUtf8().constData(), stdout);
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
