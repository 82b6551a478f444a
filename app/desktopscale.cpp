#include "desktopscale.h"

#include <QByteArray>
#include <QGuiApplication>

#ifndef Q_OS_WIN
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The value of a toolkit option such as -platform or -display (also written
// with two dashes); the last one wins, as in the toolkit.
const char *optionValue(int argc, char *argv[], const char *name)
{
    const char *value = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        const char *arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-')
            ++arg;
        if (std::strcmp(arg, name) == 0)
            value = argv[i + 1];
    }
    return value;
}

// Whether the toolkit will talk to an X server: the default platform of
// Debian's Qt 5, unless the command line or QT_QPA_PLATFORM names another.
bool usesX11(int argc, char *argv[])
{
    QByteArray platform = optionValue(argc, argv, "-platform");
    if (platform.isNull())
        platform = qgetenv("QT_QPA_PLATFORM");
    // "xcb:option" or a fallback list "wayland;xcb": the first plugin is tried first.
    platform = platform.split(';').first().split(':').first().trimmed();
    return platform.isEmpty() || platform == "xcb";
}

// The Xft.dpi resource on the default screen, as desktops set it for their
// scale and as the toolkit reads it; 0 when the desktop announces none.
int announcedDpi(const char *displayName)
{
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(displayName, &screenNumber),
                                                                            &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return 0;

    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screen.rem > 0; ++i)
        xcb_screen_next(&screen);
    if (screen.rem == 0)
        return 0;

    QByteArray resources;
    for (uint32_t offset = 0;;) {
        const xcb_get_property_cookie_t cookie = xcb_get_property(
            connection.get(), 0, screen.data->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, offset, 8192);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection.get(), cookie, nullptr), &std::free);
        if (!reply || reply->format != 8)
            break;
        const int length = xcb_get_property_value_length(reply.get());
        resources.append(static_cast<const char *>(xcb_get_property_value(reply.get())), length);
        offset += uint32_t(length) / 4;
        if (reply->bytes_after == 0 || length == 0)
            break;
    }

    static const QByteArray key = "Xft.dpi:";
    for (const QByteArray &line : resources.split('\n')) {
        if (!line.startsWith(key))
            continue;
        bool ok = false;
        const int dpi = line.mid(key.size()).trimmed().toInt(&ok);
        return ok && dpi > 0 ? dpi : 0;
    }
    return 0;
}

}  // namespace
#endif

void setUpDesktopScaling(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // Windows tells the toolkit each monitor's scale itself; there is no X11 resource to read.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#else
    // Without an announced DPI the toolkit would fall back to the monitor's
    // physical one: a blurry factor such as 100/96 and fonts out of step with
    // the form's fixed pixel sizes. The form is then drawn as designed, unless
    // the user asks for a font DPI of their own.
    if (usesX11(argc, argv) && !qEnvironmentVariableIsSet("QT_FONT_DPI")
        && announcedDpi(optionValue(argc, argv, "-display")) == 0)
        qputenv("QT_FONT_DPI", "96");
#endif
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // Fractional factors as announced: 125 % must give 1.25, not 1.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}
