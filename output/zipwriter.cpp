#include "output/zipwriter.h"

#include "output/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace generate {

namespace {

constexpr qint64 kBuffer = 1024 * 1024;
constexpr size_t kCentralBlock = 256 * 1024;
// 1 MiB, some 10,000 entries of the usual names; past them the records go
// to the spill file.
constexpr size_t kCentralHeld = 4;  // blocks
constexpr qint64 kMax32 = 0xffffffff;
constexpr qint64 kMaxEntries16 = 0xffff;
// The largest input whose deflated form stays below 4 GiB however little it
// shrinks (libzip's bound): past it the local header takes ZIP64 sizes.
constexpr qint64 kMaxDeflate32 = 4293656963LL;

constexpr quint16 kDeflate = 8;
constexpr quint16 kMaximumCompression = 1 << 1;
constexpr quint16 kUtf8Name = 1 << 11;
constexpr quint16 kMadeByUnix = (3 << 8) | 63;  // libzip's: Unix, APPNOTE 6.3
constexpr quint16 kNeeded = 20;
constexpr quint16 kNeededZip64 = 45;

void put16(char *at, quint16 value)
{
    at[0] = char(value & 0xff);
    at[1] = char(value >> 8);
}

void put32(char *at, quint32 value)
{
    put16(at, quint16(value & 0xffff));
    put16(at + 2, quint16(value >> 16));
}

void put64(char *at, quint64 value)
{
    put32(at, quint32(value & 0xffffffff));
    put32(at + 4, quint32(value >> 32));
}

quint32 capped(qint64 value)
{
    return value >= kMax32 ? quint32(kMax32) : quint32(value);
}

// As libzip gives it: the local time, 1980 for anything earlier (the walk
// refuses such times), 1980-01-01 where the system knows no local time.
void dosTime(time_t modified, quint16 *time, quint16 *date)
{
    std::tm local{};
#ifdef Q_OS_WIN
    const bool known = localtime_s(&local, &modified) == 0;
#else
    const bool known = localtime_r(&modified, &local) != nullptr;
#endif
    if (!known) {
        *date = (1 << 5) + 1;
        *time = 0;
        return;
    }
    const int year = std::max(local.tm_year, 80);
    *date = quint16(((year + 1900 - 1980) << 9) + ((local.tm_mon + 1) << 5) + local.tm_mday);
    *time = quint16((local.tm_hour << 11) + (local.tm_min << 5) + (local.tm_sec >> 1));
}

bool beyondAscii(const QByteArray &name)
{
    return std::any_of(name.cbegin(), name.cend(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

ZipWriter::ZipWriter() = default;
ZipWriter::~ZipWriter() = default;

int ZipWriter::flush()
{
    const qint64 buffered = m_position - m_bufferStart;
    if (buffered == 0)
        return 0;
    const int written = writeAllAt(m_fd, m_buffer.constData(), buffered, m_bufferStart);
    m_bufferStart = m_position;
    return written;
}

int ZipWriter::writeOut(const char *data, qint64 size)
{
    if (m_position - m_bufferStart + size > kBuffer) {
        if (const int flushed = flush(); flushed != 0)
            return flushed;
    }
    if (size >= kBuffer) {
        if (const int written = writeAllAt(m_fd, data, size, m_position); written != 0)
            return written;
        m_position += size;
        m_bufferStart = m_position;
        return 0;
    }
    if (m_buffer.isEmpty())
        m_buffer.resize(int(kBuffer));
    std::memcpy(m_buffer.data() + (m_position - m_bufferStart), data, size_t(size));
    m_position += size;
    return 0;
}

// Inside the buffer the bytes are changed there: a small entry's header
// costs no system call of its own.
int ZipWriter::patch(qint64 offset, const char *data, qint64 size)
{
    const qint64 before = std::clamp<qint64>(m_bufferStart - offset, 0, size);
    if (before > 0) {
        if (const int written = writeAllAt(m_fd, data, before, offset); written != 0)
            return written;
    }
    if (before < size)
        std::memcpy(m_buffer.data() + (offset + before - m_bufferStart), data + before, size_t(size - before));
    return 0;
}

int ZipWriter::readBack(qint64 offset, char *data, qint64 size)
{
    const qint64 before = std::clamp<qint64>(m_bufferStart - offset, 0, size);
    if (before > 0) {
        if (const int read = readAllAt(m_fd, data, before, offset); read != 0)
            return read;
    }
    if (before < size)
        std::memcpy(data + before, m_buffer.constData() + (offset + before - m_bufferStart), size_t(size - before));
    return 0;
}

int ZipWriter::begin(const QByteArray &name, time_t modified, quint32 mode, const Sizes *known, qint64 atMost)
{
    if (name.size() > 0xffff)
        return ENAMETOOLONG;
    m_name = name;
    m_mode = mode;
    m_headerAt = m_position;
    m_known = known != nullptr;
    m_flags = kMaximumCompression | (beyondAscii(name) ? kUtf8Name : 0);
    dosTime(modified, &m_time, &m_date);
    m_localZip64 = known ? known->size >= kMax32 || known->compressed >= kMax32 : atMost > kMaxDeflate32;

    char header[30 + 20] = {};
    put32(header, 0x04034b50);
    put16(header + 4, m_localZip64 ? kNeededZip64 : kNeeded);
    put16(header + 6, m_flags);
    put16(header + 8, kDeflate);
    put16(header + 10, m_time);
    put16(header + 12, m_date);
    if (known) {
        put32(header + 14, known->crc);
        put32(header + 18, m_localZip64 ? quint32(kMax32) : quint32(known->compressed));
        put32(header + 22, m_localZip64 ? quint32(kMax32) : quint32(known->size));
    } else if (m_localZip64) {
        put32(header + 18, quint32(kMax32));
        put32(header + 22, quint32(kMax32));
    }
    put16(header + 26, quint16(name.size()));
    put16(header + 28, m_localZip64 ? 20 : 0);
    char extra[20] = {};
    if (m_localZip64) {
        put16(extra, 0x0001);
        put16(extra + 2, 16);
        if (known) {
            put64(extra + 4, quint64(known->size));
            put64(extra + 12, quint64(known->compressed));
        }
    }
    int error = writeOut(header, 30);
    if (error == 0)
        error = writeOut(name.constData(), name.size());
    if (error == 0 && m_localZip64)
        error = writeOut(extra, sizeof extra);
    m_dataStart = m_position;
    return error;
}

int ZipWriter::write(const char *data, qint64 size)
{
    return writeOut(data, size);
}

int ZipWriter::end(const Sizes &sizes)
{
    if (m_position - m_dataStart != sizes.compressed)
        return EIO;
    if (!m_known) {
        if (!m_localZip64 && (sizes.size >= kMax32 || sizes.compressed >= kMax32))
            return EFBIG;  // beyond the bound the header was made for
        char fields[12];
        put32(fields, sizes.crc);
        put32(fields + 4, m_localZip64 ? quint32(kMax32) : quint32(sizes.compressed));
        put32(fields + 8, m_localZip64 ? quint32(kMax32) : quint32(sizes.size));
        if (const int patched = patch(m_headerAt + 14, fields, sizeof fields); patched != 0)
            return patched;
        if (m_localZip64) {
            char extra[16];
            put64(extra, quint64(sizes.size));
            put64(extra + 8, quint64(sizes.compressed));
            if (const int patched = patch(m_headerAt + 30 + m_name.size() + 4, extra, sizeof extra); patched != 0)
                return patched;
        }
    }

    // ZIP64 fields only for what overflows, in the order the format gives.
    char extra[4 + 24];
    int extraSize = 0;
    for (const qint64 value : {sizes.size, sizes.compressed, m_headerAt}) {
        if (value >= kMax32) {
            put64(extra + 4 + extraSize, quint64(value));
            extraSize += 8;
        }
    }
    if (extraSize > 0) {
        put16(extra, 0x0001);
        put16(extra + 2, quint16(extraSize));
        extraSize += 4;
    }
    char record[46] = {};
    put32(record, 0x02014b50);
    put16(record + 4, kMadeByUnix);
    put16(record + 6, extraSize > 0 ? kNeededZip64 : kNeeded);
    put16(record + 8, m_flags);
    put16(record + 10, kDeflate);
    put16(record + 12, m_time);
    put16(record + 14, m_date);
    put32(record + 16, sizes.crc);
    put32(record + 20, capped(sizes.compressed));
    put32(record + 24, capped(sizes.size));
    put16(record + 28, quint16(m_name.size()));
    put16(record + 30, quint16(extraSize));
    put32(record + 38, (m_mode & 0xffff) << 16);
    put32(record + 42, capped(m_headerAt));
    int error = appendCentral(record, sizeof record);
    if (error == 0)
        error = appendCentral(m_name.constData(), size_t(m_name.size()));
    if (error == 0)
        error = appendCentral(extra, size_t(extraSize));
    ++m_entries;
    return error;
}

int ZipWriter::spillBlock(size_t used)
{
    const int written = writeAllAt(m_spill, m_central.back().get(), qint64(used), m_spilled);
    m_spilled += qint64(used);
    return written;
}

int ZipWriter::appendCentral(const char *data, size_t size)
{
    while (size > 0) {
        if (m_central.empty() || m_lastUsed == kCentralBlock) {
            if (m_spill < 0 && m_central.size() == kCentralHeld && m_openSpill) {
                const int opened = m_openSpill();
                if (opened < 0)
                    return -opened;
                m_spill = opened;
                for (size_t block = 0; block + 1 < m_central.size(); ++block) {
                    const int written = writeAllAt(m_spill, m_central[block].get(), qint64(kCentralBlock), m_spilled);
                    m_spilled += qint64(kCentralBlock);
                    m_central[block].reset();
                    if (written != 0)
                        return written;
                }
                m_central.erase(m_central.begin(), m_central.end() - 1);
            }
            if (m_spill >= 0) {
                if (const int written = spillBlock(m_lastUsed); written != 0)
                    return written;
            } else {
                m_central.emplace_back(new char[kCentralBlock]);
            }
            m_lastUsed = 0;
        }
        const size_t part = std::min(size, kCentralBlock - m_lastUsed);
        std::memcpy(m_central.back().get() + m_lastUsed, data, part);
        m_lastUsed += part;
        m_centralSize += qint64(part);
        data += part;
        size -= part;
    }
    return 0;
}

int ZipWriter::finish()
{
    const qint64 centralAt = m_position;
    if (m_spill >= 0) {
        // Read back through the last block, now free.
        if (const int written = spillBlock(m_lastUsed); written != 0)
            return written;
        for (qint64 at = 0; at < m_spilled;) {
            const qint64 size = std::min<qint64>(qint64(kCentralBlock), m_spilled - at);
            if (const int read = readAllAt(m_spill, m_central.back().get(), size, at); read != 0)
                return read;
            if (const int written = writeOut(m_central.back().get(), size); written != 0)
                return written;
            at += size;
        }
    } else {
        for (size_t block = 0; block < m_central.size(); ++block) {
            const size_t used = block + 1 == m_central.size() ? m_lastUsed : kCentralBlock;
            if (const int written = writeOut(m_central[block].get(), qint64(used)); written != 0)
                return written;
            m_central[block].reset();
        }
    }
    m_central.clear();
    const bool zip64 = m_entries >= kMaxEntries16 || centralAt >= kMax32 || m_centralSize >= kMax32;
    if (zip64) {
        const qint64 recordAt = m_position;
        char record[56 + 20] = {};
        put32(record, 0x06064b50);
        put64(record + 4, 44);
        put16(record + 12, kNeededZip64);
        put16(record + 14, kNeededZip64);
        put64(record + 24, quint64(m_entries));
        put64(record + 32, quint64(m_entries));
        put64(record + 40, quint64(m_centralSize));
        put64(record + 48, quint64(centralAt));
        put32(record + 56, 0x07064b50);
        put64(record + 64, quint64(recordAt));
        put32(record + 72, 1);
        if (const int written = writeOut(record, sizeof record); written != 0)
            return written;
    }
    char end[22] = {};
    put32(end, 0x06054b50);
    const auto entries = quint16(std::min(m_entries, kMaxEntries16));
    put16(end + 8, entries);
    put16(end + 10, entries);
    put32(end + 12, capped(m_centralSize));
    put32(end + 16, capped(centralAt));
    if (const int written = writeOut(end, sizeof end); written != 0)
        return written;
    return flush();
}

}  // namespace generate
