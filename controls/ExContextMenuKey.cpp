/*
 * Installs a filter, owned by the widget, that turns Shift+F10 into a keyboard context-menu event
 * sent straight to that widget and consumes the key.
 */
#include "ExContextMenuKey.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>

namespace {

class TShiftF10 : public QObject
{
public:
    explicit TShiftF10(QWidget *widget) : QObject(widget), m_widget(widget) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is ignored; Ctrl or Alt pressed with Shift means no match.
        if (key->key() != Qt::Key_F10 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ShiftModifier)
            return false;
        QPoint pos = m_widget->rect().center();
        if (const auto *view = qobject_cast<QAbstractItemView *>(m_widget)) {
            const QRect cell = view->visualRect(view->currentIndex());
            // The cell's centre is used only when the cell at least partly overlaps the viewport;
            // otherwise the widget's centre is used. The point is mapped from viewport to widget
            // coordinates.
            if (cell.isValid() && view->viewport()->rect().intersects(cell))
                pos = view->viewport()->mapTo(m_widget, cell.center());
        }
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, pos, m_widget->mapToGlobal(pos), key->modifiers());
        QCoreApplication::sendEvent(m_widget, &menu);
        return true;
    }

private:
    QWidget *m_widget;
};

} // namespace

void ExContextMenuOnShiftF10(QWidget *widget)
{
    // Because the widget is its parent, the filter is deleted together with the widget.
    widget->installEventFilter(new TShiftF10(widget));
}
