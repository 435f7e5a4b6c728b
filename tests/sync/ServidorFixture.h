#pragma once

// The program on a database of a Firebird server of the test's own, as the computers
// of a shop share one.

#include "DataModuleFixture.h"
#include "PrivateFirebird.h"
#include "TestHttpServer.h"
#include "TestProgramDir.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>

class TExDatabaseLaz;

// What the program shows when another computer holds the row a change needs, and when
// that change is an import.
extern const QString kEmUso;
extern const QString kImportacaoEmUso;
// What it shows for every network failure, at start or on the way.
extern const QString kSemServidor;

// A company's file, written to FileName: places, groups, customers with their
// details, price tables, manufacturers and products with their coefficients and
// promotions.
QString ArquivoDaLoja(const QString &fileName, int pessoas = 40, int produtos = 120);

// Every row of the tables an import writes, as sorted texts.
QStringList Linhas(TExDatabaseLaz &db);

// What the program shows for the error an action throws; empty when it throws none.
QString Mostrado(const std::function<void()> &action);

// Exports locally into Pasta, answering No to opening the folder; what is shown.
QStringList ExportarPara(const QString &pasta);

// Starts the data module on a database it cannot open: one message is shown and the
// program ends. The message, or a failure of the test when it went otherwise.
QString InicioRecusado();

// The data module on an up-to-date database of the server: the program folder's
// "Config/Instalacao.ini" names the server, its port and the database's path.
class Servidor : public DataModuleTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    void CreateDatabaseFile(const QString &) override;
    QString Banco() const { return server.DataFile(QStringLiteral("Dados.fdb")); }
    // A company's file of this test's program folder.
    QString Arquivo(int pessoas = 40, int produtos = 120);
    static void Importar(const QString &arquivo);
    // An order of a customer registered on this computer, with one item.
    void Pedido(qint64 id);

    // Closes the server's data module and opens one on a fresh database that the
    // embedded engine opens in the folder Embarcado, for a comparison.
    void TrocarPeloEmbarcado(const TestProgramDir &embarcado);
    static void FecharEmbarcado();

    PrivateFirebird server;
    int m_arquivos = 0;
};

// The cloud service on a local TLS server beside the server's database: counts the
// uploads, keeps the last one's body, runs AoEnviar on each as it arrives.
class NuvemDoServidor
{
public:
    // Writes the program folder's installation file: Instalacao and the service's address.
    NuvemDoServidor(const TestProgramDir &dir, const QByteArray &instalacao);
    ~NuvemDoServidor();
    int Envios();
    QByteArray UltimoEnvio();
    // Exports to the cloud; what is shown.
    static QStringList Exportar();

    std::function<void(int envio)> AoEnviar;

private:
    TestHttpServer m_server{TestHttpServer::Tls};
    QMutex m_mutex;
    int m_envios = 0;
    QByteArray m_ultimo;
};
