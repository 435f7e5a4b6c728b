#pragma once

#include <QApplication>

// The hourglass for the life of a block; the cursor before it comes back also on error.
class [[nodiscard]] TCursorEspera
{
public:
    TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorEspera() { QApplication::restoreOverrideCursor(); }
    TCursorEspera(const TCursorEspera &) = delete;
    TCursorEspera &operator=(const TCursorEspera &) = delete;
};
