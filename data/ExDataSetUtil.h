#pragma once

#include "DbTypes.h"
#include "ExValue.h"

#include <QList>
#include <QStringList>

class QObject;

// Field setup, value assignment and the post/cancel helpers that every window and
// data set shares.

// Sets the display properties; DisplayFormat only for numeric and date/time fields.
TField *SetupField(TField *field, const QString &displayLabel, const QString &displayFormat, int displayWidth,
                   TAlignment alignment, bool visible, bool required, bool readOnly);
// By name (a missing field raises), keeping alignment, visibility, required and read-only.
TField *SetupFieldByName(TDataSet *dataSet, const QString &fieldName, const QString &displayLabel,
                         const QString &displayFormat, int displayWidth);
// As SetupFieldByName, also keeping the display width.
TField *SetupFieldFormat(TDataSet *dataSet, const QString &fieldName, const QString &displayLabel,
                         const QString &displayFormat);
// Only the label and the width.
TField *SetupFieldLabel(TDataSet *dataSet, const QString &fieldName, const QString &displayLabel, int displayWidth);

// Nothing without a field. Read-only is lifted for the moment. As text the field's
// own text conversion runs; otherwise an empty text clears the field.
void AssignFieldValue(TField *field, const TExValue &value, bool asText);
void SetFieldValue(TField *field, const TExValue &value);
// A missing field is ignored.
void SetFieldValueByName(TDataSet *dataSet, const QString &fieldName, const TExValue &value);

// Focus to the control of the first visible, writable data field; failures ignored.
void FocusFirstEditableField(TDataSet *dataSet);
// Focus to the field's control; with silent an error is swallowed.
void SafeFocusField(TField *field, bool silent);

// Mode 1: upper case, mode 2: lower case, for every non-NULL text data field not named
// in exceptNames (compared without case).
void TransformStringFields(TDataSet *dataSet, int mode, const QStringList &exceptNames);
void UpperCaseStringFields(TDataSet *dataSet, const QStringList &exceptNames);
void UpperCaseAllStringFields(TDataSet *dataSet);

// Post / cancel when editing or inserting; otherwise nothing.
void PostDataSet(TDataSet *dataSet);
void CancelDataSet(TDataSet *dataSet);
// A new record nobody typed into (nothing modified once the controls have put their
// contents into it, as a grid's Enter appends one for the next row) is cancelled:
// there is nothing of it to keep, and its blank required fields must not stop the
// user. True when it was.
bool CancelUntouchedInsert(TDataSet *dataSet);
// Each data set posted, or its untouched new record cancelled.
void PostDataSets(const QList<TDataSet *> &dataSets);
void CancelDataSets(const QList<TDataSet *> &dataSets);
// The data sets owned directly by owner, in creation order.
QList<TDataSet *> OwnedDataSets(QObject *owner);
void PostAllDataSets(QObject *owner);

// When one of the data sets holds unsaved changes, asks "Deseja salvar as alterações?"
// (Yes/No/Cancel): Yes posts them all, No cancels them all, Cancel aborts silently.
// An untouched new record is no change: it is cancelled without a question.
void ConfirmSaveDataSets(const QList<TDataSet *> &dataSets);
void ConfirmSaveAllDataSets(QObject *owner);
