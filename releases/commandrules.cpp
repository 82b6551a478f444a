#include "releases/commandrules.h"

#include <QCoreApplication>
#include <QRegularExpression>

// The command rules' table, and the rules on JSON text, entity NBT, game rules and the clock.
namespace generate::releases {

namespace rules {

using commandtext::Edit;
using commandtext::Node;
using commandtext::Span;
using commandtext::Tree;

namespace {

// A key renamed in the quoting it had.
QString renamedKey(const QString &text, const Span &key, const QString &name)
{
    const QChar first = text.at(key.begin);
    return first == QLatin1Char('"') || first == QLatin1Char('\'') ? first + name + first : name;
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

// Game rules by their ids from 1.21.11 on, for the rules whose meaning stayed,
// as the game's GameRuleRegistryFix renames a world's (1.21.x's own additions
// too); the old names no longer parse. Rules that turned around (disableRaids →
// raids) or went (doFireTick) are absent, so that a line naming one fails
// instead of flipping.
const QHash<QString, QString> &gameRuleIds()
{
    static const QHash<QString, QString> ids = {
        {QStringLiteral("allowEnteringNetherUsingPortals"), QStringLiteral("allow_entering_nether_using_portals")},
        {QStringLiteral("announceAdvancements"), QStringLiteral("show_advancement_messages")},
        {QStringLiteral("blockExplosionDropDecay"), QStringLiteral("block_explosion_drop_decay")},
        {QStringLiteral("commandBlockOutput"), QStringLiteral("command_block_output")},
        {QStringLiteral("commandBlocksEnabled"), QStringLiteral("command_blocks_work")},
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
        {QStringLiteral("locatorBar"), QStringLiteral("locator_bar")},
        {QStringLiteral("logAdminCommands"), QStringLiteral("log_admin_commands")},
        {QStringLiteral("maxCommandChainLength"), QStringLiteral("max_command_sequence_length")},
        {QStringLiteral("maxCommandForkCount"), QStringLiteral("max_command_forks")},
        {QStringLiteral("maxEntityCramming"), QStringLiteral("max_entity_cramming")},
        {QStringLiteral("minecartMaxSpeed"), QStringLiteral("max_minecart_speed")},
        {QStringLiteral("mobExplosionDropDecay"), QStringLiteral("mob_explosion_drop_decay")},
        {QStringLiteral("mobGriefing"), QStringLiteral("mob_griefing")},
        {QStringLiteral("naturalRegeneration"), QStringLiteral("natural_health_regeneration")},
        {QStringLiteral("playersNetherPortalCreativeDelay"), QStringLiteral("players_nether_portal_creative_delay")},
        {QStringLiteral("playersNetherPortalDefaultDelay"), QStringLiteral("players_nether_portal_default_delay")},
        {QStringLiteral("playersSleepingPercentage"), QStringLiteral("players_sleeping_percentage")},
        {QStringLiteral("projectilesCanBreakBlocks"), QStringLiteral("projectiles_can_break_blocks")},
        {QStringLiteral("pvp"), QStringLiteral("pvp")},
        {QStringLiteral("randomTickSpeed"), QStringLiteral("random_tick_speed")},
        {QStringLiteral("reducedDebugInfo"), QStringLiteral("reduced_debug_info")},
        {QStringLiteral("sendCommandFeedback"), QStringLiteral("send_command_feedback")},
        {QStringLiteral("showDeathMessages"), QStringLiteral("show_death_messages")},
        {QStringLiteral("snowAccumulationHeight"), QStringLiteral("max_snow_accumulation_height")},
        {QStringLiteral("spawnMonsters"), QStringLiteral("spawn_monsters")},
        {QStringLiteral("spawnRadius"), QStringLiteral("respawn_radius")},
        {QStringLiteral("spawnerBlocksEnabled"), QStringLiteral("spawner_blocks_work")},
        {QStringLiteral("spectatorsGenerateChunks"), QStringLiteral("spectators_generate_chunks")},
        {QStringLiteral("tntExplodes"), QStringLiteral("tnt_explodes")},
        {QStringLiteral("tntExplosionDropDecay"), QStringLiteral("tnt_explosion_drop_decay")},
        {QStringLiteral("universalAnger"), QStringLiteral("universal_anger")},
        {QStringLiteral("waterSourceConversion"), QStringLiteral("water_source_conversion")},
    };
    return ids;
}

}  // namespace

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

// From 26.1 `time set` sets the clock of its source's dimension alone: typed in
// the End it leaves the Overworld's day as it was, in the Nether (no clock) it
// fails. Up to 1.21.11 it sets every dimension's time, so the Overworld's line
// does the same there. A chain that names its dimension keeps it.
Result<QString> timeInOverworld(const QString &text, const ModifierIds &)
{
    const Line line(text);
    QVector<Edit> edits;
    for (int c : line.starts) {
        if (line.word(c) != QLatin1String("time") || line.word(c + 1) != QLatin1String("set"))
            continue;
        bool named = false;
        for (int w = 0; w < c && !named; ++w)
            named = line.word(w) == QLatin1String("in");
        if (!named)
            edits << Edit{Span{line.words.at(c).begin, line.words.at(c).begin},
                          QStringLiteral("execute in minecraft:overworld run ")};
    }
    return commandtext::applyEdits(text, edits);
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

}  // namespace rules

const QVector<CommandRule> &commandRules()
{
    using namespace layout::format;
    using namespace rules;
    static const QVector<CommandRule> table = {
        {k1_17, "replaceitem → item replace … with", "replaceitem", replaceItem},
        {k1_17, "enchantments at level 0 go; none left → plain item", "lvl:0", levelZeroEnchantments},
        // 26.1's change, safe in every copy: see timeInOverworld.
        {k1_17, "time set on the Overworld's clock", "time set", timeInOverworld},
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
    return table;
}

}  // namespace generate::releases
