#include "appstate.h"
#include "desktopscale.h"
#include "mywindow.h"

#include <QApplication>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

int main(int argc, char *argv[])
{
    auto state = AppState::loadWorkingDirectory();
    if (!state) {
        std::fprintf(stderr, "oskenda: %s\n", state.error().message.toUtf8().constData());
#ifdef Q_OS_WIN
        // Started from Explorer, the program has no console to print to.
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(state.error().message.utf16()), L"oskenda",
                    MB_OK | MB_ICONERROR);
#endif
        return 1;
    }

    setUpDesktopScaling(argc, argv);
    QApplication app(argc, argv);
    app.setWindowIcon(applicationIcon());
    // Wayland and task bars match the window to its menu entry and icon by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral(OSKENDA_APP_ID));
    ScopedAppState current(state.value());
    mywindow window;
    window.show();
    return app.exec();
}
