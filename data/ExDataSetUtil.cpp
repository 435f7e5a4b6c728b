/*
 * Helpers shared by windows and data sets. The Setup functions rewrite a field's display
 * properties: each narrower variant reads the values it keeps from the field and passes them down
 * to SetupField. The value setters all end in AssignFieldValue. The post and cancel helpers look
 * at each data set's State to decide whether to post it, cancel it or leave it.
 * ConfirmSaveDataSets ties these together: it finds the first data set with real changes, asks the
 * user once, then posts or cancels the whole list.
 */
#include "ExDataSetUtil.h"

#include "DbDataSet.h"
#include "DbField.h"
#include "ExException.h"
#include "ExSeams.h"

#include <QMetaObject>
#include <QScopeGuard>
#include <QVariant>

TField *SetupField(TField *field, const QString &displayLabel, const QString &displayFormat, int displayWidth,
                   TAlignment alignment, bool visible, bool required, bool readOnly)
{
    field->SetDisplayLabel(displayLabel);
    if (field->IsNumeric() || field->IsDateTime())
        field->SetDisplayFormat(displayFormat);
    field->SetDisplayWidth(displayWidth);
    field->SetAlignment(alignment);
    field->SetVisible(visible);
    field->SetRequired(required);
    field->SetReadOnly(readOnly);
    return field;
}

TField *SetupFieldByName(TDataSet *dataSet, const QString &fieldName, const QString &displayLabel,
                         const QString &displayFormat, int displayWidth)
{
    TField *f = dataSet->FieldByName(fieldName);
    // The field's own alignment, visibility, required and read-only flags are passed back
    // unchanged, so only the label, format and width are written.
    return SetupField(f, displayLabel, displayFormat, displayWidth, f->Alignment(), f->Visible(), f->Required(),
                      f->ReadOnly());
}

TField *SetupFieldFormat(TDataSet *dataSet, const QString &fieldName, const QString &displayLabel,
                         const QString &displayFormat)
{
    TField *f = dataSet->FieldByName(fieldName);
    // The current width is read and handed back, so only the label and format change.
    return SetupFieldByName(dataSet, fieldName, displayLabel, displayFormat, f->DisplayWidth());
}

TField *SetupFieldLabel(TDataSet *dataSet, const QString &fieldName, const QString &displayLabel, int displayWidth)
{
    TField *f = dataSet->FieldByName(fieldName);
    f->SetDisplayLabel(displayLabel);
    f->SetDisplayWidth(displayWidth);
    return f;
}

void AssignFieldValue(TField *field, const TExValue &value, bool asText)
{
    if (!field)
        return;
    const bool readOnly = field->ReadOnly();
    field->SetReadOnly(false);
    // The guard restores the saved flag however the function leaves, also when SetText or SetValue
    // throws, so a failed assignment never leaves a read-only field writable.
    const auto restore = qScopeGuard([field, readOnly] { field->SetReadOnly(readOnly); });
    if (asText)
        field->SetText(value.AsString());
    else if (value.Holds<QString>() && value.Get<QString>().isEmpty())
        field->Clear();
    else
        field->SetValue(value);
}

void SetFieldValue(TField *field, const TExValue &value)
{
    AssignFieldValue(field, value, false);
}

void SetFieldValueByName(TDataSet *dataSet, const QString &fieldName, const TExValue &value)
{
    SetFieldValue(dataSet->FindField(fieldName), value);
}

void SafeFocusField(TField *field, bool silent)
{
    if (!field)
        return;
    try {
        field->FocusControl();
    } catch (...) {
        // catch (...) takes every exception type; without silent the same exception is rethrown
        // unchanged.
        if (!silent)
            throw;
    }
}

void FocusFirstEditableField(TDataSet *dataSet)
{
    // Fields are tried in index order and the first qualifying one wins; when none qualifies,
    // nothing gets the focus.
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        TField *f = dataSet->Fields(i);
        if (f->Visible() && !f->ReadOnly() && f->IsData()) {
            SafeFocusField(f, true);
            return;
        }
    }
}

void TransformStringFields(TDataSet *dataSet, int mode, const QStringList &exceptNames)
{
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        TField *f = dataSet->Fields(i);
        // NULL fields are skipped so they stay NULL, but a non-NULL empty text goes through
        // AssignFieldValue's empty-text rule and is cleared; read-only fields are converted too,
        // because SetFieldValue lifts the flag. Any mode other than 1 or 2 changes nothing.
        if (!f->IsData() || f->IsNull() || !f->IsText() || exceptNames.contains(f->FieldName(), Qt::CaseInsensitive))
            continue;
        if (mode == 1)
            SetFieldValue(f, f->AsString().toUpper());
        else if (mode == 2)
            SetFieldValue(f, f->AsString().toLower());
    }
}

void UpperCaseStringFields(TDataSet *dataSet, const QStringList &exceptNames)
{
    TransformStringFields(dataSet, 1, exceptNames);
}

void UpperCaseAllStringFields(TDataSet *dataSet)
{
    TransformStringFields(dataSet, 1, {});
}

namespace {

bool IsEditing(const TDataSet *ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }

// A record counts when it is modified once the controls have put their contents into
// it, else it is cancelled silently.
bool HasUnsavedChanges(TDataSet *ds)
{
    // The check itself can cancel: an untouched insert is dropped here and reported as no change.
    if (ds->State() == dsInsert)
        return !CancelUntouchedInsert(ds);
    if (ds->State() != dsEdit)
        return false;
    try {
        ds->UpdateRecord();
        if (ds->Modified())
            return true;
        ds->Cancel();
        return false;
    } catch (...) {
        // A value the field refuses during UpdateRecord counts as unsaved, so the user is asked
        // rather than the typed text being dropped.
        return true;
    }
}

} // namespace

void PostDataSet(TDataSet *dataSet)
{
    if (dataSet && IsEditing(dataSet))
        dataSet->Post();
}

void CancelDataSet(TDataSet *dataSet)
{
    if (dataSet && IsEditing(dataSet))
        dataSet->Cancel();
}

bool CancelUntouchedInsert(TDataSet *dataSet)
{
    // For a null data set, or one that is not inserting, this returns false, so PostDataSets falls
    // through to PostDataSet, which does nothing outside edit or insert.
    if (!dataSet || dataSet->State() != dsInsert)
        return false;
    try {
        dataSet->UpdateRecord();
    } catch (...) {
        return false;  // a text was typed, which the post will refuse again for the user to see
    }
    if (dataSet->Modified())
        return false;
    dataSet->Cancel();
    return true;
}

void PostDataSets(const QList<TDataSet *> &dataSets)
{
    // A row being edited is posted. A post that raises leaves the loop, so later data sets in the
    // list stay unposted.
    for (TDataSet *ds : dataSets)
        if (!CancelUntouchedInsert(ds))
            PostDataSet(ds);
}

void CancelDataSets(const QList<TDataSet *> &dataSets)
{
    for (TDataSet *ds : dataSets)
        CancelDataSet(ds);
}

QList<TDataSet *> OwnedDataSets(QObject *owner)
{
    // Only direct children count, so data sets under another child object are left out; a null
    // owner gives an empty list, and every helper built on it does nothing.
    return owner ? owner->findChildren<TDataSet *>(QString(), Qt::FindDirectChildrenOnly) : QList<TDataSet *>();
}

void PostAllDataSets(QObject *owner)
{
    PostDataSets(OwnedDataSets(owner));
}

void ConfirmSaveDataSets(const QList<TDataSet *> &dataSets)
{
    TDataSet *found = nullptr;
    // The scan stops at the first changed data set, so the cancelling done inside
    // HasUnsavedChanges reaches only the data sets before it; the rest are settled by the answer.
    for (TDataSet *ds : dataSets) {
        if (ds && HasUnsavedChanges(ds)) {
            found = ds;
            break;
        }
    }
    // Reached with nothing found, every unchanged edit and untouched insert has already been
    // cancelled by the scan.
    if (!found)
        return;
    // The window that owns the data set takes the focus (silently); the data layer
    // reaches it through Qt's meta-object system, knowing no widget class.
    QObject *owner = found->parent();
    if (owner && owner->isWidgetType() && owner->property("visible").toBool() && owner->property("enabled").toBool())
        QMetaObject::invokeMethod(owner, "setFocus");
    TExMessageBoxRequest request;
    request.Text = QStringLiteral("Deseja salvar as alterações?");
    request.DlgType = mtConfirmation;
    request.Buttons = mbYes | mbNo | mbCancel;
    switch (ExShowMessageBox(request)) {
    // Yes goes through PostDataSets, so an untouched new row in another data set is still
    // cancelled instead of posted.
    case mrYes: PostDataSets(dataSets); break;
    case mrNo: CancelDataSets(dataSets); break;
    default: Abort();
    }
}

void ConfirmSaveAllDataSets(QObject *owner)
{
    ConfirmSaveDataSets(OwnedDataSets(owner));
}
