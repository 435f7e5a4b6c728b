#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <memory>

class QTimer;
class TExDatabaseLaz;
class TExDataSet;
class TExIBUpdate;
class TExVirtualWindow;
class TExQuery;
class TExValue;
class TField;

// The data module: owns the one database connection for the whole run.
class TDM : public QObject
{
    Q_OBJECT
public:
    // Creates the module and runs DataModuleCreate.
    explicit TDM(QObject *owner = nullptr);
    ~TDM() override;

    TExDatabaseLaz *Database() const { return m_database; }
    TExVirtualWindow *VirtualWindow() const { return m_virtualWindow; }
    QTimer *TimerAtualizacao() const { return m_timerAtualizacao; }
    TExIBUpdate *IBUpdate() const { return m_ibUpdate; }
    // True when the database is reached through a Firebird server (shared by the
    // shop's computers) rather than opened as a local file by the embedded engine.
    bool BancoNoServidor() const;

    // Arms the update timer, opens the database and brings its schema up to date; a
    // failure is shown with the application's own exception display and ends the
    // application.
    void DataModuleCreate(QObject *sender);

    // Start-up schema update (uDMAtualizacao.cpp).
    void DatabaseAfterConnect(QObject *sender);
    void IBUpdateBeforeUpdate(QObject *sender);
    void IBUpdateReadVersion(QObject *sender, int &version);
    void IBUpdateWriteVersion(QObject *sender, int oldVersion, int newVersion);
    // The silent program update check; skipped while a wait window shows.
    void TimerAtualizacaoTimer(QObject *sender);
    static constexpr int kPrimeiraVerificacaoMs = 60000;
    static constexpr int kIntervaloVerificacaoMs = 1800000;

    // Checks, links and backups (uDMLinks.cpp, uDMBackup.cpp).
    void VerificarVendedor();
    // Offers the e-mail settings when they are incomplete; ends the operation either way.
    void VerificarConfigEmail();
    QString MontarLink(const QString &endereco);
    QString EnderecoLink(const QString &pagina);
    void AbrirEndereco(const QString &endereco);
    void AbrirLink(const QString &pagina);
    // The chat service's address for the maker's support number.
    QString EnderecoChat() const;
    void BackupAutomatico();
    bool ExisteProgramaBackup() const;
    void GravarConfigBackup();
    void ExecutarProgramaBackup();

    // A new statement / write-through data set on the connection; the caller owns it.
    std::unique_ptr<TExQuery> NovaQuery();
    std::unique_ptr<TExDataSet> NovoDataSet();

    // The generator's next value. Names spliced into SQL come only from the program
    // and must be plain identifiers.
    qint64 ProximoValor(const QString &generator);
    // Only when the field is NULL: the generator's next value.
    void PreencherComGenerator(TField &field, const QString &generator);
    // Only when the field is NULL: the largest column value of the table's rows that
    // meet the condition (its values as parameters), plus 1; 1 when there is none.
    void PreencherComMaximo(TField &field, const QString &column, const QString &condition, const QString &table,
                            const QList<QPair<QString, TExValue>> &params = {});
    // A date later than today + 5 days is refused.
    void ValidarDataCampo(TField &field, const QDate &date);

    bool PedidoConfirmado(qint64 id);
    bool PessoaImportada(qint64 id);
    void ConfirmarPedido(qint64 id);
    void EstornarPedido(qint64 id);

private:
    void AtualizarBanco();

    TExDatabaseLaz *m_database;
    TExVirtualWindow *m_virtualWindow;
    QTimer *m_timerAtualizacao;
    TExIBUpdate *m_ibUpdate;
};

// The one data module of the program.
extern TDM *DM;
