#pragma once

#include "contracts/result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

// What every generated function file is made of. Lines are separated by '\n'
// here; the file writer turns them into CR LF.
namespace generate {

struct FunctionText {
    QString fileName;   // e.g. "qx.mcfunction"
    QString text;       // whole file, '\n' between lines, no final line break
    QStringList trace;  // lines for standard output, in order
};

QString utf8(const char *text);

// A template's values by the names its lines give them.
using TemplateValues = QHash<QString, QString>;

// Joins the template lines with '\n' and puts each value where "%{name}"
// names it. A block value of several lines thereby becomes several file
// lines; an empty value leaves its line empty. A name without a value, or a
// value that no line names, fails, naming the file's template and line: in
// every build, so that no file is ever written with a hole.
Result<QString> fillTemplate(const QString &fileName, std::initializer_list<const char *> lines,
                             const TemplateValues &values);

// The function file of that name (a layout name) with its template filled, or
// fillTemplate's error; the trace is the caller's to add.
Result<FunctionText> filledFunction(const char *fileName, std::initializer_list<const char *> lines,
                                    const TemplateValues &values);

// Several file lines as one template value.
QString blockValue(std::initializer_list<const char *> lines);

// The text with the one line that reads exactly `line` left empty, so that
// every other line keeps its number; fails unless exactly one line reads so.
Result<QString> withLineEmptied(const QString &fileName, const QString &text, const QString &line);

// The value of the last row whose option code the list holds, or `otherwise`:
// the options are tested in table order, a later one overriding an earlier.
template <typename T>
T lastSelected(const QList<int> &codes, std::initializer_list<std::pair<int, T>> table, T otherwise)
{
    for (const auto &[code, value] : table) {
        if (codes.contains(code))
            otherwise = value;
    }
    return otherwise;
}

}  // namespace generate
