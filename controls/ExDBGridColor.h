#pragma once

#include "ExDBGridTypes.h"

#include <QColor>

// What the colour of one data cell depends on, gathered by the grid while
// painting.
struct TExDBGridCellState
{
    bool Selected = false;         // the grid's current cell
    bool EditorInCell = false;     // the in-place editor shows in this cell
    bool CurrentRecordRow = false; // the row of the data set's current record
    bool FieldCalculated = false;
    bool FieldReadOnly = false;
    bool HasDataSet = false;
    int ScreenRow = 0; // 0 for the first data row visible on the screen
};

// The background chosen for a cell; Platform means the one the view prepares.
struct TExDBGridCellColor
{
    QColor Background;
    bool Platform = false;
    bool AskEvent = true; // OnGetColor has the last word (never on the selected cell)
};

// The grid's colour rules: selected cell, then current row, calculated field,
// read-only field and the stripe of every second row on the screen.
TExDBGridCellColor ExDBGridCellColor(const TExDBGridCellState &cell, TExDBGridOptions options,
    const TExDBGridColors &colors, const QColor &selectionColor, const QColor &editorColor);

// On screens of 8 bits per pixel or less the colours still at their defaults
// become the low-colour ones; a colour the program changed stays.
TExDBGridColors ExDBGridLowColorColors(const TExDBGridColors &colors, int screenDepth);
