/*
 * Tests how TExLogFile names the sender, how entries are laid out, and what happens when the
 * target folder does not exist.
 */
#include "ExLogFile.h"
#include "TestProgramDir.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(ExLogFile, SenderPathJoinsOwnerNamesAndUsesTheClassNameForUnnamedObjects)
{
    QObject dm;
    dm.setObjectName("DM");
    QObject database(&dm);
    database.setObjectName("Database");
    QObject unnamed(&database);
    EXPECT_EQ(TExLogFile::SenderPath(&database), "DM.Database");
    // An unnamed object is named by its class, and the owner chain is joined with dots.
    EXPECT_EQ(TExLogFile::SenderPath(&unnamed), "DM.Database.QObject");
    // A null sender gives an empty path.
    EXPECT_EQ(TExLogFile::SenderPath(nullptr), "");
}

TEST(ExLogFile, TwoLineEntryIndentsTheSecondLineUnderTheText)
{
    TestProgramDir dir;
    QObject dm;
    dm.setObjectName("DM");
    QObject database(&dm);
    database.setObjectName("Database");
    // "\r\n" counts as one break, not two.
    TExLogFile::WriteFileLog(&database, dir.File("x.log"), "primeira\r\nsegunda");
    TExLogFile::WriteFileMsg(dir.File("x.log"), "sozinha");
    TExLogFile::WriteFileMsg(dir.File("x.log"), "");

    const QStringList lines = dir.ReadFile("x.log").split('\n');
    // split('\n') leaves an empty string after the final break, so four written lines give five
    // items.
    ASSERT_EQ(lines.size(), 5);  // four entries' lines and the final break
    const QRegularExpression stamp("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d ");
    EXPECT_TRUE(stamp.match(lines[0]).hasMatch()) << lines[0].toStdString();
    // mid(20) skips the nineteen-character stamp and its space.
    EXPECT_EQ(lines[0].mid(20), "DM.Database - primeira");
    EXPECT_EQ(lines[1], QString(20, ' ') + "segunda");
    EXPECT_EQ(lines[2].mid(20), "sozinha");
    EXPECT_TRUE(stamp.match(lines[3]).hasMatch());
    // An empty message leaves a line that is just the twenty-character stamp, trailing space
    // included.
    EXPECT_EQ(lines[3].size(), 20);
}

TEST(ExLogFile, MissingFolderLosesTheEntrySilentlyUnlessAsked)
{
    TestProgramDir dir;
    const QString file = dir.File("nao-existe/x.log");
    EXPECT_NO_THROW(TExLogFile::WriteFileMsg(file, "texto"));
    EXPECT_FALSE(QFile::exists(file));
    // The third argument set to true turns the lost entry into an exception. Without it, the entry
    // is dropped quietly.
    EXPECT_ANY_THROW(TExLogFile::WriteFileMsg(file, "texto", true));
}
