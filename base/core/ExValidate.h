#pragma once

#include <QByteArray>
#include <QString>

// Check digits of Brazilian documents, foreign document codes, e-mail addresses, MD5
// digests and regular-expression matches.

// Sum of digit x weight from the last digit to the first; the weight starts at
// startWeight and steps toward lastWeight, wrapping to firstWeight.
int WeightedDigitSum(const QString &digits, int firstWeight, int lastWeight, int startWeight);
// "0" when the remainder of the sum by 11 is below 2, else 11 - remainder.
QChar CheckDigitMod11Rem(const QString &digits, int first, int last, int &remainder, int start);
QChar CheckDigitMod11(const QString &digits, int first, int last);
QChar CheckDigitMod11Base9(const QString &digits);

// The digits alone or exactly in their mask; equal digits and (CNPJ) branch 0000 refused.
bool IsValidCPF(const QString &s);
bool IsValidCNPJ(const QString &s);
bool IsValidCPFOrCNPJ(const QString &s);

// Not empty, begins and ends with a byte of chars, every byte in chars or separators,
// no two separators side by side. A byte in both sets is a separator only right after
// a byte of chars.
bool ValidCharGroups(const QByteArray &s, const QByteArray &chars, const QByteArray &separators);
// Digits and ASCII letters in groups joined by "-", "." or "/".
bool IsValidDocumentCode(const QString &s);

bool IsValidEmail(const QString &s);
// The pieces between separators, trimmed, empty ones dropped, joined again by the
// separator; the first invalid piece raises "Endereço de e-mail inválido: %s".
QString CheckEmailList(const QString &s, QChar separator);

QString MD5HexUpper(const QString &s, const QString &suffix);  // over the UTF-8 bytes
QString RequestDigest(const QString &s);

bool RegExMatch(const QString &text, const QString &expression, bool ignoreCase);
