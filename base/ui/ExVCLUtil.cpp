/*
 * Places, focuses, finds and closes the program's top-level windows through Qt's widget calls.
 * Placement works in outer bounds, frame included: FrameMargins measures the frame as the gap
 * between frameGeometry and geometry, and borrows another framed window's margins while a window
 * has none yet. SetFormOuterBounds then turns a clipped outer rectangle back into a position and a
 * client size. The other helpers walk QApplication::topLevelWidgets or a focus chain.
 * CloseAllFormsExcept runs the event loop between its steps, so it holds its windows by QPointer.
 */
#include "ExVCLUtil.h"

#include "ExGraphUtil.h"
#include "ExSeams.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMargins>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

// The frame's width on each side of the window: none before the window manager framed it.
QMargins OwnFrameMargins(const QWidget *form)
{
    // Each margin is the distance between the frame rectangle and the client rectangle on that
    // side; before the window manager framed the window the two coincide and all four are zero.
    const QRect frame = form->frameGeometry(), client = form->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// A window that the window manager gives a title bar and borders.
bool TakesFrame(const QWidget *form)
{
    // Only plain windows and dialogs without the frameless hint count; popups, tool windows and
    // child widgets take no frame here.
    return !form->windowFlags().testFlag(Qt::FramelessWindowHint) &&
           (form->windowType() == Qt::Window || form->windowType() == Qt::Dialog);
}

bool Framed(const QWidget *form)
{
    // A hidden window, or one still unframed, has no margins worth borrowing.
    return form->isVisible() && TakesFrame(form) && !OwnFrameMargins(form).isNull();
}

// The window's frame, or, before it has one, that of another framed window of the
// program, the active one first.
QMargins FrameMargins(const QWidget *form)
{
    const QMargins own = OwnFrameMargins(form);
    // A window's own margins are used once it has them; a window that takes no frame keeps its own
    // instead of borrowing.
    if (!own.isNull() || !TakesFrame(form))
        return own;
    if (const QWidget *active = QApplication::activeWindow(); active && active != form && Framed(active))
        return OwnFrameMargins(active);
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != form && Framed(other))
            return OwnFrameMargins(other);
    }
    // No other window is framed: the null margins come back, so the frame adds nothing.
    return own;
}

// Lets the events pending in the event loop run before the next step.
void ProcessMessages()
{
    QCoreApplication::processEvents();
}

} // namespace

QRect GetWorkArea()
{
    return ExWorkArea();
}

QSize FormFrameExtra(const QWidget *form)
{
    // For example, borders of 1 and a title bar of 30 give margins (1, 30, 1, 1) and an extra of 2
    // by 31.
    const QMargins margins = FrameMargins(form);
    return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QRect GetFormOuterBounds(const QWidget *form)
{
    return QRect(form->frameGeometry().topLeft(), form->size() + FormFrameExtra(form));
}

QRect ClipToWorkArea(const QRect &rect)
{
    return RectIntersection(GetWorkArea(), rect);
}

void SetFormOuterBounds(QWidget *form, const QRect &rect)
{
    const QRect clipped = ClipToWorkArea(rect);
    const QSize extra = FormFrameExtra(form);
    // A window's position is its frame's; but a window made before the window manager
    // framed it is placed by its client area (Qt adds the frame it knows, none yet), so
    // that its title bar would go above the place meant for it.
    QPoint position = clipped.topLeft();
    // Traced with margins (1, 30, 1, 1) and a clipped rectangle at (100, 100), 400 by 300: a
    // created but unframed window is moved to (101, 130) and resized to 398 by 269.
    if (form->testAttribute(Qt::WA_WState_Created) && OwnFrameMargins(form).isNull()) {
        const QMargins margins = FrameMargins(form);
        position += QPoint(margins.left(), margins.top());
    }
    form->move(position);
    // The client takes the clipped outer size less the frame, so frame and client together fill
    // the clipped rectangle.
    form->resize(clipped.width() - extra.width(), clipped.height() - extra.height());
}

void CenterForm(QWidget *form)
{
    // The outer bounds are centred, so the title bar counts in the centring.
    SetFormOuterBounds(form, CenterRectInside(GetWorkArea(), GetFormOuterBounds(form)));
}

void SizeToText(QLabel *label, int maxWidth)
{
    // A height of 0 with word wrap lets the text grow downward while its lines break at MaxWidth;
    // the measured width can come out narrower than MaxWidth.
    const QRect measured = label->fontMetrics().boundingRect(
        QRect(0, 0, maxWidth, 0), Qt::TextWordWrap | Qt::TextExpandTabs, label->text());
    // Wrapping is turned on so that the label breaks its lines where the measurement did.
    label->setWordWrap(true);
    label->resize(measured.width(), measured.height());
}

void SafeSetFocus(QWidget *control, bool /*silent*/)
{
    // Qt reports no error here; Silent stays for the callers' intent.
    if (!control || !control->isEnabled() || !control->isVisible() || control->focusPolicy() == Qt::NoFocus)
        return;
    // Selecting the whole text lets the next typed key replace the value.
    control->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
        spin->selectAll();
}

namespace {

bool TakesInput(const QWidget *w)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(w))
        return !edit->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return !spin->isReadOnly();
    if (const auto *memo = qobject_cast<const QPlainTextEdit *>(w))
        return !memo->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(w))
        return !text->isReadOnly();
    // Check boxes and radio buttons count; a push button never does, even a checkable one.
    if (const auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->isCheckable() && !qobject_cast<const QPushButton *>(w);
    // A combo box counts whether or not it is editable.
    return qobject_cast<const QComboBox *>(w) != nullptr;
}

} // namespace

QWidget *FirstEditableControl(QWidget *area)
{
    // The focus chain is circular, so the walk stops once it comes back to Area.
    for (QWidget *w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
        // Skips widgets outside Area, ones Tab cannot reach, disabled ones and ones hidden within
        // the window.
        if (!area->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled()
            || !w->isVisibleTo(area->window()))
            continue;
        // The control a composite passes its focus to counts as the composite.
        QWidget *control = w->focusProxy() ? w->focusProxy() : w;
        if (TakesInput(control))
            return w;
    }
    return nullptr;
}

QList<QWidget *> ExForms()
{
    QList<QWidget *> forms;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        // Only windows and dialogs are kept; popups and tool windows are left out.
        if (type == Qt::Window || type == Qt::Dialog)
            forms << w;
    }
    return forms;
}

QWidget *FindFormByClass(const QMetaObject &formClass)
{
    for (QWidget *form : ExForms()) {
        // The meta-objects are compared by address, so a window of a subclass does not match.
        if (form->metaObject() == &formClass)
            return form;
    }
    return nullptr;
}

void ShowAndRestoreForm(QWidget *form)
{
    // Showing is skipped only for a window that is both visible and modal.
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
    // Closing and running events can delete later targets; QPointer then reads null and they are
    // skipped.
    QList<QPointer<QWidget>> targets;
    for (QWidget *form : ExForms()) {
        if (!keep.contains(form))
            targets << form;
    }
    for (const QPointer<QWidget> &form : targets) {
        if (!form)
            continue;
        if (form->isVisible()) {
            // A minimised window is restored, and its events run, before it is asked to close.
            if (form->isMinimized()) {
                form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
                ProcessMessages();
            }
            if (form) {
                // A window that refuses (unsaved changes the user keeps) stays, and
                // so do the ones after it.
                const bool closed = form->close();
                ProcessMessages();
                // A close that returns false but leaves the window gone or hidden still counts,
                // and the loop goes on to delete it.
                if (!closed && form && form->isVisible())
                    return false;
            }
        }
        // Each target that still exists is deleted; a hidden one is deleted without being asked to
        // close.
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
        // inherits matches by class name, so subclasses of QMainWindow count too.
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
    // A zero-delay single shot runs once the current event is done; with Control as its context,
    // the call is dropped if the control is destroyed first.
    QTimer::singleShot(0, control, [control] { control->setFocus(); });
}

bool AnyItemChecked(const QListWidget *list)
{
    for (int i = 0; i < list->count(); ++i) {
        // Partly checked items do not count.
        if (list->item(i)->checkState() == Qt::Checked)
            return true;
    }
    return false;
}
