/*
 * Builds the composite from an editor supplied by the descendant. It reparents the editor, places
 * the button to its right and keeps both sized through UpdateLayout, which runs on resize, show
 * and font changes and on editor style changes. A mouse click on the button, or its shortcut
 * caught in HandleEditorKey, reaches OnButtonClick through ClickButton. The template constructor
 * passes the same editor as the colour object m_colors.
 */
#include "ExCustomComboEdit.h"

#include "ExGuard.h"

#include <QEvent>
#include <QKeyEvent>

TExCustomComboEdit::TExCustomComboEdit(QLineEdit *editor, TExColored *colors, QWidget *parent)
    : QWidget(parent), TExLabelled(this, poLeftCenter), m_editor(editor), m_colors(colors)
{
    m_editor->setParent(this);
    m_editor->installEventFilter(this);
    m_button = new TExComboButton(this);
    // The button starts 23 pixels wide; UpdateLayout later gives it the composite's full height.
    m_button->resize(23, m_button->height());
    m_button->setIcon(ExEllipsisGlyph());
    m_button->setIconSize(QSize(12, 2));
    connect(m_button, &QToolButton::clicked, this, [this] { ClickButton(); });
    // A click on the button must not focus the editor through the proxy.
    setFocusPolicy(Qt::TabFocus);
    // Tabbing to the composite or focusing it lands in the editor.
    setFocusProxy(m_editor);
    resize(80, 23);
    UpdateLayout();
}

void TExCustomComboEdit::SetButtonKind(TExComboButtonKind kind)
{
    m_buttonKind = kind;
    if (kind == cbkEllipsis) {
        m_button->setIcon(ExEllipsisGlyph());
        m_button->setIconSize(QSize(12, 2));
    }
}

QPixmap TExCustomComboEdit::ButtonGlyph() const
{
    return m_button->icon().pixmap(m_button->iconSize());
}

void TExCustomComboEdit::SetButtonGlyph(const QPixmap &glyph)
{
    if (glyph.isNull()) {
        SetButtonKind(cbkEllipsis);
        return;
    }
    m_button->setIcon(glyph);
    m_button->setIconSize(glyph.size());
    m_buttonKind = cbkCustom;
}

void TExCustomComboEdit::SetButtonVisible(bool value)
{
    m_button->setVisible(value);
    UpdateLayout();
}

void TExCustomComboEdit::SetButtonWidth(int width)
{
    m_button->resize(width, m_button->height());
    UpdateLayout();
}

void TExCustomComboEdit::SetAutoSize(bool value)
{
    m_autoSize = value;
    UpdateLayout();
}

void TExCustomComboEdit::ClickButton()
{
    // The editor takes the focus only when it accepts focus, is enabled and is editable; otherwise
    // the focus stays where it was.
    if (m_editor->focusPolicy() != Qt::NoFocus && m_editor->isEnabled() && !m_editor->isReadOnly())
        m_editor->setFocus(Qt::OtherFocusReason);
    if (OnButtonClick)
        ExGuard(this, [this] { OnButtonClick(this); });
}

void TExCustomComboEdit::UpdateLayout()
{
    // m_layingOut blocks re-entry, because the resize below can raise resizeEvent, which calls
    // UpdateLayout again.
    if (m_layingOut)
        return;
    m_layingOut = true;
    if (m_autoSize && height() != m_editor->sizeHint().height())
        resize(width(), m_editor->sizeHint().height());
    const int h = height();
    // Example: a width of 80 and a 23-wide button give a 56-wide editor, a 1-pixel gap and the
    // button at x 57.
    const int editorWidth = ButtonVisible() ? qMax(0, width() - m_button->width() - 1) : width();
    m_editor->setGeometry(0, 0, editorWidth, h);
    m_button->setGeometry(editorWidth + 1, 0, m_button->width(), h);
    m_layingOut = false;
    // The label is moved after the guard is cleared, using the final bounds.
    UpdateLabelPos();
}

bool TExCustomComboEdit::HandleEditorKey(const QKeyEvent *e)
{
    // Key 0 never matches, and a hidden or disabled button ignores its shortcut.
    if (e->key() == 0 || !ButtonVisible() || !m_button->isEnabled())
        return false;
    if (QKeySequence(e->keyCombination()) != m_shortCut)
        return false;
    // click() emits clicked, which the constructor connected to ClickButton.
    m_button->click();
    return true;
}

void TExCustomComboEdit::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    UpdateLayout();
}

void TExCustomComboEdit::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    UpdateLayout();
}

void TExCustomComboEdit::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Enabled state and font reach editor and button through Qt's inheritance.
    if (e->type() == QEvent::FontChange)
        UpdateLayout();
}

bool TExCustomComboEdit::eventFilter(QObject *watched, QEvent *e)
{
    // The editor changed its natural size (a new font): the composite follows.
    if (watched == m_editor && (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange))
        UpdateLayout();
    return QWidget::eventFilter(watched, e);
}
