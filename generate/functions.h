#pragma once

#include "contracts/number.h"
#include "contracts/selection.h"

#include <QString>
#include <QStringList>

// The four generated function files as text, from the selection alone.
// Lines are separated by '\n' here; the file writer turns them into CR LF.
namespace generate {

struct FunctionText {
    QString fileName;   // e.g. "qx.mcfunction"
    QString text;       // whole file, '\n' between lines, no final line break
    QStringList trace;  // lines for standard output, in order
};

FunctionText tellrawFunction(const Selection &selection);
FunctionText dragonFunction(const Selection &selection);
// level: the contract level computed before anything else; its truncated
// integer becomes #dif's score.
FunctionText firstloadFunction(const Selection &selection, const Number &level);
FunctionText tickFunction(const Selection &selection);

}  // namespace generate
