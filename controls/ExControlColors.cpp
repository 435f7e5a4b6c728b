/*
 * Keeps an edit's Base palette colour in line with the colour rule. TExColored applies
 * EnabledColor at construction, and a watcher filter calls UpdateColor again on each enabled or
 * read-only change, choosing DisabledColor when ColorGreyed is true. ExSetBaseColor writes the
 * colour into the widget's own palette.
 */
#include "ExControlColors.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace {

// Applies the colour rule again when the enabled or read-only state changes.
class TExColorWatcher : public QObject
{
public:
    // The watcher has no parent; the TExColored that owns it deletes it through m_watcher.
    explicit TExColorWatcher(TExColored *owner) : m_owner(owner) {}

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::EnabledChange || e->type() == QEvent::ReadOnlyChange)
            m_owner->UpdateColor();
        return QObject::eventFilter(watched, e);
    }

private:
    TExColored *m_owner;
};

} // namespace

void ExSetBaseColor(QWidget *control, const QColor &color)
{
    QPalette pal = control->palette();
    if (color.isValid()) {
        // Without a group, setColor sets Base in every colour group.
        pal.setColor(QPalette::Base, color);
    } else {
        // An invalid colour copies the application's Base colour for this widget back into all
        // three groups, which undoes an earlier colour.
        const QPalette platform = QApplication::palette(control);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(group, QPalette::Base, platform.color(group, QPalette::Base));
    }
    control->setPalette(pal);
}

QColor ExBaseColor(const QWidget *control)
{
    return control->palette().color(QPalette::Base);
}

QColor TExColored::BtnFace()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

QColor TExColored::Window()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

TExColored::TExColored(QWidget *control, const QColor &enabledColor)
    : m_control(control), m_enabled(enabledColor), m_watcher(std::make_unique<TExColorWatcher>(this))
{
    control->installEventFilter(m_watcher.get());
    // Only the enabled colour is applied here, without asking ColorGreyed; the greyed state takes
    // effect from the next UpdateColor.
    ExSetBaseColor(control, m_enabled);
}

TExColored::~TExColored() = default;

void TExColored::SetDisabledColor(const QColor &color)
{
    m_disabled = color;
    UpdateColor();
}

void TExColored::SetEnabledColor(const QColor &color)
{
    m_enabled = color;
    UpdateColor();
}

void TExColored::UpdateColor()
{
    ExSetBaseColor(m_control, ColorGreyed() ? m_disabled : m_enabled);
}

bool TExColored::ColorGreyed() const
{
    // Read-only comes from the readOnly property, so a widget without that property counts as
    // writable.
    return !m_control->isEnabled() || m_control->property("readOnly").toBool();
}
