#pragma once

#include "releases/commandtext.h"
#include "releases/releaserules.h"

// The parts of the command rules that the files holding them share, and the
// rules themselves, for the table in commandrules.cpp. Not for outside releases/.
namespace generate::releases::rules {

using commandtext::Word;

// A command line read once: its words and where each command starts.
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

inline Error ruleError(const QString &reason)
{
    return Error{reason};
}

// "minecraft:generic.max_health" and "generic.max_health" name one attribute;
// so does "max_health" from 1.21.2 on.
QString attributeKey(QString attribute);
bool isAttributeCommand(const Line &line, int c);
// The `modifier` sub-command of an attribute line: "add", "remove", "value", or empty.
QString modifierAction(const Line &line, int c);

// itemrules.cpp: item stacks in `item replace` and `give`.
Result<QString> replaceItem(const QString &text, const ModifierIds &ids);
Result<QString> levelZeroEnchantments(const QString &text, const ModifierIds &ids);
Result<QString> itemComponents(const QString &text, const ModifierIds &ids);
Result<QString> flatEnchantments(const QString &text, const ModifierIds &ids);

// attributerules.cpp: attributes and their modifiers.
Result<QString> operationNames(const QString &text, const ModifierIds &ids);
Result<QString> legacyRemovals(const QString &text, const ModifierIds &ids);
Result<QString> modifierIds(const QString &text, const ModifierIds &ids);
Result<QString> attributePrefix(const QString &text, const ModifierIds &ids);

// commandrules.cpp: JSON text, entity NBT, game rules and the clock.
Result<QString> textEvents(const QString &text, const ModifierIds &ids);
Result<QString> dropChances(const QString &text, const ModifierIds &ids);
Result<QString> gameRules(const QString &text, const ModifierIds &ids);
Result<QString> timeInOverworld(const QString &text, const ModifierIds &ids);

// tickrules.cpp: the tick's copies, whose lasting work each mob gets once.
Result<QByteArray> tickOncePerMob(const QByteArray &bytes, const FileRule &rule);

}  // namespace generate::releases::rules
