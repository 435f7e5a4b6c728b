#pragma once

class QKeyEvent;
class QLineEdit;
class TField;

// What a barcode scanner types into an editor (a code and its Enter, faster than anyone
// types; ExTypeAhead tells it) is a code, taken whole or refused whole.

// A scan typed into a full line goes on past the line's length, so that what was scanned
// reaches the field whole and is refused whole (no product's code is that long), never
// cut to a prefix that could name another product. Typed by a person, a full line still
// drops the character with a beep.
void ExTakeScansWhole(QLineEdit *line);

// True when Key is the Enter of a scan typed into the editor of a quantity, a price or a
// discount (a field of money or decimals): a person types those, a scanner reads codes.
// The line shows the field's value again, selected to be typed over, and after one beep
// the error says that a code was read where a number is typed.
bool ExRefuseScannedNumber(QLineEdit *line, const TField *field, const QKeyEvent &key);
