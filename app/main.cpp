#include "appstate.h"
#include "commandline.h"
#include "desktopnotifier.h"
#include "desktopscale.h"
#include "mywindow.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (const auto answer = commandline::windowAnswer(argc, argv)) {
        std::fputs(answer->toUtf8().constData(), stdout);
        return 0;
    }

    auto state = AppState::loadWorkingDirectory();
    if (!state) {
        std::fprintf(stderr, "oskenda: %s\n", state.error().message.toUtf8().constData());
        return 1;
    }

    setUpDesktopScaling(argc, argv);
    QApplication app(argc, argv);
    app.setWindowIcon(applicationIcon());
    // Wayland and task bars match the window to its menu entry and icon by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(OSKENDA_APP_ID));
    ScopedAppState current(state.value());
    mywindow window;
    announceArchivesOf(window);
    window.show();
    return app.exec();
}
