#pragma once

#include <array>

// Option codes: below 1000, family * 10 + level (9 cancels the family);
// 1000, 1010 and 1020 switch a multiplier contract.
namespace contracts {

constexpr int kEternalNight = 1000;
constexpr int kHardcore = 1010;
constexpr int kNoItemLoss = 1020;
constexpr int kHardDifficulty = 142;

constexpr bool isMultiplier(int code)
{
    return code >= 1000;
}
constexpr int familyOf(int code)
{
    return code / 10;
}
constexpr int levelOf(int code)
{
    return code % 10;
}
constexpr int familyKey(int code)
{
    return code / 10 * 10;
}
constexpr bool isCancel(int code)
{
    return !isMultiplier(code) && levelOf(code) == 9;
}

struct OptionWidget {
    const char *objectName;
    int code;

    constexpr int family() const { return familyOf(code); }
    constexpr int level() const { return levelOf(code); }
};

// Every option widget of the form with its code, in the order the window
// connects them: family by family in ascending code order, then the three
// multiplier check boxes.
constexpr int kOptionWidgetCount = 71;
extern const std::array<OptionWidget, kOptionWidgetCount> kOptionWidgets;

// nullptr when no widget carries the code.
const OptionWidget *findOption(int code);

}  // namespace contracts
