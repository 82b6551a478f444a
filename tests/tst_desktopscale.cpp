// The real window on a real X server (Xvfb): the DPI the desktop announces
// through the Xft.dpi resource scales the whole window, the monitor's
// physical size does not. The offscreen platform has no X resources, so only
// an X server shows this.
#include <QtTest>

#include "testsupport.h"

#include <cstring>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Every wait in this test is bounded by this.
constexpr int kWaitMs = 30000;

// Xvfb's own physical resolution: a typical monitor's, not the 96 the form is drawn at.
constexpr int kPhysicalDpi = 100;

QString findTool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

struct XWindow {
    QString id;
    QSize outerSize;
};

// Polls until the condition holds or the time runs out.
template <typename Condition>
bool waitFor(Condition condition)
{
    QDeadlineTimer deadline(kWaitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

}  // namespace

class tst_DesktopScale : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void windowScalesWithAnnouncedDpi_data();
    void windowScalesWithAnnouncedDpi();
    void windowCarriesApplicationIcon();
    void windowFollowsTheLocale_data();
    void windowFollowsTheLocale();
    void windowShowsWhateverTheSessionBus_data();
    void windowShowsWhateverTheSessionBus();
    void startupCheckCoversTheShownWindow_data();
    void startupCheckCoversTheShownWindow();
    void windowIconAtEveryScale_data();
    void windowIconAtEveryScale();
    void windowLoadsNothingItNeverUses_data();
    void windowLoadsNothingItNeverUses();

private:
    testsupport::ProcessRun runX(const QString &tool, const QStringList &arguments);
    void loadResources(const QByteArray &resources);
    void startWindow(const QStringList &locale = {}, const QStringList &settings = {}, qint64 addressSpaceKiB = 0);
    XWindow mappedWindow();
    QStringList mappedFiles();
    QList<QSize> drawnIconSizes(const QString &windowId);

    QString startServer(QProcess &server, const QString &screen);

    // A large screen, a laptop's and a small one: screen size to the server's display.
    QProcess m_server;
    std::vector<std::unique_ptr<QProcess>> m_smallerServers;
    QMap<QString, QString> m_displays;
    QString m_display;
    QProcess m_window;
};

void tst_DesktopScale::initTestCase()
{
    for (const char *tool : {"Xvfb", "xrdb", "xwininfo", "xprop"})
        QVERIFY2(!findTool(tool).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing; scripts/setup installs it").arg(tool)));

    m_display = startServer(m_server, QStringLiteral("2560x1440"));
    QVERIFY2(!m_display.isEmpty(), "Xvfb announced no display");
    m_displays.insert(QStringLiteral("2560x1440"), m_display);
    for (const QString &screen : {QStringLiteral("1366x768"), QStringLiteral("800x600")}) {
        m_smallerServers.push_back(std::make_unique<QProcess>());
        const QString display = startServer(*m_smallerServers.back(), screen);
        QVERIFY2(!display.isEmpty(), "Xvfb announced no display");
        m_displays.insert(screen, display);
    }
}

// Xvfb picks a free display itself and writes its number to standard
// output; -noreset keeps the loaded resources when the last client leaves.
QString tst_DesktopScale::startServer(QProcess &server, const QString &screen)
{
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(findTool("Xvfb"),
                 {"-displayfd", "1", "-noreset", "-nolisten", "tcp", "-dpi", QString::number(kPhysicalDpi), "-screen",
                  "0", screen + QStringLiteral("x24")});
    if (!server.waitForStarted(kWaitMs))
        return QString();
    if (!waitFor([&server] {
            server.waitForReadyRead(100);
            return server.canReadLine() || server.state() == QProcess::NotRunning;
        })
        || !server.canReadLine())
        return QString();
    return QLatin1Char(':') + QString::fromLatin1(server.readLine().trimmed());
}

void tst_DesktopScale::cleanupTestCase()
{
    std::vector<QProcess *> servers{&m_server};
    for (const auto &server : m_smallerServers)
        servers.push_back(server.get());
    for (QProcess *server : servers) {
        server->terminate();
        if (!server->waitForFinished(kWaitMs))
            server->kill();
        server->waitForFinished();
    }
}

void tst_DesktopScale::cleanup()
{
    m_display = m_displays.value(QStringLiteral("2560x1440"));
    if (m_window.state() == QProcess::NotRunning)
        return;
    m_window.terminate();
    if (!m_window.waitForFinished(kWaitMs))
        m_window.kill();
    m_window.waitForFinished();
    const QString standardError = QString::fromUtf8(m_window.readAllStandardError());
    QVERIFY2(!testsupport::hasSanitizerReport(standardError), qPrintable(standardError));
}

testsupport::ProcessRun tst_DesktopScale::runX(const QString &tool, const QStringList &arguments)
{
    return testsupport::runProgram(findTool(qPrintable(tool)), QDir::tempPath(),
                                   QStringList{"-display", m_display} + arguments,
                                   QProcessEnvironment::systemEnvironment(), kWaitMs);
}

// Replaces the server's resources as a desktop does at log-in; empty removes them all.
void tst_DesktopScale::loadResources(const QByteArray &resources)
{
    if (resources.isEmpty()) {
        QCOMPARE(runX("xrdb", {"-remove"}).exitCode, 0);
        return;
    }
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(resources);
    file.flush();
    QCOMPARE(runX("xrdb", {"-nocpp", "-load", file.fileName()}).exitCode, 0);
}

// locale: NAME=VALUE settings in place of the locale variables the test runs under.
// settings: further NAME=VALUE variables for the window; addressSpaceKiB: its
// ulimit -v, none when 0.
void tst_DesktopScale::startWindow(const QStringList &locale, const QStringList &settings, qint64 addressSpaceKiB)
{
    // The window as a user starts it: the default platform, and none of the
    // toolkit's own scaling variables that a developer's shell may carry.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
          "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI", "QT_DEVICE_PIXEL_RATIO",
          "QT_USE_PHYSICAL_DPI", "QT_XCB_GL_INTEGRATION", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    if (!locale.isEmpty()) {
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            environment.remove(QString::fromLatin1(name));
        for (const QString &setting : locale)
            environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    }
    for (const QString &setting : settings)
        environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    m_window.setProcessEnvironment(environment);
    m_window.setWorkingDirectory(QStringLiteral(OSKENDA_DELIVERED_DIR));
    m_window.setStandardOutputFile(QProcess::nullDevice());
    if (addressSpaceKiB > 0)
        m_window.start(findTool("bash"),
                       {"-c", QStringLiteral("ulimit -v %1; exec \"$0\"").arg(addressSpaceKiB),
                        QStringLiteral(OSKENDA_EXECUTABLE)});
    else
        m_window.start(QStringLiteral(OSKENDA_EXECUTABLE), QStringList());
    QVERIFY2(m_window.waitForStarted(kWaitMs), qPrintable(m_window.errorString()));
}

// The top-level window of the started process, once the server shows it.
XWindow tst_DesktopScale::mappedWindow()
{
    const QString pid = QString::number(m_window.processId());
    const QRegularExpression entry(QStringLiteral("^\\s*(0x[0-9a-f]+) .*\\(\"oskenda\" \"oskenda\"\\)"),
                                   QRegularExpression::MultilineOption);
    const QRegularExpression field(QStringLiteral("^\\s*(Width|Height|Border width|Map State): (\\S+)"),
                                   QRegularExpression::MultilineOption);
    XWindow found;
    const bool shown = waitFor([&] {
        if (m_window.state() == QProcess::NotRunning)
            return true;
        const QString tree = QString::fromUtf8(runX("xwininfo", {"-root", "-tree"}).standardOutput);
        for (auto match = entry.globalMatch(tree); match.hasNext();) {
            const QString id = match.next().captured(1);
            // A window of a previous run may still be listed for a moment.
            const QString owner =
                QString::fromUtf8(runX("xprop", {"-id", id, "-notype", "_NET_WM_PID"}).standardOutput);
            if (owner.trimmed() != QStringLiteral("_NET_WM_PID = ") + pid)
                continue;
            QMap<QString, QString> info;
            const QString text = QString::fromUtf8(runX("xwininfo", {"-id", id}).standardOutput);
            for (auto line = field.globalMatch(text); line.hasNext();) {
                const auto m = line.next();
                info.insert(m.captured(1), m.captured(2));
            }
            if (info.value(QStringLiteral("Map State")) != QLatin1String("IsViewable"))
                return false;
            const int border = info.value(QStringLiteral("Border width")).toInt();
            found = {id,
                     QSize(info.value(QStringLiteral("Width")).toInt() + 2 * border,
                           info.value(QStringLiteral("Height")).toInt() + 2 * border)};
            return true;
        }
        return false;
    });
    if (!shown || found.id.isEmpty())
        qWarning("no window shown; the window's standard error: %s", m_window.readAllStandardError().constData());
    return found;
}

void tst_DesktopScale::windowScalesWithAnnouncedDpi_data()
{
    QTest::addColumn<QByteArray>("resources");  // empty: no resources at all
    QTest::addColumn<QSize>("outerSize");
    QTest::addColumn<QString>("screen");

    QTest::newRow("nothing announced, no resources at all") << QByteArray() << QSize(960, 480) << "2560x1440";
    QTest::newRow("nothing announced, other resources only")
        << QByteArray("Xft.antialias: 1\nXft.hintstyle: hintslight\n") << QSize(960, 480) << "2560x1440";
    QTest::newRow("100 % (Xft.dpi 96)") << QByteArray("Xft.dpi: 96\n") << QSize(960, 480) << "2560x1440";
    QTest::newRow("125 % (Xft.dpi 120)") << QByteArray("Xft.dpi: 120\n") << QSize(1200, 600) << "2560x1440";
    QTest::newRow("150 % (Xft.dpi 144)") << QByteArray("Xft.dpi: 144\n") << QSize(1440, 720) << "2560x1440";
    QTest::newRow("200 % (Xft.dpi 192)") << QByteArray("Xft.antialias: 1\nXft.dpi: 192\n") << QSize(1920, 960)
                                         << "2560x1440";
    // 1440×720 would not fit: the largest factor that does, 1.422 (1366 / 960, three decimals down).
    QTest::newRow("150 % on a 1366×768 screen") << QByteArray("Xft.dpi: 144\n") << QSize(1365, 683) << "1366x768";
    QTest::newRow("125 % on a 1366×768 screen, which it fits")
        << QByteArray("Xft.dpi: 120\n") << QSize(1200, 600) << "1366x768";
    QTest::newRow("200 % on a 1366×768 screen") << QByteArray("Xft.dpi: 192\n") << QSize(1365, 683) << "1366x768";
    // Never below the form's own size, even where that does not fit.
    QTest::newRow("150 % on an 800×600 screen") << QByteArray("Xft.dpi: 144\n") << QSize(960, 480) << "800x600";
}

void tst_DesktopScale::windowScalesWithAnnouncedDpi()
{
    QFETCH(QByteArray, resources);
    QFETCH(QSize, outerSize);
    QFETCH(QString, screen);

    m_display = m_displays.value(screen);
    QVERIFY2(!m_display.isEmpty(), qPrintable(screen));
    loadResources(resources);
    startWindow();
    const XWindow window = mappedWindow();
    QVERIFY2(!window.id.isEmpty(), "the window did not come up");
    QCOMPARE(window.outerSize, outerSize);
}

void tst_DesktopScale::windowCarriesApplicationIcon()
{
    loadResources("Xft.dpi: 96\n");
    startWindow();
    const XWindow window = mappedWindow();
    QVERIFY2(!window.id.isEmpty(), "the window did not come up");

    // _NET_WM_ICON, which task bars read: width, height, then width × height
    // ARGB pixels, for each size in turn.
    const QByteArray text =
        runX("xprop", {"-id", window.id, "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"}).standardOutput;
    QVERIFY2(text.startsWith("_NET_WM_ICON = "), text.constData());
    QVector<quint32> values;
    for (const QByteArray &value : text.mid(text.indexOf('=') + 1).split(','))
        values.append(value.trimmed().toUInt());

    QList<QSize> sizes;
    for (int at = 0; at + 2 <= values.size();) {
        const int width = int(values[at]), height = int(values[at + 1]);
        const int end = at + 2 + width * height;
        QVERIFY2(width > 0 && height > 0 && end <= values.size(), "malformed _NET_WM_ICON");
        // Drawn, not an empty image: most of the icon is opaque.
        const auto opaque = std::count_if(values.begin() + at + 2, values.begin() + end,
                                          [](quint32 argb) { return argb >> 24 == 0xff; });
        QVERIFY2(opaque > width * height / 2, qPrintable(QStringLiteral("%1×%2 icon is blank").arg(width).arg(height)));
        sizes.append(QSize(width, height));
        at = end;
    }
    // The SVG drawn large enough for a task bar at 200 %.
    QVERIFY2(sizes.contains(QSize(128, 128)), qPrintable(QString::number(sizes.size()) + " sizes, none 128×128"));
}

// The files the window's process has mapped: its libraries, plugins and font faces.
QStringList tst_DesktopScale::mappedFiles()
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(m_window.processId()));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int path = line.indexOf('/');
        if (path >= 0)
            files.append(QString::fromUtf8(line.mid(path)));
    }
    files.removeDuplicates();
    return files;
}

// The sizes in the window's _NET_WM_ICON, each checked to be drawn; empty with
// a failure reported when the property is missing or malformed.
QList<QSize> tst_DesktopScale::drawnIconSizes(const QString &windowId)
{
    // xprop shows at most 250,000 bytes of a property unless told otherwise.
    const QByteArray text =
        runX("xprop", {"-id", windowId, "-notype", "-len", "16777216", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON"})
            .standardOutput;
    if (!text.startsWith("_NET_WM_ICON = ")) {
        qWarning("no _NET_WM_ICON: %s", text.constData());
        return {};
    }
    QVector<quint32> values;
    for (const QByteArray &value : text.mid(text.indexOf('=') + 1).split(','))
        values.append(value.trimmed().toUInt());
    QList<QSize> sizes;
    for (int at = 0; at + 2 <= values.size();) {
        const int width = int(values[at]), height = int(values[at + 1]);
        const int end = at + 2 + width * height;
        if (width <= 0 || height <= 0 || end > values.size()) {
            qWarning("malformed _NET_WM_ICON");
            return {};
        }
        const auto opaque = std::count_if(values.begin() + at + 2, values.begin() + end,
                                          [](quint32 argb) { return argb >> 24 == 0xff; });
        if (opaque <= width * height / 2) {
            qWarning("the %d×%d icon is blank", width, height);
            return {};
        }
        sizes.append(QSize(width, height));
        at = end;
    }
    return sizes;
}

void tst_DesktopScale::windowIconAtEveryScale_data()
{
    QTest::addColumn<QByteArray>("resources");
    QTest::addColumn<int>("base");  // the smallest size: 16 times the scale
    // Drawn at build time: the window shows without loading the SVG engine.
    QTest::addColumn<bool>("drawnBeforehand");

    QTest::newRow("nothing announced") << QByteArray() << 16 << true;
    QTest::newRow("100 %") << QByteArray("Xft.dpi: 96\n") << 16 << true;
    QTest::newRow("125 %") << QByteArray("Xft.dpi: 120\n") << 20 << true;
    QTest::newRow("150 %") << QByteArray("Xft.dpi: 144\n") << 24 << true;
    QTest::newRow("200 %") << QByteArray("Xft.dpi: 192\n") << 32 << true;
    QTest::newRow("175 %, drawn from the SVG when asked") << QByteArray("Xft.dpi: 168\n") << 28 << false;
}

void tst_DesktopScale::windowIconAtEveryScale()
{
    QFETCH(QByteArray, resources);
    QFETCH(int, base);
    QFETCH(bool, drawnBeforehand);

    loadResources(resources);
    startWindow();
    const XWindow window = mappedWindow();
    QVERIFY2(!window.id.isEmpty(), "the window did not come up");
    // What the toolkit asks a scalable icon for: 16, 32, 64 and 128 at the scale.
    const QList<QSize> expected{QSize(base, base), QSize(2 * base, 2 * base), QSize(4 * base, 4 * base),
                                QSize(8 * base, 8 * base)};
    QCOMPARE(drawnIconSizes(window.id), expected);
    if (drawnBeforehand) {
        const QStringList engine = mappedFiles().filter(QRegularExpression(QStringLiteral("/libqsvgicon\\.so$")));
        QVERIFY2(engine.isEmpty(), qPrintable(engine.join(QLatin1Char(' '))));
    }
}

void tst_DesktopScale::windowLoadsNothingItNeverUses_data()
{
    QTest::addColumn<QByteArray>("resources");
    QTest::addColumn<QString>("unused");  // a pattern no mapped file may match

    // The window draws with the raster engine: the toolkit's GL integration would
    // load the vendor's GL library and its driver before the first map.
    QTest::newRow("no GL driver") << QByteArray("Xft.dpi: 96\n") << QStringLiteral("/libGLX_[^/]*$|_dri\\.so$");
}

void tst_DesktopScale::windowLoadsNothingItNeverUses()
{
    QFETCH(QByteArray, resources);
    QFETCH(QString, unused);

    loadResources(resources);
    startWindow();
    QVERIFY2(!mappedWindow().id.isEmpty(), "the window did not come up");
    const QStringList files = mappedFiles();
    QVERIFY2(!files.isEmpty(), "the window's mapped files cannot be read");
    const QStringList loaded = files.filter(QRegularExpression(unused));
    QVERIFY2(loaded.isEmpty(), qPrintable(loaded.join(QLatin1Char(' '))));
}

void tst_DesktopScale::windowFollowsTheLocale_data()
{
    QTest::addColumn<QStringList>("locale");
    QTest::addColumn<QString>("title");

    const QString chinese = QStringLiteral("Oskenda生成器-Velmaro");
    const QString english = QStringLiteral("Oskenda Generator-Velmaro");
    // The machine may have no en_US locale; C.UTF-8 keeps the file names' encoding UTF-8.
    const QString ctype = QStringLiteral("LC_CTYPE=C.UTF-8");
    QTest::newRow("English desktop") << QStringList{ctype, "LANG=en_US.UTF-8"} << english;
    QTest::newRow("Chinese desktop") << QStringList{ctype, "LANG=zh_CN.UTF-8"} << chinese;
    QTest::newRow("C locale, LANGUAGE asks for English") << QStringList{"LC_ALL=C.UTF-8", "LANGUAGE=en"} << chinese;
    QTest::newRow("German desktop, no German translation") << QStringList{ctype, "LANG=de_DE.UTF-8"} << chinese;
    QTest::newRow("English desktop, LANGUAGE prefers Chinese")
        << QStringList{ctype, "LANG=en_US.UTF-8", "LANGUAGE=zh_CN:en"} << chinese;
}

// The program installs the translation from its own environment: the title
// the window manager shows is the form's first text.
void tst_DesktopScale::windowFollowsTheLocale()
{
    QFETCH(QStringList, locale);
    QFETCH(QString, title);

    loadResources("Xft.dpi: 96\n");
    startWindow(locale);
    const XWindow window = mappedWindow();
    QVERIFY2(!window.id.isEmpty(), "the window did not come up");
    const QString name =
        QString::fromUtf8(runX("xprop", {"-id", window.id, "-notype", "_NET_WM_NAME"}).standardOutput).trimmed();
    QCOMPARE(name, QStringLiteral("_NET_WM_NAME = \"%1\"").arg(title));
}

void tst_DesktopScale::windowShowsWhateverTheSessionBus_data()
{
    QTest::addColumn<bool>("listening");  // a socket takes the connection, else none is there

    QTest::newRow("a bus that takes the connection and never answers") << true;
    QTest::newRow("a bus address with no socket behind it") << false;
}

// The session bus is for the notification after a generation (and the
// toolkit's accessibility bridge); whatever it does, the window shows.
void tst_DesktopScale::windowShowsWhateverTheSessionBus()
{
    QFETCH(bool, listening);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("bus")));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    QVERIFY(size_t(path.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Listened on and never accepted: connections queue and nothing is ever read or said.
    const int bus = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(bus >= 0);
    const auto closeBus = qScopeGuard([bus] { ::close(bus); });
    if (listening) {
        QVERIFY(::bind(bus, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0);
        QVERIFY(::listen(bus, 16) == 0);
    }

    startWindow({}, {QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=") + QString::fromUtf8(path)});
    QVERIFY(!mappedWindow().id.isEmpty());
}

void tst_DesktopScale::startupCheckCoversTheShownWindow_data()
{
    QTest::addColumn<QByteArray>("resources");

    QTest::newRow("shown at 100 %") << QByteArray("Xft.dpi: 96\n");
    QTest::newRow("shown at 200 %, four times the pixels") << QByteArray("Xft.dpi: 192\n");
}

// Under a limit on address space (ulimit -v) the window either says at once
// that memory is short or has what it needs: a limit that passes the check
// but not the window's own needs crashes it deep in the display libraries
// (fontconfig, shared-memory images). So the check must ask for at least
// what the shown window maps at its peak under a limit.
void tst_DesktopScale::startupCheckCoversTheShownWindow()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer reserves terabytes of address space; the normal build runs this test");
#endif
    QFETCH(QByteArray, resources);

    // The least limit, in KiB, under which the check passes: --version answers after it.
    const QString bash = findTool("bash");
    const auto passes = [&](qint64 kib) {
        return testsupport::runProgram(bash, QDir::tempPath(),
                                       {"-c", QStringLiteral("ulimit -v %1; exec \"$0\" --version").arg(kib),
                                        QStringLiteral(OSKENDA_EXECUTABLE)})
                   .exitCode
            == 0;
    };
    qint64 low = 16 * 1024;
    qint64 high = 4 * 1024 * 1024;
    QVERIFY(passes(high));
    while (high - low > 256)
        (passes((low + high) / 2) ? high : low) = (low + high) / 2;

    // Under a limit, though one far above what it needs: the limit is what it plans for.
    loadResources(resources);
    startWindow({}, {}, 4 * 1024 * 1024);
    QVERIFY2(!mappedWindow().id.isEmpty(), "the window did not come up");
    QFile status(QStringLiteral("/proc/%1/status").arg(m_window.processId()));
    QVERIFY(status.open(QIODevice::ReadOnly));
    const QRegularExpression peakLine(QStringLiteral("^VmPeak:\\s+(\\d+) kB$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch peak = peakLine.match(QString::fromLatin1(status.readAll()));
    QVERIFY(peak.hasMatch());
    QVERIFY2(high >= peak.captured(1).toLongLong(),
             qPrintable(QStringLiteral("the check passes from %1 KiB, the shown window peaks at %2 KiB")
                            .arg(high)
                            .arg(peak.captured(1))));
}

QTEST_GUILESS_MAIN(tst_DesktopScale)
#include "tst_desktopscale.moc"
