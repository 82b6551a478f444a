#pragma once

// A small NBT writer and gzip for the tests, the benchmark and the fuzz seed:
// level.dat files built in the test code, the hostile ones included.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <zlib.h>

#include <cstring>

namespace nbtwriter {

// Java's modified UTF-8: NUL as C0 80, each UTF-16 unit on its own.
inline QByteArray modifiedUtf8(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u >= 1 && u < 0x80) {
            out.append(char(u));
        } else if (u < 0x800) {
            out.append(char(0xc0 | (u >> 6)));
            out.append(char(0x80 | (u & 0x3f)));
        } else {
            out.append(char(0xe0 | (u >> 12)));
            out.append(char(0x80 | ((u >> 6) & 0x3f)));
            out.append(char(0x80 | (u & 0x3f)));
        }
    }
    return out;
}

// Big-endian NBT, written tag by tag.
class Writer {
public:
    enum Tag : char {
        End,
        Byte,
        Short,
        Int,
        Long,
        Float,
        Double,
        ByteArray,
        String,
        List,
        Compound,
        IntArray,
        LongArray
    };

    Writer &head(Tag tag, const QString &name)
    {
        m_bytes.append(char(tag));
        return text(name);
    }
    Writer &compound(const QString &name) { return head(Compound, name); }
    Writer &end() { return raw(QByteArray(1, '\0')); }
    Writer &byte(const QString &name, int value) { return head(Byte, name).number(value, 1); }
    Writer &int32(const QString &name, qint64 value) { return head(Int, name).number(value, 4); }
    Writer &int64(const QString &name, qint64 value) { return head(Long, name).number(value, 8); }
    Writer &string(const QString &name, const QString &value) { return head(String, name).text(value); }
    Writer &stringList(const QString &name, const QStringList &values)
    {
        head(List, name).number(String, 1).number(values.size(), 4);
        for (const QString &value : values)
            text(value);
        return *this;
    }
    // The payload parts, for hand-made tags.
    Writer &number(qint64 value, int width)
    {
        for (int i = width - 1; i >= 0; --i)
            m_bytes.append(char((quint64(value) >> (8 * i)) & 0xff));
        return *this;
    }
    Writer &text(const QString &value)
    {
        const QByteArray encoded = modifiedUtf8(value);
        number(encoded.size(), 2);
        return raw(encoded);
    }
    Writer &raw(const QByteArray &bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

inline QByteArray gzip(const QByteArray &data)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

// What a level.dat holds that the listing reads.
struct Level {
    QString name = QStringLiteral("New World");
    qint64 lastPlayed = 1700000000000;
    QString versionName = QStringLiteral("1.20.1");  // empty: no Version tag (before 1.9)
    int dataVersion = 3465;                          // -1: no DataVersion tag
    bool hardcore = false;
    bool hardcoreIn26 = false;  // in difficulty_settings, as 26.1 writes it
    QStringList enabled = {QStringLiteral("vanilla")};
    QStringList disabled;
};

// The uncompressed NBT of a level.dat as the game lays it out.
inline QByteArray levelNbt(const Level &level)
{
    Writer w;
    w.compound(QString()).compound(QStringLiteral("Data"));
    w.byte(QStringLiteral("allowCommands"), 1);
    if (level.dataVersion >= 0)
        w.int32(QStringLiteral("DataVersion"), level.dataVersion);
    if (!level.versionName.isEmpty())
        w.compound(QStringLiteral("Version"))
            .int32(QStringLiteral("Id"), level.dataVersion)
            .string(QStringLiteral("Name"), level.versionName)
            .byte(QStringLiteral("Snapshot"), 0)
            .end();
    w.string(QStringLiteral("LevelName"), level.name);
    w.int64(QStringLiteral("LastPlayed"), level.lastPlayed);
    if (level.hardcoreIn26)
        w.compound(QStringLiteral("difficulty_settings"))
            .string(QStringLiteral("difficulty"), QStringLiteral("hard"))
            .byte(QStringLiteral("hardcore"), 1)
            .byte(QStringLiteral("locked"), 0)
            .end();
    else
        w.byte(QStringLiteral("hardcore"), level.hardcore ? 1 : 0);
    w.compound(QStringLiteral("DataPacks"))
        .stringList(QStringLiteral("Enabled"), level.enabled)
        .stringList(QStringLiteral("Disabled"), level.disabled)
        .end();
    w.end().end();
    return w.bytes();
}

inline QByteArray levelDat(const Level &level)
{
    return gzip(levelNbt(level));
}

}  // namespace nbtwriter
