#include "output/archive.h"
#include "output/files.h"
#include "output/generation.h"
#include "testsupport.h"

#include <QtTest>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------------------
// A ZIP reader of its own, so that what libzip wrote is checked field by field.

struct ZipEntry {
    QByteArray name;
    quint16 madeBy = 0;
    quint16 flags = 0;
    quint16 method = 0;
    quint16 dosTime = 0;
    quint16 dosDate = 0;
    quint32 size = 0;
    quint32 compressedSize = 0;
    quint32 externalAttributes = 0;
    quint16 commentLength = 0;
    quint32 localOffset = 0;
    // the same entry's local header
    QByteArray localName;
    quint16 localFlags = 0;
    quint16 localMethod = 0;
    quint16 localTime = 0;
    quint16 localDate = 0;
    QByteArray compressed;  // the entry's data as stored
};

struct ZipArchive {
    QVector<ZipEntry> entries;
    QString error;  // empty when the archive could be read
};

quint32 le(const QByteArray &bytes, qint64 at, int width)
{
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes.at(at + i));
    return value;
}

ZipArchive parseZip(const QByteArray &bytes)
{
    ZipArchive zip;
    const qint64 end = bytes.size() - 22;
    // With no archive comment the end record is the last 22 bytes.
    if (end < 0 || le(bytes, end, 4) != 0x06054b50u) {
        zip.error = QStringLiteral("no end record in the last 22 bytes (comment or trailing data?)");
        return zip;
    }
    const quint32 count = le(bytes, end + 10, 2);
    const quint32 directorySize = le(bytes, end + 12, 4);
    const quint32 directoryOffset = le(bytes, end + 16, 4);
    if (le(bytes, end + 20, 2) != 0) {
        zip.error = QStringLiteral("archive comment present");
        return zip;
    }
    if (qint64(directoryOffset) + directorySize != end) {
        zip.error = QStringLiteral("central directory does not end at the end record");
        return zip;
    }
    qint64 at = directoryOffset;
    for (quint32 i = 0; i < count; ++i) {
        if (at + 46 > end || le(bytes, at, 4) != 0x02014b50u) {
            zip.error = QStringLiteral("bad central directory entry %1").arg(i);
            return zip;
        }
        ZipEntry e;
        e.madeBy = le(bytes, at + 4, 2);
        e.flags = le(bytes, at + 8, 2);
        e.method = le(bytes, at + 10, 2);
        e.dosTime = le(bytes, at + 12, 2);
        e.dosDate = le(bytes, at + 14, 2);
        e.size = le(bytes, at + 24, 4);
        e.compressedSize = le(bytes, at + 20, 4);
        const quint32 nameLength = le(bytes, at + 28, 2);
        const quint32 extraLength = le(bytes, at + 30, 2);
        e.commentLength = le(bytes, at + 32, 2);
        e.externalAttributes = le(bytes, at + 38, 4);
        e.localOffset = le(bytes, at + 42, 4);
        e.name = bytes.mid(at + 46, nameLength);
        at += 46 + nameLength + extraLength + e.commentLength;

        const qint64 local = e.localOffset;
        if (local + 30 > directoryOffset || le(bytes, local, 4) != 0x04034b50u) {
            zip.error = QStringLiteral("bad local header for %1").arg(QString::fromUtf8(e.name));
            return zip;
        }
        e.localFlags = le(bytes, local + 6, 2);
        e.localMethod = le(bytes, local + 8, 2);
        e.localTime = le(bytes, local + 10, 2);
        e.localDate = le(bytes, local + 12, 2);
        e.localName = bytes.mid(local + 30, le(bytes, local + 26, 2));
        e.compressed = bytes.mid(local + 30 + le(bytes, local + 26, 2) + le(bytes, local + 28, 2), e.compressedSize);
        zip.entries.append(e);
    }
    if (at != end)
        zip.error = QStringLiteral("central directory holds more than its entries");
    return zip;
}

QDateTime fromDos(quint16 date, quint16 time)
{
    return QDateTime(QDate(1980 + (date >> 9), (date >> 5) & 0xf, date & 0x1f),
                     QTime(time >> 11, (time >> 5) & 0x3f, (time & 0x1f) * 2), Qt::LocalTime);
}

// ---------------------------------------------------------------------------
// The walk as the platform lists it, computed here on its own: a folder's
// files in readdir order, then each real subfolder's tree in turn.

struct ExpectedFile {
    QByteArray name;
    QByteArray path;
};

bool expectedWalk(const QByteArray &folder, const QByteArray &prefix, QVector<ExpectedFile> &files)
{
    DIR *dir = opendir(folder.constData());
    if (!dir)
        return false;
    QVector<QByteArray> subfolders;
    while (const dirent *entry = readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat link, target;
        lstat(path.constData(), &link);
        if (S_ISDIR(link.st_mode))
            subfolders.append(name);
        else if (!(stat(path.constData(), &target) == 0 && S_ISDIR(target.st_mode)))
            files.append({prefix + name, path});
    }
    closedir(dir);
    for (const QByteArray &name : subfolders) {
        if (!expectedWalk(folder + '/' + name, prefix + name + '/', files))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Fixture helpers.

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

using testsupport::readAll;

time_t localTime(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime).toSecsSinceEpoch();
}

bool setMtime(const QString &path, time_t mtime)
{
    const timespec times[2] = {{mtime, 0}, {mtime, 0}};
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

QString quotedNative(const QString &path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QStringList folderListing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Permission bits do not stop root: for as long as it lives, this takes the
// capabilities that override them out of the effective set.
class DacOverrideDropped {
public:
    DacOverrideDropped()
    {
        if (geteuid() != 0)
            return;
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, m_saved, sizeof reduced);
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = syscall(SYS_capset, &m_header, reduced) == 0;
        m_failed = !m_dropped;
    }
    ~DacOverrideDropped()
    {
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_saved);
    }
    bool failed() const { return m_failed; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
    bool m_failed = false;
};

}  // namespace

// Python's zipfile and the local headers read by Python, not by us: for each
// entry whether its local header says what its central record says (no data
// descriptor, the same flags, version, time, CRC and sizes, no extra field
// but ZIP64's), and the archive's own records. Empty when all agree.
struct HeaderReport {
    QString problem;
    QJsonObject archive;
    QJsonObject entries;  // by name
};

HeaderReport readHeaders(const QString &path)
{
    HeaderReport report;
    QProcess python;
    python.start(QStringLiteral(OSKENDA_PYTHON), {QStringLiteral(OSKENDA_TESTS_DIR "/zip_headers.py"), path});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        report.problem = QStringLiteral("python: ") + QString::fromUtf8(python.readAllStandardError());
        return report;
    }
    const QJsonObject result = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    report.problem = result.value(QLatin1String("problem")).toString();
    report.archive = result.value(QLatin1String("archive")).toObject();
    report.entries = result.value(QLatin1String("entries")).toObject();
    return report;
}

enum class Source { Folder, ReadAlready, Added, Deflated };

class tst_Archive : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void packsTheBytesTheCopiesCameFrom_data();
    void packsTheBytesTheCopiesCameFrom();
    void sameBytesDeflatedOnce_data();
    void sameBytesDeflatedOnce();
    void deflatedContentsOncePerContent_data();
    void deflatedContentsOncePerContent();

    void writeTextFile_data();
    void writeTextFile();
    void writeTextFileFailure_data();
    void writeTextFileFailure();

    void archiveReadsBack();
    void packingTwiceReplaces();
    void emptyTree_data();
    void emptyTree();
    void modificationTime_data();
    void modificationTime();
    void failure_data();
    void failure();
    void localHeadersAgree_data();
    void localHeadersAgree();
    void entryCountPastPlainEndRecord_data();
    void entryCountPastPlainEndRecord();

private:
    void buildFixture(const QString &root);
    void checkArchive(const QString &archive, const QString &folder);
};

// Entries of the same bytes, read already or added, share one deflation:
// each later one holds the first one's compressed bytes under its own headers.
// Contents deflated ahead of the archive: one per distinct content, a match
// of size and CRC compared byte for byte, and each entry reads back whole.
void tst_Archive::deflatedContentsOncePerContent_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("same");
    QByteArray large;
    for (int i = 0; large.size() < (300 << 10); ++i)
        large += "say line " + QByteArray::number(i * 7919 % 100003) + "\r\n";
    QTest::newRow("same bytes") << QByteArray("say x") << QByteArray("say x") << true;
    const QByteArray shared("say y");
    QTest::newRow("one shared copy") << shared << shared << true;
    QTest::newRow("same size and CRC, other bytes") << QByteArray("plumless") << QByteArray("buckeroo") << false;
    QTest::newRow("empty") << QByteArray() << QByteArray() << true;
    QTest::newRow("past a read buffer") << large << QByteArray(large) << true;
    QTest::newRow("past a read buffer, last byte differs")
        << large << QByteArray(large).append('x').remove(0, 1) << false;
}

void tst_Archive::deflatedContentsOncePerContent()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, same);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pack = dir.filePath(QStringLiteral("pack"));
    QVERIFY(QDir().mkpath(pack));
    const QString archive = dir.filePath(QStringLiteral("Oskenda0by_Velmaro.zip"));
    generate::DeflatedContents contents(archive);
    const auto a = contents.add(first);
    const auto b = contents.add(second);
    QVERIFY(a && b);
    QCOMPARE(a.value() == b.value(), same);
    QCOMPARE(contents.size(), same ? 1 : 2);
    const QVector<generate::DeflatedFile> added{{QStringLiteral("a"), a.value()}, {QStringLiteral("b"), b.value()}};
    const Status packed = generate::packArchive(pack, archive, {}, contents, added, {});
    QVERIFY2(packed.ok(), qPrintable(packed.error().message));
    const testsupport::Archive read = testsupport::readArchive(archive);
    QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
    QCOMPARE(read.data(QStringLiteral("a")), first);
    QCOMPARE(read.data(QStringLiteral("b")), second);
}

void tst_Archive::sameBytesDeflatedOnce_data()
{
    QTest::addColumn<int>("size");  // of the shared content
    QTest::addColumn<int>("copies");
    // Within the archive's write buffer, and past it, so that the bytes are
    // read back from the file.
    QTest::newRow("small, in the buffer") << 300 << 3;
    QTest::newRow("larger than the write buffer") << (3 << 20) << 2;
}

void tst_Archive::sameBytesDeflatedOnce()
{
    QFETCH(int, size);
    QFETCH(int, copies);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pack = dir.filePath(QStringLiteral("pack"));
    QVERIFY(QDir().mkpath(pack + QStringLiteral("/data")));
    // Text that deflate shrinks, different enough that it must look at all of it.
    QByteArray shared;
    for (int i = 0; shared.size() < size; ++i)
        shared += "say line " + QByteArray::number(i * 7919 % 100003) + "\r\n";
    shared.truncate(size);
    QVERIFY(writeBytes(pack + QStringLiteral("/data/base.mcfunction"), shared));
    QVERIFY(writeBytes(pack + QStringLiteral("/data/other.mcfunction"), "say other"));
    QVector<generate::ArchiveFile> added;
    for (int i = 0; i < copies; ++i) {
        added << generate::ArchiveFile{QStringLiteral("overlay_%1/data/base.mcfunction").arg(i), shared};
        added << generate::ArchiveFile{QStringLiteral("overlay_%1/data/own.mcfunction").arg(i),
                                       "say own " + QByteArray::number(i)};
    }
    const QVector<generate::ArchiveFile> read{{QStringLiteral("data/base.mcfunction"), shared}};
    const QString archive = dir.filePath(QStringLiteral("Oskenda0by_Velmaro.zip"));
    generate::PackCounts counts;
    const Status packed = generate::packArchive(pack, archive, {}, added, read, {}, &counts);
    QVERIFY2(packed.ok(), qPrintable(packed.error().message));
    QCOMPARE(counts.entries, 2 + 2 * copies);
    QCOMPARE(counts.deflated, 2 + copies);

    const testsupport::Archive contents = testsupport::readArchive(archive);
    QVERIFY2(contents.problem.isEmpty(), qPrintable(contents.problem));
    for (const generate::ArchiveFile &file : added)
        QCOMPARE(contents.data(file.name), file.bytes);
    QCOMPARE(contents.data(QStringLiteral("data/base.mcfunction")), shared);
    const ZipArchive zip = parseZip(readAll(archive));
    QVERIFY2(zip.error.isEmpty(), qPrintable(zip.error));
    QByteArray first;
    QSet<quint32> offsets;
    for (const ZipEntry &entry : zip.entries) {
        offsets.insert(entry.localOffset);
        if (!entry.name.endsWith("/base.mcfunction"))
            continue;
        QCOMPARE(entry.method, quint16(8));
        QVERIFY(entry.compressedSize < quint32(size));
        if (first.isNull())
            first = entry.compressed;
        QCOMPARE(entry.compressed, first);
    }
    QCOMPARE(offsets.size(), zip.entries.size());
}

void tst_Archive::initTestCase()
{
    // Far from UTC, so a date taken in UTC instead of local time shows.
    qputenv("TZ", "CST-8");
    tzset();
}

// ---------------------------------------------------------------------------

void tst_Archive::writeTextFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("earlier");  // null: no file before
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("single line") << QStringLiteral("function a") << QByteArray() << QByteArray("function a");
    QTest::newRow("CR LF between lines, none after the last")
        << QStringLiteral("a\nb\nc") << QByteArray() << QByteArray("a\r\nb\r\nc");
    QTest::newRow("empty lines kept") << QStringLiteral("a\n\n\nb") << QByteArray() << QByteArray("a\r\n\r\n\r\nb");
    QTest::newRow("Chinese in UTF-8 without BOM")
        << QStringLiteral("生成成功!\n您的合约等级为0") << QByteArray()
        << QByteArray("\xe7\x94\x9f\xe6\x88\x90\xe6\x88\x90\xe5\x8a\x9f!\r\n"
                      "\xe6\x82\xa8\xe7\x9a\x84\xe5\x90\x88\xe7\xba\xa6\xe7\xad\x89\xe7\xba\xa7\xe4\xb8\xba"
                      "0");
    QTest::newRow("empty text gives an empty file") << QString() << QByteArray() << QByteArray("");
    QTest::newRow("longer earlier file truncated")
        << QStringLiteral("new\nfile") << QByteArray(4096, 'x') << QByteArray("new\r\nfile");
    QTest::newRow("earlier file emptied by empty text") << QString() << QByteArray("old\r\ntext") << QByteArray("");
}

void tst_Archive::writeTextFile()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, earlier);
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("qx.mcfunction"));
    if (!earlier.isNull())
        QVERIFY(writeBytes(path, earlier));

    const Status written = generate::writeTextFile(path, text);
    QVERIFY2(written.ok(), qPrintable(written.error().message));
    QCOMPARE(readAll(path), bytes);
}

void tst_Archive::writeTextFileFailure_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");

    QTest::newRow("folder standing where the file must be") << "folder" << systemReason(EISDIR);
    QTest::newRow("function folder missing") << "missing" << systemReason(ENOENT);
    QTest::newRow("full disk behind a link to /dev/full") << "full" << systemReason(ENOSPC);
    // Opened for writing, a pipe would wait for a reader for ever.
    QTest::newRow("pipe standing where the file must be") << "pipe" << QStringLiteral("它不是普通文件");
}

void tst_Archive::writeTextFileFailure()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("qx.mcfunction"));
    if (fault == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("qx.mcfunction/kept")));
    } else if (fault == QLatin1String("missing")) {
        path = dir.filePath(QStringLiteral("functions/qx.mcfunction"));
    } else if (fault == QLatin1String("pipe")) {
        QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
    } else {
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), path));
    }

    const Status written = generate::writeTextFile(path, QStringLiteral("say a\nsay b"));
    QVERIFY(!written.ok());
    const QString message = written.error().message;
    QVERIFY2(message.startsWith(QStringLiteral("无法写入文件 ") + quotedNative(path) + QStringLiteral("：")),
             qPrintable(message));
    QVERIFY2(message.endsWith(reason), qPrintable(message));

    // Nothing around the path was created or replaced.
    if (fault == QLatin1String("folder"))
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("qx.mcfunction/kept"))).isDir());
    if (fault == QLatin1String("missing"))
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("functions"))));
    if (fault == QLatin1String("full"))
        QVERIFY(QFileInfo(path).isSymLink());
    if (fault == QLatin1String("pipe"))
        QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
}

// ---------------------------------------------------------------------------

// A pack with every kind of thing the walk meets, made in a mixed order so
// that no listing order happens to be the sorted one.
void tst_Archive::buildFixture(const QString &root)
{
    QDir base(root);
    QVERIFY(base.mkpath(QStringLiteral("pack/data/common/functions")));
    QVERIFY(base.mkpath(QStringLiteral("pack/data/empty-folder")));
    QVERIFY(base.mkpath(QStringLiteral("pack/alpha/beta")));
    QVERIFY(base.mkpath(QStringLiteral("pack/only-empty/inner")));
    QVERIFY(base.mkpath(QStringLiteral("outside")));
    const QString pack = base.filePath(QStringLiteral("pack"));
    const auto at = [&pack](const char *relative) { return pack + QLatin1Char('/') + QString::fromUtf8(relative); };

    QVERIFY(writeBytes(at("zeta.txt"), "last by name, first made"));
    QVERIFY(writeBytes(at("pack.mcmeta"), "{\"pack\":{\"pack_format\":6,\"description\":\"\"}}"));
    QVERIFY(writeBytes(at(".hidden"), "hidden files count like any other\n"));
    QVERIFY(writeBytes(at("empty.txt"), ""));
    QVERIFY(writeBytes(at("数据.json"), "{\"名\":\"值\"}"));
    QVERIFY(writeBytes(at("run.sh"), "#!/bin/sh\n"));
    QVERIFY(QFile::setPermissions(at("run.sh"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(writeBytes(at("data/common/functions/tick.mcfunction"), QByteArray("say tick\r\n").repeated(500)));
    QVERIFY(writeBytes(at("data/common/functions/qx.mcfunction"), "tellraw @s [\"\"]"));
    QByteArray noise(4096, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QVERIFY(writeBytes(at("data/noise.bin"), noise));
    QVERIFY(writeBytes(at("alpha/beta/gamma.txt"), "deep"));
    QVERIFY(writeBytes(at("alpha/a.txt"), "alpha"));

    // The link's target differs from the link in mode and time.
    const QString target = base.filePath(QStringLiteral("outside/target.txt"));
    QVERIFY(writeBytes(target, "content of the linked file"));
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QVERIFY(setMtime(target, localTime(2001, 2, 3, 4, 5, 6)));
    QVERIFY(QFile::link(QStringLiteral("../outside/target.txt"), at("linked.txt")));
    // Entered, it would pack data/ a second time.
    QVERIFY(QFile::link(QStringLiteral("data"), at("linked-folder")));

    // An odd second, which the format's two-second steps round down.
    QVERIFY(setMtime(at("zeta.txt"), localTime(2021, 7, 15, 13, 45, 27)));
}

void tst_Archive::checkArchive(const QString &archive, const QString &folder)
{
    QVector<ExpectedFile> expected;
    QVERIFY(expectedWalk(QFile::encodeName(folder), QByteArray(), expected));

    const ZipArchive zip = parseZip(readAll(archive));
    QVERIFY2(zip.error.isEmpty(), qPrintable(zip.error));

    QList<QByteArray> names, expectedNames;
    for (const ZipEntry &entry : zip.entries)
        names.append(entry.name);
    for (const ExpectedFile &file : expected)
        expectedNames.append(file.name);
    QCOMPARE(names, expectedNames);

    quint32 previousOffset = 0;
    for (int i = 0; i < zip.entries.size(); ++i) {
        const ZipEntry &entry = zip.entries.at(i);
        const QByteArray context = "entry " + entry.name;
        struct stat st;
        QVERIFY(stat(expected.at(i).path.constData(), &st) == 0);

        QVERIFY2(!entry.name.startsWith('/') && !entry.name.endsWith('/') && !entry.name.contains('\\'),
                 context.constData());
        QVERIFY2(entry.method == 8 && entry.localMethod == 8, context.constData());
        const bool ascii =
            std::all_of(entry.name.cbegin(), entry.name.cend(), [](char c) { return static_cast<quint8>(c) < 0x80; });
        QVERIFY2(bool(entry.flags & 0x800) == !ascii, context.constData());
        QVERIFY2((entry.flags & 0x800) == (entry.localFlags & 0x800), context.constData());
        QVERIFY2(entry.localName == entry.name, context.constData());
        QVERIFY2((entry.madeBy >> 8) == 3, context.constData());  // Unix, so readers apply the mode
        QCOMPARE(entry.externalAttributes >> 16, quint32(st.st_mode));
        QCOMPARE(entry.size, quint32(st.st_size));
        QCOMPARE(entry.commentLength, quint16(0));
        QVERIFY2(entry.dosDate == entry.localDate && entry.dosTime == entry.localTime, context.constData());
        const qint64 stored = fromDos(entry.dosDate, entry.dosTime).toSecsSinceEpoch();
        QVERIFY2(
            st.st_mtime - stored >= 0 && st.st_mtime - stored < 2,
            qPrintable(QStringLiteral("%1: stored %2, file %3")
                           .arg(QString::fromUtf8(context), fromDos(entry.dosDate, entry.dosTime).toString(Qt::ISODate),
                                QDateTime::fromSecsSinceEpoch(st.st_mtime).toString(Qt::ISODate))));
        // Entries lie in the file in the order of the directory.
        QVERIFY2(i == 0 || entry.localOffset > previousOffset, context.constData());
        previousOffset = entry.localOffset;
    }

    // Python's zipfile reads the contents (checking each CRC) as a second,
    // unrelated reader.
    const testsupport::Archive contents = testsupport::readArchive(archive);
    QVERIFY2(contents.problem.isEmpty(), qPrintable(contents.problem));
    QCOMPARE(contents.entries.size(), expected.size());
    for (int i = 0; i < contents.entries.size(); ++i) {
        QCOMPARE(contents.entries.at(i).name, QString::fromUtf8(expected.at(i).name));
        QCOMPARE(contents.entries.at(i).data, readAll(QFile::decodeName(expected.at(i).path)));
    }
}

void tst_Archive::archiveReadsBack()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    buildFixture(dir.path());
    if (QTest::currentTestFailed())
        return;
    const QString pack = dir.filePath(QStringLiteral("pack"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
    const QString archive = dir.filePath(QStringLiteral("out/Oskenda0by_Velmaro.zip"));

    const Status packed = generate::packArchive(pack, archive);
    QVERIFY2(packed.ok(), qPrintable(packed.error().message));
    checkArchive(archive, pack);
    if (QTest::currentTestFailed())
        return;

    // The fixture covers what it claims, and the order check means something.
    const ZipArchive zip = parseZip(readAll(archive));
    QList<QByteArray> names;
    for (const ZipEntry &entry : zip.entries)
        names.append(entry.name);
    for (const char *name : {".hidden", "empty.txt", "数据.json", "linked.txt", "alpha/beta/gamma.txt"})
        QVERIFY2(names.contains(name), name);
    QVERIFY(!names.contains("linked-folder/noise.bin"));
    QList<QByteArray> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    QVERIFY2(names != sorted, "the listing came out sorted; the order check proves nothing here");
    for (const QByteArray &top : {QByteArray("zeta.txt"), QByteArray(".hidden"), QByteArray("linked.txt")})
        QVERIFY(names.indexOf(top) < names.indexOf("alpha/a.txt")
                && names.indexOf(top) < names.indexOf("data/noise.bin"));

    QCOMPARE(folderListing(dir.filePath(QStringLiteral("out"))), QStringList{QStringLiteral("Oskenda0by_Velmaro.zip")});
    // The usual permissions, not those of a private temporary file.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st;
    QVERIFY(stat(QFile::encodeName(archive).constData(), &st) == 0);
    QCOMPARE(uint(st.st_mode & 0777), uint(0666 & ~mask));
}

void tst_Archive::packingTwiceReplaces()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    buildFixture(dir.path());
    if (QTest::currentTestFailed())
        return;
    const QString pack = dir.filePath(QStringLiteral("pack"));
    const QString archive = dir.filePath(QStringLiteral("Oskenda0by_Velmaro.zip"));
    QVERIFY(generate::packArchive(pack, archive).ok());

    // Without ZIP_TRUNCATE libzip would keep the first archive's entries.
    QVERIFY(QDir(pack).removeRecursively());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pack/other")));
    QVERIFY(writeBytes(pack + QStringLiteral("/other/only.txt"), "second"));
    QVERIFY(writeBytes(pack + QStringLiteral("/top.txt"), ""));

    const Status second = generate::packArchive(pack, archive);
    QVERIFY2(second.ok(), qPrintable(second.error().message));
    checkArchive(archive, pack);
    QCOMPARE(parseZip(readAll(archive)).entries.size(), 2);
}

void tst_Archive::emptyTree_data()
{
    QTest::addColumn<bool>("withEmptySubfolders");
    QTest::newRow("empty folder") << false;
    QTest::newRow("only empty subfolders") << true;
}

void tst_Archive::emptyTree()
{
    QFETCH(bool, withEmptySubfolders);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pack = dir.filePath(QStringLiteral("pack"));
    QVERIFY(QDir(dir.path()).mkpath(withEmptySubfolders ? QStringLiteral("pack/a/b") : QStringLiteral("pack")));
    if (withEmptySubfolders)
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pack/c")));
    const QString archive = dir.filePath(QStringLiteral("Oskenda0by_Velmaro.zip"));
    // An earlier archive with entries must not survive either.
    QVERIFY(writeBytes(archive, "stale"));

    const Status packed = generate::packArchive(pack, archive);
    QVERIFY2(packed.ok(), qPrintable(packed.error().message));
    // libzip deletes an archive without entries; a valid empty one must stay.
    QVERIFY(QFileInfo::exists(archive));
    const ZipArchive zip = parseZip(readAll(archive));
    QVERIFY2(zip.error.isEmpty(), qPrintable(zip.error));
    QVERIFY(zip.entries.isEmpty());
    const testsupport::Archive read = testsupport::readArchive(archive);
    QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
    QVERIFY(read.entries.isEmpty());
}

void tst_Archive::modificationTime_data()
{
    QTest::addColumn<qint64>("mtime");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("touched to 1979") << qint64(localTime(1979, 6, 1, 12, 0, 0)) << false;
    QTest::newRow("last second of 1979, local time") << qint64(localTime(1979, 12, 31, 23, 59, 59)) << false;
    QTest::newRow("first second of 1980, local time") << qint64(localTime(1980, 1, 1, 0, 0, 0)) << true;
    QTest::newRow("last second of 2107") << qint64(localTime(2107, 12, 31, 23, 59, 58)) << true;
    QTest::newRow("2108, past the format's last year") << qint64(localTime(2108, 1, 1, 0, 0, 0)) << false;
}

// libzip clamps a date outside the format without a word; the walk refuses it
// before anything is written.
void tst_Archive::modificationTime()
{
    QFETCH(qint64, mtime);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pack/data")));
    const QString pack = dir.filePath(QStringLiteral("pack"));
    const QString touched = pack + QStringLiteral("/data/old.txt");
    QVERIFY(writeBytes(pack + QStringLiteral("/a.txt"), "a"));
    QVERIFY(writeBytes(touched, "old"));
    const QString archive = dir.filePath(QStringLiteral("Oskenda0by_Velmaro.zip"));
    QVERIFY(generate::packArchive(pack, archive).ok());
    const QByteArray earlier = readAll(archive);
    if (!setMtime(touched, time_t(mtime)))
        QSKIP("the file system does not hold this time");

    const Status packed = generate::packArchive(pack, archive);
    QCOMPARE(packed.ok(), accepted);
    if (accepted) {
        checkArchive(archive, pack);
        return;
    }
    QVERIFY2(packed.error().message.contains(quotedNative(touched)), qPrintable(packed.error().message));
    QVERIFY2(packed.error().message.contains(QStringLiteral("修改时间")), qPrintable(packed.error().message));
    QCOMPARE(readAll(archive), earlier);
    QCOMPARE(folderListing(dir.path()),
             (QStringList{QStringLiteral("Oskenda0by_Velmaro.zip"), QStringLiteral("pack")}));
}

void tst_Archive::failure_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");

    QTest::newRow("template pack missing") << "missing pack" << systemReason(ENOENT);
    QTest::newRow("dangling link in the pack") << "dangling link" << systemReason(ENOENT);
    // Opens like any file, but reading it fails: the walk must name it.
    QTest::newRow("file that fails while being read") << "read error" << systemReason(EIO);
    QTest::newRow("subfolder that cannot be listed") << "unlistable" << systemReason(EACCES);
    QTest::newRow("pipe in the pack") << "pipe" << QStringLiteral("它不是普通文件");
    QTest::newRow("archive path is a folder") << "archive folder" << QStringLiteral("它是一个文件夹");
    QTest::newRow("base folder missing") << "missing base" << systemReason(ENOENT);
}

void tst_Archive::failure()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir base(dir.path());
    QVERIFY(base.mkpath(QStringLiteral("pack/data/sub")));
    QVERIFY(base.mkdir(QStringLiteral("out")));
    QString pack = dir.filePath(QStringLiteral("pack"));
    QVERIFY(writeBytes(pack + QStringLiteral("/pack.mcmeta"), "{}"));
    QVERIFY(writeBytes(pack + QStringLiteral("/data/sub/x.txt"), "x"));
    const QString out = dir.filePath(QStringLiteral("out"));
    QString archive = out + QStringLiteral("/Oskenda0by_Velmaro.zip");
    const QString earlierArchive = archive;

    QByteArray earlier;
    if (fault != QLatin1String("archive folder")) {
        QVERIFY(generate::packArchive(pack, archive).ok());
        earlier = readAll(archive);
        QVERIFY(!earlier.isEmpty());
    }

    QString named;
    bool unlistable = false;
    if (fault == QLatin1String("missing pack")) {
        pack = dir.filePath(QStringLiteral("workspace/datapack"));
        named = pack;
    } else if (fault == QLatin1String("dangling link")) {
        named = pack + QStringLiteral("/data/broken.mcfunction");
        QVERIFY(QFile::link(QStringLiteral("gone.mcfunction"), named));
    } else if (fault == QLatin1String("read error")) {
        named = pack + QStringLiteral("/data/mem");
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), named));
    } else if (fault == QLatin1String("unlistable")) {
        named = pack + QStringLiteral("/data/sub");
        QVERIFY(QFile::setPermissions(named, QFileDevice::Permissions()));
        unlistable = true;
    } else if (fault == QLatin1String("pipe")) {
        named = pack + QStringLiteral("/data/pipe");
        QVERIFY(mkfifo(QFile::encodeName(named).constData(), 0644) == 0);
    } else if (fault == QLatin1String("archive folder")) {
        QVERIFY(base.mkpath(QStringLiteral("out/Oskenda0by_Velmaro.zip/kept")));
        named = archive;
    } else if (fault == QLatin1String("missing base")) {
        archive = dir.filePath(QStringLiteral("gone/Oskenda0by_Velmaro.zip"));
        named = archive;
    }
    const QStringList listingBefore = folderListing(out);

    Status packed = success();
    {
        DacOverrideDropped dropped;
        if (unlistable && dropped.failed())
            QSKIP("cannot drop the capabilities that let root list any folder");
        packed = generate::packArchive(pack, archive);
    }
    if (unlistable)
        QVERIFY(QFile::setPermissions(named, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QVERIFY(!packed.ok());
    const QString message = packed.error().message;
    QVERIFY2(message.contains(quotedNative(named) + QStringLiteral("：")), qPrintable(message));
    QVERIFY2(message.endsWith(reason), qPrintable(message));

    // The earlier archive survives byte for byte; no temporary file is left.
    if (!earlier.isNull())
        QCOMPARE(readAll(earlierArchive), earlier);
    QCOMPARE(folderListing(out), listingBefore);
    if (fault == QLatin1String("archive folder"))
        QVERIFY(QFileInfo(archive + QStringLiteral("/kept")).isDir());
    if (fault == QLatin1String("missing base"))
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gone"))));
}

// A template file saved while a generation runs, between the copies' derivation
// and the walk: the archive holds the bytes the copies were made from.
void tst_Archive::packsTheBytesTheCopiesCameFrom_data()
{
    QTest::addColumn<QString>("path");  // below the pack
    QTest::addColumn<bool>("removed");

    QTest::newRow("function file saved meanwhile") << "data/common/functions/turn.mcfunction" << false;
    QTest::newRow("JSON file saved meanwhile") << "data/common/tags/entity_types/follow_range_12.json" << false;
    QTest::newRow("function file removed meanwhile") << "data/common/functions/turn.mcfunction" << true;
}

void tst_Archive::packsTheBytesTheCopiesCameFrom()
{
    QFETCH(QString, path);
    QFETCH(bool, removed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pack = dir.filePath(QStringLiteral("datapack"));
    QVERIFY(QDir().mkpath(pack));
    QVERIFY(testsupport::copyTree(QStringLiteral(OSKENDA_DELIVERED_DIR "/workspace/datapack"), pack));
    const QString file = pack + QLatin1Char('/') + path;
    const QByteArray original = readAll(file);
    QVERIFY(!original.isEmpty());
    const QByteArray edit =
        path.endsWith(QLatin1String(".json")) ? QByteArray("{\"values\": []}\n") : QByteArray("say saved meanwhile\n");
    const QString archive = dir.filePath(QStringLiteral("Oskenda0by_Velmaro.zip"));
    const Status packed = generate::packTemplatePack(pack, archive, [&] {
        if (removed)
            QVERIFY(QFile::remove(file));
        else
            QVERIFY(writeBytes(file, edit));
    });
    if (removed) {
        QVERIFY(!packed);
        QVERIFY2(packed.error().message.contains(quotedNative(file)), qPrintable(packed.error().message));
        QVERIFY2(packed.error().message.contains(QStringLiteral("它已不在了")), qPrintable(packed.error().message));
        QCOMPARE(int(packed.error().kind), int(ErrorKind::Busy));
        QVERIFY(!QFileInfo::exists(archive));
        return;
    }
    QVERIFY2(packed, qPrintable(packed.error().message));
    const testsupport::Archive read = testsupport::readArchive(archive);
    QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
    QCOMPARE(read.data(path), original);
    // Each overlay's copy was made from the same bytes: none holds the edit.
    int copies = 0;
    for (const testsupport::ArchiveEntry &entry : read.entries) {
        if (!entry.name.startsWith(QLatin1String("overlay_"))
            || QFileInfo(entry.name).fileName() != QFileInfo(path).fileName())
            continue;
        ++copies;
        QVERIFY2(entry.data != edit, qPrintable(entry.name));
    }
    QVERIFY(copies > 0);
}

void tst_Archive::localHeadersAgree_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("copied");  // a second entry of the same bytes after it

    QByteArray large(3 << 20, Qt::Uninitialized);
    QRandomGenerator rng(3);
    rng.fillRange(reinterpret_cast<quint32 *>(large.data()), large.size() / 4);
    const QByteArray text("say hello\r\nsay again\r\n");
    // Its sizes patched into the header while it is still in the write buffer.
    QTest::newRow("a small file of the folder") << "data/a.mcfunction" << text << int(Source::Folder) << false;
    // Past the buffer: the header is patched in the file.
    QTest::newRow("a file larger than the write buffer") << "data/large.bin" << large << int(Source::Folder) << false;
    QTest::newRow("an empty file") << "data/empty.txt" << QByteArray() << int(Source::Folder) << false;
    QTest::newRow("a name beyond ASCII") << "data/函数.mcfunction" << text << int(Source::Folder) << false;
    // The copy's sizes are known before it is written.
    QTest::newRow("bytes read already, then a copy") << "data/a.mcfunction" << text << int(Source::ReadAlready) << true;
    QTest::newRow("a large copy, read back from the file")
        << "data/large.bin" << large << int(Source::ReadAlready) << true;
    QTest::newRow("an added entry") << "extra/b.txt" << text << int(Source::Added) << false;
    QTest::newRow("deflated contents, read and added") << "data/a.mcfunction" << text << int(Source::Deflated) << true;
}

// What a reader sees of each entry: its local header agrees with its central
// record, the fields are those libzip wrote (deflate at maximum compression,
// Unix with the mode, version 2.0 needed, bit 11 only beyond ASCII, no extra
// field), the file's modification time in local time.
void tst_Archive::localHeadersAgree()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, source);
    QFETCH(bool, copied);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pack = dir.filePath(QStringLiteral("pack"));
    QVERIFY(QDir().mkpath(pack + QStringLiteral("/data")));
    const time_t mtime = localTime(2021, 3, 4, 5, 6, 8);
    const bool inFolder = Source(source) != Source::Added;
    if (inFolder) {
        QVERIFY(writeBytes(pack + QLatin1Char('/') + name, bytes));
        QVERIFY(QFile::setPermissions(pack + QLatin1Char('/') + name,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(setMtime(pack + QLatin1Char('/') + name, mtime));
    }
    const QString copy = QStringLiteral("overlay_1/") + name;
    const QString archive = dir.filePath(QStringLiteral("Oskenda0by_Velmaro.zip"));
    Status packed = success();
    if (Source(source) == Source::Deflated) {
        generate::DeflatedContents contents(archive);
        const auto content = contents.add(bytes);
        QVERIFY(content.ok());
        const QVector<generate::DeflatedFile> read{{name, content.value()}};
        const QVector<generate::DeflatedFile> added{{copy, content.value()}};
        packed = generate::packArchive(pack, archive, {}, contents, added, read);
    } else {
        QVector<generate::ArchiveFile> read;
        QVector<generate::ArchiveFile> added;
        if (Source(source) == Source::ReadAlready)
            read << generate::ArchiveFile{name, bytes};
        if (Source(source) == Source::Added)
            added << generate::ArchiveFile{name, bytes};
        if (copied)
            added << generate::ArchiveFile{copy, bytes};
        packed = generate::packArchive(pack, archive, {}, added, read);
    }
    QVERIFY2(packed.ok(), qPrintable(packed.error().message));

    const HeaderReport report = readHeaders(archive);
    QVERIFY2(report.problem.isEmpty(), qPrintable(report.problem));
    QCOMPARE(report.entries.size(), copied ? 2 : 1);
    QVERIFY(!report.archive.value(QLatin1String("zip64")).toBool());
    const bool ascii = std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
    for (const QString &entryName : report.entries.keys()) {
        const QJsonObject entry = report.entries.value(entryName).toObject();
        QCOMPARE(entry.value(QLatin1String("method")).toInt(), 8);
        QCOMPARE(entry.value(QLatin1String("flags")).toInt(), (1 << 1) | (ascii ? 0 : 1 << 11));
        QCOMPARE(entry.value(QLatin1String("need")).toInt(), 20);
        QCOMPARE(entry.value(QLatin1String("madeBy")).toInt(), (3 << 8) | 63);
        QCOMPARE(entry.value(QLatin1String("extra")).toInt(), 0);
        QCOMPARE(entry.value(QLatin1String("localExtra")).toInt(), 0);
        QCOMPARE(entry.value(QLatin1String("usize")).toInt(), bytes.size());
        const bool fromFile = inFolder && entryName == name;
        QCOMPARE(entry.value(QLatin1String("mode")).toInt(), fromFile ? 0100640 : 0100644);
        if (fromFile) {
            QCOMPARE(entry.value(QLatin1String("date")).toInt(), ((2021 - 1980) << 9) | (3 << 5) | 4);
            QCOMPARE(entry.value(QLatin1String("time")).toInt(), (5 << 11) | (6 << 5) | (8 / 2));
        }
    }
    const testsupport::Archive contents = testsupport::readArchive(archive);
    QVERIFY2(contents.problem.isEmpty(), qPrintable(contents.problem));
    QCOMPARE(contents.data(name), bytes);
    if (copied)
        QCOMPARE(contents.data(copy), bytes);
}

void tst_Archive::entryCountPastPlainEndRecord_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("folder");  // of every thousand files, %1 their number
    QTest::addColumn<bool>("zip64");
    // The plain end record counts up to 65,535, a number readers take for
    // "see the ZIP64 record": that many already go there.
    QTest::newRow("65,534 entries: the plain end record") << 65534 << "d%1" << false;
    QTest::newRow("65,535 entries: ZIP64 end records") << 65535 << "d%1" << true;
    // Past the 1 MiB of records held, the rest go through a temporary.
    QTest::newRow("70,000 entries of long names") << 70000 << QString(60, QLatin1Char('x')) + "%1" << true;
}

void tst_Archive::entryCountPastPlainEndRecord()
{
    QFETCH(int, files);
    QFETCH(QString, folder);
    QFETCH(bool, zip64);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pack = dir.filePath(QStringLiteral("pack"));
    for (int i = 0; i < files; ++i) {
        const QString below = pack + QLatin1Char('/') + folder.arg(i / 1000);
        if (i % 1000 == 0)
            QVERIFY(QDir().mkpath(below));
        QVERIFY(writeBytes(below + QStringLiteral("/f%1").arg(i), i % 3 == 0 ? QByteArray() : QByteArray::number(i)));
    }
    const QString archive = dir.filePath(QStringLiteral("Oskenda0by_Velmaro.zip"));
    generate::PackCounts counts;
    const Status packed = generate::packArchive(pack, archive, {}, {}, {}, {}, &counts);
    QVERIFY2(packed.ok(), qPrintable(packed.error().message));
    QCOMPARE(counts.entries, files);
    // The records held past memory went through a temporary, gone now.
    QCOMPARE(folderListing(dir.path()),
             (QStringList{QStringLiteral("Oskenda0by_Velmaro.zip"), QStringLiteral("pack")}));
    const HeaderReport report = readHeaders(archive);
    QVERIFY2(report.problem.isEmpty(), qPrintable(report.problem));
    QCOMPARE(report.entries.size(), files);
    QCOMPARE(report.archive.value(QLatin1String("zip64")).toBool(), zip64);
    QCOMPARE(report.archive.value(QLatin1String("count")).toInt(), std::min(files, 0xffff));
    QVERIFY(report.entries.contains(folder.arg((files - 1) / 1000) + QStringLiteral("/f%1").arg(files - 1)));
    // Info-ZIP's reader too, where the machine has it.
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (!unzip.isEmpty()) {
        const testsupport::ProcessRun run = testsupport::runProgram(unzip, dir.path(), {"-tqq", archive});
        QVERIFY2(run.exitCode == 0, qPrintable(run.standardError));
    }
}

QTEST_GUILESS_MAIN(tst_Archive)
#include "tst_archive.moc"
