// The player's worlds: level.dat read to what the listing shows, hostile ones
// refused with the reason; the launchers' layouts walked into a listing that
// changes nothing; the game's lock on an open world seen without taking it.
#include "nbtwriter.h"
#include "worlds/worlds.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using nbtwriter::Level;
using nbtwriter::Writer;
using worlds::LevelReadFailure;
using worlds::OpenState;
using worlds::Places;
using worlds::ReleasePosition;
using worlds::Verdict;

Q_DECLARE_METATYPE(LevelReadFailure)
Q_DECLARE_METATYPE(ReleasePosition)
Q_DECLARE_METATYPE(OpenState)

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeWorld(const QString &folder, const Level &level = Level())
{
    return writeFile(folder + QStringLiteral("/level.dat"), nbtwriter::levelDat(level));
}

Level savedBy(const QString &release, int dataVersion)
{
    Level level;
    level.versionName = release;
    level.dataVersion = dataVersion;
    return level;
}

// Every entry under the folder with its type, size, time and (for small
// files) bytes: the listing must leave all of it as it was.
QStringList snapshot(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString entry = QDir(root).relativeFilePath(info.filePath()) + QLatin1Char(' ')
            + (info.isSymLink()   ? QStringLiteral("link ") + info.symLinkTarget()
                   : info.isDir() ? QStringLiteral("folder")
                                  : QString::number(info.size()))
            + QLatin1Char(' ') + QString::number(info.lastModified().toMSecsSinceEpoch());
        if (info.isFile() && !info.isSymLink() && info.size() < (1 << 20)) {
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly))
                entry += QLatin1Char(' ')
                    + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
        }
        entries << entry;
    }
    entries.sort();
    return entries;
}

// NBT nested `depth` compounds deep inside Data.
QByteArray deepNbt(int depth, bool lists)
{
    Writer w;
    w.compound(QString()).compound(QStringLiteral("Data"));
    if (lists)
        w.head(Writer::List, QStringLiteral("l"));
    // A list's elements are unnamed: each level is the next list's header.
    for (int i = 0; i < depth; ++i) {
        if (lists)
            w.number(Writer::List, 1).number(1, 4);
        else
            w.compound(QStringLiteral("c"));
    }
    return w.bytes();
}

QByteArray nbtWithData(const std::function<void(Writer &)> &data)
{
    Writer w;
    w.compound(QString()).compound(QStringLiteral("Data"));
    data(w);
    w.end().end();
    return w.bytes();
}

// A process that holds the file with a POSIX record lock (as the game does on
// Linux) or with flock, until the test lets it go.
class LockHolder {
public:
    bool start(const QString &path, bool recordLock)
    {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return false;
        const QByteArray name = QFile::encodeName(path);
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT, 0644);
            bool held = false;
            if (fd >= 0) {
                if (recordLock) {
                    struct flock lock = {};
                    lock.l_type = F_WRLCK;
                    lock.l_whence = SEEK_SET;
                    held = ::fcntl(fd, F_SETLK, &lock) == 0;
                } else {
                    held = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
                }
            }
            const char answer = held ? 'y' : 'n';
            if (::write(ready[1], &answer, 1) != 1)
                ::_exit(1);
            char c;
            while (::read(release[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char answer = 'n';
        const bool read = ::read(ready[0], &answer, 1) == 1;
        ::close(ready[0]);
        return m_child > 0 && read && answer == 'y';
    }
    ~LockHolder()
    {
        if (m_release >= 0)
            ::close(m_release);
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
    }

private:
    pid_t m_child = -1;
    int m_release = -1;
};

const char *verdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Fits:
        return "Fits";
    case Verdict::FitsWithWarning:
        return "Warning";
    case Verdict::Refused:
        return "Refused";
    case Verdict::NotOffered:
        return "NotOffered";
    }
    return "?";
}

}  // namespace

class tst_Worlds : public QObject {
    Q_OBJECT
private slots:
    void readLevelData_data();
    void readLevelData();
    void releasePosition_data();
    void releasePosition();
    void listing_data();
    void listing();
    void openState_data();
    void openState();
    void thisMachine();
};

void tst_Worlds::readLevelData_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<LevelReadFailure>("failure");
    QTest::addColumn<QString>("reason");  // a part of it
    QTest::addColumn<QString>("levelName");
    QTest::addColumn<QString>("versionName");
    QTest::addColumn<int>("dataVersion");
    QTest::addColumn<bool>("hardcore");
    QTest::addColumn<QStringList>("disabled");

    const auto damaged = LevelReadFailure::Damaged;
    Level survival;
    survival.name = QStringLiteral("生存");
    survival.disabled = QStringList{QStringLiteral("file/Oskenda13by_Velmaro.zip")};
    QTest::newRow("a 1.20.1 world") << nbtwriter::levelDat(survival) << LevelReadFailure::None << QString() << "生存"
                                    << "1.20.1" << 3465 << false << QStringList{"file/Oskenda13by_Velmaro.zip"};
    Level hardcore = savedBy(QStringLiteral("1.16.5"), 2586);
    hardcore.hardcore = true;
    QTest::newRow("hardcore in Data") << nbtwriter::levelDat(hardcore) << LevelReadFailure::None << QString()
                                      << "New World"
                                      << "1.16.5" << 2586 << true << QStringList();
    Level in26 = savedBy(QStringLiteral("26.1"), 4786);
    in26.hardcoreIn26 = true;
    QTest::newRow("hardcore in 26.1's difficulty_settings")
        << nbtwriter::levelDat(in26) << LevelReadFailure::None << QString() << "New World"
        << "26.1" << 4786 << true << QStringList();
    Level old = savedBy(QString(), -1);
    QTest::newRow("before 1.9: no version fields") << nbtwriter::levelDat(old) << LevelReadFailure::None << QString()
                                                   << "New World" << QString() << -1 << false << QStringList();
    Level named;
    named.name = QStringLiteral("a") + QChar(0) + QStringLiteral("b ") + QString::fromUtf8("\xF0\x9F\x8C\x8D");
    QTest::newRow("modified UTF-8: NUL and a character beyond the BMP")
        << nbtwriter::levelDat(named) << LevelReadFailure::None << QString() << named.name << "1.20.1" << 3465 << false
        << QStringList();
    // Every tag type where the reader only skips: Data and the root.
    const QByteArray everyTag = nbtWithData([](Writer &w) {
        w.head(Writer::Short, QStringLiteral("s")).number(7, 2);
        w.head(Writer::Float, QStringLiteral("f")).number(0, 4);
        w.head(Writer::Double, QStringLiteral("d")).number(0, 8);
        w.head(Writer::ByteArray, QStringLiteral("ba")).number(3, 4).raw("abc");
        w.head(Writer::IntArray, QStringLiteral("ia")).number(2, 4).number(1, 4).number(2, 4);
        w.head(Writer::LongArray, QStringLiteral("la")).number(2, 4).number(1, 8).number(2, 8);
        w.head(Writer::List, QStringLiteral("compounds")).number(Writer::Compound, 1).number(2, 4);
        w.string(QStringLiteral("LevelName"), QStringLiteral("not Data's")).end().end();
        w.head(Writer::List, QStringLiteral("lists")).number(Writer::List, 1).number(1, 4);
        w.number(Writer::LongArray, 1).number(1, 4).number(1, 4).number(9, 8);
        w.head(Writer::List, QStringLiteral("longs")).number(Writer::Long, 1).number(2, 4).number(1, 8).number(2, 8);
        w.head(Writer::List, QStringLiteral("empty")).number(Writer::End, 1).number(0, 4);
        w.compound(QStringLiteral("Player")).string(QStringLiteral("LevelName"), QStringLiteral("not either")).end();
        w.string(QStringLiteral("LevelName"), QStringLiteral("kept"));
        w.int32(QStringLiteral("DataVersion"), 4671);
    });
    QTest::newRow("every tag type, the unneeded ones skipped")
        << nbtwriter::gzip(everyTag) << LevelReadFailure::None << QString() << "kept" << QString() << 4671 << false
        << QStringList();

    // Storage version 10, then the length of the rest, then a little-endian
    // root compound with an empty name that ends at once.
    const QByteArray bedrock("\x0a\x00\x00\x00\x04\x00\x00\x00\x0a\x00\x00\x00", 12);
    QTest::newRow("Bedrock's header") << bedrock << LevelReadFailure::Bedrock << "基岩版" << QString() << QString()
                                      << -1 << false << QStringList();

    const QByteArray whole = nbtwriter::levelDat(Level());
    QTest::newRow("empty file") << QByteArray() << damaged << "level.dat 是空文件" << QString() << QString() << -1
                                << false << QStringList();
    QTest::newRow("truncated gzip") << whole.left(whole.size() / 2) << damaged << "gzip 数据不完整" << QString()
                                    << QString() << -1 << false << QStringList();
    QByteArray corrupt = whole;
    corrupt[12] = char(corrupt[12] ^ 0xff);
    corrupt[13] = char(corrupt[13] ^ 0xff);
    QTest::newRow("not gzip") << QByteArray("plain text, not a level") << damaged << "不是 gzip" << QString()
                              << QString() << -1 << false << QStringList();
    QTest::newRow("gzip of text, not NBT") << nbtwriter::gzip("{\"Data\": {}}") << damaged << "不是 NBT 数据"
                                           << QString() << QString() << -1 << false << QStringList();
    const QByteArray nbt = nbtwriter::levelNbt(Level());
    QTest::newRow("NBT cut short") << nbtwriter::gzip(nbt.left(nbt.size() - 20)) << damaged << "NBT 数据不完整"
                                   << QString() << QString() << -1 << false << QStringList();
    QTest::newRow("10,000 compounds deep") << nbtwriter::gzip(deepNbt(10000, false)) << damaged << "嵌套超过 512 层"
                                           << QString() << QString() << -1 << false << QStringList();
    QTest::newRow("10,000 lists deep") << nbtwriter::gzip(deepNbt(10000, true)) << damaged << "嵌套超过 512 层"
                                       << QString() << QString() << -1 << false << QStringList();
    QTest::newRow("inflates beyond 64 MiB")
        << nbtwriter::gzip(nbt + QByteArray(65 << 20, '\0')) << damaged << "过大：解压后超过 64 MiB" << QString()
        << QString() << -1 << false << QStringList();
    Writer noData;
    noData.compound(QString()).string(QStringLiteral("LevelName"), QStringLiteral("x")).end();
    QTest::newRow("no Data tag") << nbtwriter::gzip(noData.bytes()) << damaged << "没有 Data 标签" << QString()
                                 << QString() << -1 << false << QStringList();
    QTest::newRow("negative list length") << nbtwriter::gzip(
        nbtWithData([](Writer &w) { w.head(Writer::List, QStringLiteral("l")).number(Writer::Int, 1).number(-1, 4); }))
                                          << damaged << "列表长度为负" << QString() << QString() << -1 << false
                                          << QStringList();
    QTest::newRow("array longer than the file")
        << nbtwriter::gzip(
               nbtWithData([](Writer &w) { w.head(Writer::LongArray, QStringLiteral("a")).number(0x7fffffff, 4); }))
        << damaged << "NBT 数据不完整" << QString() << QString() << -1 << false << QStringList();
    QTest::newRow("elements without a type") << nbtwriter::gzip(
        nbtWithData([](Writer &w) { w.head(Writer::List, QStringLiteral("l")).number(Writer::End, 1).number(3, 4); }))
                                             << damaged << "列表没有元素类型" << QString() << QString() << -1 << false
                                             << QStringList();
    QTest::newRow("unknown tag type") << nbtwriter::gzip(
        nbtWithData([](Writer &w) { w.raw(QByteArray("\x0d\x00\x01x", 4)); }))
                                      << damaged << "未知的标签类型 13" << QString() << QString() << -1 << false
                                      << QStringList();
    QTest::newRow("a name in no modified UTF-8") << nbtwriter::gzip(nbtWithData([](Writer &w) {
        w.head(Writer::String, QStringLiteral("LevelName")).number(2, 2).raw("\xff\xfe");
    })) << damaged << "字符串的编码无效" << QString()
                                                 << QString() << -1 << false << QStringList();
}

void tst_Worlds::readLevelData()
{
    QFETCH(QByteArray, bytes);
    QFETCH(LevelReadFailure, failure);
    QFETCH(QString, reason);
    QFETCH(QString, levelName);
    QFETCH(QString, versionName);
    QFETCH(int, dataVersion);
    QFETCH(bool, hardcore);
    QFETCH(QStringList, disabled);

    const worlds::LevelRead read = worlds::readLevelData(bytes);
    QVERIFY2(read.reason.contains(reason), qPrintable(read.reason));
    QCOMPARE(read.failure, failure);
    if (failure != LevelReadFailure::None)
        return;
    QVERIFY(read.reason.isEmpty());
    QCOMPARE(read.data.levelName, levelName);
    QCOMPARE(read.data.versionName, versionName);
    QCOMPARE(read.data.dataVersion, dataVersion);
    QCOMPARE(read.data.hardcore, hardcore);
    QCOMPARE(read.data.disabledPacks, disabled);
}

void tst_Worlds::releasePosition_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("dataVersion");
    QTest::addColumn<ReleasePosition>("position");

    QTest::newRow("1.16.1") << "1.16.1" << -1 << ReleasePosition::Before;
    QTest::newRow("1.16 without a third number") << "1.16" << -1 << ReleasePosition::Before;
    QTest::newRow("1.16.2, the first") << "1.16.2" << -1 << ReleasePosition::Within;
    QTest::newRow("1.16.10 after 1.16.2") << "1.16.10" << -1 << ReleasePosition::Within;
    QTest::newRow("1.21") << "1.21" << -1 << ReleasePosition::Within;
    QTest::newRow("26.1.1") << "26.1.1" << -1 << ReleasePosition::Within;
    QTest::newRow("26.3, the last") << "26.3" << -1 << ReleasePosition::Within;
    QTest::newRow("26.3.1 after it") << "26.3.1" << -1 << ReleasePosition::After;
    QTest::newRow("26.4") << "26.4" << -1 << ReleasePosition::After;
    QTest::newRow("1.16.2's pre-release comes before it") << "1.16.2-pre1" << -1 << ReleasePosition::Before;
    QTest::newRow("1.20.5 Release Candidate 1") << "1.20.5 Release Candidate 1" << -1 << ReleasePosition::Within;
    QTest::newRow("26.4's snapshot comes after 26.3") << "26.4-snapshot-2" << -1 << ReleasePosition::After;
    QTest::newRow("26.3's candidate is within") << "26.3-rc-3" << -1 << ReleasePosition::Within;
    QTest::newRow("a snapshot by its DataVersion") << "20w17a" << 2529 << ReleasePosition::Before;
    QTest::newRow("a later snapshot by its DataVersion") << "24w14a" << 3827 << ReleasePosition::Within;
    QTest::newRow("a snapshot without one") << "24w14a" << -1 << ReleasePosition::Unknown;
    QTest::newRow("a modded version's own name") << "1.20.1-forge-47.2.0" << -1 << ReleasePosition::Unknown;
    QTest::newRow("empty") << "" << -1 << ReleasePosition::Unknown;
}

void tst_Worlds::releasePosition()
{
    QFETCH(QString, name);
    QFETCH(int, dataVersion);
    QFETCH(ReleasePosition, position);

    QCOMPARE(worlds::releasePosition(name, dataVersion), position);
}

// Each row builds a tree in `root` with `places` pointing into it, and lists
// what is expected, in order: "folder below root | verdict | release that
// opens it | a part of the source | a part of the reason".
void tst_Worlds::listing_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("official launcher") << "official"
                                       << QStringList{
                                              "home/.minecraft/saves/A | Fits |  | 官方启动器 ~/.minecraft | ",
                                              "home/.minecraft/saves/B | Fits |  | 官方启动器 | ",
                                          };
    QTest::newRow("official launcher's Flatpak")
        << "flatpak"
        << QStringList{
               "home/.var/app/com.mojang.Minecraft/.minecraft/saves/A | Fits |  | Flatpak | ",
           };
    QTest::newRow("version isolation")
        << "isolation"
        << QStringList{
               "home/.minecraft/versions/1.12.2/saves/Old | Refused | 1.12.2 | 版本 1.12.2 | 早于 1.16.2",
               "home/.minecraft/versions/1.20.1/saves/W | Fits | 1.20.1 | 版本 1.20.1 | ",
               "home/.minecraft/versions/26.4/saves/New | Warning | 26.4 | 版本 26.4 | 晚于 26.3",
               "home/.minecraft/versions/Fabric/saves/F | Fits | 1.20.4 | 版本 Fabric | ",
               "home/.minecraft/versions/Forge/saves/G | Fits | 1.20.1 | 版本 Forge | ",
               "home/.minecraft/versions/HMCL/saves/H | Refused | 1.16.1 | 版本 HMCL | 早于 1.16.2",
               "home/.minecraft/versions/PCL/saves/P | Fits | 26.1 | 版本 PCL | ",
               "home/.minecraft/versions/mystery/saves/M | Warning |  | 版本 mystery | 请用 1.16.2 或更新的版本打开它",
           };
    QTest::newRow("Prism Launcher instances")
        << "prism"
        << QStringList{
               "home/.local/share/PrismLauncher/instances/a/.minecraft/saves/W | Fits | 1.19.2 | Prism Launcher：My Pack | ",
               "home/.local/share/PrismLauncher/instances/b/minecraft/saves/W | Refused | 1.16.1 | Prism Launcher：b | 早于",
               "home/.var/app/org.prismlauncher.PrismLauncher/data/PrismLauncher/elsewhere/c/minecraft/saves/W | Fits | 26.3 | "
               "Prism Launcher（Flatpak）：c | ",
           };
    QTest::newRow("Modrinth App profiles")
        << "modrinth"
        << QStringList{
               "data/ModrinthApp/profiles/Fabulous/saves/W | Fits |  | Modrinth App：Fabulous | ",
               "home/.config/com.modrinth.theseus/profiles/Older/saves/W | Fits |  | Modrinth App：Older | ",
           };
    QTest::newRow("CurseForge on Windows")
        << "curseforge"
        << QStringList{
               "appdata/.minecraft/saves/X | Fits |  | 官方启动器 | ",
               "appdata/PrismLauncher/instances/i/minecraft/saves/W | Fits | 1.21.4 | Prism Launcher：i | ",
               "home/curseforge/minecraft/Instances/Pack/saves/W | Fits | 1.20.1 | CurseForge：Pack | ",
           };
    QTest::newRow("server folders") << "servers"
                                    << QStringList{
                                           "server/survival | Fits |  | 服务器 | ",
                                           "server2/world | Fits |  | 服务器 | ",
                                           "server3/世界 一 | Fits |  | 服务器 | ",
                                       };
    QTest::newRow("added world, saves folder, instance, game folder")
        << "added"
        << QStringList{
               "added/one | Fits |  | 添加的文件夹 | ",
               "added/saves/S | Fits |  | 添加的文件夹 | ",
               "added/instance/minecraft/saves/I | Fits | 1.18.2 | 添加的实例：Added | ",
               "added/game/saves/G | Fits |  | 添加的文件夹 | ",
           };
    QTest::newRow("one game folder by three paths, listed once")
        << "twice"
        << QStringList{
               "home/.minecraft/saves/A | Fits |  | 官方启动器 | ",
           };
    QTest::newRow("last saved before 1.16.2, opening release unknown")
        << "oldsaves"
        << QStringList{
               "home/.minecraft/saves/Beta | Warning |  |  | 最后由 1.9 之前的版本保存，早于 1.16.2：请用 1.16.2 或更新的版本打开它",
               "home/.minecraft/saves/Nether | Warning |  |  | 最后由 1.16.1 保存，早于 1.16.2：请用 1.16.2 或更新的版本打开它",
               "home/.minecraft/saves/Snapshot | Warning |  |  | 最后由 20w17a 保存",
               "home/.minecraft/saves/Upgraded | Fits |  |  | ",
           };
    QTest::newRow("damaged level.dats")
        << "damaged"
        << QStringList{
               "home/.minecraft/saves/deep | NotOffered |  |  | level.dat 已损坏（嵌套超过 512 层）",
               "home/.minecraft/saves/empty | NotOffered |  |  | level.dat 是空文件",
               "home/.minecraft/saves/huge | NotOffered |  |  | level.dat 过大（100 MiB",
               "home/.minecraft/saves/notnbt | NotOffered |  |  | level.dat 已损坏（不是 NBT 数据）",
               "home/.minecraft/saves/old | Fits |  |  | ",
               "home/.minecraft/saves/onlyold | Fits |  |  | ",
               "home/.minecraft/saves/truncated | NotOffered |  |  | level.dat 已损坏（gzip 数据不完整）；level.dat_old 已损坏（不是 gzip",
           };
    QTest::newRow("Bedrock world") << "bedrock"
                                   << QStringList{
                                          "home/.minecraft/saves/pocket | NotOffered |  |  | 基岩版",
                                      };
    QTest::newRow("nothing there") << "nothing" << QStringList();
}

void tst_Worlds::listing()
{
    QFETCH(QString, layout);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    Places places;
    places.home = root + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(places.home));
    const QString mc = places.home + QStringLiteral("/.minecraft");
    const auto version = [&](const QString &name, const QByteArray &json, const QString &world, const Level &level) {
        const QString folder = mc + QStringLiteral("/versions/") + name;
        QVERIFY(writeFile(folder + QLatin1Char('/') + name + QStringLiteral(".json"), json));
        QVERIFY(writeWorld(folder + QStringLiteral("/saves/") + world, level));
    };

    if (layout == QLatin1String("official")) {
        QVERIFY(writeWorld(mc + QStringLiteral("/saves/B")));
        QVERIFY(writeWorld(mc + QStringLiteral("/saves/A")));
        QVERIFY(QDir().mkpath(mc + QStringLiteral("/saves/no level.dat")));
    } else if (layout == QLatin1String("flatpak")) {
        QVERIFY(writeWorld(places.home + QStringLiteral("/.var/app/com.mojang.Minecraft/.minecraft/saves/A")));
    } else if (layout == QLatin1String("isolation")) {
        version(QStringLiteral("1.20.1"), R"({"id": "1.20.1"})", QStringLiteral("W"), Level());
        version(QStringLiteral("1.12.2"), R"({"id": "1.12.2"})", QStringLiteral("Old"), savedBy("1.12.2", 1343));
        version(QStringLiteral("26.4"), R"({"id": "26.4"})", QStringLiteral("New"), Level());
        version(QStringLiteral("Fabric"), R"({"id": "Fabric", "inheritsFrom": "1.20.4"})", QStringLiteral("F"),
                Level());
        version(
            QStringLiteral("Forge"),
            R"({"id": "Forge", "arguments": {"game": ["--fml.forgeVersion", "47.2.0", "--fml.mcVersion", "1.20.1"]}})",
            QStringLiteral("G"), Level());
        version(QStringLiteral("HMCL"), R"({"id": "HMCL", "patches": [{"id": "fabric", "version": "0.15.0"},
                                              {"id": "game", "version": "1.16.1"}]})",
                QStringLiteral("H"), Level());
        version(QStringLiteral("PCL"), R"({"id": "PCL", "clientVersion": "26.1"})", QStringLiteral("P"), Level());
        version(QStringLiteral("mystery"), R"({"id": "my own name"})", QStringLiteral("M"), savedBy("1.14.4", 1976));
        QVERIFY(QDir().mkpath(mc + QStringLiteral("/versions/nosaves")));
    } else if (layout == QLatin1String("prism")) {
        const QString prism = places.home + QStringLiteral("/.local/share/PrismLauncher/instances");
        QVERIFY(writeFile(prism + QStringLiteral("/a/instance.cfg"), "[General]\nname=My Pack\n"));
        QVERIFY(writeFile(prism + QStringLiteral("/a/mmc-pack.json"),
                          R"({"components": [{"uid": "org.lwjgl3", "version": "3.3.1"},
                                              {"uid": "net.minecraft", "version": "1.19.2"}]})"));
        QVERIFY(writeWorld(prism + QStringLiteral("/a/.minecraft/saves/W")));
        QVERIFY(writeFile(prism + QStringLiteral("/b/mmc-pack.json"),
                          R"({"components": [{"uid": "net.minecraft", "version": "1.16.1"}]})"));
        QVERIFY(writeWorld(prism + QStringLiteral("/b/minecraft/saves/W")));
        // Both folders: the game runs in minecraft/.
        QVERIFY(writeWorld(prism + QStringLiteral("/b/.minecraft/saves/Unused")));
        const QString flatpak =
            places.home + QStringLiteral("/.var/app/org.prismlauncher.PrismLauncher/data/PrismLauncher");
        QVERIFY(writeFile(flatpak + QStringLiteral("/prismlauncher.cfg"), "InstanceDir=elsewhere\n"));
        QVERIFY(writeFile(flatpak + QStringLiteral("/elsewhere/c/mmc-pack.json"),
                          R"({"components": [{"uid": "net.minecraft", "version": "26.3"}]})"));
        QVERIFY(writeWorld(flatpak + QStringLiteral("/elsewhere/c/minecraft/saves/W")));
    } else if (layout == QLatin1String("modrinth")) {
        places.xdgDataHome = root + QStringLiteral("/data");
        QVERIFY(writeWorld(places.xdgDataHome + QStringLiteral("/ModrinthApp/profiles/Fabulous/saves/W")));
        QVERIFY(writeWorld(places.home + QStringLiteral("/.config/com.modrinth.theseus/profiles/Older/saves/W")));
        // Not the data home in use: not looked at.
        QVERIFY(writeWorld(places.home + QStringLiteral("/.local/share/ModrinthApp/profiles/Elsewhere/saves/W")));
    } else if (layout == QLatin1String("curseforge")) {
        places.windows = true;
        places.appData = root + QStringLiteral("/appdata");
        QVERIFY(writeWorld(places.appData + QStringLiteral("/.minecraft/saves/X")));
        QVERIFY(writeFile(places.appData + QStringLiteral("/PrismLauncher/instances/i/mmc-pack.json"),
                          R"({"components": [{"uid": "net.minecraft", "version": "1.21.4"}]})"));
        QVERIFY(writeWorld(places.appData + QStringLiteral("/PrismLauncher/instances/i/minecraft/saves/W")));
        const QString pack = places.home + QStringLiteral("/curseforge/minecraft/Instances/Pack");
        QVERIFY(writeFile(pack + QStringLiteral("/minecraftinstance.json"),
                          R"({"name": "Pack", "gameVersion": "1.20.1"})"));
        QVERIFY(writeWorld(pack + QStringLiteral("/saves/W")));
        // Linux's places are not Windows' places.
        QVERIFY(writeWorld(mc + QStringLiteral("/saves/Linux")));
    } else if (layout == QLatin1String("servers")) {
        QVERIFY(writeFile(root + QStringLiteral("/server/server.properties"),
                          "#Minecraft server properties\nlevel-name=survival\n"));
        QVERIFY(writeWorld(root + QStringLiteral("/server/survival")));
        QVERIFY(writeWorld(root + QStringLiteral("/server/world")));
        QVERIFY(writeFile(root + QStringLiteral("/server2/server.properties"), "motd=A Minecraft Server\n"));
        QVERIFY(writeWorld(root + QStringLiteral("/server2/world")));
        // Java's properties: spaces around the separator, \\u escapes, comments.
        QVERIFY(writeFile(root + QStringLiteral("/server3/server.properties"),
                          "#level-name=commented\nlevel-name = \\u4E16\\u754C\\ \\u4E00\n"));
        QVERIFY(writeWorld(root + QString::fromUtf8("/server3/世界 一")));
        places.added = QStringList{root + QStringLiteral("/server"), root + QStringLiteral("/server2"),
                                   root + QStringLiteral("/server3")};
    } else if (layout == QLatin1String("added")) {
        const QString added = root + QStringLiteral("/added");
        QVERIFY(writeWorld(added + QStringLiteral("/one")));
        QVERIFY(writeWorld(added + QStringLiteral("/saves/S")));
        QVERIFY(writeFile(added + QStringLiteral("/instance/instance.cfg"), "name=Added\n"));
        QVERIFY(writeFile(added + QStringLiteral("/instance/mmc-pack.json"),
                          R"({"components": [{"uid": "net.minecraft", "version": "1.18.2"}]})"));
        QVERIFY(writeWorld(added + QStringLiteral("/instance/minecraft/saves/I")));
        QVERIFY(writeWorld(added + QStringLiteral("/game/saves/G")));
        places.added = QStringList{added + QStringLiteral("/one"), added + QStringLiteral("/saves"),
                                   added + QStringLiteral("/instance"), added + QStringLiteral("/game"),
                                   added + QStringLiteral("/one/")};
    } else if (layout == QLatin1String("twice")) {
        QVERIFY(writeWorld(mc + QStringLiteral("/saves/A")));
        QVERIFY(QFile::link(mc, root + QStringLiteral("/link")));
        places.added = QStringList{root + QStringLiteral("/link"), mc + QStringLiteral("/saves/A"),
                                   places.home + QStringLiteral("/./.minecraft")};
    } else if (layout == QLatin1String("oldsaves")) {
        QVERIFY(writeWorld(mc + QStringLiteral("/saves/Nether"), savedBy("1.16.1", 2567)));
        QVERIFY(writeWorld(mc + QStringLiteral("/saves/Beta"), savedBy(QString(), -1)));
        QVERIFY(writeWorld(mc + QStringLiteral("/saves/Snapshot"), savedBy("20w17a", 2529)));
        QVERIFY(writeWorld(mc + QStringLiteral("/saves/Upgraded"), savedBy("1.16.2", 2578)));
    } else if (layout == QLatin1String("damaged")) {
        const QString saves = mc + QStringLiteral("/saves/");
        QVERIFY(writeFile(saves + QStringLiteral("empty/level.dat"), QByteArray()));
        const QByteArray whole = nbtwriter::levelDat(Level());
        QVERIFY(writeFile(saves + QStringLiteral("truncated/level.dat"), whole.left(whole.size() - 10)));
        QVERIFY(writeFile(saves + QStringLiteral("truncated/level.dat_old"), "text"));
        QVERIFY(writeFile(saves + QStringLiteral("notnbt/level.dat"), nbtwriter::gzip("hello")));
        QVERIFY(writeFile(saves + QStringLiteral("deep/level.dat"), nbtwriter::gzip(deepNbt(10000, false))));
        QVERIFY(writeFile(saves + QStringLiteral("old/level.dat"), "broken"));
        QVERIFY(writeFile(saves + QStringLiteral("old/level.dat_old"), whole));
        QVERIFY(writeFile(saves + QStringLiteral("onlyold/level.dat_old"), whole));
        QFile huge(saves + QStringLiteral("huge/level.dat"));
        QVERIFY(QDir().mkpath(saves + QStringLiteral("huge")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(100 << 20));  // sparse: refused by its size, never read
        huge.close();
    } else if (layout == QLatin1String("bedrock")) {
        QByteArray bedrock("\x0a\x00\x00\x00\x04\x00\x00\x00\x0a\x00\x00\x00", 12);
        QVERIFY(writeFile(mc + QStringLiteral("/saves/pocket/level.dat"), bedrock));
        QVERIFY(QDir().mkpath(mc + QStringLiteral("/saves/pocket/db")));
    }

    const QStringList before = snapshot(root);
    const QVector<worlds::World> found = worlds::listWorlds(places);
    QCOMPARE(snapshot(root), before);

    QStringList listed;
    for (const worlds::World &world : found) {
        listed << QDir(root).relativeFilePath(world.folder) + QStringLiteral(" | ") + verdictName(world.verdict)
                + QStringLiteral(" | ") + world.gameRelease.trimmed();
        listed.last() = listed.last().trimmed();
    }
    QStringList wanted;
    for (const QString &row : expected)
        wanted << row.section(QStringLiteral(" | "), 0, 2).trimmed();
    QCOMPARE(listed, wanted);
    for (int i = 0; i < found.size(); ++i) {
        const QString source = expected.at(i).section(QStringLiteral(" | "), 3, 3).trimmed();
        const QString reason = expected.at(i).section(QStringLiteral(" | "), 4).trimmed();
        QVERIFY2(found.at(i).source.contains(source), qPrintable(found.at(i).source));
        QVERIFY2(found.at(i).verdictReason.contains(reason), qPrintable(found.at(i).verdictReason));
        QCOMPARE(found.at(i).verdictReason.isEmpty(), reason.isEmpty());
        QCOMPARE(found.at(i).open, OpenState::Closed);
    }
    if (layout == QLatin1String("damaged")) {
        QCOMPARE(found.at(4).levelFile, QStringLiteral("level.dat_old"));
        QCOMPARE(found.at(5).levelFile, QStringLiteral("level.dat_old"));
        QCOMPARE(found.at(0).levelFile, QString());
    }
}

void tst_Worlds::openState_data()
{
    QTest::addColumn<QString>("holder");  // "", "record", "flock"
    QTest::addColumn<bool>("lockFile");   // a session.lock is there
    QTest::addColumn<OpenState>("state");

    QTest::newRow("no session.lock: never opened, and none is made") << "" << false << OpenState::Closed;
    QTest::newRow("session.lock nobody holds") << "" << true << OpenState::Closed;
    QTest::newRow("held by another process, as the game holds it") << "record" << true << OpenState::Open;
    // flock is another kind of lock, which the game never takes.
    QTest::newRow("held with flock only: not the game's lock") << "flock" << true << OpenState::Closed;
}

void tst_Worlds::openState()
{
    QFETCH(QString, holder);
    QFETCH(bool, lockFile);
    QFETCH(OpenState, state);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString world = dir.filePath(QStringLiteral("home/.minecraft/saves/W"));
    QVERIFY(writeWorld(world));
    const QString lock = world + QStringLiteral("/session.lock");
    if (lockFile)
        QVERIFY(writeFile(lock, QByteArray("\xe2\x98\x83")));
    LockHolder held;
    if (!holder.isEmpty())
        QVERIFY(held.start(lock, holder == QLatin1String("record")));

    const QStringList before = snapshot(dir.path());
    QCOMPARE(worlds::worldOpenState(world), state);
    Places places;
    places.home = dir.filePath(QStringLiteral("home"));
    const QVector<worlds::World> found = worlds::listWorlds(places);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.at(0).open, state);
    QCOMPARE(snapshot(dir.path()), before);
    QCOMPARE(QFileInfo::exists(lock), lockFile);
}

// The machine's own places come from the environment, as the launchers find
// theirs; a relative XDG folder is ignored, as the base directory rules say.
void tst_Worlds::thisMachine()
{
    qputenv("XDG_DATA_HOME", "/xdg/data");
    qputenv("XDG_CONFIG_HOME", "relative/config");
    const Places places = Places::ofThisMachine(QStringList{QStringLiteral("/srv/minecraft")});
    QCOMPARE(places.home, QDir::homePath());
    QCOMPARE(places.xdgDataHome, QStringLiteral("/xdg/data"));
    QCOMPARE(places.xdgConfigHome, QString());
    QCOMPARE(places.added, QStringList{QStringLiteral("/srv/minecraft")});
    QVERIFY(!places.windows);
}

QTEST_GUILESS_MAIN(tst_Worlds)
#include "tst_worlds.moc"
