#pragma once

#include <QList>
#include <QMetaObject>
#include <QRect>
#include <QWidget>

class QLabel;
class QListWidget;

// Window helpers shared by every window: work area, centring with the frame,
// focusing without failing, single instances and closing all windows but some.

// The work area (desktop without panels) of the monitor of the active window.
QRect GetWorkArea();

// Centres a window on the work area, clipped to it, frame included.
void CenterForm(QWidget *form);
// Width and height that the frame (title bar and borders) adds to the window. A window
// about to be shown for the first time has no frame yet: it takes that of another
// framed window of the program, the active one first, as the window manager frames
// its windows alike.
QSize FormFrameExtra(const QWidget *form);
// The window's bounds with its frame (title bar and borders).
QRect GetFormOuterBounds(const QWidget *form);
// Places the window so that its frame fills Rect clipped to the work area.
void SetFormOuterBounds(QWidget *form, const QRect &rect);
QRect ClipToWorkArea(const QRect &rect);

// Sizes a label to its word-wrapped text at most MaxWidth wide.
void SizeToText(QLabel *label, int maxWidth);

// Gives the focus to a control that can take it (an edit also gets its text
// selected); an absent or disabled control is left alone.
void SafeSetFocus(QWidget *control, bool silent = true);

// The first control inside Area, in tab order, that takes typed input (an edit, a
// spin box, a combo box, a memo, a check box or a radio button) and can take the
// focus now; nullptr when there is none.
QWidget *FirstEditableControl(QWidget *area);

// The top-level windows of the program (hidden ones included), popups excluded.
QList<QWidget *> ExForms();
// The first window whose class is exactly Class (not a descendant).
QWidget *FindFormByClass(const QMetaObject &formClass);
template <typename T> T *FindFormByClass()
{
    return static_cast<T *>(FindFormByClass(T::staticMetaObject));
}
// Shows the window unless it is modal, and brings it back when minimised.
void ShowAndRestoreForm(QWidget *form);
// The open window of class T, else a new one owned by Owner; shown either way.
template <typename T> T *FindOrCreateForm(QWidget *owner = nullptr)
{
    T *form = FindFormByClass<T>();
    if (!form) {
        form = new T(owner);
        form->setWindowFlag(Qt::Window, true);
    }
    ShowAndRestoreForm(form);
    return form;
}
// True while the window is still one of the program's windows (never dereferences).
bool IsFormAlive(const QWidget *form);
// Closes, and frees when closing did not, every window not in Keep. A window that
// refuses to close stays open with what it holds, the windows after it are left as
// they are, and the result is false.
[[nodiscard]] bool CloseAllFormsExcept(const QList<QWidget *> &keep);

// The main window: the first visible QMainWindow.
QWidget *ExMainWindow();
// Brings the program back from minimised (always, or only when its main window
// is minimised).
void RestoreApplication(bool onlyIfMinimized);
// Focuses the active control again after the current event.
void RefocusActiveControl();
bool AnyItemChecked(const QListWidget *list);
