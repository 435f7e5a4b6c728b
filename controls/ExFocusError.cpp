#include "ExFocusError.h"

#include "ExGuard.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QWidget>

bool ExFocusOutValidates(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void ExReportAfterFocusChange(QWidget *control, std::exception_ptr error)
{
    QMetaObject::invokeMethod(
        control,
        [control, error] {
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
