#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <memory>

class TExDatabaseLaz;
class TExDataSet;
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

    // Opens the database; a failure is shown with the application's own exception
    // display and ends the application.
    void DataModuleCreate(QObject *sender);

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
    TExDatabaseLaz *m_database;
};

// The one data module of the program.
extern TDM *DM;
