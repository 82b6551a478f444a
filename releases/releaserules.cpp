#include "releases/releaserules.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstring>
#include <iterator>

namespace generate::releases {

const QVector<ReleaseRange> &releaseRanges()
{
    static const QVector<ReleaseRange> ranges(std::begin(layout::kReleaseRanges), std::end(layout::kReleaseRanges));
    return ranges;
}

QVector<ReleaseRange> overlayRanges()
{
    QVector<ReleaseRange> overlays;
    for (const ReleaseRange &range : releaseRanges()) {
        if (range.overlay)
            overlays << range;
    }
    return overlays;
}

namespace {

// Whether a rule of (from, format] could change the text: most lines, and
// many whole files, hold no rule's needle and are kept as they are, unread.
bool anyRuleMayApply(const QString &text, int format, int from)
{
    for (const CommandRule &rule : commandRules()) {
        if (rule.format > format)
            break;
        if (rule.format > from && text.contains(QLatin1String(rule.needle)))
            return true;
    }
    return false;
}

bool anyRuleMayApply(const QByteArray &bytes, int format, int from)
{
    for (const CommandRule &rule : commandRules()) {
        if (rule.format > format)
            break;
        if (rule.format > from && bytes.contains(rule.needle))
            return true;
    }
    return false;
}

// The game trims a line as Java's String.trim does: every char up to U+0020.
bool trimmedByTheGame(QChar c)
{
    return c.unicode() <= 0x20;
}

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// Bytes of a function file, line by line as the game's reader splits them:
// at "\n", "\r\n" or a lone "\r". A line no rule rewrites keeps its bytes,
// whatever they are (a NUL, invalid UTF-8, a byte-order mark); a rewritten
// line is read as UTF-8, as the game reads it, and its added lines take its
// own line break.
Result<QByteArray> convertFunctionBytes(const QByteArray &bytes, int format, const ModifierIds &ids, int from)
{
    return convertFunctionPiece(bytes, format, ids, from, 1, true);
}

QString pathFor(const QString &path, int format)
{
    QString renamed = path;
    for (const FileRule &rule : fileRules()) {
        if (rule.format > format)
            break;
        if (rule.rename && appliesTo(rule, path))
            renamed = rule.rename(path, rule);
    }
    return renamed;
}

}  // namespace

Result<QByteArray> convertFunctionPiece(const QByteArray &bytes, int format, const ModifierIds &ids, int from,
                                        int firstLine, bool fileStart)
{
    if (!anyRuleMayApply(bytes, format, from))
        return bytes;
    QByteArray out;
    out.reserve(bytes.size());
    int number = firstLine;
    for (int at = 0;; ++number) {
        int end = at;
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        const char *const lineBreak = end == bytes.size()         ? ""
            : bytes.at(end) == '\n'                               ? "\n"
            : end + 1 < bytes.size() && bytes.at(end + 1) == '\n' ? "\r\n"
                                                                  : "\r";
        const int breakSize = int(std::strlen(lineBreak));
        const QByteArray line = QByteArray::fromRawData(bytes.constData() + at, end - at);
        if (!anyRuleMayApply(line, format, from)) {
            out.append(line.constData(), line.size());
        } else {
            // QString drops a leading mark; the bytes keep it.
            const int mark = fileStart && at == 0 && line.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0;
            const QString text = QString::fromUtf8(line.constData() + mark, line.size() - mark);
            auto converted = convertLine(text, format, ids, from);
            if (!converted)
                return Error{QCoreApplication::translate("ReleaseRules", "第 %1 行：%2")
                                 .arg(number)
                                 .arg(converted.error().message)};
            if (converted.value() == text) {
                out.append(line.constData(), line.size());
            } else {
                out.append(line.constData(), mark);
                const QString joined = breakSize == 0 ? QStringLiteral("\n") : QString::fromLatin1(lineBreak);
                out += QString(converted.value()).replace(QLatin1Char('\n'), joined).toUtf8();
            }
        }
        out += lineBreak;
        if (breakSize == 0)
            return out;
        at = end + breakSize;
    }
}

bool convertsByPieces(const QString &path)
{
    if (!path.endsWith(QLatin1String(".mcfunction")))
        return false;
    for (const FileRule &rule : fileRules()) {
        if (rule.rewrite && appliesTo(rule, path))
            return false;
    }
    return true;
}

Result<QString> convertLine(const QString &line, int format, const ModifierIds &ids, int from)
{
    if (!anyRuleMayApply(line, format, from))
        return line;
    // The game trims a line; the rules read it from its first word.
    int indent = 0;
    while (indent < line.size() && trimmedByTheGame(line.at(indent)))
        ++indent;
    if (indent == line.size() || line.at(indent) == QLatin1Char('#'))
        return line;
    // A rule may make two commands of one (one line each); the later rules read each alone.
    QStringList converted{line.mid(indent)};
    for (const CommandRule &rule : commandRules()) {
        if (rule.format > format)
            break;
        if (rule.format <= from)
            continue;
        QStringList next;
        for (const QString &command : qAsConst(converted)) {
            if (!command.contains(QLatin1String(rule.needle))) {
                next << command;
                continue;
            }
            auto result = rule.apply(command, ids);
            if (!result)
                return result.error();
            next << result.value().split(QLatin1Char('\n'));
        }
        converted = next;
    }
    return line.left(indent) + converted.join(QLatin1Char('\n') + line.left(indent));
}

Result<QString> convertFunction(const QString &text, int format, const ModifierIds &ids, int from)
{
    if (!anyRuleMayApply(text, format, from))
        return text;
    auto bytes = convertFunctionBytes(text.toUtf8(), format, ids, from);
    if (!bytes)
        return bytes.error();
    const QByteArray &out = bytes.value();
    const bool mark = out.startsWith(kByteOrderMark);
    const QString converted = QString::fromUtf8(out.constData(), out.size());
    return mark ? QChar(0xfeff) + converted : converted;
}

Result<PackFile> convertFile(const PackFile &file, int format, const ModifierIds &ids, int from)
{
    PackFile out = file;
    if (file.path.endsWith(QLatin1String(".mcfunction"))) {
        auto bytes = convertFunctionBytes(file.bytes, format, ids, from);
        if (!bytes)
            return Error{QStringLiteral("%1 %2").arg(file.path, bytes.error().message)};
        out.bytes = std::move(bytes).value();
    }
    for (const FileRule &rule : fileRules()) {
        if (rule.format > format)
            break;
        if (!appliesTo(rule, file.path))
            continue;
        // The path follows every rule up to `format`; the bytes only the rules after `from`.
        if (rule.rename)
            out.path = rule.rename(file.path, rule);
        if (rule.rewrite && rule.format > from) {
            auto bytes = rule.rewrite(out.bytes, rule);
            if (!bytes)
                return Error{
                    QCoreApplication::translate("ReleaseRules", "%1：%2").arg(file.path, bytes.error().message)};
            out.bytes = bytes.value();
        }
    }
    return out;
}

QString overlayPath(const QString &path, const ReleaseRange &range)
{
    return QLatin1String(range.overlay) + QLatin1Char('/') + pathFor(path, range.format);
}

}  // namespace generate::releases
