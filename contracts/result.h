#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <variant>

// What went wrong, for the code that must tell failures apart; the user reads
// only the message.
enum class ErrorKind {
    Input,   // what the user gave cannot be used: a dictionary, the selection, the template pack's contents
    Io,      // the system refused a read or a write
    Memory,  // memory ran out: reported as outOfMemory() says it
    Busy,    // another program is at work on the same files; a later try may succeed
};

// Failures travel as values and are reported once, where the user looks.
struct Error {
    QString message;  // complete sentence for the user, naming the file and the reason
    ErrorKind kind = ErrorKind::Input;
};

// A step that ran out of memory: one message wherever it happens.
Error outOfMemory();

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
