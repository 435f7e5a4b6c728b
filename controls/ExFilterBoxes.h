#pragma once

#include "ExFilterSQL.h"
#include "ExMetaField.h"

class TExFilterComboBox;
class TExFilterField;
class TExFilterFields;

// How the search panel and the filter rows fill their boxes.

// Every field with the flag and neither ffHide nor ffCalc, by its display name, with
// its index in fields as the item's data; the previous text chosen again, else the first.
void FillFieldBox(TExFilterComboBox *box, const TExFilterFields &fields, TExMetaFieldFlag flag);
// The field of the chosen item, or none.
TExFilterField *ChosenField(const TExFilterComboBox *box, const TExFilterFields &fields);
// The kinds offered for the field (none: only equal and different).
void FillMatchBox(TExFilterComboBox *box, const TExFilterField *field, TExFilterMatches offered);
// The field's display texts as a list, else a plain edit.
void FillTextBox(TExFilterComboBox *box, const TExFilterField *field);
// Disabled: free text cleared, a list left with no item chosen.
void ClearBox(TExFilterComboBox *box);
