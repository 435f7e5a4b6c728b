/*
 * Gives each case a program folder of its own: a copy of the fixture database, the executable
 * hard-linked in or copied, and two settings files, then starts the program as a child process on
 * the given display with its standard output and error merged into one file. The fixture is built
 * once per test executable and copied for every ProgramOnX, so no two cases share a database. A
 * failed start is kept in m_failure and not thrown. End sends SIGTERM, waits, then kills, and the
 * destructor calls it, so the process does not outlive its object.
 */
#include "ProgramOnX.h"

#include "ExInstalacao.h"
#include "SchemaDatabase.h"
#include "TestHttpServer.h"
#include "TestProgramDir.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <unistd.h>

namespace {

// The fixture every case starts from, made once: five customers registered on this
// computer (a local customer can be deleted), a sixth with three orders not confirmed,
// the salesperson an order needs, a product, and the place the postal-code service names.
QString FixtureDatabase()
{
    // Static, so the folder and the fixture file in it last until the executable exits.
    static QTemporaryDir dir;
    // The lambda runs on the first call only; every later call returns the same path.
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("fixture.fdb"));
        // The database is built and filled in this folder and copied out only after the settings
        // step below, so the fixture holds the settings too.
        TestProgramDir folder;  // the data module's, while it writes the settings
        CreateSchemaDatabase(folder.File(QStringLiteral("Dados.fdb")));
        {
            // Scoped so this connection is closed before the data module is made below.
            auto db = NewTestConnection(folder.File(QStringLiteral("Dados.fdb")));
            db->Open();
            QStringList linhas{
                "INSERT INTO Pais VALUES (1, 'pa1', '1', 'BRASIL', 1)",
                "INSERT INTO UF VALUES (1, 'uf1', '42', 'SANTA CATARINA', 'SC', 1, 1)",
                "INSERT INTO Localidade VALUES (1, 'lo1', 4216, 'SAO JOSE', 1, 1)",
                "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (50, 500, 'pe50', 'VENDEDORA', 2, 1)",
                "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (6, 106, 'pe6', 'ZULMIRA', 1, 2)",
                "INSERT INTO TabelaPreco VALUES (1, 'tp1', 1, 'A VISTA', 1, 1)",
                "INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoCusto, PrecoVenda, Importado) "
                "VALUES (101, 'pr101', '1001', 'ITEM 1', 1, 11, 1)",
            };
            // For i = 1 this gives Id 1, Codigo 101, UUID pe1 and name CLIENTE A; i = 5 gives 105
            // and CLIENTE E.
            for (int i = 1; i <= 5; ++i)
                linhas << QStringLiteral("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) "
                                         "VALUES (%1, %2, 'pe%1', 'CLIENTE %3', 1, 2)")
                              .arg(i)
                              .arg(100 + i)
                              .arg(QChar(u'A' + i - 1));
            // Orders 901, 902 and 903, all dated today and all for person Id 6.
            for (int i = 901; i <= 903; ++i)
                linhas << QStringLiteral("INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) "
                                         "VALUES (%1, 'o%1', CURRENT_DATE, 6, 2)")
                              .arg(i);
            // What the program numbers comes after what the fixture numbered.
            linhas << "ALTER SEQUENCE SQ_Pessoa_Id RESTART WITH 1000" << "ALTER SEQUENCE SQ_Pedido_Id RESTART WITH 1000";
            // Run in list order.
            for (const QString &sql : linhas)
                Exec(*db, sql);
        }
        // The per-database settings go through the data module, which signs them.
        DM = new TDM(nullptr);
        TConfigGlobal &config = ConfigGlobal();
        config.SetRegiao(1);
        config.SetClienteCadastrar(true);
        config.SetVendedor_Id(50);
        config.SetPrecoVendaDec(2);
        config.SetPrecoCustoDec(2);
        LiberarConfigGlobal();
        LiberarConfigLocal();
        delete DM;
        // The copy is made only once everything above is done; its result is not checked.
        QFile::copy(folder.File(QStringLiteral("Dados.fdb")), file);
        return file;
    }();
    return path;
}

// Truncates the file and writes one section header and then the lines as given: section Config
// with lines "AvisarSenhaPadrao=0\n" gives "[Config]\nAvisarSenhaPadrao=0\n". Each line must end
// in its own newline. Throws when the file cannot be opened.
void Write(const QString &path, const QByteArray &section, const QByteArray &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write("[" + section + "]\n" + lines);
}

} // namespace

ProgramOnX::ProgramOnX(const QString &display, const QByteArray &local, const QByteArray &instalacao)
{
    const QString database = FixtureDatabase();
    QDir(m_dir.path()).mkpath(QStringLiteral("Config"));
    QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
    // Each case works on its own copy of the fixture.
    QFile::copy(database, Database());
    // Whatever permissions the copy carried over, the owner can read and write it.
    QFile::setPermissions(Database(), QFile::ReadOwner | QFile::WriteOwner);
    const QString program = m_dir.filePath(QStringLiteral("zelpar"));
    // A hard link fails across file systems, among other cases; a plain copy is the fallback.
    if (::link(ZELPAR_PROGRAM, QFile::encodeName(program).constData()) != 0)
        QFile::copy(QStringLiteral(ZELPAR_PROGRAM), program);
    // No login warning about the default password; no update check or cloud service
    // reached: their addresses are a port where nothing listens.
    Write(m_dir.filePath(QStringLiteral("Config/Zelpar.ini")), "Config", "AvisarSenhaPadrao=0\n" + local);
    const QByteArray nowhere = "https://127.0.0.1:" + QByteArray::number(TestHttpServer::ClosedPort());
    Write(m_dir.filePath(QStringLiteral("Config/Instalacao.ini")), "Instalacao",
          "EnderecoAtualizacao=" + nowhere + "/zelpar.upd\nURLWebServiceZelpar=" + nowhere + "/zelpar/\n" +
              instalacao);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TMPDIR"), m_dir.filePath(QStringLiteral("tmp")));  // its marker, apart
    m_process.setProcessEnvironment(env);
    // Standard output and error go to the one file that TearDown copies out when a case fails.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(OutputFile());
    m_process.start(program, {});
    // The failure is recorded and not thrown; RealX::Start throws it.
    if (!m_process.waitForStarted(30000))
        m_failure = QStringLiteral("the program did not start: ") + m_process.errorString();
}

ProgramOnX::~ProgramOnX()
{
    End();
}

// True at once when nothing runs. After SIGTERM it waits up to 30 s. Only when that wait runs out
// is the process killed, and then the result is false.
bool ProgramOnX::End()
{
    if (!Running())
        return true;
    ::kill(pid_t(m_process.processId()), SIGTERM);
    if (m_process.waitForFinished(30000))
        return true;
    m_process.kill();
    m_process.waitForFinished(30000);
    return false;
}

QString ProgramOnX::Password()
{
    return TExInstalacao().SenhaPadrao();
}
