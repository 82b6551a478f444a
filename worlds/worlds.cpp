#include "worlds/worlds.h"

namespace worlds {

Places Places::ofThisMachine(const QStringList &added)
{
    Places places;
    places.added = added;
    return places;
}

QVector<World> listWorlds(const Places &)
{
    return {};
}

World readWorld(const QString &worldFolder, const QString &source, const QString &gameRelease)
{
    World world;
    world.folder = worldFolder;
    world.source = source;
    world.gameRelease = gameRelease;
    return world;
}

}  // namespace worlds
