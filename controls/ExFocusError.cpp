#include "ExFocusError.h"

#include "ExGuard.h"
#include "ExTypeAhead.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QWidget>
#include <memory>

bool ExFocusOutValidates(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void ExReportAfterFocusChange(QWidget *control, std::exception_ptr error)
{
    // The keys typed after the key that left the control were typed before the refusal
    // was read: they wait for it (and its box drops them), never reaching the next field.
    auto refusing = std::make_shared<TExTypeAheadBusy>(control);
    QMetaObject::invokeMethod(
        control,
        [control, error, refusing] {
            if (control->isEnabled() && control->isVisible())
                control->setFocus(Qt::OtherFocusReason);
            if (auto *edit = qobject_cast<QLineEdit *>(control))
                edit->selectAll();
            else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
                memo->selectAll();
            ExGuard(control, [&] { std::rethrow_exception(error); });
        },
        Qt::QueuedConnection);
}
