#include "releases/commandrules.h"

#include <QStringList>

// The tick's copies from 1.17 on, made cheaper: a mob's modifiers, base values,
// its health fill, its bow and its silence stay on the mob once given, so they
// are given once, when a pass over the new mobs runs the copy as each of them.
// The 1.16 tick keeps every line on every tick (its bytes are the generator's).
namespace generate::releases::rules {

using commandtext::Word;

namespace {

// The types the template's tag #common:tick_mobs holds, so a line naming one of
// them reaches every mob it would reach on every tick.
bool handledType(const QString &type)
{
    static const QStringList types = {
        QStringLiteral("#zombie"),   QStringLiteral("#minecraft:zombie"),
        QStringLiteral("#skeleton"), QStringLiteral("#minecraft:skeleton"),
        QStringLiteral("#died"),     QStringLiteral("#minecraft:died"),
        QStringLiteral("#mob"),      QStringLiteral("#minecraft:mob"),
        QStringLiteral("creeper"),   QStringLiteral("minecraft:creeper"),
        QStringLiteral("skeleton"),  QStringLiteral("minecraft:skeleton"),
    };
    return types.contains(type);
}

// `@e[type=T]` or `@e[type=T,tag=…]` as `@s[…]`: empty for any other selector,
// which a pass over the tag could not stand for.
QString asSelf(const QString &selector)
{
    if (!selector.startsWith(QLatin1String("@e[")) || !selector.endsWith(QLatin1Char(']')))
        return QString();
    const QString options = selector.mid(3, selector.size() - 4);
    bool typed = false;
    for (const QString &option : options.split(QLatin1Char(','))) {
        const int eq = option.indexOf(QLatin1Char('='));
        const QString key = option.left(eq);
        const QString value = option.mid(eq + 1);
        if (key == QLatin1String("type") && handledType(value))
            typed = true;
        else if (key != QLatin1String("tag"))
            return QString();
    }
    return typed ? QStringLiteral("@s[") + options + QLatin1Char(']') : QString();
}

// What lasts on the entity once done: a modifier, a base value, NBT, a tag, the item in its hand.
bool lasting(const QVector<Word> &words, int c)
{
    const auto word = [&](int i) { return i < words.size() ? words.at(i).text : QString(); };
    if (word(c) == QLatin1String("attribute") && word(c + 1) == QLatin1String("@s"))
        return (word(c + 3) == QLatin1String("modifier") && word(c + 4) == QLatin1String("add"))
            || (word(c + 3) == QLatin1String("base") && word(c + 4) == QLatin1String("set"));
    return word(c) == QLatin1String("data")
        && (word(c + 1) == QLatin1String("modify") || word(c + 1) == QLatin1String("merge"))
        && word(c + 2) == QLatin1String("entity") && word(c + 3) == QLatin1String("@s");
}

// The line as each new mob runs it, or empty for a line that stays on every tick.
QString onceForEach(const QString &line, const QVector<Word> &words)
{
    const auto word = [&](int i) { return i < words.size() ? words.at(i).text : QString(); };
    // execute as @e[…] [at @s] run <lasting command on @s>
    if (word(0) == QLatin1String("execute") && word(1) == QLatin1String("as")) {
        const QString self = asSelf(word(2));
        int run = 3;
        if (word(3) == QLatin1String("at") && word(4) == QLatin1String("@s"))
            run = 5;
        if (self.isEmpty() || word(run) != QLatin1String("run") || !lasting(words, run + 1))
            return QString();
        return QStringLiteral("execute if entity ") + self + line.mid(words.at(2).end);
    }
    // tag @e[…] add NAME
    if (word(0) == QLatin1String("tag") && word(2) == QLatin1String("add") && words.size() == 4) {
        const QString self = asSelf(word(1));
        return self.isEmpty() ? QString() : QStringLiteral("tag ") + self + line.mid(words.at(1).end);
    }
    // item replace entity @e[…] SLOT with ITEM
    if (word(0) == QLatin1String("item") && word(1) == QLatin1String("replace") && word(2) == QLatin1String("entity")) {
        const QString self = asSelf(word(3));
        return self.isEmpty() ? QString() : QStringLiteral("item replace entity ") + self + line.mid(words.at(3).end);
    }
    return QString();
}

// `as @a at @s if entity @e[type=T] run function F`: whether a dragon or a
// wither exists does not depend on the player, so it is asked once.
bool askedPerPlayer(const QVector<Word> &words)
{
    const auto word = [&](int i) { return i < words.size() ? words.at(i).text : QString(); };
    if (word(1) != QLatin1String("as") || word(2) != QLatin1String("@a") || word(3) != QLatin1String("at")
        || word(4) != QLatin1String("@s") || word(5) != QLatin1String("if") || word(6) != QLatin1String("entity")
        || word(8) != QLatin1String("run") || word(9) != QLatin1String("function"))
        return false;
    const QString found = word(7);
    return found.startsWith(QLatin1String("@e[type=")) && !found.contains(QLatin1Char(','));
}

const QString kPlayer = QStringLiteral("@s[type=minecraft:player]");

}  // namespace

Result<QByteArray> tickOncePerMob(const QByteArray &bytes, const FileRule &)
{
    const QString text = QString::fromUtf8(bytes);
    const QString lineBreak = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const bool finalBreak = text.endsWith(QLatin1Char('\n'));
    QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    if (finalBreak)
        lines.removeLast();
    bool once = false;
    for (QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) || trimmed != line)
            continue;
        const QVector<Word> words = commandtext::splitWords(line);
        const QString each = onceForEach(line, words);
        if (!each.isEmpty()) {
            line = each;
            once = true;
        } else if (words.at(0).text == QLatin1String("execute")) {
            // Run as the player whose turn it is, not as a mob of the pass.
            const int from = askedPerPlayer(words) ? words.at(5).begin : words.at(1).begin;
            line = QStringLiteral("execute if entity ") + kPlayer + QLatin1Char(' ') + line.mid(from);
        } else {
            line = QStringLiteral("execute if entity ") + kPlayer + QStringLiteral(" run ") + line;
        }
    }
    if (!once)
        return bytes;
    // The pass: each mob not yet handled in this run runs this copy once, and
    // of it only the lines on @s[type=...] act (common:reset_mobs lifts the
    // mark). At most 100 a tick, so that a chunk full of mobs cannot stop the tick.
    lines << QStringLiteral(
        "# Each mob not handled yet in this run runs this once, and of it only the lines on its own type.")
          << QStringLiteral("tag @s[type=!minecraft:player] add QX_tick")
          << QStringLiteral("execute if entity ") + kPlayer
            + QStringLiteral(" as @e[type=#common:tick_mobs,tag=!QX_tick,limit=100] run function #common:tick");
    return (lines.join(lineBreak) + (finalBreak ? lineBreak : QString())).toUtf8();
}

}  // namespace generate::releases::rules
