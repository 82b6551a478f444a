#include "functions/chattable.h"

#include <algorithm>
#include <iterator>

namespace generate {

namespace {

// The colons, commas and numerals are the game texts' own: some entries use
// the full-width forms, others the ASCII ones. None needs JSON escaping.
const ChatEntry kEntries[] = {
    {11, "环境：耐力I ", "green", "所有敌对生物生命值提高60%"},
    {12, "环境：耐力II ", "green", "所有敌对生物生命值提高110%"},
    {13, "环境：耐力III ", "yellow", "所有敌对生物生命值提高160%"},
    {21, "环境：刺激I ", "green", "所有敌对生物攻击力提升30%"},
    {22, "环境：刺激II ", "green", "所有敌对生物攻击力提升60%"},
    {23, "环境：刺激III ", "yellow", "所有敌对生物攻击力提升90%"},
    {31, "环境：爆发I ", "green", "所有敌对生物移速增加25%"},
    {32, "环境：爆发II ", "green", "所有敌对生物移速增加50%"},
    {33, "环境：爆发III ", "yellow", "所有敌对生物移速增加75%"},
    {41, "目标:侵蚀I ", "green", "生命值上限降低4"},
    {43, "目标:侵蚀III ", "yellow", "生命值上限降低8"},
    {46, "目标:侵蚀VI ", "red", "生命值上限降低16"},
    {51, "环境：虚弱因子I ", "green", "造成伤害降低15%"},
    {52, "环境：虚弱因子II ", "green", "造成伤害降低30%"},
    {54, "环境：虚弱因子IV ", "yellow", "造成伤害降低30%，挖掘疲劳I级"},
    {65, "目标：殊死搏斗V ", "red", "你无法自然恢复生命"},
    {71, "环境：亡灵觉醒I ", "green", "亡灵类生物生命值提高50%,攻击力提高40%"},
    {73, "环境：亡灵觉醒III ", "yellow", "亡灵类生物生命值提高100%,攻击力提高80%"},
    {75, "环境：亡灵觉醒V ", "red", "亡灵类生物生命值提高150%,攻击力提高120%"},
    {82, "环境:隐形爆破II ", "green", "苦力怕隐形，无声"},
    {91, "环境:灵敏嗅觉I ", "green", "敌对生物发现玩家距离提升175%"},
    {101, "目标：龙吟I ", "green", "[末影龙]伤害提升50%,生命值提升75%"},
    {102, "目标：龙吟II ", "green", "[末影龙]伤害提升100%,生命值提升150%"},
    {103, "目标：龙吟III ", "yellow", "[末影龙]伤害提升150%,生命值提升250%"},
    {121, "削弱:失眠I ", "green", "你无法入睡，与永夜冲突"},
    {132, "环境:易碎物品II ", "green", "死亡后掉落物品消失"},
    {140, "难度:简单 ", "green", "难度设为简单"},
    {141, "难度:普通 ", "green", "难度设为普通"},
    {142, "难度:困难 ", "green", "难度设为困难"},
    {151, "目标:沉重武器I ", "green", "攻击速度减少0.3"},
    {152, "目标:沉重武器II ", "green", "攻击速度减少0.6"},
    {161, "目标:失明I ", "green", "血量低于6时失明"},
    {162, "目标:失明II ", "green", "血量低于12时失明"},
    {163, "目标:失明III ", "yellow", "血量低于16时失明"},
    {165, "目标:失明V ", "red", "血量低于24时失明"},
    {172, "环境:暴雨 ", "green", "天气恒为雷雨"},
    {181, "目标:生命限制I ", "green", "复活次数限定为25次"},
    {182, "目标:生命限制II ", "green", "复活次数限定为20次"},
    {183, "目标:生命限制III ", "yellow", "复活次数限定为15次"},
    {191, "环境:节肢动物强化I ", "green", "蜘蛛、洞穴蜘蛛获得速度2效果"},
    {192, "环境:节肢动物强化II ", "green", "蜘蛛、洞穴蜘蛛获得速度2、隐身效果"},
    {201, "削弱:沉重I ", "green", "玩家移动速度减慢15%"},
    {202, "削弱:沉重II ", "green", "玩家移动速度减慢25%"},
    {203, "削弱:沉重III ", "yellow", "玩家移动速度减慢40%"},
    {211, "环境:思想钢印I ", "green", "在水中受到中毒效果"},
    {232, "特化:亡灵II ", "green",
     "僵尸类血量提升至1000%,移动速度降低50%,伤害降低20%;骷髅类伤害提升600%,移动速度降低30%,血量降低40%"},
    {233, "特化:亡灵III ", "yellow",
     "僵尸类血量提升至1000%,移动速度降低30%,伤害降低10%;骷髅类伤害提升600%,移动速度降低20%,血量降低20%"},
    // The factors shown are these texts', whatever the factor dictionary holds.
    {1000, "永夜x1.5 ", "light_purple", nullptr},
    {1010, "极限x1.8 ", "light_purple", nullptr},
    {1020, "死亡不掉落x0.7 ", "light_purple", nullptr},
};

static_assert(std::size(kEntries) == 50, "47 regular options and 3 multipliers");

}  // namespace

const ChatEntry *findChatEntry(int code)
{
    const auto it =
        std::find_if(std::begin(kEntries), std::end(kEntries), [code](const ChatEntry &e) { return e.code == code; });
    return it == std::end(kEntries) ? nullptr : it;
}

}  // namespace generate
