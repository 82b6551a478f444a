#pragma once

#include <QString>

// Trace lines are for whoever watches standard output; nothing reads them.
// Within one action (a click, a generation) they are gathered and written at
// its end in one go, not flushed line by line: a generation traces dozens.
void trace(const QString &line);

// Gathers the trace lines of one action for its lifetime. A nested action
// (the forced click inside a generation) flushes what came before it too, so
// the lines keep their order and show before its pause.
class TraceBatch {
public:
    TraceBatch();
    ~TraceBatch();
    TraceBatch(const TraceBatch &) = delete;
    TraceBatch &operator=(const TraceBatch &) = delete;
};
