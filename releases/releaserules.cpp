#include "releases/releaserules.h"

#include <QCoreApplication>
#include <QStringList>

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

Result<QString> convertLine(const QString &line, int format, const ModifierIds &ids, int from)
{
    if (!anyRuleMayApply(line, format, from))
        return line;
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return line;
    // The game trims a line; the rules read it from its first word.
    const int indent = line.indexOf(trimmed.at(0));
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
    QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString &line = lines[n];
        const bool crlf = line.endsWith(QLatin1Char('\r'));
        auto converted = convertLine(crlf ? line.left(line.size() - 1) : line, format, ids, from);
        if (!converted)
            return Error{
                QCoreApplication::translate("ReleaseRules", "第 %1 行：%2").arg(n + 1).arg(converted.error().message)};
        line = crlf ? QString(converted.value()).replace(QLatin1Char('\n'), QLatin1String("\r\n")) + QLatin1Char('\r')
                    : converted.value();
    }
    return lines.join(QLatin1Char('\n'));
}

Result<PackFile> convertFile(const PackFile &file, int format, const ModifierIds &ids, int from)
{
    PackFile out = file;
    if (file.path.endsWith(QLatin1String(".mcfunction"))) {
        const QString before = QString::fromUtf8(file.bytes);
        if (anyRuleMayApply(before, format, from)) {
            auto text = convertFunction(before, format, ids, from);
            if (!text)
                return Error{QStringLiteral("%1 %2").arg(file.path, text.error().message)};
            out.bytes = text.value().toUtf8();
        }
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
