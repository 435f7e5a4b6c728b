#pragma once

#include "ExCharCase.h"
#include "ExControlColors.h"
#include "ExFieldDataLink.h"
#include "ExLabelled.h"

#include <QComboBox>
#include <QPointer>

class QAbstractItemView;

class TDataSource;

// How the box takes its value: typed or chosen (csDropDown), or only chosen from the
// list (csDropDownList, no text can be typed; a typed letter goes to the next item
// that starts with it).
enum TExComboBoxStyle { csDropDown, csDropDownList };

// A combo box bound to a field, with its caption label: a chosen item is written to
// the field at once; Esc with the list open or something typed restores the field,
// otherwise it reaches the window (its Cancel).
class TExDBComboBox : public QComboBox, public TExLabelled, public TExColored
{
    Q_OBJECT
public:
    explicit TExDBComboBox(QWidget *parent = nullptr, TExComboBoxStyle style = csDropDown);

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *source) { m_link.SetDataSource(source); }
    QString DataField() const { return m_link.FieldName(); }
    void SetDataField(const QString &name) { m_link.SetFieldName(name); }
    TField *Field() const { return m_link.Field(); }
    bool ReadOnly() const { return m_link.ReadOnly(); }
    void SetReadOnly(bool value);
    TExCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TExCharCase value) { m_charCase = value; }
    TExComboBoxStyle Style() const { return isEditable() ? csDropDown : csDropDownList; }
    void SetStyle(TExComboBoxStyle style);

    // Appends Text in CharCase.
    void AddItem(const QString &text);
    void AddItems(const QStringList &texts, bool clear);

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool ColorGreyed() const override { return !isEnabled() || ReadOnly(); }
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void ConnectLineEdit();
    void ShowField();
    void ItemChosen(int index);

    TExFieldDataLink m_link{this};
    TExCharCase m_charCase = ecNormal;
    bool m_showing = false;
    QPointer<QAbstractItemView> m_lista;  // the list, watched for Esc once it was shown
};
