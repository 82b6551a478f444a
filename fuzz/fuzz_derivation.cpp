// The derivation over any bytes as the tick: the twin and every overlay's
// copy as derivedFiles makes them, each copy from the one before, and the
// file straight to the format of every release range and of the twin. A
// conversion may fail; one that succeeds must keep every line no rule
// rewrites byte for byte, and give each line the bytes it gets alone. A line
// is rewritten only when it holds the needle of a rule that applies (one of
// (from, format]): convertLine leaves any other line as it is, unread.
#include "releases/overlays.h"
#include "releases/releaserules.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace generate;
using namespace generate::releases;

[[noreturn]] void fail(const char *what, int format, int from, int line)
{
    std::fprintf(stderr, "fuzz_derivation: %s (format %d from %d, line %d)\n", what, format, from, line + 1);
    std::abort();
}

void require(bool condition, const char *what, int format = 0, int from = 0, int line = -1)
{
    if (!condition)
        fail(what, format, from, line);
}

// One line as the game's reader splits a file: at "\n", "\r\n" or a lone
// "\r". After a final break comes one empty line without a break.
struct Piece {
    int begin;
    int end;       // of the line's text
    int breakEnd;  // of its break
};

QVector<Piece> pieces(const QByteArray &bytes)
{
    QVector<Piece> lines;
    for (int at = 0;;) {
        int end = at;
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        int breakEnd = end;
        if (end < bytes.size())
            breakEnd = bytes.at(end) == '\r' && end + 1 < bytes.size() && bytes.at(end + 1) == '\n' ? end + 2 : end + 1;
        lines << Piece{at, end, breakEnd};
        if (breakEnd == end)
            return lines;
        at = breakEnd;
    }
}

// Every rule read, not only up to the table's first later format, so that
// the check does not lean on the table's order.
bool mayBeRewritten(const QByteArray &line, int format, int from)
{
    for (const CommandRule &rule : commandRules()) {
        if (rule.format > from && rule.format <= format && line.contains(rule.needle))
            return true;
    }
    return false;
}

const QString &tickPath()
{
    static const QString path = functionPath(QLatin1String(layout::kTickFile));
    return path;
}

Result<QByteArray> convert(const QByteArray &bytes, int format, const ModifierIds &ids, int from)
{
    auto file = convertFile(PackFile{tickPath(), bytes}, format, ids, from);
    if (!file)
        return file.error();
    return std::move(file).value().bytes;
}

// `out`, the conversion of `in`, line by line: each line kept when no rule
// may rewrite it, else as it converts alone (after an empty line when it is
// not the first, so that it is read as a later line is).
void checkStep(const QByteArray &in, const QByteArray &out, int format, int from, const ModifierIds &ids)
{
    const QVector<Piece> lines = pieces(in);
    int at = 0;
    for (int n = 0; n < lines.size(); ++n) {
        const Piece &p = lines.at(n);
        const QByteArray whole = in.mid(p.begin, p.breakEnd - p.begin);
        if (!mayBeRewritten(in.mid(p.begin, p.end - p.begin), format, from)) {
            require(out.mid(at, whole.size()) == whole, "a line no rule rewrites changed", format, from, n);
            at += whole.size();
            continue;
        }
        auto alone = convert(n == 0 ? whole : '\n' + whole, format, ids, from);
        require(bool(alone), "a line converts in the file but fails alone", format, from, n);
        QByteArray expected = alone.value();
        if (n > 0) {
            require(expected.startsWith('\n'), "the empty line before a line changed", format, from, n);
            expected.remove(0, 1);
        }
        require(out.mid(at, expected.size()) == expected, "a line converts otherwise than alone", format, from, n);
        at += expected.size();
    }
    require(at == out.size(), "bytes after the last line", format, from);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));

    // No file rule may rewrite the tick, or its lines would be the file rules' too.
    for (const FileRule &rule : fileRules())
        require(!rule.rewrite || !appliesTo(rule, tickPath()), "a file rule rewrites the tick");

    // The ids as derivedFiles reads them; an empty set when they clash.
    ModifierIds ids;
    {
        QString text = QString::fromUtf8(bytes.constData(), bytes.size());
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (!ids.read(text, tickPath()))
            ids = ModifierIds();
    }

    const QVector<ReleaseRange> overlays = overlayRanges();
    // Straight from 1.16 to every range's format; the twin's and the first
    // overlay's are the derivation's own first steps, below.
    for (const ReleaseRange &range : releaseRanges()) {
        if (range.format == kTwinFormat || range.format == overlays.first().format)
            continue;
        auto out = convert(bytes, range.format, ids, 0);
        if (out)
            checkStep(bytes, out.value(), range.format, 0, ids);
    }
    // The text form, with every rule, for crashes only.
    (void)convertFunction(QString::fromUtf8(bytes.constData(), bytes.size()), releaseRanges().last().format, ids);

    // The derivation itself: the twin, then per overlay the tick's copy and the twin's.
    auto derived = derivedFiles({PackFile{tickPath(), bytes}});
    if (!derived)
        return 0;
    const QVector<PackFile> &files = derived.value();
    require(files.size() == 1 + 2 * overlays.size(), "derivedFiles made another number of files");
    require(isDerived(files.at(0).path), "the twin's path is not derived");
    checkStep(bytes, files.at(0).bytes, kTwinFormat, 0, ids);
    for (int source = 0; source < 2; ++source) {
        QByteArray previous = source == 0 ? bytes : files.at(0).bytes;
        int from = source == 0 ? 0 : kTwinFormat;
        for (int r = 0; r < overlays.size(); ++r) {
            const PackFile &copy = files.at(1 + 2 * r + source);
            require(copy.path.startsWith(QLatin1String(overlays.at(r).overlay) + QLatin1Char('/')),
                    "a copy outside its overlay", overlays.at(r).format, from);
            checkStep(previous, copy.bytes, overlays.at(r).format, from, ids);
            previous = copy.bytes;
            from = overlays.at(r).format;
        }
    }
    return 0;
}
