// The data module's services to the rest of the program: statements, data sets,
// next key values, date checks and the confirmation and reversal of orders.
#include "uDM.h"

#include "DbField.h"
#include "ExDataSet.h"
#include "ExDatabaseLaz.h"
#include "ExDateText.h"
#include "ExDialogs.h"
#include "ExQuery.h"
#include "ExTransGuard.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace {

// The two states of Pedido.Confirmado that the changes below move between. PedidoConfirmado reads
// any other value as not confirmed.
constexpr int kConfirmado = 1;
constexpr int kNaoConfirmado = 2;

// Names that are spliced into SQL text: plain identifiers only.
const QString &CheckIdentifier(const QString &name)
{
    // A letter or underscore first, then letters, digits, underscore or $. For example
    // GEN_PEDIDO_ID passes, while "Pedido.Id" raises before any SQL is built.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!identifier.match(name).hasMatch())
        RaiseErrorFmt(QStringLiteral("Nome inválido em comando SQL: %1"), name);
    // Returning the name lets the check sit inline in the concatenation.
    return name;
}

} // namespace

std::unique_ptr<TExQuery> TDM::NovaQuery()
{
    return m_database->CreateQuery();
}

std::unique_ptr<TExDataSet> TDM::NovoDataSet()
{
    auto dataSet = std::make_unique<TExDataSet>();
    dataSet->SetDatabase(m_database);
    return dataSet;
}

qint64 TDM::ProximoValor(const QString &generator)
{
    auto query = NovaQuery();
    // Firebird's sequence syntax, read from the one-row RDB$DATABASE so exactly one value comes
    // back. Each call uses up a value even when the caller's work is rolled back.
    query->SetSQL(QStringLiteral("SELECT NEXT VALUE FOR ") + CheckIdentifier(generator) +
                  QStringLiteral(" FROM RDB$DATABASE"));
    query->Open();
    return query->Fields(0).AsLargeInt();
}

void TDM::PreencherComGenerator(TField &field, const QString &generator)
{
    if (field.IsNull())
        field.SetAsInteger(ProximoValor(generator));
}

void TDM::PreencherComMaximo(TField &field, const QString &column, const QString &condition, const QString &table,
                             const QList<QPair<QString, TExValue>> &params)
{
    // A field that already holds a value, even zero, is left alone and no query runs.
    if (!field.IsNull())
        return;
    auto query = NovaQuery();
    QString sql = QStringLiteral("SELECT MAX(") + CheckIdentifier(column) + QStringLiteral(") FROM ") +
                  CheckIdentifier(table);
    // The condition is raw SQL from the caller. Values go only through the named parameters, so
    // each parameter name is expected to appear in it as :Name.
    if (!condition.isEmpty())
        sql += QStringLiteral("\r\nWHERE ") + condition;
    query->SetSQL(sql);
    for (const auto &param : params)
        query->ParamByName(param.first).SetValue(param.second);
    query->Open();
    // Existing values 3 and 7 give 8.
    field.SetAsInteger(query->Fields(0).AsLargeInt() + 1);
}

void TDM::ValidarDataCampo(TField &field, const QDate &date)
{
    // Only the upper bound is checked: on day D, dates up to D+5 pass, as do past dates, and a
    // null field is never refused. The date is passed apart from the field, so the caller picks
    // which value is tested.
    if (!field.IsNull() && date > ExToday().addDays(5))
        RaiseFieldErrorFmt(&field, QStringLiteral("Valor inválido no campo '%1'."), field.DisplayLabel());
}

bool TDM::PedidoConfirmado(qint64 id)
{
    auto query = NovaQuery();
    query->SetSQL(QStringLiteral("SELECT Pedido.Confirmado FROM Pedido WHERE Pedido.Id = :Id"));
    query->ParamByName(QStringLiteral("Id")).SetAsLargeInt(id);
    query->Open();
    // A missing order reads as not confirmed rather than raising.
    return !query->Eof() && query->Fields(0).AsInteger() == kConfirmado;
}

bool TDM::PessoaImportada(qint64 id)
{
    auto query = NovaQuery();
    query->SetSQL(QStringLiteral("SELECT Pessoa.Importado FROM Pessoa WHERE Pessoa.Id = :Id"));
    query->ParamByName(QStringLiteral("Id")).SetAsLargeInt(id);
    query->Open();
    // A missing person, or any value other than 1, gives false.
    return !query->Eof() && query->Fields(0).AsInteger() == 1;
}

namespace {

// Moves the order from one state to the other, only while it still is in the first
// one; anything else means another user or connection got there first.
void MudarConfirmado(TExDatabase &db, TExQuery &query, qint64 id, int de, int para, bool semExportacao)
{
    // Every raise below leaves before Commit, so the update is not committed.
    TExTransGuard transaction(db);
    // The Anterior condition makes the change conditional. With two concurrent confirms, the
    // second finds Confirmado already 1, updates 0 rows and raises.
    QString sql = QStringLiteral("UPDATE Pedido SET   Confirmado = :Confirmado WHERE Id = :Id AND Confirmado = :Anterior");
    // For a reversal, the export check is repeated inside the update itself, closing the gap after
    // EstornarPedido's own check.
    if (semExportacao)
        sql += QStringLiteral(" AND NOT EXISTS(SELECT 1 FROM ExportacaoPedido WHERE ExportacaoPedido.Pedido_Id = :Id)");
    query.SetSQL(sql);
    query.ParamByName(QStringLiteral("Confirmado")).SetAsInteger(para);
    query.ParamByName(QStringLiteral("Anterior")).SetAsInteger(de);
    query.ParamByName(QStringLiteral("Id")).SetAsLargeInt(id);
    query.ExecSQL();
    // 0 rows covers a deleted order, a changed state and, for a reversal, an export made since.
    if (query.RowsAffected() != 1) {
        if (semExportacao) {
            // An export on another computer may have sent it since the check.
            query.SetSQL(QStringLiteral("SELECT 1 FROM ExportacaoPedido WHERE ExportacaoPedido.Pedido_Id = :Id"));
            query.ParamByName(QStringLiteral("Id")).SetAsLargeInt(id);
            query.Open();
            // The export is named as the cause only when its row now exists; otherwise the order
            // was changed or deleted.
            if (!query.Eof())
                RaiseError(QStringLiteral("Registro exportado não pode ser alterado ou excluído."));
        }
        RaiseError(QStringLiteral("Registro alterado ou excluído por outro usuário ou conexão."));
    }
    transaction.Commit();
}

} // namespace

void TDM::ConfirmarPedido(qint64 id)
{
    // Commit retaining for the work; the setting is put back afterwards.
    const bool savedRetain = m_database->CommitRetain();
    m_database->SetCommitRetain(true);
    // Restores the saved setting on return and on any exception from the checks or the change.
    const auto restoreRetain = qScopeGuard([this, savedRetain] { m_database->SetCommitRetain(savedRetain); });
    auto query = NovaQuery();
    query->SetSQL(QStringLiteral("SELECT   Pedido.Confirmado,   (SELECT COUNT(*) FROM PedidoItem    "
                                 "WHERE PedidoItem.Pedido_Id = Pedido.Id) AS QtdItens FROM Pedido WHERE Pedido.Id = :Id"));
    query->ParamByName(QStringLiteral("Id")).SetAsLargeInt(id);
    query->Open();
    // Eof right after Open means no row has that Id.
    if (query->Eof())
        RaiseErrorFmt(QStringLiteral("Pedido não encontrado: %1"), id);
    if (query->FieldByName(QStringLiteral("Confirmado")).AsInteger() == kConfirmado)
        RaiseError(QStringLiteral("Registro já confirmado."));
    // The count comes from the subquery in the same statement, so an order with no PedidoItem rows
    // cannot be confirmed.
    if (query->FieldByName(QStringLiteral("QtdItens")).AsLargeInt() <= 0)
        RaiseError(QStringLiteral("Pedido sem produto."));
    // Closed so MudarConfirmado can reuse the same query object for its UPDATE.
    query->Close();
    MudarConfirmado(*m_database, *query, id, kNaoConfirmado, kConfirmado, false);
}

void TDM::EstornarPedido(qint64 id)
{
    // Commit retaining for the work; the setting is put back afterwards.
    const bool savedRetain = m_database->CommitRetain();
    m_database->SetCommitRetain(true);
    const auto restoreRetain = qScopeGuard([this, savedRetain] { m_database->SetCommitRetain(savedRetain); });
    auto query = NovaQuery();
    // The LEFT JOIN keeps the order row when it was never exported; Pedido_Id is then NULL.
    // Several export rows give several rows, and the first is enough.
    query->SetSQL(QStringLiteral("SELECT   Pedido.Confirmado,   ExportacaoPedido.Pedido_Id FROM Pedido LEFT JOIN "
                                 "ExportacaoPedido ON ExportacaoPedido.Pedido_Id = :Id WHERE Pedido.Id = :Id"));
    query->ParamByName(QStringLiteral("Id")).SetAsLargeInt(id);
    query->Open();
    if (query->Eof())
        RaiseErrorFmt(QStringLiteral("Pedido não encontrado: %1"), id);
    // The checks run in order: missing, already reversed, exported. An exported order already at 2
    // therefore reports "already reversed".
    if (query->FieldByName(QStringLiteral("Confirmado")).AsInteger() == kNaoConfirmado)
        RaiseError(QStringLiteral("Registro já estornado."));
    if (!query->FieldByName(QStringLiteral("Pedido_Id")).IsNull())
        RaiseError(QStringLiteral("Registro exportado não pode ser alterado ou excluído."));
    query->Close();
    MudarConfirmado(*m_database, *query, id, kConfirmado, kNaoConfirmado, true);
}
