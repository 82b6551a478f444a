#include "releases/commandrules.h"
#include "releases/commandtext.h"
#include "releases/releaserules.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace generate::releases {

using commandtext::Edit;
using commandtext::Node;
using commandtext::Span;
using commandtext::Tree;

namespace {

// How `pattern` (a FileRule's `files`) matches `path`: the length it takes,
// -1 for none, and what each '*' took.
struct Match {
    int length = -1;
    QStringList folders;
};

Match match(const QString &path, const char *pattern)
{
    Match found;
    int at = 0;
    for (const char *p = pattern; *p; ++p) {
        if (*p == '*') {
            const int slash = path.indexOf(QLatin1Char('/'), at);
            if (slash < 0)
                return Match{};
            found.folders << path.mid(at, slash - at);
            at = slash;
        } else if (at < path.size() && path.at(at) == QLatin1Char(*p)) {
            ++at;
        } else {
            return Match{};
        }
    }
    if (at != path.size() && !QByteArray(pattern).endsWith('/'))
        return Match{};
    found.length = at;
    return found;
}

// The folder `files` names as `value`, each '*' keeping what it took.
QString renameFolder(const QString &path, const FileRule &rule)
{
    const Match found = match(path, rule.files);
    QString renamed;
    int star = 0;
    for (const char *p = rule.value; *p; ++p)
        renamed += *p == '*' ? found.folders.value(star++) : QString(QLatin1Char(*p));
    return renamed + path.mid(found.length);
}

// From here the overlay's tag runs its own tick alone.
Result<QByteArray> oneTickTag(const QByteArray &base, const FileRule &)
{
    const QString lineBreak = base.contains("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    return QStringList{QStringLiteral("{"), QStringLiteral("    \"values\": ["),
                       QStringLiteral("        \"%1:tick\"").arg(QLatin1String(layout::kNamespace)),
                       QStringLiteral("    ]"), QStringLiteral("}")}
               .join(lineBreak)
               .toUtf8()
        + (base.endsWith('\n') ? lineBreak.toUtf8() : QByteArray());
}

// `entry` is the tag's new value as JSON text, after its last one.
Result<QByteArray> appendToTag(const QByteArray &bytes, const QString &entry)
{
    const QString text = QString::fromUtf8(bytes);
    const Tree tree = commandtext::parseValue(text);
    const int values = tree.member(0, QStringLiteral("values"));
    if (values < 0 || tree.nodes.at(values).kind != Node::List || tree.nodes.at(values).children.isEmpty())
        return Error{QCoreApplication::translate("ReleaseRules", "标签文件没有非空的 values 列表")};
    const Node &last = tree.nodes.at(tree.nodes.at(values).children.last());
    const int lineStart = text.lastIndexOf(QLatin1Char('\n'), last.begin) + 1;
    const QString indent = text.mid(lineStart, last.begin - lineStart);
    const QString lineBreak = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    return commandtext::applyEdits(text,
                                   {Edit{Span{last.end, last.end}, QLatin1Char(',') + lineBreak + indent + entry}})
        .toUtf8();
}

Result<QByteArray> addToTag(const QByteArray &bytes, const FileRule &rule)
{
    return appendToTag(bytes, QStringLiteral("\"%1\"").arg(QLatin1String(rule.value)));
}

// An optional entry, which a release without the type passes over.
Result<QByteArray> addOptionalToTag(const QByteArray &bytes, const FileRule &rule)
{
    return appendToTag(bytes, QStringLiteral("{\"id\": \"%1\", \"required\": false}").arg(QLatin1String(rule.value)));
}

// For a function file whose every `base set` gives a type its default.
Result<QByteArray> baseResets(const QByteArray &bytes, const FileRule &)
{
    static const QRegularExpression baseSet(QStringLiteral("( base) set \\S+(\r?)$"),
                                            QRegularExpression::MultilineOption);
    return QString::fromUtf8(bytes).replace(baseSet, QStringLiteral("\\1 reset\\2")).toUtf8();
}

}  // namespace

const QVector<FileRule> &fileRules()
{
    using namespace layout::format;
    static const char mob[] = "data/minecraft/tags/entity_types/mob.json";
    static const QVector<FileRule> rules = {
        // The game keeps a mob's modifiers, base values and NBT: from 1.17 on the
        // tick gives them once per mob (the 1.16 tick is the generator's, byte for byte).
        {k1_17, "the tick's lasting work once per mob, the dragon and wither asked once",
         "data/common/functions/tick.mcfunction", nullptr, nullptr, rules::tickOncePerMob},
        {k1_20_5, "the overlay's tick tag runs its own tick alone", layout::kTickTagPath, nullptr, nullptr, oneTickTag},
        // 1.21 names these folders in the singular, and ignores the plural ones.
        {k1_21, "functions/ → function/", "data/*/functions/", "data/*/function/", renameFolder, nullptr},
        {k1_21, "tags/functions/ → tags/function/", "data/*/tags/functions/", "data/*/tags/function/", renameFolder,
         nullptr},
        {k1_21, "tags/entity_types/ → tags/entity_type/", "data/*/tags/entity_types/", "data/*/tags/entity_type/",
         renameFolder, nullptr},
        {k1_21, "tags/blocks/ → tags/block/", "data/*/tags/blocks/", "data/*/tags/block/", renameFolder, nullptr},
        {k1_21, "tags/items/ → tags/item/", "data/*/tags/items/", "data/*/tags/item/", renameFolder, nullptr},
        {k1_21, "tags/fluids/ → tags/fluid/", "data/*/tags/fluids/", "data/*/tags/fluid/", renameFolder, nullptr},
        {k1_21, "tags/game_events/ → tags/game_event/", "data/*/tags/game_events/", "data/*/tags/game_event/",
         renameFolder, nullptr},
        {k1_21, "advancements/ → advancement/", "data/*/advancements/", "data/*/advancement/", renameFolder, nullptr},
        {k1_21, "loot_tables/ → loot_table/", "data/*/loot_tables/", "data/*/loot_table/", renameFolder, nullptr},
        {k1_21, "predicates/ → predicate/", "data/*/predicates/", "data/*/predicate/", renameFolder, nullptr},
        {k1_21, "recipes/ → recipe/", "data/*/recipes/", "data/*/recipe/", renameFolder, nullptr},
        {k1_21, "structures/ → structure/", "data/*/structures/", "data/*/structure/", renameFolder, nullptr},
        {k1_21, "item_modifiers/ → item_modifier/", "data/*/item_modifiers/", "data/*/item_modifier/", renameFolder,
         nullptr},
        // Mobs that later releases bring, in the entity-type tags of the pack
        // where they belong.
        {k1_21, "the bogged is a skeleton", "data/minecraft/tags/entity_types/skeleton.json", "minecraft:bogged",
         nullptr, addToTag},
        {k1_21, "the breeze is hostile", mob, "minecraft:breeze", nullptr, addToTag},
        {k1_21_2, "the creaking is hostile", mob, "minecraft:creaking", nullptr, addToTag},
        // 1.21.2–1.21.3 have the creakings a creaking heart makes as a type of
        // their own, which 1.21.4 folds into the creaking.
        {k1_21_2, "so is the creaking a creaking heart makes", mob, "minecraft:creaking_transient", nullptr,
         addOptionalToTag},
        // For the uninstall's defaults: 16 before.
        {k1_21_2, "the piglin brute's default follow range is 12", "data/common/tags/entity_types/follow_range_12.json",
         "minecraft:piglin_brute", nullptr, addToTag},
        // 1.21.4 resets a base value itself (`attribute … base reset`), the
        // default of the release that runs it; 1.21.2–1.21.3 share their copy
        // with 1.21.4 and lack the command, so the copies from 1.21.5 on reset.
        {k1_21_5, "the uninstall's defaults by base reset", "data/common/functions/mob_defaults.mcfunction", nullptr,
         nullptr, baseResets},
    };
    return rules;
}

bool appliesTo(const FileRule &rule, const QString &path)
{
    return match(path, rule.files).length >= 0;
}

}  // namespace generate::releases
