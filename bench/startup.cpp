// How long the window takes from process start to its first map on the X
// server, beside the floor (a bare window with the same kinds of text), and
// the peak memory of each. Both run alternately under one Xvfb of its own, so
// they share its state, the fonts in the page cache and the machine's load.
//
// Run by hand, never by the tests:
//     build/bench/oskenda_startup_bench [--runs N] [--warmup N] [--dpi DPI] [--settle MS]
//                                       [--window PROGRAM] [--floor PROGRAM] [--workdir FOLDER]
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kMapTimeout = std::chrono::seconds(30);

struct Options {
    int runs = 20;
    int warmup = 2;
    int dpi = 0;  // 0: no resources on the server, as on a bare X session
    int settleMs = 300;
    std::string window = OSKENDA_EXECUTABLE;
    std::string floor = OSKENDA_STARTUP_FLOOR;
    std::string workdir = OSKENDA_DELIVERED_DIR;
};

struct Run {
    double mapMs = 0;
    double peakMiB = 0;
};

// Thrown so that the server and the runtime folder are cleaned up on the way out.
struct Failure {
    std::string message;
};

[[noreturn]] void fail(const std::string &message)
{
    throw Failure{message};
}

std::optional<int> number(const char *text)
{
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 1000000)
        return std::nullopt;
    return int(value);
}

Options parse(int argc, char *argv[])
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help") {
            std::printf("usage: %s [--runs N] [--warmup N] [--dpi DPI] [--settle MS] [--window PROGRAM] "
                        "[--floor PROGRAM] [--workdir FOLDER]\n",
                        argv[0]);
            std::exit(0);
        }
        if (i + 1 == argc)
            fail(name + " needs a value (--help)");
        const char *value = argv[++i];
        if (name == "--window" || name == "--floor" || name == "--workdir") {
            // Absolute, since the programs start in the working folder.
            (name == "--window"      ? options.window
                 : name == "--floor" ? options.floor
                                     : options.workdir) = std::filesystem::absolute(value).string();
            continue;
        }
        const auto n = number(value);
        if (!n)
            fail(name + ": not a count: " + value);
        if (name == "--runs" && *n > 0)
            options.runs = *n;
        else if (name == "--warmup")
            options.warmup = *n;
        else if (name == "--dpi")
            options.dpi = *n;
        else if (name == "--settle")
            options.settleMs = *n;
        else
            fail("unknown option " + name + " (--help)");
    }
    return options;
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Xvfb on a display it picks itself; -noreset keeps the resources between clients.
struct Server {
    pid_t pid = -1;
    std::string display;

    ~Server()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }

    void start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            fail(std::string("pipe: ") + std::strerror(errno));
        pid = fork();
        if (pid < 0)
            fail(std::string("fork: ") + std::strerror(errno));
        if (pid == 0) {
            close(fds[0]);
            // -displayfd tries display after display and complains of each one taken.
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0)
                dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0",
                   "1920x1080x24", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            fail("Xvfb did not start or announced no display (scripts/setup installs xvfb)");
        display = ":" + number;
    }
};

// A session's runtime folder, as a desktop gives one, when the shell has
// none; without it the toolkit warns on every start.
struct RuntimeFolder {
    std::string path;

    RuntimeFolder()
    {
        if (std::getenv("XDG_RUNTIME_DIR"))
            return;
        std::string name = (std::filesystem::temp_directory_path() / "oskenda-startup-XXXXXX").string();
        if (!mkdtemp(name.data()))
            fail(std::string("mkdtemp: ") + std::strerror(errno));
        path = name;
    }
    ~RuntimeFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;
};

class Watcher {
public:
    explicit Watcher(const std::string &display) : m_connection(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            fail("cannot connect to " + display);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_pidAtom = atom("_NET_WM_PID");
    }
    ~Watcher() { xcb_disconnect(m_connection); }
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

    // What a desktop announces at log-in: its scale as Xft.dpi.
    void announceDpi(int dpi)
    {
        const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8,
                            uint32_t(resources.size()), resources.data());
        xcb_flush(m_connection);
    }

    // The time at which a top-level window of the process is first mapped,
    // or nothing when the process ends or the time runs out first.
    std::optional<Clock::time_point> waitForMap(pid_t pid)
    {
        const auto deadline = Clock::now() + kMapTimeout;
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const auto now = Clock::now();
                const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
                if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                    continue;
                const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
                if (map->event == m_root && !map->override_redirect && windowPid(map->window) == pid)
                    return now;
            }
            if (xcb_connection_has_error(m_connection))
                fail("lost the connection to the X server");
            // Left to be reaped by the caller, which reads its resource usage.
            siginfo_t ended{};
            if (waitid(P_PID, id_t(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid)
                return std::nullopt;
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&fd, 1, 20);
        }
        return std::nullopt;
    }

    // Events of windows that come and go, so that none waits for the next run.
    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        const auto cookie = xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name);
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection, cookie, nullptr), &std::free);
        if (!reply)
            fail(std::string("cannot intern ") + name);
        return reply->atom;
    }

    pid_t windowPid(xcb_window_t window)
    {
        const auto cookie = xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1);
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4)
            return -1;
        return pid_t(*static_cast<const uint32_t *>(xcb_get_property_value(reply.get())));
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    xcb_atom_t m_pidAtom;
};

// The programs' environment: the default platform on this server, and none of
// the toolkit's scaling variables that a developer's shell may carry.
std::vector<std::string> childEnvironment(const std::string &display, const std::string &runtimeFolder)
{
    static const char *const removed[] = {"DISPLAY",
                                          "QT_QPA_PLATFORM",
                                          "QT_SCALE_FACTOR",
                                          "QT_SCREEN_SCALE_FACTORS",
                                          "QT_AUTO_SCREEN_SCALE_FACTOR",
                                          "QT_ENABLE_HIGHDPI_SCALING",
                                          "QT_SCALE_FACTOR_ROUNDING_POLICY",
                                          "QT_FONT_DPI",
                                          "QT_DEVICE_PIXEL_RATIO",
                                          "QT_USE_PHYSICAL_DPI",
                                          "WAYLAND_DISPLAY"};
    std::vector<std::string> environment;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (std::none_of(std::begin(removed), std::end(removed), [&](const char *r) { return name == r; }))
            environment.push_back(text);
    }
    environment.push_back("DISPLAY=" + display);
    if (!runtimeFolder.empty())
        environment.push_back("XDG_RUNTIME_DIR=" + runtimeFolder);
    return environment;
}

Run runOnce(Watcher &watcher, const Options &options, const std::string &program,
            const std::vector<std::string> &environment)
{
    std::vector<char *> envp;
    for (const std::string &entry : environment)
        envp.push_back(const_cast<char *>(entry.c_str()));
    envp.push_back(nullptr);

    watcher.drain();
    const auto started = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        fail(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        // The window's trace lines are not part of its start-up.
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || chdir(options.workdir.c_str()) != 0)
            _exit(126);
        char *argv[] = {const_cast<char *>(program.c_str()), nullptr};
        execve(program.c_str(), argv, envp.data());
        _exit(127);
    }

    const auto mapped = watcher.waitForMap(pid);
    if (mapped) {
        // Let the first paint and whatever the program does after it happen,
        // so that the peak memory is that of a window on the screen.
        std::this_thread::sleep_for(std::chrono::milliseconds(options.settleMs));
        kill(pid, SIGTERM);
    } else {
        kill(pid, SIGKILL);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        fail(std::string("wait4: ") + std::strerror(errno));
    watcher.drain();
    if (!mapped) {
        const std::string how = !WIFEXITED(status) ? "mapped no window within 30 s"
            : WEXITSTATUS(status) == 127           ? "cannot be started"
            : WEXITSTATUS(status) == 126           ? "cannot be started there"
                                                   : "exited with status " + std::to_string(WEXITSTATUS(status));
        fail(program + " " + how + " (working directory " + options.workdir + ")");
    }
    return {std::chrono::duration<double, std::milli>(*mapped - started).count(), usage.ru_maxrss / 1024.0};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    std::string name;
    std::string program;
    std::vector<double> mapMs;
    std::vector<double> peakMiB;

    void print() const
    {
        std::printf("%-8s %9.1f ms %9.1f ms %9.1f ms %10.1f MiB\n", name.c_str(), median(mapMs),
                    *std::min_element(mapMs.begin(), mapMs.end()), *std::max_element(mapMs.begin(), mapMs.end()),
                    median(peakMiB));
    }
};

}  // namespace

int measure(int argc, char *argv[])
{
    const Options options = parse(argc, argv);
    signal(SIGPIPE, SIG_IGN);

    Server server;
    server.start();
    Watcher watcher(server.display);
    if (options.dpi > 0)
        watcher.announceDpi(options.dpi);
    const RuntimeFolder runtime;
    const auto environment = childEnvironment(server.display, runtime.path);

    Series window{"window", options.window, {}, {}};
    Series floor{"floor", options.floor, {}, {}};
    const std::string loadBefore = loadAverage();
    for (int i = 0; i < options.warmup; ++i) {
        runOnce(watcher, options, window.program, environment);
        runOnce(watcher, options, floor.program, environment);
    }
    for (int i = 0; i < options.runs; ++i) {
        // ABBA order, so that a drift in the machine's load falls on both alike.
        Series *order[2] = {&window, &floor};
        if (i % 2)
            std::swap(order[0], order[1]);
        for (Series *series : order) {
            const Run run = runOnce(watcher, options, series->program, environment);
            series->mapMs.push_back(run.mapMs);
            series->peakMiB.push_back(run.peakMiB);
        }
    }

    std::printf("process start to first map of its top-level window, Xvfb %s, %s\n", server.display.c_str(),
                options.dpi > 0 ? ("Xft.dpi " + std::to_string(options.dpi)).c_str() : "no Xft.dpi");
    std::printf("%d runs each after %d warm-up runs, interleaved; load average before %s, after %s\n", options.runs,
                options.warmup, loadBefore.c_str(), loadAverage().c_str());
    std::printf("window: %s\nfloor:  %s\n", window.program.c_str(), floor.program.c_str());
    std::printf("%-8s %12s %12s %12s %14s\n", "", "median", "min", "max", "peak memory");
    window.print();
    floor.print();
    std::printf("window / floor: time to mapped %.2f×, peak memory %.2f×\n", median(window.mapMs) / median(floor.mapMs),
                median(window.peakMiB) / median(floor.peakMiB));
    return 0;
}

int main(int argc, char *argv[])
{
    try {
        return measure(argc, argv);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "oskenda_startup_bench: %s\n", failure.message.c_str());
        return 1;
    }
}
