#pragma once

#include <QChar>
#include <QString>

// The one Brazilian regional format of display texts and exchange files, fixed
// whatever the process locale says (Linux machines often run under C or en_US).
struct TExFormatSettings
{
    QChar DecimalSeparator = QLatin1Char(',');
    QChar ThousandSeparator = QLatin1Char('.');
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    // Two-digit years fall within this many years before the current one.
    int TwoDigitYearCenturyWindow = 50;
};

const TExFormatSettings &RegionalFormat();
