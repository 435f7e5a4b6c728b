#pragma once

#include "ExDBGridTypes.h"

#include <QKeySequence>
#include <QList>
#include <QString>

// The state the grid's command menu is built for; the menu is built again only
// when this changes.
struct TExDBGridMenuState
{
    bool HasRecords = false;
    bool CellCopyable = false;
    bool ColumnCopyable = false;
    bool CanModify = false;
    bool Editing = false;
    bool LinkActive = false;
    TExDBGridCommands Commands;
    bool operator==(const TExDBGridMenuState &) const = default;
};

// One entry of the menu: a separator or a command.
struct TExDBGridMenuItem
{
    bool Separator = false;
    TExDBGridCommand Command = dgCmdInsert;
    QString Caption;
    QKeySequence ShortCut;
    bool Enabled = true;
};

// The entries shown for a state, in order; MenuHasItems and LastIsSeparator
// describe what the menu already holds before the grid's commands.
QList<TExDBGridMenuItem> ExDBGridMenuItems(const TExDBGridMenuState &state, bool menuHasItems, bool lastIsSeparator);
// The caption of a command.
QString ExDBGridCommandCaption(TExDBGridCommand command);
