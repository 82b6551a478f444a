// What a generation and an option click cost on the real window, and the
// floor a generation is measured against: reading the packed files and
// deflating their bytes, nothing else.
#include "appstate.h"
#include "contracts/catalogue.h"
#include "generate/archive.h"
#include "generate/generation.h"
#include "mywindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <ext/stdio_filebuf.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "testsupport.h"

namespace {

using testsupport::copyTree;

// Broad, free of conflicts, and without hardcore (1010), whose forced click pauses 0.5 s.
const std::vector<int> kGenerationSelection = {13,  23,  33,  46,  54,  65,  82,  91,  103, 121,
                                               142, 152, 165, 172, 192, 203, 211, 232, 1020};
constexpr int kClicks = 1000;

QAbstractButton *optionButton(mywindow &window, int code)
{
    const contracts::OptionWidget *option = contracts::findOption(code);
    return option ? window.findChild<QAbstractButton *>(QLatin1String(option->objectName)) : nullptr;
}

// A working folder of its own and a window on it, like one run of the program.
struct Session {
    QTemporaryDir dir;
    AppState state;
    std::unique_ptr<mywindow> window;

    bool open(QString *problem)
    {
        if (!dir.isValid() || !copyTree(QStringLiteral(OSKENDA_DELIVERED_DIR), dir.path())) {
            *problem = QStringLiteral("cannot copy %1 to a temporary folder").arg(OSKENDA_DELIVERED_DIR);
            return false;
        }
        auto loaded = AppState::load(dir.path());
        if (!loaded) {
            *problem = loaded.error().message;
            return false;
        }
        state = std::move(loaded).value();
        ScopedAppState current(state);
        window = std::make_unique<mywindow>();
        return true;
    }

    QString pack() const { return generate::templatePackFolder(dir.path()); }
};

Session *g_generation = nullptr;
Session *g_clicks = nullptr;
Session *g_painted = nullptr;

void fullGeneration(benchmark::State &state)
{
    mywindow &window = *g_generation->window;
    for (auto _ : state)
        window.pushButton->click();
    if (!window.lastGenerationSucceeded())
        state.SkipWithError("generation failed");
}

// The packing a generation does, on the pack a generation wrote.
void packingAlone(benchmark::State &state)
{
    const QString pack = g_generation->pack();
    const QString archive = g_generation->dir.filePath(QStringLiteral("packing-bench.zip"));
    for (auto _ : state) {
        const Status packed = generate::packArchive(pack, archive);
        if (!packed) {
            state.SkipWithError(packed.error().message.toUtf8().constData());
            break;
        }
    }
}

// The least any packing of the pack must do: find the files, read them, deflate them.
void floorReadAndDeflate(benchmark::State &state)
{
    const std::filesystem::path pack = g_generation->pack().toStdString();
    std::vector<unsigned char> bytes;
    std::vector<unsigned char> deflated;
    std::int64_t total = 0;
    for (auto _ : state) {
        for (const auto &entry : std::filesystem::recursive_directory_iterator(pack)) {
            if (!entry.is_regular_file())
                continue;
            std::FILE *file = std::fopen(entry.path().c_str(), "rb");
            if (!file) {
                state.SkipWithError("cannot read a file of the pack");
                return;
            }
            bytes.resize(entry.file_size());
            const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
            uLongf size = compressBound(uLong(read));
            deflated.resize(size);
            compress2(deflated.data(), &size, bytes.data(), uLong(read), Z_DEFAULT_COMPRESSION);
            benchmark::DoNotOptimize(deflated.data());
            total += std::int64_t(read);
        }
    }
    state.SetBytesProcessed(total);
}

// painted: the window is on the (offscreen) screen and every click is
// followed by the events it posts, the repaint among them.
void optionClicks(benchmark::State &state, bool painted)
{
    mywindow &window = *(painted ? g_painted : g_clicks)->window;
    // Every option widget in turn, so each family, cancel and multiplier gets its share.
    std::vector<QAbstractButton *> buttons;
    for (int i = 0; i < kClicks; ++i) {
        const auto &option = contracts::kOptionWidgets[size_t(i * 7) % contracts::kOptionWidgets.size()];
        buttons.push_back(optionButton(window, option.code));
        if (!buttons.back()) {
            state.SkipWithError(option.objectName);
            return;
        }
    }
    std::vector<double> seconds;
    seconds.reserve(size_t(kClicks) * 64);
    for (auto _ : state) {
        for (QAbstractButton *button : buttons) {
            const auto start = std::chrono::steady_clock::now();
            button->click();
            if (painted)
                QCoreApplication::processEvents();
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::nth_element(seconds.begin(), seconds.begin() + long(seconds.size() / 2), seconds.end());
    // Both in seconds per click.
    state.counters["click_median"] = seconds[seconds.size() / 2];
    state.counters["click_mean"] = benchmark::Counter(double(kClicks) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The console table, then the ratio that the generation is judged by.
class Reporter : public benchmark::ConsoleReporter {
public:
    explicit Reporter(bool color) : ConsoleReporter(color ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                m_seconds[run.run_name.function_name].push_back(run.real_accumulated_time / double(run.iterations));
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double floor = median("generation/floor");
        if (floor <= 0)
            return;
        for (const char *name : {"generation/full", "generation/packArchive"}) {
            if (const double value = median(name); value > 0)
                GetOutputStream() << name << " / generation/floor = " << value / floor << "\n";
        }
        GetOutputStream().flush();
    }

private:
    double median(const std::string &name)
    {
        auto &values = m_seconds[name];
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    std::map<std::string, std::vector<double>> m_seconds;
};

std::string cpuModel()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    }
    return "unknown";
}

}  // namespace

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    preferOffscreenPlatform();
    int toolkitArgc = 1;
    QApplication app(toolkitArgc, argv);

    // The window traces every list change and file to standard output; that
    // cost stays in the figures, but the lines go to /dev/null, not the table.
    std::fflush(stdout);
    const int console = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (console < 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0) {
        std::perror("oskenda_bench: cannot redirect standard output");
        return 1;
    }
    close(null);
    __gnu_cxx::stdio_filebuf<char> consoleBuffer(console, std::ios::out);
    std::ostream consoleStream(&consoleBuffer);

    Session generation;
    Session clicks;
    Session painted;
    QString problem;
    if (!generation.open(&problem) || !clicks.open(&problem) || !painted.open(&problem)) {
        std::fprintf(stderr, "oskenda_bench: %s\n", problem.toUtf8().constData());
        return 1;
    }
    for (int code : kGenerationSelection) {
        QAbstractButton *button = optionButton(*generation.window, code);
        if (!button) {
            std::fprintf(stderr, "oskenda_bench: no option widget for %d\n", code);
            return 1;
        }
        button->click();
    }
    // One generation first, so that the packing and the floor see the files a generation packs;
    // the files it stamps anew are the ones it writes.
    const auto stamps = [&generation] {
        std::map<std::filesystem::path, std::filesystem::file_time_type> times;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(generation.pack().toStdString())) {
            if (entry.is_regular_file())
                times[entry.path()] = entry.last_write_time();
        }
        return times;
    };
    const auto before = stamps();
    generation.window->pushButton->click();
    if (!generation.window->lastGenerationSucceeded()) {
        std::fprintf(stderr, "oskenda_bench: generation failed: %s\n",
                     generation.window->textBrowser_2->toPlainText().toUtf8().constData());
        return 1;
    }
    g_generation = &generation;
    g_clicks = &clicks;
    g_painted = &painted;
    painted.window->show();
    QCoreApplication::processEvents();

    qint64 packBytes = 0;
    int packFiles = 0;
    for (QDirIterator it(generation.pack(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        it.next();
        packBytes += it.fileInfo().size();
        ++packFiles;
    }
    benchmark::AddCustomContext("cpu_model", cpuModel());
    benchmark::AddCustomContext("pack", std::to_string(packFiles) + " files, " + std::to_string(packBytes) + " bytes");
    int written = 0;
    for (const auto &[path, time] : stamps())
        written += before.count(path) == 0 || before.at(path) != time ? 1 : 0;
    // The four function files, the twin tick and each overlay's copy of those five.
    benchmark::AddCustomContext("files a generation writes", std::to_string(written));

    benchmark::RegisterBenchmark("generation/full", fullGeneration)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("generation/packArchive", packingAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("generation/floor", floorReadAndDeflate)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("clicks/1000", optionClicks, false)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("clicks/1000/painted", optionClicks, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    Reporter reporter(isatty(console) != 0);
    reporter.SetOutputStream(&consoleStream);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    consoleStream.flush();
    return 0;
}
