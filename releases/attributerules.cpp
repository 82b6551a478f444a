#include "releases/commandrules.h"

#include <QCoreApplication>
#include <QUuid>

// The rules on `attribute` commands and their modifiers.
namespace generate::releases::rules {

using commandtext::Edit;
using commandtext::Span;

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

QString modifierAction(const Line &line, int c)
{
    return isAttributeCommand(line, c) && line.word(c + 3) == QLatin1String("modifier") ? line.word(c + 4) : QString();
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

}  // namespace generate::releases::rules
