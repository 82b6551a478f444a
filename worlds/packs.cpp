#include "worlds/packs.h"

namespace worlds {

QVector<PackOfThisTool> packsOfThisTool(const QString &)
{
    return {};
}

}  // namespace worlds
