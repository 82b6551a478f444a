#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace generate {

// A ZIP archive written front to back into an open, seekable file, each entry
// as it is added: its local header, its data, then its sizes and CRC patched
// into the header where they were not known before. Of each entry only its
// central directory record is held (46 bytes and its name), written after the
// last entry with the end records (past a few MiB in a second file, so that
// not even those grow with the pack); ZIP64 wherever a size, an offset or
// the number of entries needs it. Our own rather than libzip's, which holds every
// entry's structures, source and strings until it closes the archive: at
// 300,000 entries that alone is hundreds of MiB.
//
// The headers are those libzip wrote: deflate at its maximum compression,
// made by Unix with the mode in the external attributes, the local time of
// the modification in DOS form, bit 11 for a name beyond ASCII, no extra field
// unless ZIP64 needs one.
//
// Every method returns 0 or the errno; after a failure the writer is of no
// further use.
class ZipWriter {
public:
    struct Sizes {
        quint32 crc = 0;
        qint64 compressed = 0;
        qint64 size = 0;
    };

    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    void setFile(int fd) { m_fd = fd; }
    // Where the central records go once they outgrow memory: a file opened,
    // readable and writable, when first needed; its descriptor or -errno.
    void setSpill(std::function<int()> open) { m_openSpill = std::move(open); }

    // Begins an entry of deflated data. With `known`, its sizes and CRC go
    // into the header at once; otherwise `atMost` bounds its size, so that the
    // header has room for ZIP64 sizes where deflating it may need them.
    int begin(const QByteArray &name, time_t modified, quint32 mode, const Sizes *known, qint64 atMost = 0);
    // The entry's compressed bytes, in order.
    int write(const char *data, qint64 size);
    // Where the data of the entry begun last starts in the archive.
    qint64 dataStart() const { return m_dataStart; }
    // Ends the entry begun last with what its data came to.
    int end(const Sizes &sizes);
    // Bytes written earlier, from the buffer or the file.
    int readBack(qint64 offset, char *data, qint64 size);
    // The central directory and the end records, every byte in the file.
    int finish();

    qint64 entries() const { return m_entries; }

private:
    int writeOut(const char *data, qint64 size);
    int flush();
    int patch(qint64 offset, const char *data, qint64 size);
    int appendCentral(const char *data, size_t size);
    int spillBlock(size_t used);

    int m_fd = -1;
    QByteArray m_buffer;  // the bytes from m_bufferStart on
    qint64 m_bufferStart = 0;
    qint64 m_position = 0;  // the end of what is written, the buffer's included
    qint64 m_entries = 0;

    // The entry begun last.
    QByteArray m_name;
    qint64 m_headerAt = 0;
    qint64 m_dataStart = 0;
    quint16 m_flags = 0;
    quint16 m_time = 0;
    quint16 m_date = 0;
    quint32 m_mode = 0;
    bool m_localZip64 = false;
    bool m_known = false;

    // The central directory in blocks filled in turn: growing never copies
    // what is there, so it costs no more than its bytes.
    std::vector<std::unique_ptr<char[]>> m_central;
    size_t m_lastUsed = 0;
    qint64 m_centralSize = 0;
    // Once spilled, the last block is the spill file's buffer.
    std::function<int()> m_openSpill;
    int m_spill = -1;
    qint64 m_spilled = 0;
};

}  // namespace generate
