#pragma once

#include <QString>
#include <QStringList>

// SQL text with its named parameters (":Name") turned into positional markers ("?").
struct TExParsedSQL
{
    QString Text;       // the text the engine prepares
    QStringList Names;  // the name of each position; "" for a "?" already in the text
    QList<qsizetype> Markers;  // where each position's "?" stands in Text
};

// Rewrites named parameters, leaving string literals (also q'...' ones), quoted
// identifiers and comments as they are. A name used twice fills two positions.
TExParsedSQL ParseSQLParams(const QString &sql);
