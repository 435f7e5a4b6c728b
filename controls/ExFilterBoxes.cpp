/*
 * Fills and resets the combo boxes that the filter rows and search panel use. Each filler blocks
 * the box's signals while it clears and refills the box, so owners never react to the steps in
 * between. Each one then chooses the earlier text again where it can. A field box keeps each
 * field's index as item data, and ChosenField maps the choice back to the field through that
 * index.
 */
#include "ExFilterBoxes.h"

#include "ExFilterComboBox.h"
#include "ExFilterField.h"

namespace {

void ChooseText(TExFilterComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    // Example: a missing text chooses item 0, or no item (-1) in an empty box.
    box->setCurrentIndex(i >= 0 ? i : (box->count() > 0 ? 0 : -1));
}

bool IsTextType(TExFieldType t)
{
    return t == TExFieldType::ftString || t == TExFieldType::ftMemo || t == TExFieldType::ftFixedChar;
}

bool IsDateTimeType(TExFieldType t)
{
    return t == TExFieldType::ftDate || t == TExFieldType::ftTime || t == TExFieldType::ftDateTime;
}

} // namespace

void FillFieldBox(TExFilterComboBox *box, const TExFilterFields &fields, TExMetaFieldFlag flag)
{
    const QString previous = box->currentText();
    const QSignalBlocker blocker(box);
    box->clear();
    for (int i = 0; i < fields.Count(); ++i) {
        const TExFilterField *f = fields.Items(i);
        // The index stored is the field's position in fields, not the box row, so skipped fields
        // do not shift the mapping.
        if (f->Flags().testFlag(flag) && !f->Flags().testFlag(ffHide) && !f->Flags().testFlag(ffCalc))
            box->addItem(f->DisplayName(), i);
    }
    ChooseText(box, previous);
}

TExFilterField *ChosenField(const TExFilterComboBox *box, const TExFilterFields &fields)
{
    if (box->currentIndex() < 0)
        return nullptr;
    const int i = box->currentData().toInt();
    // A stored index outside the current fields yields no field.
    return i >= 0 && i < fields.Count() ? fields.Items(i) : nullptr;
}

void FillMatchBox(TExFilterComboBox *box, const TExFilterField *field, TExFilterMatches offered)
{
    const QString previous = box->currentText();
    const QSignalBlocker blocker(box);
    box->clear();
    // Each kind is added only when offered, so the box order is fixed but may have gaps.
    const auto add = [&](TExFilterMatch m) {
        if (MatchOffered(offered, m))
            box->addItem(MatchCaption(m));
    };
    add(fmMatchEqual);
    add(fmMatchDifferent);
    TExFilterMatch preferred = fmMatchEqual;
    // A field with an item list, or no field at all, gets only equal, different and null.
    if (field && !field->HasItems()) {
        for (const TExFilterMatch m : {fmMatchLess, fmMatchLessEqual, fmMatchGreater, fmMatchGreaterEqual})
            add(m);
        // Date and time fields get the comparisons but not the start, end, any or parts matches.
        if (!IsDateTimeType(field->DataType()))
            for (const TExFilterMatch m : {fmMatchStart, fmMatchEnd, fmMatchAny, fmMatchParts})
                add(m);
        // Text fields choose the start match first.
        if (IsTextType(field->DataType()))
            preferred = fmMatchStart;
    }
    add(fmMatchNull);
    // The drop-down shows every kind without scrolling, with at least one line.
    box->setMaxVisibleItems(qMax(1, box->count()));
    if (box->count() == 0)
        return;
    if (!field) {
        box->setCurrentIndex(0);
        return;
    }
    // The preferred kind is chosen when it is offered; otherwise the earlier text, else the first
    // item.
    const int i = box->findText(MatchCaption(preferred));
    if (i >= 0)
        box->setCurrentIndex(i);
    else
        ChooseText(box, previous);
}

void FillTextBox(TExFilterComboBox *box, const TExFilterField *field)
{
    const QString previous = box->currentText();
    const QSignalBlocker blocker(box);
    box->clear();
    // A field with items becomes a fixed list of its names; otherwise the box becomes a free edit
    // that keeps what was typed before.
    if (field && field->HasItems()) {
        box->SetFreeText(false);
        TExCustomMetaField &f = const_cast<TExFilterField &>(*field);
        for (int i = 0; i < f.Items().Count(); ++i)
            box->addItem(f.Items().GetName(i));
        ChooseText(box, previous);
    } else {
        box->SetFreeText(true);
        box->setEditText(previous);
    }
}

void ClearBox(TExFilterComboBox *box)
{
    const QSignalBlocker blocker(box);
    if (box->FreeText())
        box->setEditText(QString());
    else
        box->setCurrentIndex(-1);
}
