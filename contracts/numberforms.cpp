#include "contracts/numberforms.h"

#include <charconv>
#include <cmath>

namespace numberforms {

namespace {

QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
}

// Shortest round-trip digits in positional notation, at least one decimal.
QString shortestReal(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    // Fixed notation of the shortest round-trip digits: 1e+16 is 10000000000000000.
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, int(r.ptr - buffer));
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

}  // namespace

QString twoDecimal(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    // to_chars with a precision rounds the exact binary value, ties to even.
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    double rounded = 0.0;
    std::from_chars(buffer, r.ptr, rounded);
    return shortestReal(rounded);
}

QString truncatedInteger(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    const double whole = std::trunc(value);
    if (whole == 0.0)
        return QStringLiteral("0");  // never "-0"
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
    return QString::fromLatin1(buffer, int(r.ptr - buffer));
}

QString truncatedInteger(const Number &value)
{
    if (value.isInteger())
        return QString::number(value.toInteger());
    return truncatedInteger(value.toDouble());
}

QString levelText(const Number &value)
{
    if (value.isInteger())
        return QString::number(value.toInteger());
    return shortestReal(value.toDouble());
}

}  // namespace numberforms
