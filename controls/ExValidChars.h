#pragma once

#include "ExCharCase.h"

#include <QString>
#include <functional>

class QAction;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QObject;
class QPoint;
class QValidator;

// The characters a field allows, as its ValidChars gives them (an empty set allows
// every character), kept to while the user types, so that what an edit shows is what
// the save stores. A text the program sets is shown as it is.

// True when every character of Text is allowed.
bool ExCharsAllowed(const QString &text, const QString &validChars);
// Text without the characters that are not allowed.
QString ExAllowedChars(const QString &text, const QString &validChars);

// The last word on every change a user makes to a line: one that brings a character
// not allowed is undone by the line. What the line already holds is never refused, so
// a value with such a character can still be edited.
QValidator *ExNewValidCharsValidator(QLineEdit *edit, std::function<QString()> validChars);
// The keypad's decimal key types the decimal separator in a field whose characters
// take it (many keyboards give "." there): true when Key was that key giving another
// character, and the separator has gone to Target in its place.
bool ExKeypadDecimalAsSeparator(QObject *target, const QKeyEvent *key, const QString &validChars);
// A beep for a typed character that a full line drops: nothing typed is lost unheard.
void ExBeepWhenFull(const QLineEdit *edit, const QKeyEvent *key);
// True (after a beep) when the key types a character not allowed once in CharCase.
bool ExRefuseTypedKey(const QKeyEvent *key, const QString &validChars, TExCharCase charCase);
// The clipboard's text put in at the caret in CharCase, in place of the selection,
// without its characters not allowed (a beep tells some were left out), as one step
// that Undo takes back.
void ExPasteAllowed(QLineEdit *edit, const QString &validChars, TExCharCase charCase);
// The Paste of a line's own context menu.
QAction *ExPasteAction(const QMenu *menu);
// The line's own context menu at GlobalPos, its Paste running Paste.
void ExPopupContextMenu(QLineEdit *edit, const QPoint &globalPos, const std::function<void()> &paste);
// All of these for a line without key handling of its own (the editor of a grid's
// cell): typed keys, pastes by key and by menu, and the validator.
void ExKeepToValidChars(QLineEdit *edit, std::function<QString()> validChars);
