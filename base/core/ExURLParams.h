#pragma once

#include <QString>
#include <QStringList>

// The query part of a web address built from name/value pairs.

// Percent-encoding of one name or value (its UTF-8 bytes): letters, digits and
// ! $ ' ( ) * , - . _ ~ stay; every other byte becomes "%" and two upper-case
// hexadecimal digits.
QString URLEncode(const QString &s);
// Splits at the first "?" (both parts trimmed).
void SplitURL(const QString &url, QString &base, QString &query);
// URL with the pair Name=Value appended; a blank Name leaves URL unchanged.
QString AddURLParam(const QString &url, const QString &name, const QString &value);
// URL with one pair per "name=value" line; lines with a blank name are skipped.
QString AddURLParams(const QString &url, const QStringList &params);
