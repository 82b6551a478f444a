#include "startup.h"

#include <QByteArray>
#include <QtGlobal>

void preferRasterWindows()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}
