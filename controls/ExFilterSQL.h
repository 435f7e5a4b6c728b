#pragma once

#include "ExValue.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TExCustomMetaField;

// SQL flavour of search conditions: portable LIKE patterns, or Firebird's
// STARTING WITH and CONTAINING.
enum TExFilterDriver { fdAnsiSQL, fdFirebird };

// Kinds of comparison; the numbers are the stored codes.
enum TExFilterMatch {
    fmMatchNone,
    fmMatchEqual,
    fmMatchDifferent,
    fmMatchLess,
    fmMatchLessEqual,
    fmMatchGreater,
    fmMatchGreaterEqual,
    fmMatchStart,
    fmMatchEnd,
    fmMatchAny,
    fmMatchParts,
    fmMatchNull,
};
inline constexpr int kFilterMatchCount = fmMatchNull + 1;

// A set of kinds as a mask with bit n for code n.
using TExFilterMatches = quint16;
inline constexpr TExFilterMatches kMatchesAll = 4094;       // codes 1 to 11
inline constexpr TExFilterMatches kMatchesText = 1922;      // equal, start, end, contains, parts
inline constexpr TExFilterMatches kMatchesIndexed = 130;    // equal, start
inline constexpr bool MatchOffered(TExFilterMatches set, TExFilterMatch m) { return (set >> m) & 1; }

// The caption the user sees; empty for fmMatchNone.
QString MatchCaption(TExFilterMatch match);
// The kind whose caption equals caption (A to Z without regard to case, accents
// exactly); fmMatchNone when none does.
TExFilterMatch MatchKind(const QString &caption);

// The builder of one search condition: a column, a kind and the typed text.
class TExFilterSQL
{
public:
    TExFilterDriver Driver = fdAnsiSQL;
    TExFilterMatch Match = fmMatchNone;
    TExFieldType DataType = TExFieldType::ftString;
    QString FieldName;         // SQL expression of the column
    QString Text;              // the value as typed
    QString FilterExpression;  // optional, one "%s" applied to both sides

    // Empty when Text is empty (except for "Nulo"). A value that cannot be read as
    // the column's type raises EConvertError. Every value in the result is either
    // converted to a number or date literal, or quoted.
    QString BuildSQL() const;

    // The values of a text: its parts for "Contém as partes" (blanks separate,
    // double quotes group), else its lines.
    static QStringList SplitParts(const QString &text);
    static QStringList SplitLines(const QString &text);
};

// One condition for a field as the search controls describe it: its Origin, its
// FilterExpression and DataType, the kind named by matchCaption, and the text
// through the field's TextToValue.
QString BuildFilterCondition(TExFilterDriver driver, const TExCustomMetaField &field, const QString &matchCaption,
                             const QString &text);
