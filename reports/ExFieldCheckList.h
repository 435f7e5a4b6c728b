#pragma once

#include "DbTypes.h"

#include <QList>
#include <QStringList>

class QListWidget;

// The check lists of fields of the report wizard and the export window: one item a
// field, in the data set's order, ticked by the user.

// The fields the data set shows, in order.
QList<TField *> VisibleFields(const TDataSet &dataSet);
QStringList DisplayLabels(const QList<TField *> &fields);

// The labels as items that can be ticked, none ticked (without itemChanged).
void FillCheckList(QListWidget *list, const QStringList &labels);
// Ticks or unticks every item (without itemChanged).
void CheckAllItems(QListWidget *list, bool checked);
// The fields of the ticked items, Fields holding one field an item.
QList<TField *> TickedFields(const QListWidget *list, const QList<TField *> &fields);
