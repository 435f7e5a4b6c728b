#pragma once

#include "ExCaseMemo.h"
#include "ExControlColors.h"
#include "ExFieldDataLink.h"
#include "ExLabelled.h"

class TDataSource;

// A memo bound to a text field, with its caption label above it, as long as the
// field. Esc with changes restores the field; Esc without reaches the window (its
// Cancel). Tab and Shift+Tab move the focus, as in any other field.
class TExDBMemo : public TExCaseMemo, public TExLabelled, public TExColored
{
    Q_OBJECT
public:
    explicit TExDBMemo(QWidget *parent = nullptr);

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *source) { m_link.SetDataSource(source); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    TField *Field() const { return m_link.Field(); }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *e) override;

private:
    void ShowField();
    void ActiveChanged();
    bool StartEdit();
    // Puts the record into edit for a change; a refusal shows its error, beeps and
    // swallows the event (when there is one).
    bool EditOrRefuse(QEvent *e);

    TExFieldDataLink m_link{this};
    bool m_showing = false;
};
