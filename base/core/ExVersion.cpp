/*
 * Reads, formats and compares four-part versions packed into TExFileVersion. StrToVersion scans
 * text for up to four runs of digits. VersionToStr unpacks the halves of MS and LS. CompareVersion
 * orders by MS and then by LS, which as unsigned numbers orders by major, minor, release and build
 * in turn. The program's own version comes from the build's version constant.
 */
#include "ExVersion.h"

#include "ZelparVersion.h"

#include <QCoreApplication>
#include <QFileInfo>

void GetFileVersion(const QString &fileName, TExFileVersion &version)
{
    version = {};
    // Canonical paths let a link or a relative name to the program compare equal; a file that does
    // not exist gives an empty path and no match.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    if (!self.isEmpty() && QFileInfo(fileName).canonicalFilePath() == self)
        StrToVersion(QStringLiteral(ZELPAR_VERSION), version);
}

void GetAppVersion(TExFileVersion &version)
{
    StrToVersion(QStringLiteral(ZELPAR_VERSION), version);
}

void StrToVersion(const QString &text, TExFileVersion &version)
{
    quint16 parts[4] = {0, 0, 0, 0};
    qsizetype i = 0;
    for (quint16 &part : parts) {
        // "v1.2-beta3" gives 1, 2, 3, 0: other characters are skipped, and a fourth part that
        // never appears stays 0.
        while (i < text.size() && !(text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')))
            ++i;
        quint32 value = 0;
        bool tooLarge = false;
        while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            value = value * 10 + static_cast<quint32>(text[i].unicode() - '0');
            // A run such as 70000 goes above 0xFFFF, so that part becomes 0.
            tooLarge = tooLarge || value > 0xFFFF;
            if (tooLarge)
                value = 0x10000;  // stays too large without overflowing
            ++i;
        }
        part = tooLarge ? 0 : static_cast<quint16>(value);
    }
    version = TExFileVersion::Of(parts[0], parts[1], parts[2], parts[3]);
}

QString VersionToStr(const TExFileVersion &version, bool withBuild)
{
    QString text = QStringLiteral("%1.%2.%3").arg(version.MS >> 16).arg(version.MS & 0xFFFF).arg(version.LS >> 16);
    if (withBuild)
        text += QLatin1Char('.') + QString::number(version.LS & 0xFFFF);
    return text;
}

int CompareVersion(const TExFileVersion &a, const TExFileVersion &b)
{
    // Numbers are compared, not text, so version 1.10 is above version 1.9.
    if (a.MS != b.MS)
        return a.MS > b.MS ? 1 : -1;
    if (a.LS != b.LS)
        return a.LS > b.LS ? 1 : -1;
    return 0;
}

int CompareVersionStr(const QString &a, const QString &b)
{
    TExFileVersion va, vb;
    StrToVersion(a, va);
    StrToVersion(b, vb);
    return CompareVersion(va, vb);
}
