#include "session/trace.h"

#include <QByteArray>

#include <cstdio>

namespace {

QByteArray g_pendingTrace;
int g_traceBatches = 0;

void flushTrace()
{
    std::fwrite(g_pendingTrace.constData(), 1, size_t(g_pendingTrace.size()), stdout);
    std::fflush(stdout);
    g_pendingTrace.clear();
}

}  // namespace

void trace(const QString &line)
{
    g_pendingTrace += line.toUtf8();
    g_pendingTrace += '\n';
    if (g_traceBatches == 0)
        flushTrace();
}

TraceBatch::TraceBatch()
{
    ++g_traceBatches;
}

TraceBatch::~TraceBatch()
{
    --g_traceBatches;
    flushTrace();
}
