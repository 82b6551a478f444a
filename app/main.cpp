#include "appstate.h"
#include "desktopscale.h"
#include "mywindow.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    AppState state;
    state.baseFolder = QDir::currentPath();
    auto dictionaries = Dictionaries::load(state.baseFolder);
    if (!dictionaries) {
        std::fprintf(stderr, "oskenda: %s\n", dictionaries.error().message.toUtf8().constData());
        return 1;
    }
    state.dictionaries = std::move(dictionaries).value();

    setUpDesktopScaling(argc, argv);
    QApplication app(argc, argv);
    app.setWindowIcon(applicationIcon());
    ScopedAppState current(state);
    mywindow window;
    window.show();
    return app.exec();
}
