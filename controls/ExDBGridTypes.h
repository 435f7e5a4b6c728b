#pragma once

#include "ExEnumSet.h"

#include <QColor>

// Commands of the grid's context menu, in menu order.
enum TExDBGridCommand {
    dgCmdInsert,
    dgCmdDelete,
    dgCmdEdit,
    dgCmdPost,
    dgCmdCancel,
    dgCmdRefresh,
    dgCmdCopyCell,
    dgCmdCopyRecord,
    dgCmdCopyColumn,
    dgCmdCopyAll,
    dgCmdRecordCount,
};
constexpr int kExDBGridCommandCount = 11;
using TExDBGridCommands = TExEnumSet<TExDBGridCommand>;

// The grid's own additions that can be switched on and off.
enum TExDBGridOption {
    dgCalculatedColor,
    dgReadOnlyColor,
    dgCurrentRowColor,
    dgZebraColor,
    dgAutoColWidths,
    dgAppendOnKeyReturn,
};
using TExDBGridOptions = TExEnumSet<TExDBGridOption>;

// The options of the grid itself (those of the platform grid the program
// switches).
enum TDBGridOption {
    dgEditing,
    dgTitles,
    dgIndicator,
    dgColumnResize,
    dgColLines,
    dgRowLines,
    dgTabs,
    dgRowSelect,
    dgAlwaysShowSelection,
    dgConfirmDelete,
    dgAlwaysShowEditor,  // while the data set edits, a cell that becomes current opens its editor (the last)
};
using TDBGridOptions = TExEnumSet<TDBGridOption>;

// What a column offers beside its text.
enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone, cbsPickList, cbsCheckBox };

// The background colours of the rules, as the grid holds them.
struct TExDBGridColors
{
    QColor Calculated = QColor(0xE6, 0xE6, 0xE6);
    QColor ReadOnly = QColor(0xE6, 0xE6, 0xE6);
    QColor CurrentRow = QColor(0xFF, 0xFF, 0xC8); // $C8FFFF as $BBGGRR
    QColor Zebra = QColor(0xE6, 0xE6, 0xE6);
    bool operator==(const TExDBGridColors &) const = default;
};
