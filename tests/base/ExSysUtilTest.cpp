/*
 * Checks the program-folder paths under a TestProgramDir. Folder paths end in '/', and file
 * helpers keep only the file name of what they receive, dropping any directory, with '/' or '\'
 * separators alike.
 */
#include "ExSysUtil.h"
#include "TestProgramDir.h"

#include <gtest/gtest.h>

TEST(ExSysUtil, ProgramFilesSitInTheProgramFolderByNameOnly)
{
    TestProgramDir dir;
    const QString root = dir.Path() + "/";
    EXPECT_EQ(AppDir(), root);
    EXPECT_EQ(AppDir("Config"), root + "Config/");
    EXPECT_EQ(AppFile("Dados.fdb"), root + "Dados.fdb");
    EXPECT_EQ(AppFile("C:\\outro\\Dados.fdb"), root + "Dados.fdb");
    EXPECT_EQ(AppSubDirFile("Config", "/tmp/Zelpar.ini"), root + "Config/Zelpar.ini");
}
