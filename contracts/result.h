#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <variant>

// Failures travel as values and are reported once, where the user looks.
struct Error {
    QString message;  // complete sentence for the user, naming the file and the reason
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only on success: check ok() first.
    const T &value() const &
    {
        Q_ASSERT_X(ok(), "Result::value", "the result holds an error");
        return *m_value;
    }
    T &value() &
    {
        Q_ASSERT_X(ok(), "Result::value", "the result holds an error");
        return *m_value;
    }
    T &&value() &&
    {
        Q_ASSERT_X(ok(), "Result::value", "the result holds an error");
        return std::move(*m_value);
    }
    const Error &error() const { return m_error; }

private:
    std::optional<T> m_value;
    Error m_error;
};

using Status = Result<std::monostate>;

inline Status success()
{
    return std::monostate{};
}
