#pragma once

#include <Qt>
#include <exception>

class QWidget;

// Leaving a field validates it only when the user moved the focus within the window
// (Tab, Backtab, mouse, shortcut, other): never when another window (an error box)
// or a popup takes it, or the box would make the field validate again without end.
bool ExFocusOutValidates(Qt::FocusReason reason);

// Shows Error once the current focus change is over, with the focus given back to
// Control and its text selected; the keys and clicks given to its window meanwhile wait
// for it.
void ExReportAfterFocusChange(QWidget *control, std::exception_ptr error);
