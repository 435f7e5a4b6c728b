#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The built program run as a child process on the tier's display, in a program folder
// of its own (the program folder is the executable's): the executable linked in, a copy
// of the fixture database and the settings a case gives. No update file goes with it,
// so that the start asks nothing before the login. It is ended as the desktop ends it
// at logout (SIGTERM, which keeps what was saved), and killed if it does not end.
class ProgramOnX
{
public:
    // The settings of Config/Zelpar.ini (section Config) and Config/Instalacao.ini
    // (section Instalacao), as lines "key=value".
    ProgramOnX(const QString &display, const QByteArray &local, const QByteArray &instalacao);
    ~ProgramOnX();
    ProgramOnX(const ProgramOnX &) = delete;
    ProgramOnX &operator=(const ProgramOnX &) = delete;

    // Empty while all went well.
    QString Failure() const { return m_failure; }
    bool Running() const { return m_process.state() != QProcess::NotRunning; }
    // Ends it; true when it ended by itself within a while after the signal.
    bool End();
    QString Database() const { return m_dir.filePath(QStringLiteral("Dados.fdb")); }
    // What it wrote on its standard output and error.
    QString OutputFile() const { return m_dir.filePath(QStringLiteral("saida.txt")); }

    // The login password of a new installation.
    static QString Password();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_failure;
};
