// What a generation and an option click cost on the real window, and the
// floor a generation is measured against: the least work any generation of
// the same pack must do, with the same durability.
#include "contracts/catalogue.h"
#include "mywindow.h"
#include "output/generation.h"
#include "releases/overlays.h"
#include "session/appstate.h"
#include "worlds/worlds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <ext/stdio_filebuf.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include "nbtwriter.h"
#include "testsupport.h"

// Every sync the process makes passes here on its way to the C library, so
// that the benchmark can say how many a generation makes (Qt's included).
namespace {
std::atomic<long> g_syncs{0};
}  // namespace

extern "C" int fdatasync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    ++g_syncs;
    return real(fd);
}

extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    ++g_syncs;
    return real(fd);
}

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
// Every file a generation writes, as the first generation showed them.
std::vector<std::filesystem::path> g_generatedFiles;

void fullGeneration(benchmark::State &state)
{
    mywindow &window = *g_generation->window;
    for (auto _ : state)
        window.pushButton->click();
    if (!window.lastGenerationSucceeded())
        state.SkipWithError("generation failed");
}

// The packing a generation does (the overlays derived, the archive written),
// on the pack a generation wrote.
void packingAlone(benchmark::State &state)
{
    const QString pack = g_generation->pack();
    const QString archive = g_generation->dir.filePath(QStringLiteral("packing-bench.zip"));
    for (auto _ : state) {
        const Status packed = generate::packTemplatePack(pack, archive);
        if (!packed) {
            state.SkipWithError(packed.error().message.toUtf8().constData());
            break;
        }
    }
}

// Files replaced as one batch: each temporary written, then all synced in a
// row (one journal commit: nothing is renamed between the syncs), then each
// renamed over its file.
class Batch {
public:
    bool add(const std::string &path, const unsigned char *bytes, size_t size)
    {
        const std::string temporary = path + ".floor.tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        bool ok = true;
        for (size_t at = 0; ok && at < size;) {
            const ssize_t n = ::write(fd, bytes + at, size - at);
            ok = n > 0;
            at += ok ? size_t(n) : 0;
        }
        m_files.push_back({path, temporary, fd});
        return ok;
    }
    bool commit()
    {
        bool ok = true;
        for (const File &file : m_files) {
            ok = ::fdatasync(file.fd) == 0 && ok;
            ok = ::close(file.fd) == 0 && ok;
        }
        for (const File &file : m_files)
            ok = ok && std::rename(file.temporary.c_str(), file.path.c_str()) == 0;
        m_files.clear();
        return ok;
    }

private:
    struct File {
        std::string path;
        std::string temporary;
        int fd;
    };
    std::vector<File> m_files;
};

// The least any generation must do, with the durability the product gives
// its files: read every file of the pack and deflate it at the archive's
// level with one stream, reset between files, then each overlay copy whose
// bytes no file of the pack holds (derived once, before the timing); then
// write each generated file (the function files and the twin) and the
// archive once, as one batch.
void floorGeneration(benchmark::State &state)
{
    const std::filesystem::path pack = g_generation->pack().toStdString();
    std::vector<std::pair<std::string, std::vector<unsigned char>>> generated;
    for (const std::filesystem::path &path : g_generatedFiles) {
        const QByteArray bytes = testsupport::readAll(QString::fromStdString(path.string()));
        generated.emplace_back(path.string(), std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    const std::string archive = g_generation->dir.filePath(QStringLiteral("floor.zip")).toStdString();
    QVector<generate::releases::PackFile> base;
    const auto overlays = generate::releases::overlayFiles(g_generation->pack(), &base);
    if (!overlays) {
        state.SkipWithError(overlays.error().message.toUtf8().constData());
        return;
    }
    // Each content once, as the archive deflates it.
    QSet<QByteArray> seen;
    for (const generate::releases::PackFile &file : base)
        seen.insert(file.bytes);
    std::vector<QByteArray> copies;
    for (const generate::releases::PackFile &copy : overlays.value()) {
        if (!seen.contains(copy.bytes)) {
            seen.insert(copy.bytes);
            copies.push_back(copy.bytes);
        }
    }

    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK) {
        state.SkipWithError("deflateInit2 failed");
        return;
    }
    std::vector<unsigned char> input(256 * 1024);
    std::vector<unsigned char> output;
    std::int64_t total = 0;
    for (auto _ : state) {
        output.clear();
        for (const auto &entry : std::filesystem::recursive_directory_iterator(pack)) {
            if (!entry.is_regular_file())
                continue;
            const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                state.SkipWithError("cannot read a file of the pack");
                return;
            }
            deflateReset(&stream);
            for (bool atEnd = false; !atEnd;) {
                const ssize_t got = ::read(fd, input.data(), input.size());
                atEnd = got <= 0;
                stream.next_in = input.data();
                stream.avail_in = atEnd ? 0 : uInt(got);
                total += atEnd ? 0 : got;
                do {
                    const size_t used = output.size();
                    output.resize(used + 64 * 1024);
                    stream.next_out = output.data() + used;
                    stream.avail_out = 64 * 1024;
                    deflate(&stream, atEnd ? Z_FINISH : Z_NO_FLUSH);
                    output.resize(output.size() - stream.avail_out);
                } while (stream.avail_out == 0);
            }
            ::close(fd);
        }
        for (const QByteArray &copy : copies) {
            deflateReset(&stream);
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(copy.constData()));
            stream.avail_in = uInt(copy.size());
            total += copy.size();
            do {
                const size_t used = output.size();
                output.resize(used + 64 * 1024);
                stream.next_out = output.data() + used;
                stream.avail_out = 64 * 1024;
                deflate(&stream, Z_FINISH);
                output.resize(output.size() - stream.avail_out);
            } while (stream.avail_out == 0);
        }
        Batch batch;
        bool written = true;
        for (const auto &[path, bytes] : generated)
            written = batch.add(path, bytes.data(), bytes.size()) && written;
        written = batch.add(archive, output.data(), output.size()) && written;
        if (!batch.commit() || !written) {
            state.SkipWithError("cannot write a generated file or the archive");
            return;
        }
    }
    deflateEnd(&stream);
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

// 500 worlds across 20 game folders, as a player with several launchers has
// them: the official folder, Prism instances, Modrinth profiles and added
// folders with version isolation; each world with a datapacks folder holding
// one archive and a session.lock, as the game leaves them.
constexpr int kGameFolders = 20;
constexpr int kWorldsPerFolder = 25;

bool writeBenchFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
        && file.write(bytes) == bytes.size();
}

bool fillSaves(const QString &saves, int folder)
{
    for (int i = 0; i < kWorldsPerFolder; ++i) {
        nbtwriter::Level level;
        level.name = QStringLiteral("World %1-%2").arg(folder).arg(i);
        const QString world = saves + QStringLiteral("/World %1").arg(i);
        if (!writeBenchFile(world + QStringLiteral("/level.dat"), nbtwriter::levelDat(level))
            || !writeBenchFile(world + QStringLiteral("/session.lock"), QByteArray("\xe2\x98\x83"))
            || !writeBenchFile(world + QStringLiteral("/datapacks/Oskenda13by_Velmaro.zip"), QByteArray(2048, 'z')))
            return false;
    }
    return true;
}

worlds::Places g_worldsPlaces;

bool buildWorldsTree(QTemporaryDir &dir)
{
    g_worldsPlaces.home = dir.filePath(QStringLiteral("home"));
    int folder = 0;
    bool ok = fillSaves(g_worldsPlaces.home + QStringLiteral("/.minecraft/saves"), folder++);
    const QString prism = g_worldsPlaces.home + QStringLiteral("/.local/share/PrismLauncher/instances");
    for (int i = 0; ok && i < 9; ++i) {
        const QString instance = prism + QStringLiteral("/instance%1").arg(i);
        ok = writeBenchFile(instance + QStringLiteral("/mmc-pack.json"),
                            R"({"components": [{"uid": "net.minecraft", "version": "1.20.1"}]})")
            && fillSaves(instance + QStringLiteral("/minecraft/saves"), folder++);
    }
    for (int i = 0; ok && i < 5; ++i)
        ok = fillSaves(g_worldsPlaces.home
                           + QStringLiteral("/.local/share/ModrinthApp/profiles/Profile %1/saves").arg(i),
                       folder++);
    for (int i = 0; ok && i < 5; ++i) {
        const QString game = dir.filePath(QStringLiteral("added%1/.minecraft").arg(i));
        ok = writeBenchFile(game + QStringLiteral("/versions/1.20.1/1.20.1.json"), R"({"id": "1.20.1"})")
            && fillSaves(game + QStringLiteral("/versions/1.20.1/saves"), folder++);
        g_worldsPlaces.added << game;
    }
    return ok && folder == kGameFolders;
}

void listingWorlds(benchmark::State &state)
{
    size_t found = 0;
    for (auto _ : state)
        found = worlds::listWorlds(g_worldsPlaces).size();
    if (found != size_t(kGameFolders * kWorldsPerFolder))
        state.SkipWithError("the listing did not find every world");
    state.counters["worlds"] = double(found);
}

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
    const long syncsBefore = g_syncs;
    generation.window->pushButton->click();
    const long syncs = g_syncs - syncsBefore;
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
    for (const auto &[path, time] : stamps()) {
        if (before.count(path) == 0 || before.at(path) != time)
            g_generatedFiles.push_back(path);
    }
    // The four function files, the twin tick and the identity; the overlays' copies go into the archive alone.
    benchmark::AddCustomContext("files a generation writes", std::to_string(g_generatedFiles.size()));
    // Counted as they happen; the floor syncs the files it writes and the archive as one batch.
    benchmark::AddCustomContext("syncs per generation", std::to_string(syncs));
    benchmark::AddCustomContext("syncs of the floor", std::to_string(g_generatedFiles.size() + 1) + ", in one batch");

    QTemporaryDir worldsTree;
    if (!worldsTree.isValid() || !buildWorldsTree(worldsTree)) {
        std::fprintf(stderr, "oskenda_bench: cannot build the worlds' tree\n");
        return 1;
    }
    benchmark::RegisterBenchmark("worlds/list/500-in-20-folders", listingWorlds)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("generation/full", fullGeneration)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("generation/packArchive", packingAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("generation/floor", floorGeneration)->Unit(benchmark::kMicrosecond)->UseRealTime();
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
