#pragma once

#include "ExFilterField.h"
#include "ExFilterSQL.h"

#include <QFrame>
#include <functional>

class QToolButton;
class TExFilterComboBox;

// The one-line search panel above the lists and in the record search dialog: a
// field, a kind of comparison, a value and "Pesquisar". Enter in any box or the
// button fires OnApply; the owner then reads SQL and OrderBy.
class TExFilterPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TExFilterPanel(QWidget *parent = nullptr);
    ~TExFilterPanel() override;

    TExFilterDriver Driver() const { return m_driver; }
    void SetDriver(TExFilterDriver v) { m_driver = v; }
    // Only "Igual a" and "Começa com", the comparisons an index can serve.
    bool ForceIndex() const { return m_forceIndex; }
    void SetForceIndex(bool v);
    bool Center() const { return m_center; }
    void SetCenter(bool v);
    int Margin() const { return m_margin; }
    void SetMargin(int v);
    int HorzSpace() const { return m_horzSpace; }
    void SetHorzSpace(int v);
    TExFilterFields &Fields() { return m_fields; }

    QString FieldName() const;
    // The field of that name, else the first; then the boxes after it are refreshed.
    void SetFieldName(const QString &v);
    TExFilterMatch Match() const;
    void SetMatch(TExFilterMatch v);
    QString Text() const;
    void SetText(const QString &v);
    // The condition of the chosen field, kind and value; empty without a field.
    // A value the field's type cannot read raises EConvertError.
    QString SQL() const;
    QString OrderBy() const;
    TExFilterField *SelectedField() const;
    TExFilterField *FindField(const QString &name) const { return m_fields.FindField(name); }
    void UpdateControls();
    void FocusText();

    TExFilterComboBox *FieldBox() const { return m_fieldBox; }
    TExFilterComboBox *MatchBox() const { return m_matchBox; }
    TExFilterComboBox *TextBox() const { return m_textBox; }
    QToolButton *ApplyButton() const { return m_button; }

    std::function<void(QObject *Sender)> OnApply;

protected:
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void Arrange();
    void FieldChanged();
    void MatchChanged();
    void Apply();

    TExFilterDriver m_driver = fdAnsiSQL;
    bool m_forceIndex = false;
    bool m_center = true;
    int m_margin = 10;
    int m_horzSpace = 10;
    bool m_arranging = false;
    bool m_shown = false;
    TExFilterFields m_fields;
    TExFilterComboBox *m_fieldBox, *m_matchBox, *m_textBox;
    QToolButton *m_button;
};

// The picture of the search button: a funnel.
QIcon ExFilterIcon();
