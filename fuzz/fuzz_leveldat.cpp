// The level.dat reader over any bytes. The first byte chooses what the rest
// is: 0, the file as it stands on disk; else uncompressed NBT, gzipped here so
// that the mutations reach the tag walk instead of dying at gzip's checksum.
// A read either fails with a reason or succeeds without one, the same way
// twice, and never reads outside the bytes it was given (the sanitizers).
#include "worlds/nbt.h"

#include <QByteArray>

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_leveldat: %s\n", what);
        std::abort();
    }
}

QByteArray gzip(const QByteArray &data)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    require(deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK,
            "deflateInit2");
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    require(deflate(&stream, Z_FINISH) == Z_STREAM_END, "deflate");
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    const QByteArray file = data[0] == 0 ? rest : gzip(rest);
    const worlds::LevelRead read = worlds::readLevelData(file);
    require((read.failure == worlds::LevelReadFailure::None) == read.reason.isEmpty(),
            "a failure without a reason, or a reason without a failure");
    const worlds::LevelRead again = worlds::readLevelData(file);
    require(again.failure == read.failure && again.reason == read.reason && again.data.levelName == read.data.levelName
                && again.data.enabledPacks == read.data.enabledPacks && again.data.dataVersion == read.data.dataVersion,
            "two reads of the same bytes differ");
    return 0;
}
