#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

// What every generated function file is made of. Lines are separated by '\n'
// here; the file writer turns them into CR LF.
namespace generate {

struct FunctionText {
    QString fileName;   // e.g. "qx.mcfunction"
    QString text;       // whole file, '\n' between lines, no final line break
    QStringList trace;  // lines for standard output, in order
};

QString utf8(const char *text);

// Joins the template lines with '\n' and puts each value, in order, where the
// next "%s" stands. A block value of several lines thereby becomes several
// file lines; an empty value leaves its line empty.
QString fillTemplate(std::initializer_list<const char *> lines, const QStringList &values);

// Several file lines as one template value.
QString blockValue(std::initializer_list<const char *> lines);

// The text with the one line that reads exactly `line` left empty, so that
// every other line keeps its number.
QString withLineEmptied(const QString &text, const QString &line);

}  // namespace generate
