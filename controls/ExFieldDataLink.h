#pragma once

#include "DbDataLink.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class TField;

// Joins one data-aware control to one field of a data source's data set. The data
// set owns the value: the control shows it on OnDataChange and writes its text
// back on OnUpdateData, only after the user modified it.
class TExFieldDataLink : public TDataLink
{
public:
    // Control is focused when code asks the field to focus its control.
    explicit TExFieldDataLink(QWidget *control) : m_control(control) {}

    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    TField *Field() const { return m_field; }
    // The user may change the field: an active, modifiable data set and a
    // writable field, and the link not read-only.
    bool CanModify() const;
    // Puts the data set into edit when the user starts to change the value;
    // true when the field can then be written.
    bool Edit();
    bool IsModified() const { return m_modified; }
    // The user changed the text shown.
    void Modified() { m_modified = true; }
    // Shows the field's value again, dropping what the user typed.
    void Reset();
    // Writes the typed text back when the focus left for another control of the
    // window; a refused value stays for correction and its error shows once the
    // focus change is over. True when the record took the text.
    bool UpdateRecordOnFocusOut(Qt::FocusReason reason);

    std::function<void()> OnDataChange;
    std::function<void()> OnUpdateData;
    // The link became active or inactive, or took another field while active.
    std::function<void()> OnActiveChange;
    std::function<void()> OnEditingChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void RecordChanged(TField *field) override;
    void LayoutChanged() override;
    void UpdateData() override;
    void FocusControl(TField *field) override;

private:
    void UpdateField();

    QPointer<QWidget> m_control;
    QString m_fieldName;
    TField *m_field = nullptr;
    bool m_modified = false;
};
