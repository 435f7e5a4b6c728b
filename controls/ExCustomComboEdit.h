#pragma once

#include "ExComboButton.h"
#include "ExControlColors.h"
#include "ExLabelled.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QWidget>

// An edit with a button at its right edge and a caption label. The inner editor is
// made by the descendant (a plain or a data-aware edit); the composite lays both out,
// clicks the button on ButtonShortCut (Alt+Down) and passes the focus to the editor.
class TExCustomComboEdit : public QWidget, public TExLabelled
{
    Q_OBJECT
public:
    // Takes Editor (a typed or a data-aware edit) as its child.
    template <typename Editor>
    TExCustomComboEdit(Editor *editor, QWidget *parent) : TExCustomComboEdit(editor, editor, parent)
    {
    }

    QLineEdit *EditorWidget() const { return m_editor; }
    TExComboButton *Button() const { return m_button; }

    TExComboButtonKind ButtonKind() const { return m_buttonKind; }
    void SetButtonKind(TExComboButtonKind kind);
    QPixmap ButtonGlyph() const;
    // An empty picture brings the three dots back.
    void SetButtonGlyph(const QPixmap &glyph);
    bool ButtonEnabled() const { return m_button->isEnabled(); }
    void SetButtonEnabled(bool value) { m_button->setEnabled(value); }
    QString ButtonHint() const { return m_button->toolTip(); }
    void SetButtonHint(const QString &hint) { m_button->setToolTip(hint); }
    QKeySequence ButtonShortCut() const { return m_shortCut; }
    void SetButtonShortCut(const QKeySequence &shortCut) { m_shortCut = shortCut; }
    bool ButtonVisible() const { return !m_button->isHidden(); }
    void SetButtonVisible(bool value);
    int ButtonWidth() const { return m_button->width(); }
    void SetButtonWidth(int width);

    // The editor's own height decides the composite's (on by default).
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    int MaxLength() const { return m_editor->maxLength(); }
    void SetMaxLength(int value) { m_editor->setMaxLength(value); }
    bool ReadOnly() const { return m_editor->isReadOnly(); }
    void SetReadOnly(bool value) { m_editor->setReadOnly(value); }
    QString Text() const { return m_editor->text(); }
    void SetText(const QString &text) { m_editor->setText(text); }

    // The editor's colours; the colour rule decides, a colour given is replaced.
    QColor Color() const { return m_colors->Color(); }
    void SetColor(const QColor &) { m_colors->UpdateColor(); }
    QColor DisabledColor() const { return m_colors->DisabledColor(); }
    void SetDisabledColor(const QColor &color) { m_colors->SetDisabledColor(color); }
    QColor EnabledColor() const { return m_colors->EnabledColor(); }
    void SetEnabledColor(const QColor &color) { m_colors->SetEnabledColor(color); }
    virtual bool IsNull() const = 0;
    virtual void Clear() = 0;

    // The button's click: the editor takes the focus (unless read-only), then OnButtonClick.
    void ClickButton();
    // Lays out editor and button for the current bounds.
    void UpdateLayout();
    // Called by the editor on a key press; true when it was the button's shortcut.
    bool HandleEditorKey(const QKeyEvent *e);

    // Sender: the composite.
    TExNotifyEvent OnButtonClick;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    TExCustomComboEdit(QLineEdit *editor, TExColored *colors, QWidget *parent);

    QLineEdit *m_editor;
    TExColored *m_colors;
    TExComboButton *m_button;
    TExComboButtonKind m_buttonKind = cbkEllipsis;
    QKeySequence m_shortCut{QKeyCombination(Qt::AltModifier, Qt::Key_Down)};
    bool m_autoSize = true;
    bool m_layingOut = false;
};
