#pragma once

#include <QEvent>
#include <QObject>
#include <functional>

// Lays a window out again on every show and resize, keeping its controls where
// their anchors put them.
class TExLayoutFilter : public QObject
{
public:
    TExLayoutFilter(QObject *parent, std::function<void()> layout) : QObject(parent), m_layout(std::move(layout)) { }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
            m_layout();
        return false;
    }

private:
    std::function<void()> m_layout;
};
