#include "releases/commandrules.h"

#include <QCoreApplication>
#include <QRegularExpression>

// The rules on item stacks, the words `item replace … with` and `give` hold.
namespace generate::releases::rules {

using commandtext::Edit;
using commandtext::Node;
using commandtext::Span;
using commandtext::Tree;

namespace {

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

QString qualified(const QString &id)
{
    return id.contains(QLatin1Char(':')) ? id : QStringLiteral("minecraft:") + id;
}

}  // namespace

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

}  // namespace generate::releases::rules
