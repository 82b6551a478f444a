#pragma once

#include "contracts/number.h"

#include <QString>

// The three ways numbers appear in generated texts, the archive name and the
// status view. Shared by every writer so they can never disagree.
namespace numberforms {

// Rounded to two decimals (exact binary value, ties to even), then the
// shortest text reading back as that double: "0.12", "0.6", "0.0", "-0.2".
QString twoDecimal(double value);

// Whole part toward zero, no point: 13.5 -> "13".
QString truncatedInteger(double value);
QString truncatedInteger(const Number &value);

// Integers without a point ("9"); doubles in their shortest round-trip form,
// positional, at least one digit after the point ("27.0", "2.0999999999999996").
// Also the form in which a dictionary factor is shown.
QString levelText(const Number &value);

}  // namespace numberforms
