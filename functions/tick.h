#pragma once

#include "contracts/result.h"
#include "contracts/selection.h"
#include "functions/functiontext.h"

namespace generate {

// tick.mcfunction: the attribute amounts and per-tick effects of every
// regular contract and of hardcore's life limit, its values (tickvalues.h)
// filled into its template.
Result<FunctionText> tickFunction(const Selection &selection);

}  // namespace generate
