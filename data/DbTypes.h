#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class TDataSet;
class TField;

// The case an edit forces on typed text, and a field's case in the metadata.
enum TEditCharCase : quint8 { ecNormal = 0, ecUpperCase = 1, ecLowerCase = 2 };

// States of a data set.
enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };

// What a data set tells its data sources and links.
enum TDataEvent {
    deFieldChange,
    deRecordChange,
    deDataSetChange,
    deDataSetScroll,
    deLayoutChange,
    deUpdateRecord,
    deUpdateState,
    deCheckBrowseMode,
    deFocusControl,
};

enum TFieldKind { fkData, fkCalculated, fkLookup };

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

enum TUpdateKind { ukModify = 0, ukInsert = 1, ukDelete = 2 };

enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
using TLocateOptions = int;

// Identifies a row for as long as it stays in the data set; 0 is no row.
using TBookmark = quint64;

using TDataSetNotifyEvent = std::function<void(TDataSet *DataSet)>;
using TFilterRecordEvent = std::function<void(TDataSet *DataSet, bool &Accept)>;
using TFieldNotifyEvent = std::function<void(TField *Sender)>;
using TFieldGetTextEvent = std::function<void(TField *Sender, QString &Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField *Sender, const QString &Text)>;
