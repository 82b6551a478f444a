#include "worlds/nbt.h"

namespace worlds {

LevelRead readLevelData(const QByteArray &)
{
    LevelRead read;
    read.failure = LevelReadFailure::Damaged;
    read.reason = QStringLiteral("not read yet");
    return read;
}

}  // namespace worlds
