#include "ExVCLUtil.h"

#include "ExGraphUtil.h"
#include "ExSeams.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

namespace {

// Width and height that the frame adds to the window's client area.
QSize FrameExtra(const QWidget *form)
{
    return form->frameGeometry().size() - form->geometry().size();
}

void ProcessMessages()
{
    QCoreApplication::processEvents();
}

} // namespace

QRect GetWorkArea()
{
    return ExWorkArea();
}

QRect GetFormOuterBounds(const QWidget *form)
{
    return form->frameGeometry();
}

QRect ClipToWorkArea(const QRect &rect)
{
    return RectIntersection(GetWorkArea(), rect);
}

void SetFormOuterBounds(QWidget *form, const QRect &rect)
{
    const QRect clipped = ClipToWorkArea(rect);
    const QSize extra = FrameExtra(form);
    form->move(clipped.topLeft());  // a window's position is its frame's
    form->resize(clipped.width() - extra.width(), clipped.height() - extra.height());
}

void CenterForm(QWidget *form)
{
    SetFormOuterBounds(form, CenterRectInside(GetWorkArea(), GetFormOuterBounds(form)));
}

void SizeToText(QLabel *label, int maxWidth)
{
    const QRect measured = label->fontMetrics().boundingRect(
        QRect(0, 0, maxWidth, 0), Qt::TextWordWrap | Qt::TextExpandTabs, label->text());
    label->setWordWrap(true);
    label->resize(measured.width(), measured.height());
}

void SafeSetFocus(QWidget *control, bool /*silent*/)
{
    // Qt reports no error here; Silent stays for the callers' intent.
    if (!control || !control->isEnabled() || !control->isVisible() || control->focusPolicy() == Qt::NoFocus)
        return;
    control->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
        spin->selectAll();
}

QList<QWidget *> ExForms()
{
    QList<QWidget *> forms;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Window || type == Qt::Dialog)
            forms << w;
    }
    return forms;
}

QWidget *FindFormByClass(const QMetaObject &formClass)
{
    for (QWidget *form : ExForms()) {
        if (form->metaObject() == &formClass)
            return form;
    }
    return nullptr;
}

void ShowAndRestoreForm(QWidget *form)
{
    const bool modal = form->isVisible() && form->isModal();
    if (!modal)
        form->show();
    if (form->isMinimized())
        form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
}

bool IsFormAlive(const QWidget *form)
{
    if (!form)
        return false;
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (w == form)
            return true;
    }
    return false;
}

bool CloseAllFormsExcept(const QList<QWidget *> &keep)
{
    QList<QPointer<QWidget>> targets;
    for (QWidget *form : ExForms()) {
        if (!keep.contains(form))
            targets << form;
    }
    for (const QPointer<QWidget> &form : targets) {
        if (!form)
            continue;
        if (form->isVisible()) {
            if (form->isMinimized()) {
                form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
                ProcessMessages();
            }
            if (form) {
                // A window that refuses (unsaved changes the user keeps) stays, and
                // so do the ones after it.
                const bool closed = form->close();
                ProcessMessages();
                if (!closed && form && form->isVisible())
                    return false;
            }
        }
        if (form) {
            delete form.data();
            ProcessMessages();
        }
    }
    return true;
}

QWidget *ExMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits("QMainWindow"))
            return w;
    }
    return nullptr;
}

void RestoreApplication(bool onlyIfMinimized)
{
    QWidget *main = ExMainWindow();
    if (!main || (onlyIfMinimized && !main->isMinimized()))
        return;
    main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
    main->show();
    main->raise();
    main->activateWindow();
}

void RefocusActiveControl()
{
    const QWidget *active = QApplication::activeWindow();
    QWidget *control = QApplication::focusWidget();
    if (!active || !active->isVisible() || !control || control->focusPolicy() == Qt::NoFocus)
        return;
    QTimer::singleShot(0, control, [control] { control->setFocus(); });
}

bool AnyItemChecked(const QListWidget *list)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            return true;
    }
    return false;
}
