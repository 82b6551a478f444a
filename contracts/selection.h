#pragma once

#include "contracts/catalogue.h"
#include "contracts/dictionary.h"
#include "contracts/number.h"
#include "contracts/result.h"

#include <QList>
#include <QString>

#include <optional>

// The user's choice, in selection order.
struct Selection {
    QList<int> cvqx;  // regular option codes, at most one per family
    QList<int> mpqx;  // multiplier codes
};

namespace contracts {

// What insertCode reports on standard output before the list line.
enum class InsertTrace { None, Remove, Append };

// Applies one option event: a cancel code empties its family, a regular code
// replaces its family's entry and moves it to the end, a multiplier toggles.
InsertTrace insertCode(Selection &selection, int code);

// The option widgets that show checked for the selection, in the form's
// order: every chosen option, and the cancel option of each family with none.
QList<const OptionWidget *> checkedOptions(const Selection &selection);

// "[13, 23] [1000]": both lists, cvqx first.
QString listsTrace(const Selection &selection);

// The selection view's text, ending in a line break.
Result<QString> summaryText(const Selection &selection, const Dictionaries &dictionaries);

// Integer level sum times every factor in mpqx order; an error when a factor
// is missing, the product is not finite, or its truncated integer does not fit
// the game's 32-bit scores.
Result<Number> contractLevel(const Selection &selection, const Dictionary &factors);

// The level's truncated integer has more digits than the display shows.
QString levelTooWideMessage(const QString &shown, int digits);

struct Conflict {
    QString first;
    QString second;
};

// A forbidden combination: any code of `first` chosen with any of `second`.
// A multiplier is named by its code, a regular option by its family.
struct ConflictRule {
    QList<int> first;
    QList<int> second;
};
// In the order they are tested.
const QList<ConflictRule> &conflictRules();

// The display name of an option code: its family's for a regular option, its
// own for a multiplier, in the messages' language where it is a delivered one.
Result<QString> optionName(int code, const Dictionaries &dictionaries);

// The first forbidden combination that matches, or none.
Result<std::optional<Conflict>> findConflict(const Selection &selection, const Dictionaries &dictionaries);

// "<a>与<b>不能同时选择！", prefixed with "生成出错!：" for a generation.
QString conflictMessage(const Conflict &conflict, bool generation);

}  // namespace contracts
