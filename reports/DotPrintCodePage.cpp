/*
 * Reads the raw printer's code page from the per-computer config file and keeps it only when it is
 * one of three accepted values.
 */
#include "DotPrintCodePage.h"

#include "ExIniFile.h"
#include "ExString.h"
#include "ExSysUtil.h"

int RawPrinterCodePage()
{
    const TExIniFile ini(AppSubDirFile(QStringLiteral("Config"), QStringLiteral("Zelpar.ini")));
    const int codePage = ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("CodePageOEM"), CP_850);
    // Any other stored value, such as 437, falls back to 850.
    return codePage == CP_1252 || codePage == CP_ASCII ? codePage : CP_850;
}
