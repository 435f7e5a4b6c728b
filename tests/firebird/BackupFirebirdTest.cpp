/*
 * Tests TExBackupFirebird: given a connection and a target file, Backup writes a backup that
 * restores to the committed rows only and leaves its wait dialog closed. The file it leaves is
 * always a fresh regular file of mode 0600, whatever already had its name, including links that
 * must not be followed. Failures raise EDatabaseError or EIBDatabaseError without leaving a file.
 * DatabaseTest supplies db and m_dir, and each parametrised suite reruns one test over the verbose
 * flag or over what was planted at the name.
 */
#include "ExBackupFirebird.h"
#include "ExDatabaseError.h"
#include "ExTransGuard.h"
#include "ExWaitDlg.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>

// The bool parameter is passed to SetVerbose, so the backup is checked in both modes.
class BackupFirebird : public DatabaseTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(BackupFirebird, BackupWhileATransactionIsOpenHoldsCommittedRowsOnlyAndIsPrivate)
{
    Exec(*db, "create table b (id integer not null primary key, nome varchar(30))");
    Exec(*db, "insert into b values (1, 'Ação')");
    // Row 2 is inserted inside a transaction that stays open through the backup, so the restored
    // copy must count only row 1.
    TExTransGuard pending(*db);
    Exec(*db, "insert into b values (2, 'pendente')");

    const QString file = m_dir.File("Dados - 2026.12.12 - 10.00.00.000.zuv");
    TExBackupFirebird backup;
    backup.SetDatabase(db.get());
    backup.SetBackupFile(file);
    backup.SetVerbose(GetParam());
    backup.Backup();
    EXPECT_FALSE(backup.WaitDlg().Showing());

    const QFileInfo info(file);
    ASSERT_TRUE(info.exists());
    EXPECT_GT(info.size(), 0);
    // No read or write bit may be set for group or others.
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());

    const QString restored = m_dir.File("restaurado.fdb");
    // The backup is restored into a new database and queried, which proves it is usable, not just
    // non-empty.
    RestoreBackup(file, restored);
    auto copy = NewTestConnection(restored);
    EXPECT_EQ(Scalar(*copy, "select count(*) from b").AsLargeInt(), 1);
    EXPECT_EQ(Scalar(*copy, "select nome from b").AsString(), "Ação");
}

INSTANTIATE_TEST_SUITE_P(VerboseAndQuiet, BackupFirebird, ::testing::Bool(),
                         [](const auto &testInfo) { return testInfo.param ? "Verbose" : "Quiet"; });

// What may already have the backup file's name when the backup starts.
struct NamePlanted
{
    const char *Name;
    std::function<void(const QString &name, const QString &victim)> Plant;
};

// Lets gtest print the parameter by its Name in failure messages.
void PrintTo(const NamePlanted &planted, std::ostream *os)
{
    *os << planted.Name;
}

class BackupFileName : public DatabaseTest, public ::testing::WithParamInterface<NamePlanted>
{
};

TEST_P(BackupFileName, BackupIsANewFileForItsOwnerOnlyAndNeverFollowsALink)
{
    Exec(*db, "create table b (id integer)");
    const QString file = m_dir.File("Dados - 2026.12.12 - 10.00.00.000.zuv");
    QDir().mkpath(m_dir.File("outra"));
    const QString victim = m_dir.File("outra/alvo");
    {
        QFile target(victim);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write("intocado");
        // ReadOther is set on the victim so that a chmod reaching it through a link shows up as
        // that bit being lost.
        target.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    }
    GetParam().Plant(file, victim);

    const mode_t umaskAnterior = ::umask(0);  // the mode must not depend on the umask
    TExBackupFirebird backup;
    backup.SetDatabase(db.get());
    backup.SetBackupFile(file);
    backup.SetVerbose(false);
    EXPECT_NO_THROW(backup.Backup());
    ::umask(umaskAnterior);

    struct stat info = {};
    // lstat does not follow links, so S_ISREG shows that any planted link was replaced by a
    // regular file.
    ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // The mask 07777 also includes the setuid, setgid and sticky bits, so the mode must be exactly
    // owner read and write.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // More than 100 bytes rules out leftover content such as the planted "antigo".
    EXPECT_GT(info.st_size, 100);
    QFile target(victim);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "intocado");
    EXPECT_EQ(QFileInfo(victim).permissions() & QFile::ReadOther, QFile::ReadOther);  // not chmod-ed through a link
    // A link to a missing file must not have created its target.
    EXPECT_FALSE(QFile::exists(victim + "-novo"));
}

INSTANTIATE_TEST_SUITE_P(
    WhatHasTheName, BackupFileName,
    ::testing::Values(NamePlanted{"Nothing", [](const QString &, const QString &) {}},
                      NamePlanted{"AnEarlierFileReadableByAll",
                                  [](const QString &name, const QString &) {
                                      QFile earlier(name);
                                      ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
                                      earlier.write("antigo");
                                      earlier.setPermissions(earlier.permissions() | QFile::ReadOther);
                                  }},
                      NamePlanted{"ALinkToAnotherFile",
                                  [](const QString &name, const QString &victim) {
                                      ASSERT_TRUE(QFile::link(victim, name));
                                  }},
                      NamePlanted{"ALinkToAMissingFile",
                                  [](const QString &name, const QString &victim) {
                                      // The link points at a name that does not exist, so
                                      // following it would create a new file there.
                                      ASSERT_TRUE(QFile::link(victim + "-novo", name));
                                  }}),
    [](const auto &testInfo) { return std::string(testInfo.param.Name); });

TEST(BackupFirebirdErrors, MissingDatabaseUnwritableTargetAndEngineErrorsRaise)
{
    TestProgramDir dir;
    TExBackupFirebird backup;
    backup.SetBackupFile(dir.File("x.zuv"));
    // With no database set, the error names only that and nothing else is attempted.
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { backup.Backup(); }), "O banco de dados não foi definido.");

    auto db = NewTestConnection(dir.File("nao-existe.fdb"));
    backup.SetDatabase(db.get());
    // A target inside a missing folder must raise the general EDatabaseError.
    backup.SetBackupFile(dir.File("sem-pasta/x.zuv"));
    EXPECT_THROW(backup.Backup(), EDatabaseError);

    backup.SetBackupFile(dir.File("x.zuv"));
    // With a reachable folder, the engine's error for the missing database arrives as
    // EIBDatabaseError naming the file.
    const QString missing = ErrorOf<EIBDatabaseError>([&] { backup.Backup(); });
    EXPECT_TRUE(missing.contains("nao-existe.fdb")) << missing.toStdString();
    EXPECT_FALSE(QFile::exists(dir.File("x.zuv")));  // no file that looks like a backup
    EXPECT_FALSE(backup.WaitDlg().Showing());
}

TEST(BackupFirebirdErrors, ServiceNameIsLocalWithoutAServerAndTheConnectionsServerWithOne)
{
    // Without a server the local service name is used and the port is ignored; with a server the
    // port is added only when it is not 0.
    EXPECT_EQ(TExBackupFirebird::ServiceName("", 2817), "service_mgr");
    EXPECT_EQ(TExBackupFirebird::ServiceName("srv", 0), "srv:service_mgr");  // the server's default port
    EXPECT_EQ(TExBackupFirebird::ServiceName("srv", 3050), "srv/3050:service_mgr");
}
