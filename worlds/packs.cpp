#include "worlds/packs.h"

#include "layout/packlayout.h"
#include "output/files.h"
#include "output/generation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <optional>

#include <zip.h>

namespace worlds {

namespace {

// Every file looked at is one of a few small text files; anything larger is
// no file of ours and is not read at all.
constexpr qint64 kLargestRead = 64 * 1024;

// What a pack of this tool is, by content. Every release of the tool wrote
// these, whatever the player later did to the description or the formats:
//   - pack.mcmeta at the root: JSON with a `pack` object (what the game
//     itself asks); its formats and description are not looked at, so the
//     1.1.0 archives (pack_format 6, no overlays) and edited ones count;
//   - the load tag minecraft:load naming common:load;
//   - common:load, which creates the objective QX_pack;
//   - the files every generation writes: qx, firstload and tick.
// A pack of its own that merely uses the namespace "common" (a load function
// common:load included) has no QX_pack objective and not those three files.
// Function folders in the plural as 1.16–1.20.6 read them, or in the singular
// for a copy a player re-made for 1.21.
const char *const kGenerated[] = {layout::kChatFile, layout::kFirstloadFile, layout::kTickFile};
constexpr char kLoadFunction[] = "load.mcfunction";
constexpr char kObjective[] = "scoreboard objectives add QX_pack ";

QStringList functionPaths(const char *file)
{
    const QString name = QString::fromLatin1(file);
    return {QStringLiteral("data/%1/functions/").arg(QLatin1String(layout::kNamespace)) + name,
            QStringLiteral("data/%1/function/").arg(QLatin1String(layout::kNamespace)) + name};
}

const QStringList kLoadTags = {QStringLiteral("data/minecraft/tags/functions/load.json"),
                               QStringLiteral("data/minecraft/tags/function/load.json")};

// A pack read through one interface, archive or folder: whether an entry is
// there, and a small one's bytes (nothing when missing, too large or unreadable).
class PackReader {
public:
    virtual ~PackReader() = default;
    virtual bool has(const QString &name) = 0;
    virtual std::optional<QByteArray> read(const QString &name) = 0;

    bool hasAny(const QStringList &names)
    {
        return std::any_of(names.begin(), names.end(), [this](const QString &name) { return has(name); });
    }
    std::optional<QByteArray> readFirst(const QStringList &names)
    {
        for (const QString &name : names) {
            if (has(name))
                return read(name);
        }
        return std::nullopt;
    }
};

class ZipReader : public PackReader {
public:
    explicit ZipReader(zip_t *zip) : m_zip(zip) {}
    ~ZipReader() override { zip_discard(m_zip); }

    bool has(const QString &name) override { return zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0; }

    std::optional<QByteArray> read(const QString &name) override
    {
        const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), 0);
        zip_stat_t st;
        zip_stat_init(&st);
        if (index < 0 || zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || st.size > zip_uint64_t(kLargestRead))
            return std::nullopt;
        std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> file(zip_fopen_index(m_zip, zip_uint64_t(index), 0),
                                                                zip_fclose);
        if (!file)
            return std::nullopt;
        // Read to the size the directory states and one byte more: an entry
        // whose data is longer than it says is damaged, and is never read on.
        QByteArray bytes(int(st.size) + 1, '\0');
        qint64 got = 0;
        while (got < bytes.size()) {
            const zip_int64_t n = zip_fread(file.get(), bytes.data() + got, zip_uint64_t(bytes.size() - got));
            if (n < 0)
                return std::nullopt;
            if (n == 0)
                break;
            got += n;
        }
        if (got != qint64(st.size))
            return std::nullopt;
        bytes.truncate(int(got));
        return bytes;
    }

private:
    zip_t *m_zip;
};

class FolderReader : public PackReader {
public:
    explicit FolderReader(QString folder) : m_folder(std::move(folder)) {}

    bool has(const QString &name) override { return QFileInfo(path(name)).isFile(); }

    std::optional<QByteArray> read(const QString &name) override
    {
        QFile file(path(name));
        if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestRead)
            return std::nullopt;
        const QByteArray bytes = file.read(kLargestRead + 1);
        if (file.error() != QFileDevice::NoError || bytes.size() > kLargestRead)
            return std::nullopt;
        return bytes;
    }

private:
    QString path(const QString &name) const { return m_folder + QLatin1Char('/') + name; }
    QString m_folder;
};

QJsonObject jsonObject(const QByteArray &bytes)
{
    QByteArray text = bytes;
    // An editor may have put a byte-order mark before a player's new description.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}

bool namesLoad(const QJsonObject &tag)
{
    const QString load = QLatin1String(layout::kNamespace) + QStringLiteral(":load");
    const QJsonArray values = tag.value(QLatin1String("values")).toArray();
    return std::any_of(values.begin(), values.end(), [&load](const QJsonValue &value) {
        return value.toString() == load || value.toObject().value(QLatin1String("id")).toString() == load;
    });
}

bool isOurs(PackReader &pack)
{
    const auto meta = pack.read(QStringLiteral("pack.mcmeta"));
    if (!meta || !jsonObject(*meta).value(QLatin1String("pack")).isObject())
        return false;
    for (const char *file : kGenerated) {
        if (!pack.hasAny(functionPaths(file)))
            return false;
    }
    const auto tag = pack.readFirst(kLoadTags);
    if (!tag || !namesLoad(jsonObject(*tag)))
        return false;
    const auto load = pack.readFirst(functionPaths(kLoadFunction));
    return load && load->contains(kObjective);
}

QString quoted(const QString &path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

enum class Content { Ours, NotOurs, NoZip };

Result<Content> contentOf(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        FolderReader folder(path);
        return isOurs(folder) ? Content::Ours : Content::NotOurs;
    }
    // Opened first by itself: a file that cannot be read is told apart from
    // one that is no zip.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{QCoreApplication::translate("Install", "无法读取 %1：%2").arg(quoted(path), file.errorString()),
                     ErrorKind::Io};
    file.close();
    int error = 0;
    // libzip reads the central directory alone; entries are inflated only when read.
    zip_t *zip = zip_open(generate::fileSystemName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return error == ZIP_ER_MEMORY ? Result<Content>(outOfMemory()) : Content::NoZip;
    ZipReader archive(zip);
    return isOurs(archive) ? Content::Ours : Content::NotOurs;
}

}  // namespace

Result<bool> isPackOfThisTool(const QString &path)
{
    const auto content = contentOf(path);
    if (!content)
        return content.error();
    return content.value() == Content::Ours;
}

QVector<PackOfThisTool> packsOfThisTool(const QString &datapacksFolder)
{
    QVector<PackOfThisTool> packs;
    const QFileInfoList entries =
        QDir(datapacksFolder)
            .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        // An install's own files in flight, which the game does not load.
        if (generate::isTemporaryName(generate::fileSystemName(name)))
            continue;
        PackOfThisTool pack{name, entry.filePath(), entry.isDir(), false, {}};
        // The game loads folders with a pack.mcmeta and files named *.zip, nothing else.
        if (!pack.folder && !name.endsWith(QLatin1String(".zip")))
            continue;
        const auto content = contentOf(pack.path);
        if (content && content.value() == Content::Ours) {
            packs << pack;
        } else if (!pack.folder && generate::isArchiveName(name) && (!content || content.value() == Content::NoZip)) {
            // Our name on a file no one can read as a zip: taken out and kept.
            // A readable zip of someone else's under our name is left alone.
            pack.damaged = true;
            pack.reason = content ? QCoreApplication::translate("Install", "它不是能读的压缩文件（可能已损坏）")
                                  : content.error().message;
            packs << pack;
        }
    }
    return packs;
}

}  // namespace worlds
