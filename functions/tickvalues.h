#pragma once

#include "contracts/selection.h"

#include <QList>
#include <QString>

// What tick.mcfunction varies by, apart from its template (tick.cpp). Each
// value comes from a table of its family: option code -> value.
namespace generate {

struct TickValues {
    // Attribute amounts as numberforms writes them.
    QString zombieHealth;
    QString skeletonHealth;
    QString zombieAttack;
    QString skeletonAttack;
    QString zombieSpeed;
    QString skeletonSpeed;
    QString mobHealth;
    QString mobAttack;
    QString mobSpeed;
    QString bowPower;
    // Fixed texts from the tables.
    QString playerAttackSpeed;
    QString playerMaxHealth;
    QString playerSpeed;
    QString followRange;
    QString blindnessHealth;
    // Whole lines; empty when no option of the family is chosen.
    QString stealthCreepers;
    QString playerWeakness;
    QString noSleep;
    QString lifeLimit;
    QString spiders;
    QString witheringWater;
    // The clear on death is left out: the items are kept.
    bool keepItemsOnDeath = false;
};

TickValues tickValues(const Selection &selection);

// Every option code some tick table holds a row for (multipliers included).
QList<int> tickValueCodes();

}  // namespace generate
