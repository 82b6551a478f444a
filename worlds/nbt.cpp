#include "worlds/nbt.h"

#include <QCoreApplication>
#include <QVector>

#include <zlib.h>

#include <cstring>

namespace worlds {

namespace {

LevelRead failed(LevelReadFailure failure, const QString &reason)
{
    LevelRead read;
    read.failure = failure;
    read.reason = reason;
    return read;
}

LevelRead damaged(const QString &fileName, const QString &why)
{
    return failed(LevelReadFailure::Damaged,
                  QCoreApplication::translate("LevelData", "%1 已损坏（%2）").arg(fileName, why));
}

quint32 littleEndian32(const char *bytes)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

// Bedrock's level.dat: a little-endian storage version and the length of the
// rest, then uncompressed little-endian NBT whose root is a compound.
bool isBedrock(const QByteArray &bytes)
{
    if (bytes.size() < 9)
        return false;
    return littleEndian32(bytes.constData() + 4) == quint32(bytes.size() - 8) && bytes.at(8) == 10;
}

enum class Inflated { Whole, Truncated, NotGzip, Corrupt, TooLarge };

// One gzip member, inflated into at most `limit` bytes: a level.dat is a few
// KB, so whatever would inflate beyond the limit is refused before it is held.
Inflated inflateGzip(const QByteArray &in, qint64 limit, QByteArray &out)
{
    if (in.size() < 2 || uchar(in.at(0)) != 0x1f || uchar(in.at(1)) != 0x8b)
        return Inflated::NotGzip;
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return Inflated::Corrupt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    stream.avail_in = uInt(in.size());
    out.clear();
    char chunk[64 * 1024];
    Inflated result = Inflated::Truncated;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        const int status = inflate(&stream, Z_NO_FLUSH);
        const qint64 produced = qint64(sizeof chunk) - stream.avail_out;
        if (out.size() + produced > limit) {
            result = Inflated::TooLarge;
            break;
        }
        out.append(chunk, int(produced));
        if (status == Z_STREAM_END) {
            result = Inflated::Whole;
            break;
        }
        if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_MEM_ERROR) {
            result = Inflated::Corrupt;
            break;
        }
        // No input left and no output made: the stream ends early.
        if (status == Z_BUF_ERROR || (stream.avail_in == 0 && produced == 0)) {
            result = Inflated::Truncated;
            break;
        }
    }
    inflateEnd(&stream);
    return result;
}

// Java's modified UTF-8 (DataInput.readUTF): NUL as two bytes, characters
// beyond the BMP as two three-byte surrogates. What the game refuses, this does.
bool decodeModifiedUtf8(const unsigned char *bytes, int size, QString &text)
{
    text.clear();
    text.reserve(size);
    int i = 0;
    while (i < size) {
        const unsigned c = bytes[i];
        if (c < 0x80) {
            text.append(QChar(ushort(c)));
            i += 1;
        } else if ((c & 0xe0) == 0xc0) {
            if (i + 1 >= size || (bytes[i + 1] & 0xc0) != 0x80)
                return false;
            text.append(QChar(ushort((c & 0x1f) << 6 | (bytes[i + 1] & 0x3f))));
            i += 2;
        } else if ((c & 0xf0) == 0xe0) {
            if (i + 2 >= size || (bytes[i + 1] & 0xc0) != 0x80 || (bytes[i + 2] & 0xc0) != 0x80)
                return false;
            text.append(QChar(ushort((c & 0x0f) << 12 | (bytes[i + 1] & 0x3f) << 6 | (bytes[i + 2] & 0x3f))));
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

enum Tag : unsigned char {
    End = 0,
    Byte = 1,
    Short = 2,
    Int = 3,
    Long = 4,
    Float = 5,
    Double = 6,
    ByteArray = 7,
    String = 8,
    List = 9,
    Compound = 10,
    IntArray = 11,
    LongArray = 12,
};

// Where in the tree a value stands, as far as the listing cares.
enum class Place {
    Other,
    Root,
    Data,
    Version,
    DataPacks,
    Enabled,
    Disabled,
    DifficultySettings,
    LevelName,
    LastPlayed,
    VersionName,
    DataVersion,
    Hardcore,
};

Place placeOf(Place parent, const QByteArray &name)
{
    switch (parent) {
    case Place::Root:
        return name == "Data" ? Place::Data : Place::Other;
    case Place::Data:
        if (name == "LevelName")
            return Place::LevelName;
        if (name == "LastPlayed")
            return Place::LastPlayed;
        if (name == "Version")
            return Place::Version;
        if (name == "DataVersion")
            return Place::DataVersion;
        if (name == "hardcore")
            return Place::Hardcore;
        if (name == "DataPacks")
            return Place::DataPacks;
        // 26.1 moved the difficulty settings, hardcore with them, into one tag.
        if (name == "difficulty_settings")
            return Place::DifficultySettings;
        return Place::Other;
    case Place::Version:
        return name == "Name" ? Place::VersionName : Place::Other;
    case Place::DataPacks:
        if (name == "Enabled")
            return Place::Enabled;
        if (name == "Disabled")
            return Place::Disabled;
        return Place::Other;
    case Place::DifficultySettings:
        return name == "hardcore" ? Place::Hardcore : Place::Other;
    default:
        return Place::Other;
    }
}

class Walk {
public:
    Walk(const QByteArray &nbt, const QString &fileName) : m_bytes(nbt), m_fileName(fileName) {}
    LevelRead run();

private:
    struct Frame {
        bool list;
        unsigned char elementType;  // lists only
        qint64 remaining;           // lists only
        Place place;
    };

    bool need(qint64 count) const { return count >= 0 && count <= qint64(m_bytes.size()) - m_pos; }
    const unsigned char *at() const { return reinterpret_cast<const unsigned char *>(m_bytes.constData()) + m_pos; }
    quint64 bigEndian(int width)
    {
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = value << 8 | at()[i];
        m_pos += width;
        return value;
    }
    // Reads one value of the type standing at the place; false with m_error set.
    bool value(unsigned char type, Place place);
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }
    bool truncated() { return fail(QCoreApplication::translate("LevelData", "NBT 数据不完整")); }

    const QByteArray &m_bytes;
    const QString &m_fileName;
    qint64 m_pos = 0;
    QVector<Frame> m_stack;
    QString m_error;
    LevelData m_data;
    bool m_sawData = false;
};

bool Walk::value(unsigned char type, Place place)
{
    static const int widths[] = {0, 1, 2, 4, 8, 4, 8};
    switch (type) {
    case Byte:
    case Short:
    case Int:
    case Long:
    case Float:
    case Double: {
        const int width = widths[type];
        if (!need(width))
            return truncated();
        const quint64 raw = bigEndian(width);
        if (place == Place::Hardcore && type == Byte)
            m_data.hardcore = m_data.hardcore || raw != 0;  // either place, 26.1 on or before
        else if (place == Place::LastPlayed && type == Long)
            m_data.lastPlayed = qint64(raw);
        else if (place == Place::DataVersion && type == Int)
            m_data.dataVersion = int(qint32(quint32(raw)));
        return true;
    }
    case ByteArray:
    case IntArray:
    case LongArray: {
        if (!need(4))
            return truncated();
        const qint32 count = qint32(quint32(bigEndian(4)));
        if (count < 0)
            return fail(QCoreApplication::translate("LevelData", "数组长度为负"));
        const qint64 width = type == ByteArray ? 1 : type == IntArray ? 4 : 8;
        if (!need(count * width))
            return truncated();
        m_pos += count * width;
        return true;
    }
    case String: {
        if (!need(2))
            return truncated();
        const int length = int(bigEndian(2));
        if (!need(length))
            return truncated();
        const bool kept = place == Place::LevelName || place == Place::VersionName || place == Place::Enabled
            || place == Place::Disabled;
        if (kept) {
            QString text;
            if (!decodeModifiedUtf8(at(), length, text))
                return fail(QCoreApplication::translate("LevelData", "字符串的编码无效"));
            if (place == Place::LevelName)
                m_data.levelName = text;
            else if (place == Place::VersionName)
                m_data.versionName = text;
            else if (place == Place::Enabled)
                m_data.enabledPacks.append(text);
            else
                m_data.disabledPacks.append(text);
        }
        m_pos += length;
        return true;
    }
    case List: {
        if (!need(5))
            return truncated();
        const unsigned char elementType = at()[0];
        m_pos += 1;
        const qint32 count = qint32(quint32(bigEndian(4)));
        if (count < 0)
            return fail(QCoreApplication::translate("LevelData", "列表长度为负"));
        if (elementType > LongArray)
            return fail(QCoreApplication::translate("LevelData", "未知的标签类型 %1").arg(elementType));
        if (elementType == End && count > 0)
            return fail(QCoreApplication::translate("LevelData", "列表没有元素类型"));
        // Lists of numbers are skipped whole; the rest element by element.
        if (elementType >= Byte && elementType <= Double) {
            const qint64 bytes = qint64(count) * widths[elementType];
            if (!need(bytes))
                return truncated();
            m_pos += bytes;
            return true;
        }
        if (m_stack.size() >= kMaxNbtDepth)
            return fail(QCoreApplication::translate("LevelData", "嵌套超过 %1 层").arg(kMaxNbtDepth));
        const Place inside = place == Place::Enabled || place == Place::Disabled ? place : Place::Other;
        m_stack.append(Frame{true, elementType, count, inside});
        return true;
    }
    case Compound:
        if (m_stack.size() >= kMaxNbtDepth)
            return fail(QCoreApplication::translate("LevelData", "嵌套超过 %1 层").arg(kMaxNbtDepth));
        if (place == Place::Data)
            m_sawData = true;
        m_stack.append(Frame{false, 0, 0, place});
        return true;
    default:
        return fail(QCoreApplication::translate("LevelData", "未知的标签类型 %1").arg(type));
    }
}

LevelRead Walk::run()
{
    if (m_bytes.isEmpty())
        return damaged(m_fileName, QCoreApplication::translate("LevelData", "NBT 数据不完整"));
    if (uchar(m_bytes.at(0)) != Compound)
        return damaged(m_fileName, QCoreApplication::translate("LevelData", "不是 NBT 数据"));
    m_pos = 1;
    if (!need(2))
        return damaged(m_fileName, QCoreApplication::translate("LevelData", "NBT 数据不完整"));
    const int nameLength = int(bigEndian(2));
    if (!need(nameLength))
        return damaged(m_fileName, QCoreApplication::translate("LevelData", "NBT 数据不完整"));
    m_pos += nameLength;
    m_stack.append(Frame{false, 0, 0, Place::Root});
    // An explicit stack instead of recursion: a hostile file's depth costs
    // memory bounded by kMaxNbtDepth, never the thread's stack.
    while (!m_stack.isEmpty()) {
        Frame &top = m_stack.last();
        if (top.list) {
            if (top.remaining == 0) {
                m_stack.removeLast();
                continue;
            }
            --top.remaining;
            const unsigned char type = top.elementType;
            const Place place = top.place;
            if (!value(type, place))
                return damaged(m_fileName, m_error);
            continue;
        }
        if (!need(1))
            return damaged(m_fileName, QCoreApplication::translate("LevelData", "NBT 数据不完整"));
        const unsigned char type = at()[0];
        m_pos += 1;
        if (type == End) {
            m_stack.removeLast();
            continue;
        }
        if (!need(2))
            return damaged(m_fileName, QCoreApplication::translate("LevelData", "NBT 数据不完整"));
        const int length = int(bigEndian(2));
        if (!need(length))
            return damaged(m_fileName, QCoreApplication::translate("LevelData", "NBT 数据不完整"));
        const Place parent = top.place;
        const Place place = parent == Place::Other
            ? Place::Other
            : placeOf(parent, QByteArray::fromRawData(m_bytes.constData() + m_pos, length));
        m_pos += length;
        if (!value(type, place))
            return damaged(m_fileName, m_error);
    }
    if (!m_sawData)
        return damaged(m_fileName, QCoreApplication::translate("LevelData", "没有 Data 标签"));
    LevelRead read;
    read.data = m_data;
    return read;
}

}  // namespace

LevelRead readLevelData(const QByteArray &fileBytes)
{
    return readLevelData(fileBytes, QStringLiteral("level.dat"));
}

LevelRead readLevelData(const QByteArray &fileBytes, const QString &fileName)
{
    if (fileBytes.isEmpty())
        return failed(LevelReadFailure::Damaged, QCoreApplication::translate("LevelData", "%1 是空文件").arg(fileName));
    if (isBedrock(fileBytes))
        return failed(LevelReadFailure::Bedrock,
                      QCoreApplication::translate("LevelData", "这是基岩版的存档：本数据包只用于 Java 版"));
    QByteArray nbt;
    switch (inflateGzip(fileBytes, kMaxInflatedLevelBytes, nbt)) {
    case Inflated::Whole:
        break;
    case Inflated::Truncated:
        return damaged(fileName, QCoreApplication::translate("LevelData", "gzip 数据不完整"));
    case Inflated::NotGzip:
        return damaged(fileName, QCoreApplication::translate("LevelData", "不是 gzip 压缩的数据"));
    case Inflated::Corrupt:
        return damaged(fileName, QCoreApplication::translate("LevelData", "gzip 数据有误"));
    case Inflated::TooLarge:
        return failed(LevelReadFailure::Damaged,
                      QCoreApplication::translate("LevelData", "%1 过大：解压后超过 %2 MiB")
                          .arg(fileName)
                          .arg(kMaxInflatedLevelBytes >> 20));
    }
    return Walk(nbt, fileName).run();
}

}  // namespace worlds
