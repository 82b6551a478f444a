#include "desktopscale.h"

#include <QByteArray>
#include <QGuiApplication>

namespace {
// Whether QT_SCALE_FACTOR is ours, set to fit the window to the screen.
bool g_fittedScaleSet = false;
}  // namespace

#ifndef Q_OS_WIN
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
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

// The form's fixed size, which the scale must keep on the screen.
constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 480;

struct Desktop {
    int dpi = 0;  // 0 when the desktop announces none
    int availableWidth = 0;
    int availableHeight = 0;
};

// The default screen as a desktop announces it: the Xft.dpi resource that
// desktops set for their scale and the toolkit reads, and the area left to
// windows (_NET_WORKAREA, without panels; the whole screen without a window
// manager that sets it).
Desktop announcedDesktop(const char *displayName)
{
    Desktop desktop;
    int screenNumber = 0;
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(displayName, &screenNumber),
                                                                            &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return desktop;

    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screen.rem > 0; ++i)
        xcb_screen_next(&screen);
    if (screen.rem == 0)
        return desktop;
    desktop.availableWidth = screen.data->width_in_pixels;
    desktop.availableHeight = screen.data->height_in_pixels;

    static const char workArea[] = "_NET_WORKAREA";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection.get(), xcb_intern_atom(connection.get(), 1, sizeof workArea - 1, workArea),
                              nullptr),
        &std::free);
    if (atom && atom->atom != XCB_ATOM_NONE) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                connection.get(),
                xcb_get_property(connection.get(), 0, screen.data->root, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr),
            &std::free);
        // x, y, width, height of the first virtual desktop.
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 16) {
            const auto *area = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
            if (area[2] > 0 && area[3] > 0) {
                desktop.availableWidth = int(area[2]);
                desktop.availableHeight = int(area[3]);
            }
        }
    }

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
        desktop.dpi = ok && dpi > 0 ? dpi : 0;
        break;
    }
    return desktop;
}

// The largest factor up to the announced one at which the window fits the
// available area, never below 1; three decimals down, so that rounding the
// scaled size cannot push it a pixel over.
double fittingFactor(const Desktop &desktop)
{
    const double announced = desktop.dpi / 96.0;
    const double fits =
        std::min(double(desktop.availableWidth) / kWindowWidth, double(desktop.availableHeight) / kWindowHeight);
    if (announced <= fits)
        return announced;
    return std::max(1.0, std::floor(fits * 1000) / 1000);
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
    const Desktop desktop = usesX11(argc, argv) ? announcedDesktop(optionValue(argc, argv, "-display")) : Desktop();
    if (usesX11(argc, argv) && !qEnvironmentVariableIsSet("QT_FONT_DPI") && desktop.dpi == 0)
        qputenv("QT_FONT_DPI", "96");
    // A window larger than the screen cannot be used (150 % on a 1366×768
    // laptop): the toolkit's global factor takes the scale down to what fits.
    // A factor the user set is theirs.
    if (desktop.dpi > 0 && !qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        const double announced = desktop.dpi / 96.0;
        const double fitting = fittingFactor(desktop);
        if (fitting < announced) {
            qputenv("QT_SCALE_FACTOR", QByteArray::number(fitting / announced, 'g', 17));
            g_fittedScaleSet = true;
        }
    }
#endif
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // Fractional factors as announced: 125 % must give 1.25, not 1.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void forgetFittedScale()
{
    if (g_fittedScaleSet)
        qunsetenv("QT_SCALE_FACTOR");
    g_fittedScaleSet = false;
}
