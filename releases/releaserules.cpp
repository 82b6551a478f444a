#include "releases/releaserules.h"

#include "releases/commandtext.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUuid>

#include <iterator>

namespace generate::releases {

using commandtext::Edit;
using commandtext::Node;
using commandtext::Span;
using commandtext::Tree;
using commandtext::Word;

namespace {

struct Line {
    QString text;
    QVector<Word> words;
    QVector<int> starts;

    explicit Line(const QString &line)
        : text(line), words(commandtext::splitWords(line)), starts(commandtext::commandStarts(words))
    {
    }

    QString word(int i) const { return i >= 0 && i < words.size() ? words.at(i).text : QString(); }
    // True when the command at `c` has at least `count` words.
    bool has(int c, int count) const { return c + count <= words.size(); }
};

Error ruleError(const QString &reason)
{
    return Error{reason};
}

// "minecraft:generic.max_health" and "generic.max_health" name one attribute;
// so does "max_health" from 1.21.2 on.
QString attributeKey(QString attribute)
{
    if (attribute.startsWith(QLatin1String("minecraft:")))
        attribute.remove(0, int(qstrlen("minecraft:")));
    for (const char *prefix : {"generic.", "player.", "zombie.", "horse."}) {
        if (attribute.startsWith(QLatin1String(prefix)))
            return attribute.mid(int(qstrlen(prefix)));
    }
    return attribute;
}

bool isAttributeCommand(const Line &line, int c)
{
    return line.word(c) == QLatin1String("attribute") && line.has(c, 4);
}

// The `modifier` sub-command of an attribute line: "add", "remove", "value", or empty.
QString modifierAction(const Line &line, int c)
{
    return isAttributeCommand(line, c) && line.word(c + 3) == QLatin1String("modifier") ? line.word(c + 4) : QString();
}

// The word that holds an item stack (`item replace … with ITEM`, `give TARGET ITEM`), or -1.
int itemStackWord(const Line &line, int c)
{
    if (line.word(c) == QLatin1String("give"))
        return line.has(c, 3) ? c + 2 : -1;
    if (line.word(c) != QLatin1String("item") || line.word(c + 1) != QLatin1String("replace"))
        return -1;
    for (int i = c + 2; i + 1 < line.words.size(); ++i) {
        if (line.word(i) == QLatin1String("with"))
            return i + 1;
    }
    return -1;
}

// Every word of the line that holds an item stack.
QVector<Word> itemStacks(const Line &line)
{
    QVector<Word> items;
    for (int c : line.starts) {
        const int at = itemStackWord(line, c);
        if (at >= 0)
            items << line.words.at(at);
    }
    return items;
}

Result<QString> replaceItem(const QString &text, const ModifierIds &)
{
    const Line line(text);
    QVector<Edit> edits;
    for (int c : line.starts) {
        if (line.word(c) != QLatin1String("replaceitem"))
            continue;
        const QString kind = line.word(c + 1);
        // entity TARGET SLOT ITEM, block X Y Z SLOT ITEM
        const int item = kind == QLatin1String("entity") ? c + 4 : kind == QLatin1String("block") ? c + 6 : -1;
        if (item < 0 || item >= line.words.size())
            return ruleError(QCoreApplication::translate("ReleaseRules", "replaceitem 缺少物品"));
        edits << Edit{line.words.at(c), QStringLiteral("item replace")}
              << Edit{Span{line.words.at(item).begin, line.words.at(item).begin}, QStringLiteral("with ")};
    }
    return commandtext::applyEdits(text, edits);
}

// The level of one entry of an Enchantments list, or an error naming it.
Result<int> enchantmentLevel(const Tree &tree, int entry)
{
    const int id = tree.member(entry, QStringLiteral("id"));
    const int lvl = tree.member(entry, QStringLiteral("lvl"));
    if (id < 0 || lvl < 0)
        return ruleError(QCoreApplication::translate("ReleaseRules", "附魔缺少 id 或 lvl"));
    bool ok = false;
    const int level =
        QString(tree.nodes.at(lvl).text).remove(QRegularExpression(QStringLiteral("[bBsSlL]$"))).toInt(&ok);
    if (!ok || level < 0 || level > 255)
        return ruleError(
            QCoreApplication::translate("ReleaseRules", "附魔等级“%1”不在 0 到 255 之间").arg(tree.nodes.at(lvl).text));
    return level;
}

// An item stack that carries NBT: its word, the id before the brace, and
// the compound read.
struct ItemNbt {
    Word item;
    QString id;
    Tree tree;
};

// Every item stack of the line that carries NBT; fails on NBT that does not read.
Result<QVector<ItemNbt>> itemNbt(const QString &text)
{
    QVector<ItemNbt> found;
    // The rules' needle "{" finds every JSON text too; only these commands hold items.
    if (!text.contains(QLatin1String("item replace")) && !text.contains(QLatin1String("give ")))
        return found;
    for (const Word &item : itemStacks(Line(text))) {
        const int brace = item.text.indexOf(QLatin1Char('{'));
        if (brace < 0)
            continue;
        Tree tree = commandtext::parseValue(text, item.begin + brace);
        if (!tree.ok() || tree.nodes.first().end != item.end)
            return ruleError(QCoreApplication::translate("ReleaseRules", "物品“%1”的 NBT 无法读取").arg(item.text));
        found << ItemNbt{item, item.text.left(brace), std::move(tree)};
    }
    return found;
}

// Enchantments at level 0 enchant nothing, yet the item glints and its
// tooltip shows the untranslated key enchantment.level.0: from the twin on
// they go, and an item left without any is the plain item.
Result<QString> levelZeroEnchantments(const QString &text, const ModifierIds &)
{
    const auto stacks = itemNbt(text);
    if (!stacks)
        return stacks.error();
    QVector<Edit> edits;
    for (const ItemNbt &stack : stacks.value()) {
        const Tree &tree = stack.tree;
        QStringList members;
        bool dropped = false;
        for (int member : tree.nodes.first().children) {
            const Node &node = tree.nodes.at(member);
            const QString whole = text.mid(node.key.begin, node.end - node.key.begin);
            if (node.keyText != QLatin1String("Enchantments") || node.kind != Node::List) {
                members << whole;
                continue;
            }
            QStringList kept;
            for (int entry : node.children) {
                auto level = enchantmentLevel(tree, entry);
                if (!level)
                    return level.error();
                if (level.value() > 0)
                    kept << text.mid(tree.nodes.at(entry).begin, tree.nodes.at(entry).size());
                else
                    dropped = true;
            }
            if (!kept.isEmpty())
                members << text.mid(node.key.begin, node.begin - node.key.begin) + QLatin1Char('[')
                        + kept.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        if (!dropped)
            continue;
        edits << Edit{stack.item,
                      members.isEmpty()
                          ? stack.id
                          : stack.id + QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}')};
    }
    return commandtext::applyEdits(text, edits);
}

Result<QString> operationNames(const QString &text, const ModifierIds &)
{
    static const QHash<QString, QString> renamed = {
        {QStringLiteral("add"), QStringLiteral("add_value")},
        {QStringLiteral("multiply_base"), QStringLiteral("add_multiplied_base")},
        {QStringLiteral("multiply"), QStringLiteral("add_multiplied_total")},
    };
    const Line line(text);
    QVector<Edit> edits;
    for (int c : line.starts) {
        if (modifierAction(line, c) != QLatin1String("add"))
            continue;
        // modifier add UUID NAME AMOUNT OPERATION
        const QString operation = line.word(c + 8);
        if (!renamed.contains(operation))
            return ruleError(QCoreApplication::translate("ReleaseRules", "未知的修饰符运算“%1”").arg(operation));
        edits << Edit{line.words.at(c + 8), renamed.value(operation)};
    }
    return commandtext::applyEdits(text, edits);
}

QString qualified(const QString &id)
{
    return id.contains(QLatin1Char(':')) ? id : QStringLiteral("minecraft:") + id;
}

// 1.16's Enchantments list as the enchantments component; an item without
// any level above 0 is the plain item, since the component refuses level 0
// (which enchants nothing anyway).
Result<QString> itemComponents(const QString &text, const ModifierIds &)
{
    const auto stacks = itemNbt(text);
    if (!stacks)
        return stacks.error();
    QVector<Edit> edits;
    for (const ItemNbt &stack : stacks.value()) {
        const Tree &tree = stack.tree;
        QStringList levels;
        for (int member : tree.nodes.first().children) {
            const Node &node = tree.nodes.at(member);
            if (node.keyText != QLatin1String("Enchantments") || node.kind != Node::List)
                return ruleError(QCoreApplication::translate("ReleaseRules", "物品 NBT 中的“%1”没有对应的物品组件")
                                     .arg(node.keyText));
            for (int entry : node.children) {
                auto level = enchantmentLevel(tree, entry);
                if (!level)
                    return level.error();
                const int id = tree.member(entry, QStringLiteral("id"));
                if (level.value() > 0)
                    levels << QStringLiteral("\"%1\":%2")
                                  .arg(qualified(tree.nodes.at(id).text), QString::number(level.value()));
            }
        }
        edits << Edit{
            stack.item,
            levels.isEmpty()
                ? stack.id
                : QStringLiteral("%1[enchantments={levels:{%2}}]").arg(stack.id, levels.join(QLatin1Char(',')))};
    }
    return commandtext::applyEdits(text, edits);
}

Result<QString> modifierIds(const QString &text, const ModifierIds &ids)
{
    const Line line(text);
    QVector<Edit> edits;
    for (int c : line.starts) {
        const QString action = modifierAction(line, c);
        // add UUID NAME …, remove UUID, value get UUID
        int uuid = -1;
        int last = -1;
        if (action == QLatin1String("add") && line.has(c, 7)) {
            uuid = c + 5;
            last = c + 6;
        } else if (action == QLatin1String("remove") && line.has(c, 6)) {
            uuid = last = c + 5;
        } else if (action == QLatin1String("value") && line.word(c + 5) == QLatin1String("get") && line.has(c, 7)) {
            uuid = last = c + 6;
        } else if (!action.isEmpty()) {
            return ruleError(QCoreApplication::translate("ReleaseRules", "无法识别的修饰符命令"));
        } else {
            continue;
        }
        // Already an id: the data fixer's name of a UUID (see legacyRemovals).
        if (line.word(uuid).contains(QLatin1Char(':')))
            continue;
        const QString id = ids.idFor(line.word(uuid), line.word(c + 2));
        if (id.isEmpty()) {
            return ruleError(
                QCoreApplication::translate("ReleaseRules",
                                            "包中没有命令以名称添加修饰符 %1（属性 %2），它在 1.21 起的 id 无从得知")
                    .arg(line.word(uuid), line.word(c + 2)));
        }
        edits << Edit{Span{line.words.at(uuid).begin, line.words.at(last).end}, id};
    }
    return commandtext::applyEdits(text, edits);
}

// A world saved before 1.21 keeps the pack's modifiers when it is opened in
// 1.21 or later, but its data fixer (AttributeModifierIdFix) names each one
// it does not know "minecraft:<uuid>", not by the pack's id: a removal by the
// id alone would leave that copy beside the one the tick adds anew. So each
// removal comes with a second one of the fixer's name.
Result<QString> legacyRemovals(const QString &text, const ModifierIds &)
{
    const Line line(text);
    QStringList removals;
    for (int c : line.starts) {
        if (modifierAction(line, c) != QLatin1String("remove") || !line.has(c, 6))
            continue;
        const Word &uuid = line.words.at(c + 5);
        const QUuid parsed = QUuid::fromString(uuid.text);
        if (parsed.isNull())
            return ruleError(QCoreApplication::translate("ReleaseRules", "修饰符 UUID“%1”无法读取").arg(uuid.text));
        removals << commandtext::applyEdits(
            text, {Edit{uuid, QStringLiteral("minecraft:") + parsed.toString(QUuid::WithoutBraces).toLower()}});
    }
    if (removals.isEmpty())
        return text;
    return (QStringList{text} + removals).join(QLatin1Char('\n'));
}

Result<QString> attributePrefix(const QString &text, const ModifierIds &)
{
    const Line line(text);
    QVector<Edit> edits;
    for (int c : line.starts) {
        if (!isAttributeCommand(line, c))
            continue;
        const QString attribute = line.word(c + 2);
        const QString key = attributeKey(attribute);
        if (!attribute.endsWith(QLatin1Char('.') + key))
            continue;
        const bool qualifiedId = attribute.startsWith(QLatin1String("minecraft:"));
        edits << Edit{line.words.at(c + 2), qualifiedId ? QStringLiteral("minecraft:") + key : key};
    }
    return commandtext::applyEdits(text, edits);
}

// A key renamed in the quoting it had.
QString renamedKey(const QString &text, const Span &key, const QString &name)
{
    const QChar first = text.at(key.begin);
    return first == QLatin1Char('"') || first == QLatin1Char('\'') ? first + name + first : name;
}

// hoverEvent/clickEvent of JSON text as hover_event/click_event, whose value
// field is named after what it holds.
Result<QString> textEvents(const QString &text, const ModifierIds &)
{
    static const QHash<QString, QString> clickField = {
        {QStringLiteral("run_command"), QStringLiteral("command")},
        {QStringLiteral("suggest_command"), QStringLiteral("command")},
        {QStringLiteral("open_url"), QStringLiteral("url")},
        {QStringLiteral("open_file"), QStringLiteral("path")},
        {QStringLiteral("change_page"), QStringLiteral("page")},
        {QStringLiteral("copy_to_clipboard"), QStringLiteral("value")},
    };
    const Line line(text);
    QVector<Edit> edits;
    for (const Word &word : line.words) {
        if (!word.text.startsWith(QLatin1Char('{')) && !word.text.startsWith(QLatin1Char('[')))
            continue;
        const Tree tree = commandtext::parseValue(text, word.begin);
        if (!tree.ok())
            continue;
        for (int n = 0; n < tree.nodes.size(); ++n) {
            const Node &event = tree.nodes.at(n);
            const bool hover = event.keyText == QLatin1String("hoverEvent");
            if ((!hover && event.keyText != QLatin1String("clickEvent")) || event.kind != Node::Compound)
                continue;
            const int action = tree.member(n, QStringLiteral("action"));
            const QString actionName = action < 0 ? QString() : tree.nodes.at(action).text;
            edits << Edit{
                event.key,
                renamedKey(text, event.key, hover ? QStringLiteral("hover_event") : QStringLiteral("click_event"))};
            if (hover) {
                if (actionName != QLatin1String("show_text"))
                    return ruleError(
                        QCoreApplication::translate("ReleaseRules", "悬停事件“%1”没有新写法").arg(actionName));
                const int contents = tree.member(n, QStringLiteral("contents"));
                if (contents >= 0)
                    edits << Edit{tree.nodes.at(contents).key,
                                  renamedKey(text, tree.nodes.at(contents).key, QStringLiteral("value"))};
                continue;
            }
            const int value = tree.member(n, QStringLiteral("value"));
            if (!clickField.contains(actionName) || value < 0)
                return ruleError(QCoreApplication::translate("ReleaseRules", "点击事件“%1”没有新写法").arg(actionName));
            const Node &field = tree.nodes.at(value);
            edits << Edit{field.key, renamedKey(text, field.key, clickField.value(actionName))};
            // The page is a number now.
            if (actionName == QLatin1String("change_page") && field.kind == Node::String)
                edits << Edit{field, field.text};
        }
    }
    return commandtext::applyEdits(text, edits);
}

Result<QString> flatEnchantments(const QString &text, const ModifierIds &)
{
    static const QRegularExpression levels(QStringLiteral("enchantments=\\{levels:(\\{[^{}]*\\})\\}"));
    QVector<Edit> edits;
    for (const Word &item : itemStacks(Line(text))) {
        const QRegularExpressionMatch match = levels.match(item.text);
        if (match.hasMatch()) {
            edits << Edit{Span{item.begin + match.capturedStart(), item.begin + match.capturedEnd()},
                          QStringLiteral("enchantments=") + match.captured(1)};
        }
    }
    return commandtext::applyEdits(text, edits);
}

// The slotNames of 1.16's drop-chance lists, in list order.
const QHash<QString, QStringList> &dropChanceSlots()
{
    static const QHash<QString, QStringList> slotNames = {
        {QStringLiteral("HandDropChances"), {QStringLiteral("mainhand"), QStringLiteral("offhand")}},
        {QStringLiteral("ArmorDropChances"),
         {QStringLiteral("feet"), QStringLiteral("legs"), QStringLiteral("chest"), QStringLiteral("head")}},
    };
    return slotNames;
}

// HandDropChances/ArmorDropChances as the one drop_chances compound keyed by
// slot, in entity NBT and in NBT paths. Slots left out keep their chance.
Result<QString> dropChances(const QString &text, const ModifierIds &)
{
    const Line line(text);
    QVector<Edit> edits;
    for (const Word &word : line.words) {
        if (!word.text.startsWith(QLatin1Char('{')))
            continue;
        const Tree tree = commandtext::parseValue(text, word.begin);
        if (!tree.ok())
            continue;
        QStringList members;
        QStringList chances;
        int firstChance = -1;
        for (int member : tree.nodes.first().children) {
            const Node &node = tree.nodes.at(member);
            const QString whole = text.mid(node.key.begin, node.end - node.key.begin);
            if (!dropChanceSlots().contains(node.keyText)) {
                members << whole;
                continue;
            }
            const QStringList slotNames = dropChanceSlots().value(node.keyText);
            if (node.kind != Node::List || node.children.size() > slotNames.size())
                return ruleError(QCoreApplication::translate("ReleaseRules", "“%1”应为最多 %2 个数的列表")
                                     .arg(node.keyText)
                                     .arg(slotNames.size()));
            for (int i = 0; i < node.children.size(); ++i)
                chances << slotNames.at(i) + QLatin1Char(':') + tree.nodes.at(node.children.at(i)).text;
            if (firstChance < 0) {
                firstChance = members.size();
                members << QString();
            }
        }
        if (firstChance < 0)
            continue;
        members[firstChance] = QStringLiteral("drop_chances:{") + chances.join(QLatin1Char(',')) + QLatin1Char('}');
        edits << Edit{word, QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}')};
    }
    static const QRegularExpression path(QStringLiteral("^(HandDropChances|ArmorDropChances)(?:\\[(\\d+)\\])?"));
    for (int c : line.starts) {
        const QString action = line.word(c + 1);
        if (line.word(c) != QLatin1String("data") || line.word(c + 2) != QLatin1String("entity")
            || !(action == QLatin1String("modify") || action == QLatin1String("get")
                 || action == QLatin1String("remove"))
            || !line.has(c, 5))
            continue;
        const Word &nbtPath = line.words.at(c + 4);
        const QRegularExpressionMatch match = path.match(nbtPath.text);
        if (!match.hasMatch())
            continue;
        const QStringList slotNames = dropChanceSlots().value(match.captured(1));
        const int index = match.captured(2).isEmpty() ? -1 : match.captured(2).toInt();
        if (index < 0 || index >= slotNames.size())
            return ruleError(
                QCoreApplication::translate("ReleaseRules", "NBT 路径“%1”没有对应的槽位").arg(nbtPath.text));
        edits << Edit{Span{nbtPath.begin, nbtPath.begin + match.capturedEnd()},
                      QStringLiteral("drop_chances.") + slotNames.at(index)};
    }
    return commandtext::applyEdits(text, edits);
}

// Game rules by their ids from 1.21.11 on, for the rules whose meaning stayed;
// the old names no longer parse. Rules that turned around (disableRaids →
// raids) are absent, so that a line naming one fails instead of flipping.
const QHash<QString, QString> &gameRuleIds()
{
    static const QHash<QString, QString> ids = {
        {QStringLiteral("announceAdvancements"), QStringLiteral("show_advancement_messages")},
        {QStringLiteral("blockExplosionDropDecay"), QStringLiteral("block_explosion_drop_decay")},
        {QStringLiteral("commandBlockOutput"), QStringLiteral("command_block_output")},
        {QStringLiteral("commandModificationBlockLimit"), QStringLiteral("max_block_modifications")},
        {QStringLiteral("doDaylightCycle"), QStringLiteral("advance_time")},
        {QStringLiteral("doEntityDrops"), QStringLiteral("entity_drops")},
        {QStringLiteral("doImmediateRespawn"), QStringLiteral("immediate_respawn")},
        {QStringLiteral("doInsomnia"), QStringLiteral("spawn_phantoms")},
        {QStringLiteral("doLimitedCrafting"), QStringLiteral("limited_crafting")},
        {QStringLiteral("doMobLoot"), QStringLiteral("mob_drops")},
        {QStringLiteral("doMobSpawning"), QStringLiteral("spawn_mobs")},
        {QStringLiteral("doPatrolSpawning"), QStringLiteral("spawn_patrols")},
        {QStringLiteral("doTileDrops"), QStringLiteral("block_drops")},
        {QStringLiteral("doTraderSpawning"), QStringLiteral("spawn_wandering_traders")},
        {QStringLiteral("doVinesSpread"), QStringLiteral("spread_vines")},
        {QStringLiteral("doWardenSpawning"), QStringLiteral("spawn_wardens")},
        {QStringLiteral("doWeatherCycle"), QStringLiteral("advance_weather")},
        {QStringLiteral("drowningDamage"), QStringLiteral("drowning_damage")},
        {QStringLiteral("enderPearlsVanishOnDeath"), QStringLiteral("ender_pearls_vanish_on_death")},
        {QStringLiteral("fallDamage"), QStringLiteral("fall_damage")},
        {QStringLiteral("fireDamage"), QStringLiteral("fire_damage")},
        {QStringLiteral("forgiveDeadPlayers"), QStringLiteral("forgive_dead_players")},
        {QStringLiteral("freezeDamage"), QStringLiteral("freeze_damage")},
        {QStringLiteral("globalSoundEvents"), QStringLiteral("global_sound_events")},
        {QStringLiteral("keepInventory"), QStringLiteral("keep_inventory")},
        {QStringLiteral("lavaSourceConversion"), QStringLiteral("lava_source_conversion")},
        {QStringLiteral("logAdminCommands"), QStringLiteral("log_admin_commands")},
        {QStringLiteral("maxCommandChainLength"), QStringLiteral("max_command_sequence_length")},
        {QStringLiteral("maxCommandForkCount"), QStringLiteral("max_command_forks")},
        {QStringLiteral("maxEntityCramming"), QStringLiteral("max_entity_cramming")},
        {QStringLiteral("mobExplosionDropDecay"), QStringLiteral("mob_explosion_drop_decay")},
        {QStringLiteral("mobGriefing"), QStringLiteral("mob_griefing")},
        {QStringLiteral("naturalRegeneration"), QStringLiteral("natural_health_regeneration")},
        {QStringLiteral("playersNetherPortalCreativeDelay"), QStringLiteral("players_nether_portal_creative_delay")},
        {QStringLiteral("playersNetherPortalDefaultDelay"), QStringLiteral("players_nether_portal_default_delay")},
        {QStringLiteral("playersSleepingPercentage"), QStringLiteral("players_sleeping_percentage")},
        {QStringLiteral("projectilesCanBreakBlocks"), QStringLiteral("projectiles_can_break_blocks")},
        {QStringLiteral("randomTickSpeed"), QStringLiteral("random_tick_speed")},
        {QStringLiteral("reducedDebugInfo"), QStringLiteral("reduced_debug_info")},
        {QStringLiteral("sendCommandFeedback"), QStringLiteral("send_command_feedback")},
        {QStringLiteral("showDeathMessages"), QStringLiteral("show_death_messages")},
        {QStringLiteral("snowAccumulationHeight"), QStringLiteral("max_snow_accumulation_height")},
        {QStringLiteral("spawnRadius"), QStringLiteral("respawn_radius")},
        {QStringLiteral("spectatorsGenerateChunks"), QStringLiteral("spectators_generate_chunks")},
        {QStringLiteral("tntExplosionDropDecay"), QStringLiteral("tnt_explosion_drop_decay")},
        {QStringLiteral("universalAnger"), QStringLiteral("universal_anger")},
        {QStringLiteral("waterSourceConversion"), QStringLiteral("water_source_conversion")},
    };
    return ids;
}

Result<QString> gameRules(const QString &text, const ModifierIds &)
{
    const Line line(text);
    QVector<Edit> edits;
    for (int c : line.starts) {
        if (line.word(c) != QLatin1String("gamerule") || !line.has(c, 2))
            continue;
        const QString rule = line.word(c + 1);
        const QString id = gameRuleIds().value(rule);
        if (id.isEmpty())
            return ruleError(
                QCoreApplication::translate("ReleaseRules", "游戏规则“%1”在 1.21.11 起没有同义的新 id").arg(rule));
        edits << Edit{line.words.at(c + 1), id};
    }
    return commandtext::applyEdits(text, edits);
}

// Folders that 1.21 names in the singular; the plural ones it ignores.
const QVector<QPair<QString, QString>> &singularFolders()
{
    static const QVector<QPair<QString, QString>> folders = {
        {QStringLiteral("functions/"), QStringLiteral("function/")},
        {QStringLiteral("tags/functions/"), QStringLiteral("tags/function/")},
        {QStringLiteral("tags/entity_types/"), QStringLiteral("tags/entity_type/")},
        {QStringLiteral("tags/blocks/"), QStringLiteral("tags/block/")},
        {QStringLiteral("tags/items/"), QStringLiteral("tags/item/")},
        {QStringLiteral("tags/fluids/"), QStringLiteral("tags/fluid/")},
        {QStringLiteral("tags/game_events/"), QStringLiteral("tags/game_event/")},
        {QStringLiteral("advancements/"), QStringLiteral("advancement/")},
        {QStringLiteral("loot_tables/"), QStringLiteral("loot_table/")},
        {QStringLiteral("predicates/"), QStringLiteral("predicate/")},
        {QStringLiteral("recipes/"), QStringLiteral("recipe/")},
        {QStringLiteral("structures/"), QStringLiteral("structure/")},
        {QStringLiteral("item_modifiers/"), QStringLiteral("item_modifier/")},
    };
    return folders;
}
constexpr int kSingularFoldersFormat = layout::format::k1_21;
// From here the overlay's tag runs its own tick alone.
constexpr int kOneTickFormat = layout::format::k1_20_5;

// Mobs that later releases bring, in the entity-type tags of the pack where
// they belong: the bogged is a skeleton, the breeze and the creaking hostile.
// 1.21.2–1.21.3 have the creakings a creaking heart makes as a type of their
// own, which 1.21.4 folds into the creaking: an optional entry, which a
// release without the type passes over.
struct TagAddition {
    int format;
    const char *tag;
    const char *entity;
    bool optional;
};
const TagAddition kTagAdditions[] = {
    {layout::format::k1_21, "data/minecraft/tags/entity_types/skeleton.json", "minecraft:bogged", false},
    {layout::format::k1_21, "data/minecraft/tags/entity_types/mob.json", "minecraft:breeze", false},
    {layout::format::k1_21_2, "data/minecraft/tags/entity_types/mob.json", "minecraft:creaking", false},
    {layout::format::k1_21_2, "data/minecraft/tags/entity_types/mob.json", "minecraft:creaking_transient", true},
    // Its default follow range is 12 from 1.21.2 on (16 before), for the uninstall's defaults.
    {layout::format::k1_21_2, "data/common/tags/entity_types/follow_range_12.json", "minecraft:piglin_brute", false},
};

// Function files whose every `base set` gives a type its default. 1.21.4
// resets a base value itself (`attribute … base reset`), the default of the
// release that runs it; 1.21.2–1.21.3 share their copy with 1.21.4 and lack
// the command, so the copies from 1.21.5 on reset.
struct DefaultsFile {
    int format;
    const char *path;
};
const DefaultsFile kDefaultsFiles[] = {
    {layout::format::k1_21_5, "data/common/functions/mob_defaults.mcfunction"},
};

QString baseResets(const QString &text)
{
    static const QRegularExpression baseSet(QStringLiteral("( base) set \\S+(\r?)$"),
                                            QRegularExpression::MultilineOption);
    return QString(text).replace(baseSet, QStringLiteral("\\1 reset\\2"));
}

// `entities` are the tag's new values as JSON text.
Result<QByteArray> addToTag(const QByteArray &bytes, const QStringList &entities)
{
    const QString text = QString::fromUtf8(bytes);
    const Tree tree = commandtext::parseValue(text);
    const int values = tree.member(0, QStringLiteral("values"));
    if (values < 0 || tree.nodes.at(values).kind != Node::List || tree.nodes.at(values).children.isEmpty())
        return ruleError(QCoreApplication::translate("ReleaseRules", "标签文件没有非空的 values 列表"));
    const Node &last = tree.nodes.at(tree.nodes.at(values).children.last());
    const int lineStart = text.lastIndexOf(QLatin1Char('\n'), last.begin) + 1;
    const QString indent = text.mid(lineStart, last.begin - lineStart);
    const QString lineBreak = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString added;
    for (const QString &entity : entities)
        added += QLatin1Char(',') + lineBreak + indent + entity;
    return commandtext::applyEdits(text, {Edit{Span{last.end, last.end}, added}}).toUtf8();
}

QByteArray oneTickTag(const QByteArray &base)
{
    const QString lineBreak = base.contains("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    return QStringList{QStringLiteral("{"), QStringLiteral("    \"values\": ["),
                       QStringLiteral("        \"%1:tick\"").arg(QLatin1String(layout::kNamespace)),
                       QStringLiteral("    ]"), QStringLiteral("}")}
               .join(lineBreak)
               .toUtf8()
        + (base.endsWith('\n') ? lineBreak.toUtf8() : QByteArray());
}

QString pathFor(const QString &path, int format)
{
    // data/<namespace>/<folder>/…
    const int folder = path.indexOf(QLatin1Char('/'), int(qstrlen("data/"))) + 1;
    if (!path.startsWith(QLatin1String("data/")) || folder <= 0 || format < kSingularFoldersFormat)
        return path;
    for (const auto &rename : singularFolders()) {
        if (path.midRef(folder).startsWith(rename.first))
            return path.left(folder) + rename.second + path.mid(folder + rename.first.size());
    }
    return path;
}

}  // namespace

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

const QVector<CommandRule> &commandRules()
{
    using namespace layout::format;
    static const QVector<CommandRule> rules = {
        {k1_17, "replaceitem → item replace … with", "replaceitem", replaceItem},
        {k1_17, "enchantments at level 0 go; none left → plain item", "lvl:0", levelZeroEnchantments},
        {k1_20_5, "modifier operations add_value, add_multiplied_base, add_multiplied_total", " modifier add ",
         operationNames},
        {k1_20_5, "item NBT enchantments → enchantments component; level 0 → plain item", "{", itemComponents},
        {k1_21, "each modifier removal also removes minecraft:<uuid>, the 1.21 data fixer's id", " modifier remove ",
         legacyRemovals},
        {k1_21, "modifier UUID and name → one id in the pack's namespace", " modifier ", modifierIds},
        {k1_21_2, "attribute ids without generic.", "attribute ", attributePrefix},
        {k1_21_5, "hoverEvent/clickEvent → hover_event/click_event", "Event", textEvents},
        {k1_21_5, "enchantments component without levels", "levels:", flatEnchantments},
        {k1_21_5, "HandDropChances/ArmorDropChances → drop_chances", "DropChances", dropChances},
        {k1_21_11, "game rules by their snake_case ids", "gamerule ", gameRules},
    };
    return rules;
}

Status ModifierIds::read(const QString &functionText, const QString &fileName)
{
    static const QRegularExpression validId(QStringLiteral("^[a-z0-9_.-]+$"));
    const QStringList lines = functionText.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        if (!lines.at(n).contains(QLatin1String(" modifier add ")))
            continue;
        const Line line(lines.at(n).trimmed());
        for (int c : line.starts) {
            if (modifierAction(line, c) != QLatin1String("add") || !line.has(c, 7))
                continue;
            const QString key = line.word(c + 5).toLower() + QLatin1Char('|') + attributeKey(line.word(c + 2));
            const QString name = line.word(c + 6).toLower();
            const QString where = QCoreApplication::translate("ReleaseRules", "%1 第 %2 行").arg(fileName).arg(n + 1);
            if (!validId.match(name).hasMatch())
                return Error{QCoreApplication::translate("ReleaseRules", "%1：修饰符名称“%2”不能用作 id")
                                 .arg(where, line.word(c + 6))};
            const QString known = m_names.value(key);
            if (!known.isEmpty() && known != name) {
                return Error{QCoreApplication::translate("ReleaseRules", "%1：修饰符 %2 在同一属性上已以“%3”命名（%4）")
                                 .arg(where, line.word(c + 5), known, m_origins.value(key))};
            }
            m_names.insert(key, name);
            m_origins.insert(key, where);
        }
    }
    return success();
}

QString ModifierIds::idFor(const QString &uuid, const QString &attribute) const
{
    const QString name = m_names.value(uuid.toLower() + QLatin1Char('|') + attributeKey(attribute));
    return name.isEmpty() ? QString() : QLatin1String(layout::kNamespace) + QLatin1Char(':') + name;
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

}  // namespace

QByteArray ModifierIds::key() const
{
    QStringList entries;
    for (auto it = m_names.cbegin(); it != m_names.cend(); ++it)
        entries << it.key() + QLatin1Char('=') + it.value();
    entries.sort();
    return entries.join(QLatin1Char(';')).toUtf8();
}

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
    PackFile out{pathFor(file.path, format), file.bytes};
    if (file.path.endsWith(QLatin1String(".mcfunction"))) {
        bool resets = false;
        for (const DefaultsFile &defaults : kDefaultsFiles)
            resets |= defaults.format <= format && defaults.format > from && file.path == QLatin1String(defaults.path);
        const QString before = QString::fromUtf8(file.bytes);
        if (!resets && !anyRuleMayApply(before, format, from))
            return out;
        auto text = convertFunction(before, format, ids, from);
        if (!text)
            return Error{QStringLiteral("%1 %2").arg(file.path, text.error().message)};
        out.bytes = (resets ? baseResets(text.value()) : text.value()).toUtf8();
        return out;
    }
    if (file.path == QLatin1String(layout::kTickTagPath) && format >= kOneTickFormat && from < kOneTickFormat) {
        out.bytes = oneTickTag(file.bytes);
        return out;
    }
    QStringList entities;
    for (const TagAddition &addition : kTagAdditions) {
        if (addition.format <= format && addition.format > from && file.path == QLatin1String(addition.tag)) {
            entities
                << (addition.optional
                        ? QStringLiteral("{\"id\": \"%1\", \"required\": false}").arg(QLatin1String(addition.entity))
                        : QStringLiteral("\"%1\"").arg(QLatin1String(addition.entity)));
        }
    }
    if (!entities.isEmpty()) {
        auto bytes = addToTag(file.bytes, entities);
        if (!bytes)
            return Error{QCoreApplication::translate("ReleaseRules", "%1：%2").arg(file.path, bytes.error().message)};
        out.bytes = bytes.value();
    }
    return out;
}

QString overlayPath(const QString &path, const ReleaseRange &range)
{
    return QLatin1String(range.overlay) + QLatin1Char('/') + pathFor(path, range.format);
}

}  // namespace generate::releases
