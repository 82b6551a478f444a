#include "appstate.h"
#include "headless.h"
#include "mywindow.h"
#include "output/files.h"

#include <QApplication>

#include <cstdio>
#include <new>

namespace {

// The window's start-up on the offscreen platform takes about 2 MiB beyond
// the libraries loaded before main; the rest is slack.
constexpr std::size_t kStartupMemory = std::size_t(16) << 20;

// Standard output carries the window's trace lines only.
int fail(const QString &message)
{
    std::fprintf(stderr, "oskenda-cli：%s\n", message.toUtf8().constData());
    return 2;
}

int run(int argc, char *argv[])
{
    QList<QByteArray> raw;
    for (int i = 1; i < argc; ++i)
        raw.append(QByteArray(argv[i]));
    const auto arguments = cli::decodeArguments(raw);
    if (!arguments)
        return fail(arguments.error().message);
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
    if (!generated.value() || window.lastGenerationSucceeded())
        return 0;
    // Where a user of the command line looks: the status view's text.
    std::fprintf(stderr, "oskenda-cli：%s\n", window.textBrowser_2->toPlainText().toUtf8().constData());
    return 1;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (!startupMemoryAvailable(kStartupMemory))
        return fail(generate::outOfMemory().message);
    // Made now, so that saying it later needs no memory.
    const QByteArray outOfMemory = "oskenda-cli：" + generate::outOfMemory().message.toUtf8() + '\n';
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        std::fputs(outOfMemory.constData(), stderr);
        return 2;
    }
}
