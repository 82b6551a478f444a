#include "worlds/install.h"

namespace worlds {

Result<InstallPlan> planInstall(const QString &, const QString &, const QString &)
{
    return Error{QStringLiteral("not built yet"), ErrorKind::Input};
}

Result<InstallReport> install(const InstallPlan &)
{
    return Error{QStringLiteral("not built yet"), ErrorKind::Input};
}

}  // namespace worlds
