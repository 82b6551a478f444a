#include "functions/tickvalues.h"

#include "contracts/catalogue.h"
#include "contracts/numberforms.h"
#include "functions/functiontext.h"

#include <cstddef>
#include <type_traits>

namespace generate {

namespace {

using namespace contracts::option;

template <typename T>
struct Row {
    int code;
    T value;
};

// A multiplier is chosen in mpqx, a regular option in cvqx.
bool chosen(const Selection &selection, int code)
{
    return contracts::isMultiplier(code) ? selection.mpqx.contains(code) : selection.cvqx.contains(code);
}

// The value of the last chosen row, or `otherwise`: rows are tested in table
// order, a later one overriding an earlier.
template <typename T, std::size_t N>
T lastChosen(const Selection &selection, const Row<T> (&rows)[N], std::common_type_t<T> otherwise)
{
    for (const Row<T> &row : rows) {
        if (chosen(selection, row.code))
            otherwise = row.value;
    }
    return otherwise;
}

// Hostile mobs' factors; 1 when the family has none chosen.
const Row<double> kHostileHealth[] = {{kEndurance1, 1.6}, {kEndurance2, 2.1}, {kEndurance3, 2.6}};
const Row<double> kHostileAttack[] = {{kStimulus1, 1.3}, {kStimulus2, 1.6}, {kStimulus3, 1.9}};
const Row<double> kHostileSpeed[] = {{kBurst1, 1.25}, {kBurst2, 1.5}, {kBurst3, 1.75}};

struct Awakening {
    double attack;
    double health;
};
// Multiplies into both undead kinds; every chosen row applies, in table order.
const Row<Awakening> kUndeadAwakening[] = {
    {kUndeadAwakening1, {1.5, 1.6}},
    {kUndeadAwakening3, {1.8, 2}},
    {kUndeadAwakening5, {2.2, 2.5}},
};

struct Specialisation {
    double zombieAttack;
    double zombieHealth;
    double zombieSpeed;  // of the hostile speed factor
    double skeletonAttack;
    double skeletonHealth;
    double skeletonSpeed;  // of the hostile speed factor
    double skeletonSpeedAdded;
};
// Attack and health multiply in after the awakening; the speeds are set from
// the hostile factor, which the amount multiplies in once more.
const Row<Specialisation> kUndeadSpecialised[] = {
    {kUndeadSpecialised2, {0.8, 10, 0.5, 7, 0.6, 0.5, 0}},
    {kUndeadSpecialised3, {0.9, 10, 0.7, 7, 0.8, 0.8, 0.3}},
};

const Row<const char *> kPlayerAttackSpeed[] = {{kHeavyWeapons1, "3.7"}, {kHeavyWeapons2, "3.4"}};
const Row<const char *> kPlayerMaxHealth[] = {{kErosion1, "16"}, {kErosion3, "12"}, {kErosion6, "4"}};
const Row<const char *> kPlayerSpeed[] = {{kHeaviness1, "-0.15"}, {kHeaviness2, "-0.25"}, {kHeaviness3, "-0.4"}};
const Row<const char *> kFollowRange[] = {{kKeenSense1, "112"}};
const Row<const char *> kBlindnessHealth[] = {
    {kBlindness1, "5"},
    {kBlindness2, "11"},
    {kBlindness3, "15"},
    {kBlindness5, "23"},
};
// Hardcore's one life first: a chosen life limit overrides it.
const Row<const char *> kLifeLimitDeaths[] = {
    {contracts::kHardcore, "1"},
    {kLifeLimit1, "25"},
    {kLifeLimit2, "20"},
    {kLifeLimit3, "15"},
};
// Only family 13 is meant to destroy items; with 1020 alone the clear on
// death would wipe the very inventory the no-item-loss contract keeps.
const Row<bool> kKeepItemsOnDeath[] = {{contracts::kNoItemLoss, true}, {kFragileItems2, false}};

// Blocks of whole lines, '\n' between them.
const Row<const char *> kStealthCreepers[] = {
    {kStealthCreepers2,
     "execute as @e[type=creeper] run data merge entity @s {Silent:1b}\n"
     "effect give @e[type=minecraft:creeper] minecraft:invisibility 999 0 true\n"
     "execute as @e[type=minecraft:creeper] at @s if entity @a[distance=..3] run effect clear"},
};
const Row<const char *> kPlayerWeakness[] = {
    {kWeakness1, "execute as @a run attribute @s minecraft:generic.attack_damage base set 0.85"},
    {kWeakness2, "execute as @a run attribute @s minecraft:generic.attack_damage base set 0.7"},
    {kWeakness4,
     "execute as @a run attribute @s minecraft:generic.attack_damage base set 0.7\n"
     "effect give @a minecraft:mining_fatigue 999999 0 true"},
};
const Row<const char *> kNoSleep[] = {
    {kInsomnia1, "execute as @a at @s if block ~ ~-0.5625 ~ #minecraft:beds run tp @s ~ ~0.00001 ~"},
};
const Row<const char *> kSpiders[] = {
    {kArthropods1, "effect give @e[type=#spider] minecraft:speed 20 1 true"},
    {kArthropods2,
     "effect give @e[type=#spider] minecraft:speed 20 1 true\n"
     "effect give @e[type=#spider] minecraft:invisibility 20 0 true"},
};
const Row<const char *> kWitheringWater[] = {
    {kWitheringWater1, "execute as @a at @s if block ~ ~ ~ water run effect give @s minecraft:wither 6 0 false"},
};

QString lifeLimitBlock(const char *deaths)
{
    const QString range = QLatin1String(deaths) + QLatin1String("..");
    return QStringLiteral("execute as @a if score @s death matches %1 run tag @s add gameover\n"
                          "gamemode spectator @a[tag=gameover]\n"
                          "execute as @a if score @s death matches %1 run function common:finish")
        .arg(range);
}

}  // namespace

TickValues tickValues(const Selection &selection)
{
    const double hostileHealth = lastChosen(selection, kHostileHealth, 1.0);
    const double hostileAttack = lastChosen(selection, kHostileAttack, 1.0);
    const double hostileSpeed = lastChosen(selection, kHostileSpeed, 1.0);

    // The undead factors accumulate. Every step is one rounded double
    // operation, in this order: the written digits depend on it.
    double zbAt = 1, zbHp = 1, zbSp = 1, klAt = 1, klHp = 1, klSp = 1;
    for (const auto &[code, f] : kUndeadAwakening) {
        if (!chosen(selection, code))
            continue;
        zbAt *= f.attack;
        zbHp *= f.health;
        klAt *= f.attack;
        klHp *= f.health;
    }
    for (const auto &[code, f] : kUndeadSpecialised) {
        if (!chosen(selection, code))
            continue;
        zbAt *= f.zombieAttack;
        zbHp *= f.zombieHealth;
        zbSp = hostileSpeed * f.zombieSpeed;
        klAt *= f.skeletonAttack;
        klHp *= f.skeletonHealth;
        klSp = hostileSpeed * f.skeletonSpeed;
        // A sum of its own after the rounded product; adding 0 changes no bit.
        klSp = klSp + f.skeletonSpeedAdded;
    }

    // Product first, then the subtraction, each rounded on its own.
    const auto amount = [](double factor, double hostile) {
        const double product = factor * hostile;
        return numberforms::twoDecimal(product - 1);
    };

    TickValues v;
    v.zombieHealth = amount(zbHp, hostileHealth);
    v.skeletonHealth = amount(klHp, hostileHealth);
    v.zombieAttack = amount(zbAt, hostileAttack);
    v.skeletonAttack = amount(klAt, hostileAttack);
    v.zombieSpeed = amount(zbSp, hostileSpeed);
    v.skeletonSpeed = amount(klSp, hostileSpeed);
    v.mobHealth = numberforms::twoDecimal(hostileHealth - 1);
    v.mobAttack = numberforms::twoDecimal(hostileAttack - 1);
    v.mobSpeed = numberforms::twoDecimal(hostileSpeed - 1);
    // The bow's power follows the amount as written, not the unrounded one.
    const double power = v.skeletonAttack.toDouble() * 4;
    v.bowPower = numberforms::truncatedInteger(power);

    v.playerAttackSpeed = utf8(lastChosen(selection, kPlayerAttackSpeed, "4"));
    v.playerMaxHealth = utf8(lastChosen(selection, kPlayerMaxHealth, "20"));
    v.playerSpeed = utf8(lastChosen(selection, kPlayerSpeed, "0"));
    v.followRange = utf8(lastChosen(selection, kFollowRange, "64"));
    v.blindnessHealth = utf8(lastChosen(selection, kBlindnessHealth, "0"));
    if (const char *deaths = lastChosen(selection, kLifeLimitDeaths, nullptr))
        v.lifeLimit = lifeLimitBlock(deaths);
    v.keepItemsOnDeath = lastChosen(selection, kKeepItemsOnDeath, false);

    v.stealthCreepers = utf8(lastChosen(selection, kStealthCreepers, ""));
    v.playerWeakness = utf8(lastChosen(selection, kPlayerWeakness, ""));
    v.noSleep = utf8(lastChosen(selection, kNoSleep, ""));
    v.spiders = utf8(lastChosen(selection, kSpiders, ""));
    v.witheringWater = utf8(lastChosen(selection, kWitheringWater, ""));
    return v;
}

QList<int> tickValueCodes()
{
    QList<int> codes;
    const auto add = [&codes](const auto &rows) {
        for (const auto &row : rows)
            codes << row.code;
    };
    add(kHostileHealth);
    add(kHostileAttack);
    add(kHostileSpeed);
    add(kUndeadAwakening);
    add(kUndeadSpecialised);
    add(kPlayerAttackSpeed);
    add(kPlayerMaxHealth);
    add(kPlayerSpeed);
    add(kFollowRange);
    add(kBlindnessHealth);
    add(kLifeLimitDeaths);
    add(kKeepItemsOnDeath);
    add(kStealthCreepers);
    add(kPlayerWeakness);
    add(kNoSleep);
    add(kSpiders);
    add(kWitheringWater);
    return codes;
}

}  // namespace generate
