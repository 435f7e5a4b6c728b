/*
 * Keeps a check list of fields aligned by index with a list of TField pointers. VisibleFields and
 * DisplayLabels produce the two parallel lists, FillCheckList and CheckAllItems set the ticks with
 * itemChanged blocked, and TickedFields maps the ticked rows back to fields by position.
 */
#include "ExFieldCheckList.h"

#include "DbDataSet.h"
#include "DbField.h"

#include <QListWidget>

QList<TField *> VisibleFields(const TDataSet &dataSet)
{
    QList<TField *> fields;
    for (int i = 0; i < dataSet.FieldCount(); ++i)
        if (dataSet.Fields(i)->Visible())
            fields << dataSet.Fields(i);
    return fields;
}

QStringList DisplayLabels(const QList<TField *> &fields)
{
    QStringList labels;
    for (const TField *field : fields)
        labels << field->DisplayLabel();
    return labels;
}

void FillCheckList(QListWidget *list, const QStringList &labels)
{
    // Blocked so that filling the list does not fire the item-changed handler once for each new
    // item.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const QString &label : labels) {
        auto *item = new QListWidgetItem(label, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void CheckAllItems(QListWidget *list, bool checked)
{
    {
        const QSignalBlocker quiet(list);
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    // The view is asked to repaint once after the blocked changes.
    list->viewport()->update();
}

QList<TField *> TickedFields(const QListWidget *list, const QList<TField *> &fields)
{
    QList<TField *> ticked;
    // Stops at the shorter of the two lists, so a size mismatch drops the trailing rows instead of
    // indexing past fields.
    for (int i = 0; i < list->count() && i < fields.size(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ticked << fields[i];
    return ticked;
}
