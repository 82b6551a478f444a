#include "contracts/selection.h"

#include "contracts/catalogue.h"
#include "contracts/numberforms.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace contracts {

namespace {

// Searches base+1 .. base+9, then base+0, and removes the first one found.
void removeFamily(QList<int> &cvqx, int code)
{
    const int base = familyKey(code);
    for (int offset : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        if (cvqx.removeOne(base + offset))
            return;
    }
}

// A dictionary's name in the messages' language: the delivered names have a
// translation (context ContractName), a name the player wrote is shown as written.
QString shownName(const QString &name)
{
    return QCoreApplication::translate("ContractName", name.toUtf8().constData());
}

QString bracketed(const QList<int> &codes)
{
    QStringList parts;
    for (int c : codes)
        parts << QString::number(c);
    return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
}

}  // namespace

InsertTrace insertCode(Selection &selection, int code)
{
    if (isMultiplier(code)) {
        if (!selection.mpqx.removeOne(code))
            selection.mpqx.append(code);
        return InsertTrace::None;
    }
    if (selection.cvqx.contains(code))
        return InsertTrace::None;
    removeFamily(selection.cvqx, code);
    if (isCancel(code))
        return InsertTrace::Remove;
    selection.cvqx.append(code);
    return InsertTrace::Append;
}

QList<const OptionWidget *> checkedOptions(const Selection &selection)
{
    QList<const OptionWidget *> checked;
    for (const int code : kFormOrder) {
        bool shown = false;
        if (isMultiplier(code))
            shown = selection.mpqx.contains(code);
        else if (isCancel(code))
            shown = std::none_of(selection.cvqx.begin(), selection.cvqx.end(),
                                 [code](int chosen) { return familyOf(chosen) == familyOf(code); });
        else
            shown = selection.cvqx.contains(code);
        if (shown)
            checked.append(findOption(code));
    }
    return checked;
}

QString listsTrace(const Selection &selection)
{
    return bracketed(selection.cvqx) + QLatin1Char(' ') + bracketed(selection.mpqx);
}

Result<QString> summaryText(const Selection &selection, const Dictionaries &dictionaries)
{
    QString text = QCoreApplication::translate("Selection", "常规合约\n您选择了：\n");
    for (int code : selection.cvqx) {
        const auto name = dictionaries.cvqx.name(familyKey(code));
        if (!name)
            return name.error();
        text += shownName(name.value()) + QLatin1Char('+') + QString::number(levelOf(code)) + QLatin1Char('\n');
    }
    text += QCoreApplication::translate("Selection", "\n倍率合约\n您选择了：\n");
    for (int code : selection.mpqx) {
        const auto name = dictionaries.mpqx.name(code);
        if (!name)
            return name.error();
        const auto factor = dictionaries.factors.factor(code);
        if (!factor)
            return factor.error();
        text += shownName(name.value()) + QLatin1Char('*') + numberforms::levelText(factor.value()) + QLatin1Char('\n');
    }
    return text;
}

Result<Number> contractLevel(const Selection &selection, const Dictionary &factors)
{
    qint64 sum = 0;
    for (int code : selection.cvqx)
        sum += levelOf(code);
    Number level = Number::integer(sum);
    for (int code : selection.mpqx) {
        const auto factor = factors.factor(code);
        if (!factor)
            return factor.error();
        level = level * factor.value();
    }
    // An infinite or NaN level has no truncated integer, no archive name and
    // no place on the display: refuse it rather than show something made up.
    if (!std::isfinite(level.toDouble())) {
        return Error{QCoreApplication::translate("Selection", "词典文件 \"%1\" 中的倍率使合约等级超出数值范围")
                         .arg(factors.fileName())};
    }
    // The pack keeps the truncated level in a scoreboard, which the game holds
    // in 32 bits; a wider one would be read back as some other number.
    const double truncated = level.isInteger() ? double(level.toInteger()) : std::trunc(level.toDouble());
    if (truncated > double(std::numeric_limits<qint32>::max())
        || truncated < double(std::numeric_limits<qint32>::min())) {
        QStringList keys;
        for (int code : selection.mpqx)
            keys.append(QLatin1Char('"') + QString::number(code) + QLatin1Char('"'));
        return Error{
            QCoreApplication::translate(
                "Selection", "词典文件 \"%1\" 中键 %2 的倍率使合约等级 %3 超出游戏计分板能记录的整数范围（%4 到 %5）")
                .arg(factors.fileName(), keys.join(QCoreApplication::translate("Selection", "、")),
                     numberforms::truncatedInteger(level), QString::number(std::numeric_limits<qint32>::min()),
                     QString::number(std::numeric_limits<qint32>::max()))};
    }
    return level;
}

QString levelTooWideMessage(const QString &shown, int digits)
{
    return QCoreApplication::translate("Selection", "合约等级 %1 超出等级显示的 %2 位数字")
        .arg(shown, QString::number(digits));
}

const QList<ConflictRule> &conflictRules()
{
    using namespace option;
    static const QList<ConflictRule> rules = {
        {{kEternalNight}, {kInsomnia1}},
        {{kHardcore}, {kLifeLimit1, kLifeLimit2, kLifeLimit3}},
        {{kUndeadAwakening1, kUndeadAwakening3, kUndeadAwakening5}, {kUndeadSpecialised2, kUndeadSpecialised3}},
    };
    return rules;
}

Result<QString> optionName(int code, const Dictionaries &dictionaries)
{
    const auto name = isMultiplier(code) ? dictionaries.mpqx.name(code) : dictionaries.cvqx.name(familyKey(code));
    if (!name)
        return name.error();
    return shownName(name.value());
}

Result<std::optional<Conflict>> findConflict(const Selection &selection, const Dictionaries &dictionaries)
{
    const auto anyChosen = [&](const QList<int> &codes) {
        return std::any_of(codes.begin(), codes.end(), [&](int code) {
            return isMultiplier(code) ? selection.mpqx.contains(code) : selection.cvqx.contains(code);
        });
    };
    for (const ConflictRule &rule : conflictRules()) {
        if (!anyChosen(rule.first) || !anyChosen(rule.second))
            continue;
        const auto first = optionName(rule.first.constFirst(), dictionaries);
        if (!first)
            return first.error();
        const auto second = optionName(rule.second.constFirst(), dictionaries);
        if (!second)
            return second.error();
        return std::optional<Conflict>(Conflict{first.value(), second.value()});
    }
    return std::optional<Conflict>();
}

QString conflictMessage(const Conflict &conflict, bool generation)
{
    const QString message =
        QCoreApplication::translate("Selection", "<%1>与<%2>不能同时选择！").arg(conflict.first, conflict.second);
    return generation ? QCoreApplication::translate("Selection", "生成出错!：") + message : message;
}

}  // namespace contracts
