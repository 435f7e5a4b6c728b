#pragma once

#include "ExFilterSQL.h"
#include "ExFindField.h"
#include "ExFindSelect.h"

#include <QString>
#include <functional>

// One record search as the search window takes it: the table, its joins and constant
// condition, the columns, where the search starts and the window's size. After OK
// each column's Value holds the chosen row.
struct TBuscaDef
{
    QString Titulo;
    TExFindQuery Query;
    TExFindFields Campos;
    QString DefField = QStringLiteral("Nome");
    TExFilterMatch DefMatch = fmMatchStart;
    QString DefValue;  // a search that starts with a value (an ambiguous code)
    int Width = 600;
    int Height = 400;
    // The window opens as wide as its columns need (within the work area).
    bool AjustarLargura = false;
    // The columns of codes and documents: they keep their width when the window is
    // too narrow for every column, while the names and descriptions give way.
    QStringList LarguraMantida;

    // AddField of the search window: a width of 0 becomes the name's length.
    TExFindField *AddField(const QString &fieldName, TExFieldType dataType, const QString &origin, int displayWidth,
                           const QString &displayFormat, const QString &displayLabel);
    // The column named FieldName (without regard to case); raises when absent.
    TExFindField *FieldByName(const QString &fieldName) const;
    // The SELECT the window runs for a search without a condition of the user's.
    QString SelectSemFiltro() const;
};

// Opens the record search window on Def: true when closed with OK. The program's
// window plugs in here; tests answer without a person.
using TAbrirBuscaFunc = std::function<bool(TBuscaDef &def)>;
bool AbrirBusca(TBuscaDef &def);
// Installs the opener (an empty one restores the program's); returns the previous one.
TAbrirBuscaFunc SetAbrirBusca(TAbrirBuscaFunc func);
