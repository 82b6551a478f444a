#include "releases/overlays.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace generate::releases {

namespace {

QString twinPath()
{
    return functionPath(QLatin1String(layout::kTwinFile));
}

// A window generates again and again from template files that rarely change:
// each file's copies are kept with what they were made from, and used again
// while the file and the pack's modifier names are the same.
struct CachedCopies {
    QByteArray bytes;
    QByteArray ids;
    QVector<PackFile> copies;
};
// Bytes of sources kept; past it the cache starts over. A file larger than
// that is never kept: its copies would outlast its packing.
constexpr qint64 kCacheLimit = 4 << 20;

QMutex g_cacheMutex;
QHash<QString, CachedCopies> g_cache;
qint64 g_cachedBytes = 0;

// The file in every overlay, each range from the one before it, so that the
// rules of the earlier ranges are applied once.
Result<QVector<PackFile>> overlayCopies(const PackFile &file, const ModifierIds &ids, const QByteArray &idsKey)
{
    {
        const QMutexLocker locker(&g_cacheMutex);
        const auto found = g_cache.constFind(file.path);
        if (found != g_cache.cend() && found->bytes == file.bytes && found->ids == idsKey)
            return found->copies;
    }
    // Made unlocked: files of one pack are converted side by side.

    // The twin's bytes are already those of the 1.17 rules.
    int from = file.path == twinPath() ? kTwinFormat : 0;
    QVector<PackFile> copies;
    QByteArray previous = file.bytes;
    for (const ReleaseRange &range : overlayRanges()) {
        auto copy = convertFile(PackFile{file.path, previous}, range.format, ids, from);
        if (!copy)
            return Error{QCoreApplication::translate("Overlays", "%1（%2）")
                             .arg(copy.error().message, QString::fromUtf8(range.releases))};
        // A copy the range left as it was shares the earlier bytes, so that
        // it takes no memory of its own.
        if (copy.value().bytes == previous)
            copy.value().bytes = previous;
        previous = copy.value().bytes;
        copy.value().path = overlayPath(file.path, range);
        copies << std::move(copy).value();
        from = range.format;
    }
    const QMutexLocker locker(&g_cacheMutex);
    if (const auto found = g_cache.constFind(file.path); found != g_cache.cend()) {
        g_cachedBytes -= found->bytes.size();
        g_cache.erase(found);
    }
    if (file.bytes.size() > kCacheLimit)
        return copies;
    if (g_cachedBytes + file.bytes.size() > kCacheLimit) {
        g_cache.clear();
        g_cachedBytes = 0;
    }
    g_cache.insert(file.path, CachedCopies{file.bytes, idsKey, copies});
    g_cachedBytes += file.bytes.size();
    return copies;
}

}  // namespace

QString functionPath(const QString &fileName)
{
    return QLatin1String(layout::kFunctionFolder) + fileName;
}

bool isDerived(const QString &path)
{
    if (path == twinPath())
        return true;
    for (const ReleaseRange &range : overlayRanges()) {
        if (path.startsWith(QLatin1String(range.overlay) + QLatin1Char('/')))
            return true;
    }
    return false;
}

Result<PackFile> twinOf(const PackFile &tick)
{
    // The twin's rules read no modifier.
    auto twin = convertFile(tick, kTwinFormat, ModifierIds());
    if (!twin)
        return twin.error();
    twin.value().path = twinPath();
    return twin;
}

bool isTick(const QString &path)
{
    return path == functionPath(QLatin1String(layout::kTickFile));
}

namespace {

Result<QVector<PackFile>> derive(const QVector<PackFile> &base, Copies kept);

}  // namespace

Result<QVector<PackFile>> derivedFiles(const QVector<PackFile> &base)
{
    return derive(base, Copies::Every);
}

namespace {

// Each line break as one "\n": CR LF, a lone CR and LF alike. On the bytes,
// in one pass (no UTF-8 sequence holds either byte): QString::replace moves
// the rest of the text for each batch of matches, which takes minutes on a
// file of hundreds of megabytes.
QByteArray withLineFeeds(const QByteArray &bytes)
{
    const char *const begin = bytes.constData();
    const char *const end = begin + bytes.size();
    const char *carriage = static_cast<const char *>(std::memchr(begin, '\r', size_t(bytes.size())));
    if (!carriage)
        return bytes;
    QByteArray lines;
    lines.reserve(bytes.size());
    for (const char *at = begin; at < end;) {
        if (!carriage)
            carriage = end;
        lines.append(at, int(carriage - at));
        if (carriage == end)
            break;
        lines.append('\n');
        at = carriage + 1;
        if (at < end && *at == '\n')
            ++at;
        carriage = static_cast<const char *>(std::memchr(at, '\r', size_t(end - at)));
    }
    return lines;
}

}  // namespace

namespace {

const QByteArray kModifierToken(" modifier add ");

}  // namespace

QByteArray OverlayCopies::namedLines(const QByteArray &piece)
{
    // Only a line with a modifier names one: the others are read as empty
    // lines, so that a long file is never held as text and the lines keep
    // their numbers. Line breaks are ASCII, so no UTF-8 sequence spans one.
    if (!piece.contains(kModifierToken))
        return {};
    // Every byte, and the lines as the game breaks them (a lone "\r" too).
    const QByteArray lines = withLineFeeds(piece);
    QByteArray named;
    for (int at = 0; at <= lines.size();) {
        int end = lines.indexOf('\n', at);
        if (end < 0)
            end = lines.size();
        const QByteArray line = QByteArray::fromRawData(lines.constData() + at, end - at);
        if (line.contains(kModifierToken))
            named += line;
        if (end < lines.size())
            named += '\n';
        at = end + 1;
    }
    return named;
}

Status OverlayCopies::readNamed(const QByteArray &named, const QString &path)
{
    if (!named.contains(kModifierToken))
        return success();
    m_key.clear();
    return m_ids.read(QString::fromUtf8(named), path);
}

Status OverlayCopies::readNames(const PackFile &file)
{
    if (!file.path.endsWith(QLatin1String(".mcfunction")))
        return success();
    return readNamed(namedLines(file.bytes), file.path);
}

const QByteArray &OverlayCopies::idsKey() const
{
    if (m_key.isNull())
        m_key = m_ids.key();
    return m_key;
}

Result<QVector<PackFile>> OverlayCopies::every(const PackFile &file) const
{
    return overlayCopies(file, m_ids, idsKey());
}

Result<QVector<QVector<PackFile>>> OverlayCopies::of(const PackFile &file) const
{
    auto made = every(file);
    if (!made)
        return made.error();
    // A source's copies stand at paths no other source's reach: each is
    // weighed against its own base file and earlier copies alone.
    const QVector<PackFile> own = file.path == twinPath() ? QVector<PackFile>{} : QVector<PackFile>{file};
    made = differingCopies(own, made.value());
    if (!made)
        return made.error();
    const QVector<ReleaseRange> ranges = overlayRanges();
    QVector<QVector<PackFile>> copies(ranges.size());
    for (PackFile &copy : made.value()) {
        for (int range = 0; range < ranges.size(); ++range) {
            if (copy.path.startsWith(QLatin1String(ranges.at(range).overlay) + QLatin1Char('/'))) {
                copies[range] << std::move(copy);
                break;
            }
        }
    }
    return copies;
}

namespace {

// The twin, then the copies, overlay by overlay. Only those `kept` asks for
// are held: each file's copies are weighed as they are made, so that the
// copies no overlay holds never stand all at once.
Result<QVector<PackFile>> derive(const QVector<PackFile> &base, Copies kept)
{
    OverlayCopies maker;
    for (const PackFile &file : base) {
        const Status read = maker.readNames(file);
        if (!read)
            return read.error();
    }

    QVector<PackFile> sources = base;
    QVector<PackFile> derived;
    for (const PackFile &file : base) {
        if (!isTick(file.path))
            continue;
        auto twin = twinOf(file);
        if (!twin)
            return twin.error();
        derived << twin.value();
        sources << twin.value();
    }
    const QVector<ReleaseRange> ranges = overlayRanges();
    QVector<QVector<PackFile>> copies(ranges.size());  // per overlay, in the order of the sources
    for (const PackFile &source : sources) {
        if (kept == Copies::Differing) {
            auto made = maker.of(source);
            if (!made)
                return made.error();
            for (int range = 0; range < ranges.size(); ++range)
                copies[range] << std::move(made.value()[range]);
            continue;
        }
        auto made = maker.every(source);
        if (!made)
            return made.error();
        for (PackFile &copy : made.value()) {
            for (int range = 0; range < ranges.size(); ++range) {
                if (copy.path.startsWith(QLatin1String(ranges.at(range).overlay) + QLatin1Char('/'))) {
                    copies[range] << std::move(copy);
                    break;
                }
            }
        }
    }
    for (const QVector<PackFile> &perOverlay : copies)
        derived << perOverlay;
    return derived;
}

}  // namespace

namespace {

bool isDerivable(const QString &path)
{
    return path.endsWith(QLatin1String(".mcfunction")) || path.endsWith(QLatin1String(".json"))
        || overlayPath(path, overlayRanges().last()) != overlayRanges().last().overlay + QLatin1Char('/') + path;
}

// The rules read a file whole. The game's launcher starts it with a 2 GB
// heap, in which a function or JSON file of more than 1 GiB cannot be held
// with what the game parses from it; nor could we hold five copies of it.
constexpr qint64 kLargestBaseFile = qint64(1) << 30;

Result<QByteArray> readWhole(const QString &path)
{
    const auto unreadable = [&path](const QString &why) {
        return Error{QCoreApplication::translate("Overlays", "无法读取文件 \"%1\"：%2").arg(path, why), ErrorKind::Io};
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(file.errorString());
    const auto tooLarge = [&path](qint64 size) {
        return Error{
            QCoreApplication::translate("Overlays", "文件 \"%1\" 有 %2 字节，超过 %3 字节：游戏载入不了这么大的文件")
                .arg(path, QString::number(size), QString::number(kLargestBaseFile)),
            ErrorKind::Input};
    };
    if (file.size() > kLargestBaseFile)
        return tooLarge(file.size());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unreadable(file.errorString());
    // Grown since it was opened.
    if (bytes.size() > kLargestBaseFile)
        return tooLarge(bytes.size());
    return bytes;
}

}  // namespace

Status BasePieces::open(const QString &path)
{
    m_path = path;
    m_file.setFileName(path);
    m_read = 0;
    m_atEnd = false;
    m_carry.clear();
    if (!m_file.open(QIODevice::ReadOnly))
        return Error{QCoreApplication::translate("Overlays", "无法读取文件 \"%1\"：%2").arg(path, m_file.errorString()),
                     ErrorKind::Io};
    return checkSize(m_file.size());
}

Status BasePieces::checkSize(qint64 size) const
{
    if (size <= kLargestBaseFile)
        return success();
    return Error{
        QCoreApplication::translate("Overlays", "文件 \"%1\" 有 %2 字节，超过 %3 字节：游戏载入不了这么大的文件")
            .arg(m_path, QString::number(size), QString::number(kLargestBaseFile)),
        ErrorKind::Input};
}

Result<QByteArray> BasePieces::next(qint64 about)
{
    QByteArray piece = std::move(m_carry);
    m_carry.clear();
    for (;;) {
        const qint64 want = std::max<qint64>(about - piece.size(), 64 * 1024);
        const qint64 at = piece.size();
        piece.resize(int(std::min<qint64>(at + want, kLargestBaseFile + 1)));
        const qint64 got = m_file.read(piece.data() + at, piece.size() - at);
        if (got < 0)
            return Error{
                QCoreApplication::translate("Overlays", "无法读取文件 \"%1\"：%2").arg(m_path, m_file.errorString()),
                ErrorKind::Io};
        piece.resize(int(at + got));
        m_read += got;
        // Grown since it was opened.
        if (const Status s = checkSize(m_read); !s)
            return s.error();
        m_atEnd = got == 0;
        if (m_atEnd)
            return piece;
        if (piece.size() < about)
            continue;
        const int cut = piece.lastIndexOf('\n');
        if (cut < 0)
            continue;
        m_carry = piece.mid(cut + 1);
        piece.truncate(cut + 1);
        return piece;
    }
}

bool isBaseFile(const QString &path)
{
    return path.startsWith(QLatin1String("data/")) && !isDerived(path) && isDerivable(path);
}

Result<QByteArray> readBaseFile(const QString &path)
{
    return readWhole(path);
}

Result<QVector<PackFile>> readBaseFiles(const QString &packFolder)
{
    QVector<PackFile> files;
    const QString data = packFolder + QStringLiteral("/data");
    QDirIterator it(data, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(packFolder.size() + 1);
        if (isDerived(relative) || !isDerivable(relative))
            continue;
        auto bytes = readWhole(path);
        if (!bytes)
            return bytes.error();
        files << PackFile{relative, std::move(bytes).value()};
    }
    std::sort(files.begin(), files.end(), [](const PackFile &a, const PackFile &b) { return a.path < b.path; });
    return files;
}

Result<QVector<PackFile>> overlayFiles(const QString &packFolder, QVector<PackFile> *read)
{
    auto base = readBaseFiles(packFolder);
    if (!base)
        return base.error();
    auto overlays = overlayFiles(packFolder, base.value());
    if (overlays && read)
        *read = std::move(base).value();
    return overlays;
}

Result<QVector<PackFile>> differingCopies(const QVector<PackFile> &base, const QVector<PackFile> &derived)
{
    // What the releases of the overlay before read at each path: the base's
    // files, then each overlay's over them.
    QHash<QString, QByteArray> seen;
    QHash<QString, QByteArray> fromBase;
    for (const PackFile &file : base) {
        if (file.path != twinPath())
            fromBase.insert(file.path, file.bytes);
    }
    seen = fromBase;
    QVector<PackFile> kept;
    for (const ReleaseRange &range : overlayRanges()) {
        const QString prefix = QLatin1String(range.overlay) + QLatin1Char('/');
        QSet<QString> copied;
        QHash<QString, QByteArray> changed;
        for (const PackFile &copy : derived) {
            if (!copy.path.startsWith(prefix))
                continue;
            const QString path = copy.path.mid(prefix.size());
            copied.insert(path);
            const auto found = seen.constFind(path);
            if (found == seen.cend() || *found != copy.bytes) {
                kept << copy;
                changed.insert(path, copy.bytes);
            }
        }
        // A path an earlier overlay changed and this one has no copy of: its
        // releases would read the earlier overlay's file where the full copy
        // gave them the base's. Only a path this range reads by another name
        // (a folder 1.21 renamed) may be left so.
        for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
            const auto original = fromBase.constFind(it.key());
            if (copied.contains(it.key()) || (original != fromBase.cend() && *original == *it))
                continue;
            if (overlayPath(it.key(), range) != prefix + it.key())
                continue;
            if (original == fromBase.cend())
                return Error{QCoreApplication::translate("Overlays", "%1 中的 %2 会被 %3 读到，但它没有这个文件")
                                 .arg(QLatin1String(range.overlay), it.key(), QString::fromUtf8(range.releases))};
            kept << PackFile{prefix + it.key(), *original};
            changed.insert(it.key(), *original);
        }
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            seen.insert(it.key(), it.value());
    }
    return kept;
}

Result<QVector<PackFile>> overlayFiles(const QString &packFolder, const QVector<PackFile> &base, Copies copies)
{
    auto derived = derive(base, copies);
    // The rules name a file by its path below the pack; the user needs all of it.
    if (!derived)
        return Error{QDir::toNativeSeparators(packFolder + QLatin1Char('/')) + derived.error().message,
                     derived.error().kind};
    QVector<PackFile> overlays;
    for (PackFile &file : derived.value()) {
        if (file.path != twinPath())
            overlays << std::move(file);
    }
    return overlays;
}

QStringList overlayFolders()
{
    QStringList folders;
    for (const ReleaseRange &range : overlayRanges())
        folders << QLatin1String(range.overlay);
    return folders;
}

namespace {

QJsonObject packFormats()
{
    const QVector<ReleaseRange> &ranges = releaseRanges();
    return QJsonObject{
        {QStringLiteral("pack_format"), layout::kPackFormat},
        {QStringLiteral("supported_formats"), QJsonArray{ranges.first().format, layout::format::k1_21_8}},
        {QStringLiteral("min_format"), ranges.first().format},
        {QStringLiteral("max_format"), ranges.last().lastFormat}};
}

QJsonArray overlayEntries(Copies copies)
{
    QJsonArray entries;
    for (const ReleaseRange &range : overlayRanges()) {
        // Each overlay reaches to the last release, so that a release reads
        // every overlay from its own down, and each holds only what differs
        // (differingCopies); full copies serve their own range alone.
        const int last = copies == Copies::Differing ? releaseRanges().last().lastFormat : range.lastFormat;
        QJsonObject entry{{QStringLiteral("formats"), QJsonArray{range.format, last}},
                          {QStringLiteral("directory"), QLatin1String(range.overlay)}};
        // Releases from 1.21.9 on read only these for a range above the old formats.
        if (last > layout::format::k1_21_8) {
            entry.insert(QStringLiteral("min_format"), range.format);
            entry.insert(QStringLiteral("max_format"), last);
        }
        entries << entry;
    }
    return entries;
}

}  // namespace

QStringList packMetaProblems(const QByteArray &packMeta, Copies copies)
{
    QStringList problems;
    const QJsonObject root = QJsonDocument::fromJson(packMeta).object();
    const QJsonObject pack = root.value(QLatin1String("pack")).toObject();
    const QJsonObject formats = packFormats();
    for (auto it = formats.begin(); it != formats.end(); ++it) {
        if (pack.value(it.key()) != it.value()) {
            const QString shown = it.value().isArray()
                ? QString::fromUtf8(QJsonDocument(it.value().toArray()).toJson(QJsonDocument::Compact))
                : QString::number(it.value().toInt());
            problems << QCoreApplication::translate("Overlays", "pack.%1 应为 %2").arg(it.key(), shown);
        }
    }
    const QJsonArray entries = overlayEntries(copies);
    const QJsonArray declared =
        root.value(QLatin1String("overlays")).toObject().value(QLatin1String("entries")).toArray();
    if (declared != entries) {
        problems << QCoreApplication::translate("Overlays", "overlays.entries 应为 %1")
                        .arg(QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact)));
    }
    return problems;
}

namespace {

// One value as compact JSON text; a list of numbers as the template pack
// writes it, "[6, 81]".
QByteArray compact(const QJsonValue &value)
{
    const QJsonArray list = value.toArray();
    if (value.isArray() && std::all_of(list.begin(), list.end(), [](const QJsonValue &v) { return v.isDouble(); })) {
        QByteArrayList numbers;
        for (const QJsonValue &number : list)
            numbers << compact(number);
        return '[' + numbers.join(", ") + ']';
    }
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray member(const QString &key, const QJsonValue &value)
{
    return compact(key) + ": " + compact(value);
}

// The object's members in the order given, then the rest in the object's own
// (sorted) order, one a line at the indentation given.
QByteArray members(const QJsonObject &object, const QList<QPair<QString, QByteArray>> &first, const QByteArray &indent)
{
    QByteArrayList lines;
    for (const auto &written : first)
        lines << indent + compact(written.first) + ": " + written.second;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const bool taken = std::any_of(first.begin(), first.end(), [&](const auto &w) { return w.first == it.key(); });
        if (!taken)
            lines << indent + member(it.key(), it.value());
    }
    return lines.join(",\n");
}

}  // namespace

Result<QByteArray> packMetaFor(const QByteArray &folderFile, const QString &shownPath, Copies copies)
{
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(folderFile, &parsed);
    if (parsed.error != QJsonParseError::NoError)
        return Error{QCoreApplication::translate("Overlays", "%1 不是有效的 JSON：%2（偏移 %3）")
                         .arg(shownPath, parsed.errorString(), QString::number(parsed.offset))};
    const QJsonObject root = document.object();
    const QJsonObject pack = root.value(QLatin1String("pack")).toObject();
    if (!pack.contains(QLatin1String("description")))
        return Error{QCoreApplication::translate("Overlays", "%1 缺少 pack.description：没有描述的数据包，游戏不会载入")
                         .arg(shownPath)};
    if (packMetaProblems(folderFile, copies).isEmpty())
        return folderFile;

    const QJsonObject formats = packFormats();
    QList<QPair<QString, QByteArray>> declared;
    for (const char *key : {"pack_format", "supported_formats", "min_format", "max_format", "description"}) {
        const QString name = QLatin1String(key);
        declared << qMakePair(name, compact(formats.contains(name) ? formats.value(name) : pack.value(name)));
    }
    QByteArrayList entries;
    for (const QJsonValue &entry : overlayEntries(copies)) {
        const QJsonObject object = entry.toObject();
        QByteArrayList fields;
        for (const char *key : {"formats", "min_format", "max_format", "directory"}) {
            if (object.contains(QLatin1String(key)))
                fields << member(QLatin1String(key), object.value(QLatin1String(key)));
        }
        entries << "            {" + fields.join(", ") + "}";
    }
    const QJsonObject overlays = root.value(QLatin1String("overlays")).toObject();
    const QByteArray entryList = "[\n" + entries.join(",\n") + "\n        ]";
    QList<QPair<QString, QByteArray>> top = {
        {QStringLiteral("pack"), "{\n" + members(pack, declared, "        ") + "\n    }"},
        {QStringLiteral("overlays"),
         "{\n" + members(overlays, {{QStringLiteral("entries"), entryList}}, "        ") + "\n    }"},
    };
    return "{\n" + members(root, top, "    ") + "\n}\n";
}

}  // namespace generate::releases
