#pragma once

#include <array>

// Option codes: below 1000, family * 10 + level (9 cancels the family);
// 1000, 1010 and 1020 switch a multiplier contract.
namespace contracts {

constexpr int kEternalNight = 1000;
constexpr int kHardcore = 1010;
constexpr int kNoItemLoss = 1020;

// The regular options the generated files and the conflict rules test, by
// family (its display name in cvqxdic.json) and level.
namespace option {
// 环境:耐力: hostile mobs' health.
constexpr int kEndurance1 = 11, kEndurance2 = 12, kEndurance3 = 13;
// 环境:刺激: hostile mobs' attack.
constexpr int kStimulus1 = 21, kStimulus2 = 22, kStimulus3 = 23;
// 环境：爆发: hostile mobs' speed.
constexpr int kBurst1 = 31, kBurst2 = 32, kBurst3 = 33;
// 目标:侵蚀: the players' maximum health.
constexpr int kErosion1 = 41, kErosion3 = 43, kErosion6 = 46;
// 环境：虚弱因子: the players' attack.
constexpr int kWeakness1 = 51, kWeakness2 = 52, kWeakness4 = 54;
// 目标：殊死搏斗: no natural regeneration.
constexpr int kLastStand5 = 65;
// 环境：亡灵觉醒: the undead's health and attack.
constexpr int kUndeadAwakening1 = 71, kUndeadAwakening3 = 73, kUndeadAwakening5 = 75;
// 环境:隐形爆破: silent, invisible creepers.
constexpr int kStealthCreepers2 = 82;
// 环境:灵敏嗅觉: follow range.
constexpr int kKeenSense1 = 91;
// 目标：龙吟: the ender dragon.
constexpr int kDragonRoar1 = 101, kDragonRoar2 = 102, kDragonRoar3 = 103;
// 削弱:失眠: no sleep.
constexpr int kInsomnia1 = 121;
// 环境:易碎物品: items lost on death.
constexpr int kFragileItems2 = 132;
// 模式:难度选择.
constexpr int kNormalDifficulty = 141, kHardDifficulty = 142;
// 目标:沉重武器: the players' attack speed.
constexpr int kHeavyWeapons1 = 151, kHeavyWeapons2 = 152;
// 目标:失明: blindness at low health.
constexpr int kBlindness1 = 161, kBlindness2 = 162, kBlindness3 = 163, kBlindness5 = 165;
// 环境:暴雨: a lasting thunderstorm.
constexpr int kStorm2 = 172;
// 目标:生命限制: a limit of deaths.
constexpr int kLifeLimit1 = 181, kLifeLimit2 = 182, kLifeLimit3 = 183;
// 环境:节肢动物强化: faster, hidden spiders.
constexpr int kArthropods1 = 191, kArthropods2 = 192;
// 削弱:沉重: the players' speed.
constexpr int kHeaviness1 = 201, kHeaviness2 = 202, kHeaviness3 = 203;
// 环境:思想钢印: withering water.
constexpr int kWitheringWater1 = 211;
// 特化:亡灵: undead specialised.
constexpr int kUndeadSpecialised2 = 232, kUndeadSpecialised3 = 233;
}  // namespace option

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

// The option widgets' codes in the order of the form, as a walk of its widget
// tree meets them: the three multiplier check boxes, then row by row.
extern const std::array<int, kOptionWidgetCount> kFormOrder;

}  // namespace contracts
