// The order window's data: the two data sets, their events and the typed-text
// handlers of their fields, the lock and the item checks.
#include "uFormPedidoEdit.h"

#include "DbDataSource.h"
#include "ExAcao.h"
#include "ExDB.h"
#include "ExException.h"
#include "DbField.h"
#include "ExDBGrid.h"
#include "ExDataSetUtil.h"
#include "ExDataType.h"
#include "ExDateText.h"
#include "ExDialogs.h"
#include "ExFormat.h"
#include "ExMetaDataSet.h"
#include "ExQuery.h"
#include "ExSysUtil.h"
#include "uCampoValidacao.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uEvento.h"
#include "uPedidoSQL.h"
#include "uValidacao.h"

#include <QScopeGuard>

namespace {

using ft = TExFieldType;
using F = TExMetaFieldFlags;

// The one message for an order that is gone, re-priced elsewhere or has an item changed elsewhere,
// so that the three cases read the same to the user.
const QString kRegistroAlteradoPedido = QStringLiteral("Registro alterado ou excluído por outro usuário ou conexão.");

// A field of the description; texts in UTF-8.
TExMetaField &Campo(TExMetadata &m, const char *nome, const char *origem, ft tipo, int tamanho, const char *rotulo,
                    TExMetaFieldFlags flags)
{
    // Each call appends one field to the description, so the order of the calls is the order of
    // the fields.
    TExMetaField &f = m.AddField();
    f.SetFieldName(QString::fromLatin1(nome));
    f.SetOrigin(QString::fromLatin1(origem));
    f.SetDataType(tipo);
    f.SetSize(tamanho);
    f.SetDisplayLabel(QString::fromUtf8(rotulo));
    f.SetFlags(flags);
    return f;
}

// Runs a check that writes the field back, also when the field is read-only.
void ValidarCampo(TField *campo, void (*validar)(ICampoValidacao &))
{
    const bool somenteLeitura = campo->ReadOnly();
    campo->SetReadOnly(false);
    // The guard puts the read-only flag back when the check returns and also when it raises, so a
    // refused value never leaves the field writable.
    const auto restaurar = qScopeGuard([campo, somenteLeitura] { campo->SetReadOnly(somenteLeitura); });
    // The field is handed to the check through the ICampoValidacao interface that TCampoField
    // gives it.
    TCampoField c(campo);
    validar(c);
}

Currency ValorOuZero(const TField *campo)
{
    // An empty Qtd, PrecoVenda or PercDescto counts as zero in the item total, so a half-typed
    // item still shows a total.
    return campo->IsNull() ? Currency() : campo->AsCurrency();
}

} // namespace

// --- Data sets --------------------------------------------------------------------

void TFormPedidoEdit::ConfigurarDados()
{
    // The header comes first: ConfigurarItens ties the items to dtsPrincipal and reads the
    // header's Id.
    ConfigurarPedido();
    ConfigurarItens();
}

void TFormPedidoEdit::ConfigurarPedido()
{
    TConfigGlobal &config = ConfigGlobal();
    TExMetadata &m = dsPrincipal()->Metadata();
    m.SetTableName(QStringLiteral("Pedido"));
    // LEFT JOINs keep an order that has no table, seller or customer yet in the result, with those
    // names null.
    m.SetJoins({QStringLiteral("LEFT JOIN TabelaPreco ON TabelaPreco.Id = Pedido.TabelaPreco_Id"),
                QStringLiteral("LEFT JOIN Pessoa AS Vendedor_Pessoa ON Vendedor_Pessoa.Id = Pedido.Vendedor_Id"),
                QStringLiteral("LEFT JOIN Pessoa AS Cliente_Pessoa ON Cliente_Pessoa.Id = Pedido.Cliente_Id"),
                QStringLiteral("LEFT JOIN Localidade AS Cliente_Localidade ON Cliente_Localidade.Id = "
                               "Cliente_Pessoa.Localidade_Id"),
                QStringLiteral("LEFT JOIN UF AS Cliente_UF ON Cliente_UF.Id = Cliente_Localidade.UF_Id"),
                QStringLiteral("LEFT JOIN Pais AS Cliente_Pais ON Cliente_Pais.Id = Cliente_UF.Pais_Id")});
    // Fields that are written both when the row is inserted and when it is modified; joined fields
    // leave these flags out and are only read.
    const F gravado = F(ffInsert) | ffModify;
    // The key is never typed: dsPrincipalBeforePost fills it from the generator when it is null.
    Campo(m, "Id", "Pedido.Id", ft::ftInteger, 0, "Código", F(ffKey) | ffInsert | ffReadOnly);
    Campo(m, "UUID", "Pedido.UUID", ft::ftString, 36, "", F(ffInsert) | ffReadOnly | ffHide);
    TExMetaField &emissao = Campo(m, "DataEmissao", "Pedido.DataEmissao", ft::ftDate, 0, "Data emissão",
                               gravado | ffRequired | (config.PedidoAlterarData() ? F() : F(ffReadOnly)));
    emissao.SetDefaultValue(TExValue(QStringLiteral("{Date}")));
    emissao.OnSetText = [this](TField *f, const QString &t) { DataEmissaoSetText(f, t); };
    Campo(m, "TabelaPreco_Id", "Pedido.TabelaPreco_Id", ft::ftInteger, 0, "", gravado | ffReadOnly | ffHide);
    Campo(m, "TabelaPreco_Nome", "TabelaPreco.Nome", ft::ftString, 10, "Tabela", F(ffReadOnly));
    Campo(m, "TabelaPreco_Coeficiente", "TabelaPreco.Coeficiente", ft::ftFloat, 0, "", F(ffReadOnly) | ffHide);
    Campo(m, "Vendedor_Id", "Pedido.Vendedor_Id", ft::ftInteger, 0, "", gravado | ffReadOnly | ffHide);
    Campo(m, "Vendedor_Nome", "Vendedor_Pessoa.Nome", ft::ftString, 50, "Vendedor", F(ffReadOnly));
    TExMetaField &confirmado =
        Campo(m, "Confirmado", "Pedido.Confirmado", ft::ftSmallint, 0, "Confirmado", F(ffInsert) | ffReadOnly);
    // A new order starts with 2, which VerificarAlteracao does not treat as confirmed, since it
    // refuses changes only at 1.
    confirmado.SetDefaultValue(TExValue(qint64{2}));
    confirmado.SetAlignment(haLeft);
    confirmado.OnGetText = [](TField *f, QString &t, bool d) { Evento().SimNaoGetText(f, t, d); };
    Campo(m, "Cliente_Id", "Pedido.Cliente_Id", ft::ftInteger, 0, "", gravado | ffReadOnly | ffHide);
    // Required for the user, but it is a joined field: the customer is saved through Cliente_Id,
    // which Cliente_CodigoSetText fills.
    Campo(m, "Cliente_Codigo", "Cliente_Pessoa.Codigo", ft::ftInteger, 0, "Cliente", F(ffRequired)).OnSetText =
        [this](TField *f, const QString &t) { Cliente_CodigoSetText(f, t); };
    const struct
    {
        const char *Nome, *Origem;
        int Tamanho;
        const char *Rotulo;
    } cliente[] = {
        {"Cliente_Nome", "Cliente_Pessoa.Nome", 50, "Cliente"},
        {"Cliente_NomeUsual", "Cliente_Pessoa.NomeUsual", 50, "Nome usual"},
        {"Cliente_Logradouro", "Cliente_Pessoa.Logradouro", 40, "Logradouro"},
        {"Cliente_NumImovel", "Cliente_Pessoa.NumImovel", 6, "Número"},
        {"Cliente_CompEndereco", "Cliente_Pessoa.CompEndereco", 20, "Complemento"},
        {"Cliente_Bairro", "Cliente_Pessoa.Bairro", 40, "Bairro"},
        {"Cliente_Localidade_Nome", "Cliente_Localidade.Nome", 40, "Localidade"},
        {"Cliente_UF_Nome", "Cliente_UF.Nome", 40, "Unidade federativa"},
        {"Cliente_Pais_Nome", "Cliente_Pais.Nome", 40, "País"},
    };
    // The customer's name and address come from the joins and are only shown.
    for (const auto &c : cliente)
        Campo(m, c.Nome, c.Origem, ft::ftString, c.Tamanho, c.Rotulo, F(ffReadOnly));
    Campo(m, "Obs", "Pedido.Obs", ft::ftString, 80, "Observações", gravado);
    // The header totals are read-only: the database keeps them and AtualizarTotais reads them
    // back.
    TExMetaField &totalDescto = Campo(m, "TotalDescto", "Pedido.TotalDescto", ft::ftBCD, 0, "Total", F(ffReadOnly));
    totalDescto.SetDefaultValue(TExValue(Currency()));
    totalDescto.SetDisplayFormat(FmtDecimal2);
    Campo(m, "TotalVenda", "Pedido.TotalVenda", ft::ftBCD, 0, "Total", F(ffReadOnly)).SetDisplayFormat(FmtDecimal2);
}

void TFormPedidoEdit::ConfigurarItens()
{
    TConfigGlobal &config = ConfigGlobal();
    TExMetadata &m = m_dsPedidoItem->Metadata();
    m.SetTableName(QStringLiteral("PedidoItem"));
    // The product's code, barcode, reference, description and unit come from this join; the item
    // saves only Produto_Id.
    m.SetJoins({QStringLiteral("LEFT JOIN Produto ON produto.Id = PedidoItem.Produto_Id")});
    // Items are listed by their Id.
    m.SetOrder(QStringLiteral("PedidoItem.Id"));
    const F gravado = F(ffInsert) | ffModify;
    Campo(m, "Id", "PedidoItem.Id", ft::ftInteger, 0, "", F(ffKey) | ffInsert | ffReadOnly | ffHide);
    Campo(m, "Pedido_Id", "PedidoItem.Pedido_Id", ft::ftInteger, 0, "", gravado | ffReadOnly | ffHide);
    Campo(m, "Produto_Id", "PedidoItem.Produto_Id", ft::ftInteger, 0, "", gravado | ffReadOnly | ffHide);
    TExMetaField &codigo = Campo(m, "Produto_Codigo", "Produto.Codigo", ft::ftString, 10, "Código", F(ffRequired));
    codigo.SetDisplayWidth(12);
    codigo.OnSetText = [this](TField *f, const QString &t) { Produto_CodigoSetText(f, t); };
    // A barcode typed by hand past the code's length is looked up whole, as a scan is.
    m_grdPedidoItem->SetLookupCodeFields({QStringLiteral("Produto_Codigo")});
    const struct
    {
        const char *Nome, *Origem;
        int Tamanho;
        const char *Rotulo;
        int Largura;
    } produto[] = {
        {"Produto_CodigoBarras", "Produto.CodigoBarras", 14, "Código barras", 14},
        {"Produto_Referencia", "Produto.Referencia", 15, "Referência", 15},
        {"Produto_Descricao", "Produto.Descricao", 50, "Descrição", 50},
        {"Produto_Unidade", "Produto.Unidade", 6, "Unidade", 3},
    };
    for (const auto &p : produto)
        Campo(m, p.Nome, p.Origem, ft::ftString, p.Tamanho, p.Rotulo, F(ffReadOnly)).SetDisplayWidth(p.Largura);
    // On a screen too narrow for every column the description gives way; the codes
    // keep their width, as the numbers do.
    m_grdPedidoItem->SetKeepWidthFields({QStringLiteral("Produto_Codigo"), QStringLiteral("Produto_CodigoBarras"),
                                         QStringLiteral("Produto_Referencia"), QStringLiteral("Produto_Unidade")});
    TExMetaField &qtd = Campo(m, "Qtd", "PedidoItem.Qtd", ft::ftBCD, 0, "Quantidade", gravado | ffRequired);
    qtd.SetDefaultValue(TExValue(Currency::FromInt(1)));
    qtd.SetDisplayFormat(FmtDecimal0To4);
    // The quantity is typed with up to three decimals (see QtdSetText) but shown with up to four.
    qtd.SetDisplayWidth(15);  // the most an item takes, 999.999.999,999, shows whole
    qtd.OnSetText = [this](TField *f, const QString &t) { QtdSetText(f, t); };
    // When neither a lower nor a higher price is allowed, the price can only be the one
    // BuscarProduto fills, so the column is read-only.
    const bool precoFixo = !config.PedidoAltPrecoMenor() && !config.PedidoAltPrecoMaior();
    TExMetaField &preco = Campo(m, "PrecoVenda", "PedidoItem.PrecoVenda", ft::ftBCD, 0, "Preço venda",
                                gravado | (precoFixo ? F(ffReadOnly) : F()));
    preco.SetDisplayFormat(config.FormatoPrecoVenda());
    // Room for the decimals plus the integer part; with PrecoVendaDec 2 the column is 12 wide.
    preco.SetDisplayWidth(config.PrecoVendaDec() + 10);
    preco.OnSetText = [this](TField *f, const QString &t) { PrecoVendaSetText(f, t); };
    TExMetaField &descto = Campo(m, "PercDescto", "PedidoItem.PercDescto", ft::ftBCD, 0, "Desconto", gravado);
    descto.SetDefaultValue(TExValue(Currency()));
    descto.SetDisplayFormat(config.FormatoPercentual());
    // With PercDesctoDec 2 the column is 8 wide, enough for values such as 100,00.
    descto.SetDisplayWidth(config.PercDesctoDec() + 6);
    descto.OnSetText = [this](TField *f, const QString &t) { PercDesctoSetText(f, t); };
    // The stored total is kept by the database; while editing, CalcularTotalItem forces the
    // computed value into this read-only field.
    TExMetaField &total = Campo(m, "TotalVenda", "PedidoItem.TotalVenda", ft::ftBCD, 0, "Total", F(ffReadOnly));
    total.SetDisplayFormat(FmtDecimal2);
    total.SetDisplayWidth(14);

    // Master-detail: the items shown are those whose Pedido_Id equals the header's current Id.
    m_dsPedidoItem->SetMasterSource(dtsPrincipal());
    m_dsPedidoItem->SetMasterFields(QStringLiteral("Id"));
    m_dsPedidoItem->SetDetailFields(QStringLiteral("Pedido_Id"));
}

// --- The lock ---------------------------------------------------------------------

void TFormPedidoEdit::VerificarAlteracao()
{
    TExMetaDataSet *ds = dsPrincipal();
    // Nothing to check when there is no row or when the order is still being inserted and has no
    // row in the database yet.
    if (!ds->Active() || ds->IsEmpty() || ds->State() == dsInsert)
        return;
    // The statement is prepared on its first use and kept, since this check runs before every item
    // insert, edit, delete and post.
    TExQuery &query = Consulta(m_qrySituacao, PedidoSQL::Situacao);
    query.ParamByName(QStringLiteral("Id")).SetValue(ds->FieldByName(QStringLiteral("Id"))->Value());
    query.Open();
    const bool existe = !query.Eof();
    const int confirmado = existe ? query.FieldByName(QStringLiteral("Confirmado")).AsInteger() : 0;
    const TExValue tabela = existe ? query.FieldByName(QStringLiteral("TabelaPreco_Id")).Value() : TExValue();
    query.Close();
    // An order that no longer exists gets the same message as one changed elsewhere.
    if (!existe)
        RaiseError(kRegistroAlteradoPedido);
    if (confirmado == 1)
        RaiseError(QStringLiteral("Registro confirmado não pode ser alterado ou excluído."));
    // Another window or connection changed the price table (and re-priced every item):
    // what this window holds would write the old table and prices back.
    if (tabela != ds->GetOldValue(ds->FieldByName(QStringLiteral("TabelaPreco_Id"))->Index()))
        RaiseError(kRegistroAlteradoPedido);
}

// An item being changed must still hold in the database what this window read, or
// its post would undo a change made elsewhere (a re-pricing, a discount).
void TFormPedidoEdit::VerificarItemGravado()
{
    // Only an edited item has a stored row to compare; a new item has nothing to compare with.
    if (m_dsPedidoItem->State() != dsEdit)
        return;
    TExQuery &query = Consulta(m_qryItemGravado, PedidoSQL::ItemGravado);
    const TField *id = m_dsPedidoItem->FieldByName(QStringLiteral("Id"));
    // The old Id is used, so the lookup finds the row as it was read.
    query.ParamByName(QStringLiteral("Id")).SetValue(m_dsPedidoItem->GetOldValue(id->Index()));
    query.Open();
    bool igual = !query.Eof();
    for (const QString &nome : {QStringLiteral("Qtd"), QStringLiteral("PrecoVenda"), QStringLiteral("PercDescto")}) {
        if (!igual)
            break;
        const TExValue gravado = query.FieldByName(nome).Value();
        const TExValue lido = m_dsPedidoItem->GetOldValue(m_dsPedidoItem->FieldByName(nome)->Index());
        // Two values match when both are null, or both are non-null and equal as currency; a
        // missing row leaves igual false and stops the loop.
        igual = gravado.IsNull() == lido.IsNull() && (gravado.IsNull() || gravado.AsCurrency() == lido.AsCurrency());
    }
    query.Close();
    if (!igual)
        RaiseError(kRegistroAlteradoPedido);
}

// --- Header events ----------------------------------------------------------------

void TFormPedidoEdit::dsPrincipalAfterInsert()
{
    PreencherTabelaPadrao();
    PreencherVendedor();
}

void TFormPedidoEdit::PreencherTabelaPadrao()
{
    auto query = DM->NovaQuery();
    query->SetSQL(PedidoSQL::TabelaPadrao);
    // With no row found the order starts without a table, and Produto_CodigoSetText then looks
    // products up with table 0.
    query->ParamByName(QStringLiteral("Logico_Sim")).SetAsInteger(1);
    query->Open();
    if (query->Eof())
        return;
    TExMetaDataSet *ds = dsPrincipal();
    SetFieldValue(ds->FieldByName(QStringLiteral("TabelaPreco_Id")), query->FieldByName(QStringLiteral("Id")).Value());
    SetFieldValue(ds->FieldByName(QStringLiteral("TabelaPreco_Nome")),
                  query->FieldByName(QStringLiteral("Nome")).Value());
    SetFieldValue(ds->FieldByName(QStringLiteral("TabelaPreco_Coeficiente")),
                  query->FieldByName(QStringLiteral("Coeficiente")).Value());
}

void TFormPedidoEdit::PreencherVendedor()
{
    // Read from the settings as the database holds them now, not from the cached ones.
    const qint64 vendedor = ConfigGlobalAtual().Vendedor_Id();  // what the new order records
    auto query = DM->NovaQuery();
    query->SetSQL(PedidoSQL::Vendedor);
    query->ParamByName(QStringLiteral("Id")).SetAsLargeInt(vendedor);
    query->Open();
    // A seller that cannot be found leaves both Vendedor_Id and Vendedor_Nome empty, so no Id is
    // saved without its name.
    if (query->Eof())
        return;
    SetFieldValue(dsPrincipal()->FieldByName(QStringLiteral("Vendedor_Id")), vendedor);
    SetFieldValue(dsPrincipal()->FieldByName(QStringLiteral("Vendedor_Nome")),
                  query->FieldByName(QStringLiteral("Nome")).Value());
}

void TFormPedidoEdit::dsPrincipalBeforePost()
{
    // The lock runs before any value is filled in, so a refused post takes no generator value.
    VerificarAlteracao();
    TExMetaDataSet *ds = dsPrincipal();
    // A date typed before another computer forbade changing it is not saved.
    if (const TField *emissao = ds->FieldByName(QStringLiteral("DataEmissao")); !emissao->IsNull())
        VerificarData(emissao->AsDate());
    // The Id is taken from SQ_Pedido_Id only while it is null, so a post retried after a failure
    // keeps the same Id.
    if (TField *id = ds->FieldByName(QStringLiteral("Id")); id->IsNull())
        SetFieldValue(id, DM->ProximoValor(QStringLiteral("SQ_Pedido_Id")));
    TField *uuid = ds->FieldByName(QStringLiteral("UUID"));
    // The UUID is filled once in the same way and is never replaced.
    if (uuid->IsNull())
        SetFieldValue(uuid, NewGUIDText());
}

void TFormPedidoEdit::dsPrincipalAfterPost()
{
    // Reads back the row as stored, with the totals the database computes and the joined names.
    dsPrincipal()->RefreshRecord();
}

void TFormPedidoEdit::AtualizarTotais()
{
    TExMetaDataSet *ds = dsPrincipal();
    // The header is re-read only in browse state, so values being typed into it are not replaced.
    if (ds->Active() && !ds->IsEmpty() && ds->State() == dsBrowse)
        ds->RefreshRecord();
    if (!m_lista || !m_lista->Active() || m_lista->IsEmpty() || m_lista->State() != dsBrowse)
        return;
    const TField *id = m_lista->FindField(QStringLiteral("Id"));
    // Only the list's current row, and only when it is this order, is re-read; other rows wait for
    // RecarregarLista.
    if (id && !id->IsNull() && id->AsLargeInt() == PedidoId())
        m_lista->RefreshRecord();
}

// --- Item events ------------------------------------------------------------------

void TFormPedidoEdit::dsPedidoItemBeforeInsert()
{
    // The lock runs before the new row exists, so a confirmed order never shows an empty item row.
    VerificarAlteracao();
    // Moves to the last item before the insert, so the new row is placed at the end of the items.
    m_dsPedidoItem->Last();
}

// The new row exists only now: its first editable cell takes the focus.
void TFormPedidoEdit::dsPedidoItemAfterInsert()
{
    FocusFirstEditableField(m_dsPedidoItem);
}

void TFormPedidoEdit::dsPedidoItemBeforeEdit()
{
    VerificarAlteracao();
}

void TFormPedidoEdit::dsPedidoItemBeforeDelete()
{
    VerificarAlteracao();
}

void TFormPedidoEdit::dsPedidoItemBeforePost()
{
    // The limits as the database holds them now (another computer may import).
    const TConfigGlobal &config = ConfigGlobalAtual();
    // The order's lock comes first, then the item's own stored values, then the field checks, so a
    // confirmed or changed order is reported before any value error.
    VerificarAlteracao();
    VerificarItemGravado();
    TExMetaDataSet *ds = m_dsPedidoItem;
    // ValidarCampo lets these checks write back fields that are read-only, such as TotalVenda and
    // PrecoVenda when the price is fixed.
    ValidarCampo(ds->FieldByName(QStringLiteral("Qtd")), &ValidarQtd);
    ValidarCampo(ds->FieldByName(QStringLiteral("PrecoVenda")), &ValidarPrecoVenda);
    ValidarCampo(ds->FieldByName(QStringLiteral("PercDescto")), &ValidarPercDescto);
    ValidarCampo(ds->FieldByName(QStringLiteral("TotalVenda")), &ValidarTotalVenda);
    // A price accepted when it was typed may no longer be allowed: checked again
    // whenever the item brings a price the database does not hold yet (nothing to
    // check while every price is allowed).
    const TField *preco = ds->FieldByName(QStringLiteral("PrecoVenda"));
    // A new item has no stored price, so lido is null and its price is always checked.
    const TExValue lido = ds->State() == dsInsert ? TExValue() : ds->GetOldValue(preco->Index());
    const bool todosPermitidos = config.PedidoAltPrecoMenor() && config.PedidoAltPrecoMaior();
    // An item with no product has no table price to compare with, so its price is not checked
    // here.
    if (!todosPermitidos && !ds->FieldByName(QStringLiteral("Produto_Id"))->IsNull() &&
        (lido.IsNull() || lido.AsCurrency() != preco->AsCurrency()))
        VerificarPreco(config, preco->AsCurrency());
    if (TField *id = ds->FieldByName(QStringLiteral("Id")); id->IsNull())
        SetFieldValue(id, ProximoItem());
    // String fields are stored in upper case.
    UpperCaseAllStringFields(ds);
}

// --- Typed text -------------------------------------------------------------------

void TFormPedidoEdit::DataEmissaoSetText(TField *sender, const QString &text)
{
    const QString t = text.trimmed();
    // Empty text gives an invalid date, which passes the five-day limit and is then refused by
    // VerificarData when dates are kept as stored.
    const QDate digitada = t.isEmpty() ? QDate() : StrToDateEntry(t);
    // The date is checked before it is stored, also when the field was empty.
    if (digitada.isValid() && digitada > ExToday().addDays(5))
        RaiseFieldErrorFmt(sender, QStringLiteral("Valor inválido no campo '%1'."), sender->DisplayLabel());
    VerificarData(digitada);
    // Only after both checks does the text reach the field.
    Evento().DataSetText(sender, text);
}

void TFormPedidoEdit::VerificarData(const QDate &emissao)
{
    TExMetaDataSet *ds = dsPrincipal();
    const TField *campo = ds->FieldByName(QStringLiteral("DataEmissao"));
    // Read-only since the window opened: no one typed it (a new order begun before
    // midnight keeps its day).
    if (campo->ReadOnly() || ConfigGlobalAtual().PedidoAlterarData())
        return;
    // For a new order the stored date is taken as today, so with dates locked only today's date
    // passes.
    const TExValue gravada = ds->State() == dsInsert ? TExValue(ExToday()) : ds->GetOldValue(campo->Index());
    // An empty stored date or any other date raises; an invalid typed date never equals a stored
    // one.
    if (gravada.IsNull() || gravada.AsDateTime().date() != emissao)
        RaiseError(QStringLiteral("Operação não permitida."));
}

void TFormPedidoEdit::Cliente_CodigoSetText(TField *, const QString &text)
{
    // The customer lookup fills the Id, code, name and address fields named here from what was
    // typed.
    Evento().BuscarCliente(dsPrincipal(), text, QStringLiteral("Cliente_Id"), QStringLiteral("Cliente_Codigo"),
                           QStringLiteral("Cliente_Nome"), QStringLiteral("Cliente_NomeUsual"),
                           QStringLiteral("Cliente_Logradouro"), QStringLiteral("Cliente_NumImovel"),
                           QStringLiteral("Cliente_CompEndereco"), QStringLiteral("Cliente_Bairro"),
                           QStringLiteral("Cliente_Localidade_Nome"), QStringLiteral("Cliente_UF_Nome"),
                           QStringLiteral("Cliente_Pais_Nome"));
}

void TFormPedidoEdit::Produto_CodigoSetText(TField *, const QString &text)
{
    const TField *tabela = dsPrincipal()->FieldByName(QStringLiteral("TabelaPreco_Id"));
    Evento().BuscarProduto(m_dsPedidoItem, text, QStringLiteral("Produto_Id"), QStringLiteral("Produto_Codigo"),
                           QStringLiteral("Produto_CodigoBarras"), QStringLiteral("Produto_Referencia"),
                           QStringLiteral("Produto_Descricao"), QStringLiteral("Produto_Unidade"),
                           QStringLiteral("PrecoVenda"), tabela->IsNull() ? 0 : tabela->AsLargeInt(),
                           &Consulta(m_qryProduto, SqlBuscarProduto()));
    // The product lookup may also fill PrecoVenda, so the total is recomputed after it.
    CalcularTotalItem();
}

void TFormPedidoEdit::QtdSetText(TField *sender, const QString &text)
{
    const QString t = text.trimmed();
    // The typed quantity is rounded to three decimals before it is stored; empty text stores null.
    GravarValorItem(sender, t.isEmpty() ? TExValue() : TExValue(ExStrToCurr(t).Rounded(3)));
}

void TFormPedidoEdit::PrecoVendaSetText(TField *sender, const QString &text)
{
    // The text is reduced by ApenasNumeros first; nothing left means the price is cleared.
    const QString numeros = ApenasNumeros(text);
    if (numeros.isEmpty()) {
        GravarValorItem(sender, TExValue());
        return;
    }
    const Currency digitado = ExStrToCurr(numeros);
    const TConfigGlobal &config = ConfigGlobalAtual();
    // The price is checked as typed, before it is stored rounded to PrecoVendaDec decimals; a
    // refused price leaves the field unchanged.
    VerificarPreco(config, digitado);
    GravarValorItem(sender, digitado.Rounded(config.PrecoVendaDec()));
}

void TFormPedidoEdit::VerificarPreco(const TConfigGlobal &config, Currency preco)
{
    // The cache key is the user action, product, table and price rounded to PrecoVendaDec
    // decimals; 10,004 and 10,00 share a key with 2 decimals.
    const TPrecoVerificado verificado{ExAcaoAtual(), m_dsPedidoItem->FieldByName(QStringLiteral("Produto_Id"))->Value(),
                                      dsPrincipal()->FieldByName(QStringLiteral("TabelaPreco_Id"))->Value(),
                                      preco.Rounded(config.PrecoVendaDec())};
    // Action 0 never uses the cache, so outside a user action every price is checked.
    if (verificado.Acao != 0 && verificado == m_precoVerificado)
        return;
    const Currency tabela = PrecoTabela();
    // PrecoPermitido compares the price with the table price under the PedidoAltPrecoMenor and
    // PedidoAltPrecoMaior settings.
    if (!PrecoPermitido(preco, tabela, config.PrecoVendaDec(), config.PedidoAltPrecoMenor(),
                        config.PedidoAltPrecoMaior()))
        RaiseError(QStringLiteral("Operação não permitida."));
    // Only a price that passed is remembered; a refused one is checked again the next time.
    m_precoVerificado = verificado;
}

void TFormPedidoEdit::PercDesctoSetText(TField *sender, const QString &text)
{
    const QString t = text.trimmed();
    // Text equal to what the field already shows changes nothing and is not checked again, for
    // instance when the cell is left untouched.
    if (t == sender->Text())
        return;
    if (t.isEmpty()) {
        GravarValorItem(sender, TExValue());
        return;
    }
    // A discount beyond the limit (as the database holds it now) is refused as it is
    // typed: the item and its total never show it as if it were given.
    const TConfigGlobal &config = ConfigGlobalAtual();
    const Currency descto = ExStrToCurr(t).Rounded(config.PercDesctoDec());
    // The discount must lie from 0 to PercDesctoMax after rounding; with a limit of 10, 10 passes
    // and 10,01 is refused.
    if (descto < Currency() || descto > config.PercDesctoMax())
        RaiseError(QStringLiteral("Valor inválido no campo '%1'.").arg(sender->DisplayLabel()));
    GravarValorItem(sender, descto);
}

void TFormPedidoEdit::GravarValorItem(TField *campo, const TExValue &valor)
{
    // The previous value is kept so that a total that cannot be computed leaves the item as it
    // was.
    const TExValue anterior = campo->Value();
    campo->SetValue(valor);
    try {
        CalcularTotalItem();
    } catch (const std::exception &) {
        // Any std::exception from the total puts the old value back and is raised again to the
        // caller.
        campo->SetValue(anterior);
        throw;
    }
}

void TFormPedidoEdit::CalcularTotalItem()
{
    TExMetaDataSet *ds = m_dsPedidoItem;
    // Outside edit or insert there is nothing typed to total, and the stored total stays as read.
    if (ds->State() != dsEdit && ds->State() != dsInsert)
        return;
    TField *total = ds->FieldByName(QStringLiteral("TotalVenda"));
    try {
        const TTotalItem t = ::CalcularTotalItem(ValorOuZero(ds->FieldByName(QStringLiteral("Qtd"))),
                                               ValorOuZero(ds->FieldByName(QStringLiteral("PrecoVenda"))),
                                               ValorOuZero(ds->FieldByName(QStringLiteral("PercDescto"))));
        // ForceValue writes the computed total into the read-only field.
        total->ForceValue(t.Total);
    } catch (const Exception &) {
        // A calculation failure is raised as an error on the total field, which GravarValorItem
        // then undoes.
        RaiseFieldErrorFmt(total, QStringLiteral("Valor inválido no campo '%1'."), total->DisplayLabel());
    }
}
