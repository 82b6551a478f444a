#pragma once

// Small helpers shared by the tests and the benchmarks.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStringList>

#include <algorithm>

namespace testsupport {

// Copies a folder tree, hidden files included; false at the first failure.
inline bool copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !copyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

// The file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sanitizer report may end a program with a status it also uses by design,
// so the report itself is looked for.
inline bool hasSanitizerReport(const QString &standardError)
{
    return standardError.contains(QLatin1String("Sanitizer"))
        || standardError.contains(QLatin1String("runtime error:"));
}

struct ProcessRun {
    int exitCode = -1;  // -1: crashed, did not end in time, or a sanitizer reported
    QByteArray standardOutput;
    QString standardError;
};

// Runs a program to its end. A program still running after the time-out is
// killed: for the window that means it came up.
inline ProcessRun runProgram(const QString &program, const QString &workingDirectory, const QStringList &arguments = {},
                             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                             int timeoutMs = 60000)
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProcessRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.standardOutput = process.readAllStandardOutput();
    run.standardError = QString::fromUtf8(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit && !hasSanitizerReport(run.standardError))
        run.exitCode = process.exitCode();
    return run;
}

// Every entry below the folder, hidden ones and links included: a file with
// its bytes, a folder as its relative path with a final '/' and no bytes.
// Entries whose relative path starts with one in `excluded` are left out.
using Snapshot = QMap<QString, QByteArray>;

inline Snapshot snapshot(const QString &folder, const QStringList &excluded = {})
{
    Snapshot entries;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        const bool left = std::any_of(excluded.begin(), excluded.end(), [&](const QString &prefix) {
            return relative == prefix || relative.startsWith(prefix + QLatin1Char('/'));
        });
        if (left)
            continue;
        if (it.fileInfo().isDir())
            entries.insert(relative + QLatin1Char('/'), QByteArray());
        else
            entries.insert(relative, readAll(path));
    }
    return entries;
}

// The files of a snapshot, folders aside, sorted.
inline QStringList filesOf(const Snapshot &entries)
{
    QStringList files;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (!it.key().endsWith(QLatin1Char('/')))
            files.append(it.key());
    }
    return files;
}

// The tests' CMake names the Python it requires; the benchmarks have none.
#ifdef OSKENDA_PYTHON
struct ArchiveEntry {
    QString name;
    int method = -1;  // 8: deflate
    QByteArray data;
};

struct Archive {
    QList<ArchiveEntry> entries;  // in central directory order
    QString problem;              // empty when it read cleanly: no bad CRC, no comment

    QStringList names() const
    {
        QStringList out;
        for (const ArchiveEntry &entry : entries)
            out.append(entry.name);
        return out;
    }
    QByteArray data(const QString &name) const
    {
        for (const ArchiveEntry &entry : entries) {
            if (entry.name == name)
                return entry.data;
        }
        return QByteArrayLiteral("<no such entry>");
    }
    bool contains(const QString &name) const { return names().contains(name); }

    // A file as the releases of an overlay read it, named by its path in that
    // overlay: the overlays pack.mcmeta declares over that overlay's first
    // format, the later over the earlier, then the base. Without the overlay
    // itself: what those releases would read if it lacked the file.
    QByteArray asRead(const QString &name, bool withOwn = true) const
    {
        const QString overlay = name.section(QLatin1Char('/'), 0, 0);
        const QString path = name.section(QLatin1Char('/'), 1);
        const QJsonArray entries = QJsonDocument::fromJson(data(QStringLiteral("pack.mcmeta")))
                                       .object()
                                       .value(QLatin1String("overlays"))
                                       .toObject()
                                       .value(QLatin1String("entries"))
                                       .toArray();
        int own = -1;
        for (int i = 0; i < entries.size(); ++i) {
            if (entries.at(i).toObject().value(QLatin1String("directory")).toString() == overlay)
                own = i;
        }
        if (own < 0)
            return data(name);
        const int format = entries.at(own).toObject().value(QLatin1String("formats")).toArray().at(0).toInt();
        for (int i = withOwn ? own : own - 1; i >= 0; --i) {
            const QJsonObject entry = entries.at(i).toObject();
            const QJsonArray formats = entry.value(QLatin1String("formats")).toArray();
            const QString held = entry.value(QLatin1String("directory")).toString() + QLatin1Char('/') + path;
            if (formats.at(0).toInt() <= format && format <= formats.at(1).toInt() && contains(held))
                return data(held);
        }
        return data(path);
    }
};

// Python's zipfile reads the archives, so a fault in our writer cannot hide
// behind the same fault in a reader of ours; it checks every CRC too. One run
// of Python reads them all.
inline QMap<QString, Archive> readArchives(const QStringList &paths)
{
    static const char script[] = R"(
import base64, json, sys, zipfile
out = {}
for path in sys.argv[1:]:
    try:
        with zipfile.ZipFile(path) as z:
            bad = z.testzip()
            problem = ("bad CRC in " + bad) if bad else ("comment of %d bytes" % len(z.comment)) if z.comment else ""
            out[path] = {"problem": problem, "entries": [
                [i.filename, i.compress_type, base64.b64encode(z.read(i)).decode()] for i in z.infolist()]}
    except Exception as e:
        out[path] = {"problem": "zipfile: %s" % e, "entries": []}
print(json.dumps(out))
)";
    QMap<QString, Archive> archives;
    QProcess python;
    python.start(QStringLiteral(OSKENDA_PYTHON),
                 QStringList{QStringLiteral("-c"), QString::fromLatin1(script)} + paths);
    const bool ran =
        python.waitForFinished(60000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    const QJsonObject result = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    for (const QString &path : paths) {
        Archive &archive = archives[path];
        if (!ran) {
            archive.problem = QStringLiteral("python: ") + QString::fromUtf8(python.readAllStandardError());
            continue;
        }
        const QJsonObject read = result.value(path).toObject();
        archive.problem = read.value(QLatin1String("problem")).toString();
        for (const QJsonValue &value : read.value(QLatin1String("entries")).toArray()) {
            const QJsonArray entry = value.toArray();
            archive.entries.append({entry.at(0).toString(), entry.at(1).toInt(),
                                    QByteArray::fromBase64(entry.at(2).toString().toLatin1())});
        }
    }
    return archives;
}

inline Archive readArchive(const QString &path)
{
    return readArchives({path}).value(path);
}
#endif

}  // namespace testsupport
