#pragma once

// The four generators as the tests call them: a generator that fails (a
// template without a value, say) fails the test that asked, with its message.
#include "functions/functions.h"
#include "functions/tick.h"

#include <QtTest>

namespace functionsupport {

inline generate::FunctionText made(const Result<generate::FunctionText> &result, const char *file, int line)
{
    if (!result) {
        QTest::qFail(qPrintable(result.error().message), file, line);
        return {};
    }
    return result.value();
}

}  // namespace functionsupport

#define TELLRAW(...) functionsupport::made(generate::tellrawFunction(__VA_ARGS__), __FILE__, __LINE__)
#define DRAGON(...) functionsupport::made(generate::dragonFunction(__VA_ARGS__), __FILE__, __LINE__)
#define FIRSTLOAD(...) functionsupport::made(generate::firstloadFunction(__VA_ARGS__), __FILE__, __LINE__)
#define TICK(...) functionsupport::made(generate::tickFunction(__VA_ARGS__), __FILE__, __LINE__)
