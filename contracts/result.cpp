#include "contracts/result.h"

#include <QCoreApplication>

Error outOfMemory()
{
    // Translated under the file writer's name, where the text was first said.
    return Error{QCoreApplication::translate("Files", "内存不足"), ErrorKind::Memory};
}
