#pragma once

#include <QString>
#include <QtGlobal>

// A four-part version: MS = major x 65536 + minor, LS = release x 65536 + build.
struct TExFileVersion
{
    quint32 MS = 0;
    quint32 LS = 0;

    static TExFileVersion Of(quint16 major, quint16 minor, quint16 release, quint16 build)
    {
        return {quint32(major) << 16 | minor, quint32(release) << 16 | build};
    }
    friend bool operator==(const TExFileVersion &, const TExFileVersion &) = default;
};

// Zero unless the file is the program itself, whose version the build gives.
void GetFileVersion(const QString &fileName, TExFileVersion &version);
void GetAppVersion(TExFileVersion &version);
// Four numbers, each after any run of other characters; missing or too large ones give 0.
void StrToVersion(const QString &text, TExFileVersion &version);
QString VersionToStr(const TExFileVersion &version, bool withBuild);
int CompareVersion(const TExFileVersion &a, const TExFileVersion &b);
int CompareVersionStr(const QString &a, const QString &b);
