#pragma once

#include "ExCharCase.h"
#include "ExControlColors.h"
#include "ExFieldDataLink.h"
#include "ExLabelled.h"

#include <QPlainTextEdit>

class TDataSource;

// A memo bound to a text field, with its caption label above it. Esc with changes
// restores the field; Esc without reaches the window (its Cancel).
class TExDBMemo : public QPlainTextEdit, public TExLabelled, public TExColored
{
    Q_OBJECT
public:
    explicit TExDBMemo(QWidget *parent = nullptr);

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *source) { m_link.SetDataSource(source); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    TField *Field() const { return m_link.Field(); }
    // 0: no limit; taken from a text field's size.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int value) { m_maxLength = value; }
    TExCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TExCharCase value) { m_charCase = value; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void ShowField();
    void ActiveChanged();
    bool StartEdit();

    TExFieldDataLink m_link{this};
    TExCharCase m_charCase = ecNormal;
    int m_maxLength = 0;
    bool m_showing = false;
};
