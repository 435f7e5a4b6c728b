#pragma once

#include "ExCharCase.h"
#include "ExControlColors.h"
#include "ExFieldDataLink.h"

#include <QLineEdit>

class TDataSource;

// A single-line edit bound to a field: shows the field on every record change,
// enters Edit on the first key that modifies (when the data set can modify),
// writes its text back when editing ends, restores the field on Esc, takes its
// MaxLength from a text field, refuses the characters its field does not allow as
// they are typed or pasted, and fills dates and times on Space.
class TExCustomDBEdit : public QLineEdit, public TExColored
{
    Q_OBJECT
public:
    explicit TExCustomDBEdit(QWidget *parent = nullptr);

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *source) { m_link.SetDataSource(source); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    TField *Field() const { return m_link.Field(); }
    TExFieldDataLink &DataLink() { return m_link; }

    // The colour rule decides: a colour given here is replaced at once.
    void SetColor(const QColor &) { UpdateColor(); }
    TExCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TExCharCase value) { m_charCase = value; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void changeEvent(QEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    // The field's allowed characters; empty allows every one.
    QString ValidChars() const;
    void Paste();
    void ShowField();
    void ActiveChanged();
    bool ModifyingKey(const QKeyEvent *e) const;

    TExFieldDataLink m_link{this};
    TExCharCase m_charCase = ecNormal;
};
