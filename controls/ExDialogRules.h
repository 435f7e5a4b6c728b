#pragma once

#include "ExDialogTypes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The rules of the ready-made dialogs, apart from their widgets. The checks
// return the error message, empty when the value is accepted.

// --- Value input dialogs ---

// A real number typed under the regional format: sign, digits, one decimal
// separator, and "." only in valid thousands positions ("1.234,5"); a leading "+"
// is dropped. False for anything else ("1.5" under a "," separator).
bool ExParseFloatEntry(const QString &text, long double &value);
// The float dialog's OK check: the value rounded to Decimals, within the limits.
QString ExFloatDlgCheck(const QString &text, int decimals, bool checkMin, long double minValue, bool checkMax,
    long double maxValue, const QString &caption, long double &value);
QString ExIntDlgCheck(
    const QString &text, bool checkMin, int minValue, bool checkMax, int maxValue, const QString &caption, int &value);
// The text dialog's OK check on the (already trimmed) text.
QString ExEditDlgCheck(const QString &text, bool required, const QString &regex, const QString &caption);
// The regular-expression check every value dialog runs.
QString ExEditDlgRegexCheck(const QString &text, const QString &regex, const QString &caption);
// "%g" of the limit messages: up to 15 significant digits, regional separator.
QString ExGeneralFloatText(long double value);

// --- Option choice dialog ---

// The option selected before showing: ItemIndex when valid and enabled, else the
// first enabled one, else ItemIndex unchanged.
int ExRadioDlgSelection(int itemIndex, const QList<bool> &enabled);
// The first item equal to Value without regard to case, -1 when none.
int ExRadioDlgItemIndex(const QStringList &items, const QString &value);
// The option of a digit key (1 to 9 of the main row or the keypad), -1 for others.
int ExRadioDlgDigitOption(int key, bool keypad, int count);

// --- Date range dialog ---

// The OK check of the two texts; on success From/To hold the dates (invalid when empty).
QString ExDateRangeCheck(const QString &fromText, const QString &toText, bool acceptNull, QDate &from, QDate &to);

// --- Folder dialog ---

// The folder with a trailing "/"; an empty folder stays empty.
QString ExDirWithDelimiter(const QString &dir);

// --- Sort dialog ---

QString ExOrderAsString(const QStringList &order, QChar separator);
// The parts of Text cut at Separator, trimmed; a separator at the very end adds nothing.
QStringList ExOrderFromString(const QString &text, QChar separator);
// The item index (into Items) each of the three boxes shows, -1 for the empty item.
QList<int> ExOrderPreselection(const QStringList &order, const QStringList &fields, const QStringList &items);
// The order of the chosen item indexes (-1 for none): the field of each when it has one.
QStringList ExOrderResult(const QList<int> &chosen, const QStringList &fields, const QStringList &items);

// --- Data-set message dialog ---

// The buttons in the platform's order, the default and the cancel button.
QList<TMsgDlgBtn> ExDataSetDlgButtons(TMsgDlgButtons buttons);
TMsgDlgBtn ExDataSetDlgDefault(TMsgDlgButtons buttons, TMsgDlgBtn defaultButton);
TMsgDlgBtn ExDataSetDlgCancel(TMsgDlgButtons buttons);
