/*
 * Keeps a caption label next to a control. The constructor creates the label in the control's
 * parent, sets its buddy and installs a watcher on the control. The watcher's move and resize
 * events call UpdateLabelPos, and its show, hide and parent events call UpdateLabelVisible. Each
 * setter stores its value and then places the label again, so the label follows the control
 * without the control doing anything.
 */
#include "ExLabelled.h"

#include <QEvent>
#include <QWidget>

namespace {

// Follows the control's moves, sizes, visibility and parent.
class TExLabelWatcher : public QObject
{
public:
    explicit TExLabelWatcher(TExLabelled *owner) : m_owner(owner) {}

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize: m_owner->UpdateLabelPos(); break;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::ParentChange: m_owner->UpdateLabelVisible(); break;
        default: break;
        }
        // Events are only observed: they always go on to the control.
        return QObject::eventFilter(watched, e);
    }

private:
    TExLabelled *m_owner;
};

} // namespace

TExLabelled::TExLabelled(QWidget *control, TExPosition defaultPos, QWidget *focusControl)
    : m_control(control), m_pos(defaultPos)
{
    // The label shares the control's parent, so the control's geometry and the label's position
    // are in the same coordinates that ExLabelPlacement expects.
    m_label = new TExLabel(control->parentWidget());
    m_label->setBuddy(focusControl ? focusControl : control);
    // A font change refits the label's size, so it has to be placed again.
    m_label->OnFontChanged = [this](QObject *) { UpdateLabelPos(); };
    m_watcher = std::make_unique<TExLabelWatcher>(this);
    control->installEventFilter(m_watcher.get());
    UpdateLabelVisible();
}

TExLabelled::~TExLabelled()
{
    // The watcher goes first, so no event of the control reaches this object while it is being
    // destroyed; the QPointer is null if the parent has already deleted the label, and deleting
    // null does nothing.
    m_watcher.reset();
    delete m_label.data();
}

QString TExLabelled::LabelCaption() const
{
    return m_label ? m_label->Caption() : QString();
}

void TExLabelled::SetLabelCaption(const QString &caption)
{
    if (!m_label || caption == m_label->Caption())
        return;
    m_label->SetCaption(caption);
    UpdateLabelPos();
}

QFont TExLabelled::LabelFont() const
{
    return m_label ? m_label->font() : QFont();
}

void TExLabelled::SetLabelFont(const QFont &font)
{
    if (!m_label)
        return;
    m_label->setFont(font);
    UpdateLabelPos();
}

bool TExLabelled::LabelParentFont() const
{
    // Qt sets WA_SetFont only when a font was given explicitly, so its absence means the font is
    // inherited.
    return m_label && !m_label->testAttribute(Qt::WA_SetFont);
}

void TExLabelled::SetLabelParentFont(bool value)
{
    if (m_label && value)
        m_label->setFont(QFont());  // an empty resolve mask inherits the parent's font
    else if (m_label) {
        QFont own = m_label->font();
        // Marking every property as resolved keeps the current font as the label's own, so later
        // changes to the parent's font no longer reach it.
        own.setResolveMask(QFont::AllPropertiesResolved);
        m_label->setFont(own);
    }
}

void TExLabelled::SetLabelPos(TExPosition pos)
{
    m_pos = pos;
    UpdateLabelPos();
}

void TExLabelled::SetLabelSpace(int space)
{
    m_space = space;
    UpdateLabelPos();
}

void TExLabelled::SetLabelVisible(bool value)
{
    if (value == m_visible)
        return;
    m_visible = value;
    UpdateLabelVisible();
}

int TExLabelled::LabelWidth() const
{
    return !m_label || m_label->AutoSize() ? 0 : m_label->width();
}

void TExLabelled::SetLabelWidth(int width)
{
    if (!m_label)
        return;
    // Auto size is turned on first so the height fits the text; a positive width then fixes the
    // width at that height, and zero or less keeps the label sizing itself.
    m_label->SetAutoSize(true);
    if (width > 0) {
        m_label->SetAutoSize(false);
        m_label->resize(width, m_label->height());
    }
    UpdateLabelPos();
}

void TExLabelled::UpdateLabelPos()
{
    if (!m_label)
        return;
    m_label->move(ExLabelPlacement(m_pos, m_control->geometry(), m_label->size(), m_space));
}

void TExLabelled::UpdateLabelVisible()
{
    if (!m_label)
        return;
    QWidget *parent = m_control->parentWidget();
    if (!m_control->isHidden() && m_visible && parent) {
        if (m_label->parentWidget() != parent)
            m_label->setParent(parent);
        m_label->setVisible(true);
    } else {
        // A hidden label is taken off the parent; setParent hides a widget, which is why the shown
        // branch calls setVisible after reparenting.
        m_label->setVisible(false);
        if (m_label->parentWidget())
            m_label->setParent(nullptr);
    }
    UpdateLabelPos();
}

QString TExLabelled::LabelFieldCaption() const
{
    if (!m_label || m_label->isHidden())
        return {};
    QString caption = m_label->Caption();
    // "&&" is held aside so that it survives as a literal ampersand: "Sa&ve && Exit" gives "Save &
    // Exit".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return caption;
}
