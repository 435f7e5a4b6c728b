/*
 * Checks the exact bytes TExLogFile writes while FixedClock pins the time. Each entry is
 * "dd/MM/yyyy hh:mm:ss " followed by the sender path, " - " and the text in UTF-8. Every "\r" or
 * "\n\r" becomes a single "\n", and each continuation line is indented by twenty spaces.
 */
#include "ExLogFile.h"
#include "ExSeams.h"
#include "SeamOverrides.h"
#include "TestProgramDir.h"
#include "TestFiles.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(ExLogFileBytes, EntriesAreWrittenByteForByteWithTheClockTime)
{
    TestProgramDir dir;
    const QString file = dir.File("Zelpar.log");
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    QObject dm;
    dm.setObjectName("DM");
    QObject database(&dm);
    database.setObjectName("Database");

    TExLogFile::WriteFileLog(&database, file, QStringLiteral("Conexão aberta\rsegunda\n\rterceira"));
    // An empty message leaves only the stamp and its trailing space.
    TExLogFile::WriteFileMsg(file, "");
    // An empty log text still prints the sender, but without the " - ".
    TExLogFile::WriteFileLog(&database, file, "");

    const QByteArray expected = "05/03/2024 07:08:09 DM.Database - Conex\xC3\xA3o aberta\n"
                                "                    segunda\n"
                                "                    terceira\n"
                                "05/03/2024 07:08:09 \n"
                                "05/03/2024 07:08:09 DM.Database\n";
    EXPECT_EQ(ReadBytes(file), expected);
}
