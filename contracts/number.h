#pragma once

#include <QtGlobal>

// A number that remembers whether it is a JSON integer or a double: the
// contract level stays an integer while only integer factors apply.
class Number {
public:
    constexpr Number() = default;
    static constexpr Number integer(qint64 v) { return Number(true, v, 0.0); }
    static constexpr Number real(double v) { return Number(false, 0, v); }

    constexpr bool isInteger() const { return m_isInteger; }
    constexpr qint64 toInteger() const { return m_integer; }  // only when isInteger()
    constexpr double toDouble() const { return m_isInteger ? double(m_integer) : m_real; }

    // Integer times integer stays an integer (a double once it would overflow);
    // anything with a double is one IEEE multiplication.
    Number operator*(const Number &other) const
    {
        if (m_isInteger && other.m_isInteger) {
            qint64 product;
            if (!__builtin_mul_overflow(m_integer, other.m_integer, &product))
                return integer(product);
        }
        return real(toDouble() * other.toDouble());
    }

private:
    constexpr Number(bool isInt, qint64 i, double d) : m_isInteger(isInt), m_integer(i), m_real(d) {}

    bool m_isInteger = true;
    qint64 m_integer = 0;
    double m_real = 0.0;
};
