#pragma once

#include "contracts/number.h"
#include "contracts/result.h"
#include "contracts/selection.h"
#include "functions/functiontext.h"

// Three of the four generated function files, from the selection alone; the
// tick function has a file of its own (tick.h).
namespace generate {

Result<FunctionText> tellrawFunction(const Selection &selection);
Result<FunctionText> dragonFunction(const Selection &selection);
// level: the contract level computed before anything else; its truncated
// integer becomes #dif's score.
Result<FunctionText> firstloadFunction(const Selection &selection, const Number &level);

}  // namespace generate
