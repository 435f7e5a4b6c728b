#pragma once

#include "ExMetaField.h"

#include <QComboBox>
#include <functional>

// The combo box of the search controls: tells its owner when it takes the focus,
// turns Enter into OnEnter (no line break, no new item), and keeps typed text in the
// field's character case.
class TExFilterComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TExFilterComboBox(QWidget *parent = nullptr);

    // Free text (an edit) or a drop-down list of items.
    void SetFreeText(bool freeText);
    bool FreeText() const { return isEditable(); }
    void SetCharCase(TEditCharCase charCase) { m_charCase = charCase; }
    TEditCharCase CharCase() const { return m_charCase; }

    std::function<void()> OnFocusIn;
    // Enter without modifiers; unset, Enter does what the combo box does.
    std::function<void()> OnEnter;

protected:
    void focusInEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool HandleEnter(QKeyEvent *e);
    void ApplyCharCase(const QString &text);

    TEditCharCase m_charCase = ecNormal;
};
