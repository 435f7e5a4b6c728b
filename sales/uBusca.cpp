/*
 * Runs the record searches of the sales windows and carries the chosen row back to the caller.
 * Each Localizar method builds a TBuscaDef (title, table, constant filter, joins, then its columns
 * through the local helpers) and hands it to AbrirBusca. On success it reads the chosen row's
 * values out of the definition's fields by name into a plain struct. Each Selecionar method calls
 * its Localizar method and passes the struct's members to GravarCampos in the same order as the
 * field names it was given. Price tables come from a plain list dialog. Addresses come from the
 * postal-code dialog, whose place name is then matched against the Localidade table by
 * ObterLocalidade.
 */
#include "uBusca.h"

#include "DbDataSet.h"
#include "DbField.h"
#include "ExDataSet.h"
#include "ExDataSetDlg.h"
#include "ExDataSetUtil.h"
#include "ExDialogs.h"
#include "ExFormat.h"
#include "ExQuery.h"
#include "ExRound.h"
#include "ExSeams.h"
#include "ExString.h"
#include "ExURLParams.h"
#include "ExWebServiceCEPDlg.h"
#include "uBuscaDef.h"
#include "uBuscaSQL.h"
#include "uCodigos.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uLinks.h"
#include "uValidacao.h"

#include <algorithm>

namespace {

using ft = TExFieldType;

// The filter tail each Localizar filter ends with, " IN (x,y)" built from the two import states;
// the caller puts its table's Importado column in front of it.
const QString kAtuais = QStringLiteral("IN (") + QString::number(impImportado) + QLatin1Char(',') +
                        QString::number(impLocal) + QLatin1Char(')');

// Fills the parts of a search that every Localizar sets; the callers add the columns afterwards.
void Preparar(TBuscaDef &def, const QString &titulo, const QString &tabela, const QString &filtro,
              const QStringList &joins)
{
    def.Titulo = titulo;
    def.Query.TableName = tabela;
    def.Query.ConstFilter = filtro;
    def.Query.Joins = joins;
}

// A hidden column still gets its value back from the search, which is how Id and Aviso are read
// after the choice.
void Ocultar(TExFindField *field)
{
    field->SetVisible(false);
}

// A column of names or descriptions: the search compares it without regard to case or
// accents.
TExFindField *CampoNome(TBuscaDef &def, const QString &campo, const QString &coluna, int largura, const QString &rotulo)
{
    return def.AddField(campo, ft::ftString, BuscaSQL::SemCaixaNemAcento(coluna), largura, {}, rotulo);
}

// The state and country of a place.
void CamposUFPais(TBuscaDef &def)
{
    CampoNome(def, QStringLiteral("UF"), QStringLiteral("UF.Nome"), 20, QStringLiteral("Unidade federativa"));
    CampoNome(def, QStringLiteral("Pais"), QStringLiteral("Pais.Nome"), 20, QStringLiteral("País"));
}

// The code, key and name columns of the small tables.
void CamposCodigoNome(TBuscaDef &def, const QString &tabela, int larguraNome)
{
    // Id is given width 0, which AddField turns into the length of the name; it stays hidden but
    // its value is what the callers store.
    Ocultar(def.AddField(QStringLiteral("Id"), ft::ftInteger, tabela + QStringLiteral(".Id"), 0, {}, {}));
    def.AddField(QStringLiteral("Codigo"), ft::ftInteger, tabela + QStringLiteral(".Codigo"), 8, {},
                 QStringLiteral("Código"));
    CampoNome(def, QStringLiteral("Nome"), tabela + QStringLiteral(".Nome"), larguraNome, QStringLiteral("Nome"));
}

// The warning of the record chosen, before it fills anything.
void MostrarAviso(const TBuscaDef &def)
{
    // Needs an Aviso column in the definition, since FieldByName raises for an unknown name; only
    // the client and product searches add one. An empty warning shows nothing.
    if (const QString aviso = def.FieldByName(QStringLiteral("Aviso"))->AsString(); !aviso.isEmpty())
        ShowWarning(aviso);
}

// A null column reads as 0, the same as the structs' defaults, rather than failing in the
// conversion.
qint64 Inteiro(const TBuscaDef &def, const QString &nome)
{
    const TExValue &v = def.FieldByName(nome)->Value();
    return v.IsNull() ? 0 : v.AsLargeInt();
}

QString Texto(const TBuscaDef &def, const QString &nome)
{
    return def.FieldByName(nome)->AsString();
}

// A null column gives a default Currency; otherwise the float is rounded to the given decimals
// before the conversion, e.g. 10.004 with 2 decimals gives 10.00.
Currency Arredondado(const TBuscaDef &def, const QString &nome, int decimais)
{
    const TExValue &v = def.FieldByName(nome)->Value();
    if (v.IsNull())
        return Currency();
    return Currency::FromLongDouble(RoundDecimal(static_cast<long double>(v.AsFloat()),
                                                 static_cast<std::int8_t>(decimais)));
}

} // namespace

// Function-local static: built on the first call, and the language guarantees the construction
// runs once even when first calls come at the same time.
TBusca &Busca()
{
    static TBusca busca;
    return busca;
}

// Trimmed before the case change and the folding so stray spaces around a name do not spoil the
// lookup in ObterLocalidade.
QString NomeComoImportado(const QString &texto)
{
    return CodePageToStr(StrToCodePage(StrUpper(texto.trimmed()), CP_ASCII), CP_ASCII);
}

void EditarDataSet(TDataSet *dataSet)
{
    // A row being edited or inserted keeps its state, so the writes land in a new row too; in any
    // other state Edit is called on the current row.
    if (dataSet->State() != dsEdit && dataSet->State() != dsInsert)
        dataSet->Edit();
}

void GravarCampos(TDataSet *dataSet, const QStringList &campos, const QList<TExValue> &valores)
{
    EditarDataSet(dataSet);
    // Names and values are paired by position: with three names and two values, the third field is
    // written as an empty TExValue.
    for (int i = 0; i < campos.size(); ++i)
        SetFieldValueByName(dataSet, campos[i], i < valores.size() ? valores[i] : TExValue());
}

QStringList ParametrosLinkPadrao()
{
    return LinhasLink(ParametrosLinkAtuais());
}

bool TBusca::LocalizarLocalidade(TLocalidade &localidade)
{
    TBuscaDef def;
    // The joins are outer, so a place with no state or country still appears, with those columns
    // empty.
    Preparar(def, QStringLiteral("Localizar localidade"), QStringLiteral("Localidade"),
             QStringLiteral("Localidade.Importado ") + kAtuais,
             {QStringLiteral("LEFT OUTER JOIN UF ON UF.Id = Localidade.UF_Id"),
              QStringLiteral("LEFT OUTER JOIN Pais ON Pais.Id = UF.Pais_Id")});
    // The name column is 30 wide; the state and country columns follow it.
    CamposCodigoNome(def, QStringLiteral("Localidade"), 30);
    CamposUFPais(def);
    if (!AbrirBusca(def))
        return false;
    // AbrirBusca has copied the chosen row into the definition's fields, so they are read here by
    // name.
    localidade.Id = Inteiro(def, QStringLiteral("Id"));
    localidade.Codigo = Inteiro(def, QStringLiteral("Codigo"));
    localidade.Nome = Texto(def, QStringLiteral("Nome"));
    localidade.UF = Texto(def, QStringLiteral("UF"));
    localidade.Pais = Texto(def, QStringLiteral("Pais"));
    return true;
}

bool TBusca::SelecionarLocalidade(TDataSet *dataSet, const QString &id, const QString &codigo, const QString &nome,
                                  const QString &uf_Nome, const QString &pais_Nome)
{
    TLocalidade l;
    if (!LocalizarLocalidade(l))
        return false;
    // Field names and values are listed in the same order, because GravarCampos pairs them by
    // position.
    GravarCampos(dataSet, {id, codigo, nome, uf_Nome, pais_Nome}, {l.Id, l.Codigo, l.Nome, l.UF, l.Pais});
    return true;
}

bool TBusca::LocalizarProfissao(TProfissao &profissao)
{
    TBuscaDef def;
    Preparar(def, QStringLiteral("Localizar profissão"), QStringLiteral("Profissao"),
             QStringLiteral("Profissao.Importado ") + kAtuais, {});
    CamposCodigoNome(def, QStringLiteral("Profissao"), 40);
    if (!AbrirBusca(def))
        return false;
    profissao.Id = Inteiro(def, QStringLiteral("Id"));
    profissao.Codigo = Inteiro(def, QStringLiteral("Codigo"));
    profissao.Nome = Texto(def, QStringLiteral("Nome"));
    return true;
}

bool TBusca::SelecionarProfissao(TDataSet *dataSet, const QString &id, const QString &codigo, const QString &nome)
{
    TProfissao p;
    if (!LocalizarProfissao(p))
        return false;
    GravarCampos(dataSet, {id, codigo, nome}, {p.Id, p.Codigo, p.Nome});
    return true;
}

bool TBusca::LocalizarGrupoPessoa(TGrupoPessoa &grupo)
{
    TBuscaDef def;
    Preparar(def, QStringLiteral("Localizar grupo de pessoa"), QStringLiteral("GrupoPessoa"),
             QStringLiteral("GrupoPessoa.Importado ") + kAtuais, {});
    CamposCodigoNome(def, QStringLiteral("GrupoPessoa"), 40);
    if (!AbrirBusca(def))
        return false;
    grupo.Id = Inteiro(def, QStringLiteral("Id"));
    grupo.Codigo = Inteiro(def, QStringLiteral("Codigo"));
    grupo.Nome = Texto(def, QStringLiteral("Nome"));
    return true;
}

bool TBusca::SelecionarGrupoPessoa(TDataSet *dataSet, const QString &id, const QString &codigo, const QString &nome)
{
    TGrupoPessoa g;
    if (!LocalizarGrupoPessoa(g))
        return false;
    GravarCampos(dataSet, {id, codigo, nome}, {g.Id, g.Codigo, g.Nome});
    return true;
}

bool TBusca::LocalizarCliente(TPessoa &pessoa, const QString &codigoInicial)
{
    TBuscaDef def;
    // Only customers (Cliente equal to ClienteSim) among the current rows. The place, state and
    // country are joined in a chain through Localidade, so a customer without a place still shows.
    Preparar(def, QStringLiteral("Localizar cliente"), QStringLiteral("Pessoa"),
             QStringLiteral("Pessoa.Cliente = ") + QString::number(ClienteSim) + QStringLiteral(" AND Pessoa.Importado ") +
                 kAtuais,
             {QStringLiteral("LEFT JOIN Localidade ON Localidade.Id = Pessoa.Localidade_Id"),
              QStringLiteral("LEFT JOIN UF ON UF.Id = Localidade.UF_Id"),
              QStringLiteral("LEFT JOIN Pais ON Pais.Id = UF.Pais_Id")});
    // The window is at most 800 by 400 and shrinks to the work area when that is smaller. For
    // example, a 1024 by 360 work area gives 800 by 360. An invalid area keeps 800 by 400.
    const QRect area = ExWorkArea();
    def.Width = area.isValid() ? std::min(800, area.width()) : 800;
    def.Height = area.isValid() ? std::min(400, area.height()) : 400;
    // These two column names go to the grid's list of kept widths.
    def.LarguraMantida = {QStringLiteral("CPF_CNPJ"), QStringLiteral("NumImovel")};
    Ocultar(def.AddField(QStringLiteral("Id"), ft::ftInteger, QStringLiteral("Pessoa.Id"), 0, {}, {}));
    def.AddField(QStringLiteral("Codigo"), ft::ftInteger, QStringLiteral("Pessoa.Codigo"), 6, {},
                 QStringLiteral("Código"));
    CampoNome(def, QStringLiteral("Nome"), QStringLiteral("Pessoa.Nome"), 30, QStringLiteral("Nome"));
    CampoNome(def, QStringLiteral("NomeUsual"), QStringLiteral("Pessoa.NomeUsual"), 30, QStringLiteral("Nome usual"));
    // The document column's label comes from the global settings instead of a fixed text.
    TExFindField *docto = def.AddField(QStringLiteral("CPF_CNPJ"), ft::ftString, QStringLiteral("Pessoa.CPF_CNPJ"), 18,
                                       {}, ConfigGlobal().NomeDocto(QString()));
    // Only in the Brazil region: the separators - . / are ignored in the typed search text, and
    // values are shown through DocumentoExibido, with a null value shown as empty text.
    if (ConfigGlobal().RegiaoBrasil()) {
        docto->SetIgnoreChars(QStringLiteral("-./"));
        docto->OnGetText = [](TField *sender, QString &text, bool) {
            text = sender->IsNull() ? QString() : DocumentoExibido(sender->AsString());
        };
    }
    CampoNome(def, QStringLiteral("Logradouro"), QStringLiteral("Pessoa.Logradouro"), 20, QStringLiteral("Logradouro"));
    def.AddField(QStringLiteral("NumImovel"), ft::ftString, QStringLiteral("Pessoa.NumImovel"), 6, {},
                 QStringLiteral("Número"));
    CampoNome(def, QStringLiteral("CompEndereco"), QStringLiteral("Pessoa.CompEndereco"), 15,
              QStringLiteral("Complemento"));
    CampoNome(def, QStringLiteral("Bairro"), QStringLiteral("Pessoa.Bairro"), 20, QStringLiteral("Bairro"));
    CampoNome(def, QStringLiteral("Localidade"), QStringLiteral("Localidade.Nome"), 20, QStringLiteral("Localidade"));
    CamposUFPais(def);
    // Hidden; it is only read by MostrarAviso after the choice.
    Ocultar(def.AddField(QStringLiteral("Aviso"), ft::ftString, QStringLiteral("Pessoa.Aviso"), 0, {}, {}));
    // With a starting code, the search opens on the customer whose Codigo equals it;
    // SelecionarCliente never passes one.
    if (!codigoInicial.isEmpty()) {
        def.DefField = QStringLiteral("Codigo");
        def.DefMatch = fmMatchEqual;
        def.DefValue = codigoInicial;
    }
    if (!AbrirBusca(def))
        return false;
    // The warning shows before the struct is filled and does not undo the choice.
    MostrarAviso(def);
    pessoa.Id = Inteiro(def, QStringLiteral("Id"));
    pessoa.Codigo = Inteiro(def, QStringLiteral("Codigo"));
    pessoa.Nome = Texto(def, QStringLiteral("Nome"));
    pessoa.NomeUsual = Texto(def, QStringLiteral("NomeUsual"));
    pessoa.Logradouro = Texto(def, QStringLiteral("Logradouro"));
    pessoa.NumImovel = Texto(def, QStringLiteral("NumImovel"));
    pessoa.CompEndereco = Texto(def, QStringLiteral("CompEndereco"));
    pessoa.Bairro = Texto(def, QStringLiteral("Bairro"));
    pessoa.Localidade = Texto(def, QStringLiteral("Localidade"));
    pessoa.UF = Texto(def, QStringLiteral("UF"));
    pessoa.Pais = Texto(def, QStringLiteral("Pais"));
    return true;
}

bool TBusca::SelecionarCliente(TDataSet *dataSet, const QString &id, const QString &codigo, const QString &nome,
                               const QString &nomeUsual, const QString &logradouro, const QString &numImovel,
                               const QString &compEndereco, const QString &bairro, const QString &localidade_Nome,
                               const QString &uf_Nome, const QString &pais_Nome)
{
    TPessoa p;
    if (!LocalizarCliente(p))
        return false;
    GravarCampos(dataSet,
           {id, codigo, nome, nomeUsual, logradouro, numImovel, compEndereco, bairro, localidade_Nome, uf_Nome, pais_Nome},
           {p.Id, p.Codigo, p.Nome, p.NomeUsual, p.Logradouro, p.NumImovel, p.CompEndereco, p.Bairro, p.Localidade, p.UF,
            p.Pais});
    return true;
}

bool TBusca::LocalizarProduto(TProduto &produto, qint64 tabelaPreco_Id)
{
    TConfigGlobal &config = ConfigGlobal();
    // The value spliced into the price subquery's Importado tests.
    const QString sim = QString::number(LogicoSim);
    TBuscaDef def;
    Preparar(def, QStringLiteral("Localizar produto"), QStringLiteral("Produto"),
             QStringLiteral("Produto.Importado ") + kAtuais,
             {QStringLiteral("LEFT OUTER JOIN Fabricante ON Fabricante.Id = Produto.Fabricante_Id"),
              QStringLiteral("LEFT OUTER JOIN GrupoProduto ON GrupoProduto.Id = Produto.GrupoProduto_Id")});
    // Its eight columns are far wider than the searches' own width: the description
    // and the price would open out of view.
    def.AjustarLargura = true;
    def.LarguraMantida = {QStringLiteral("Codigo"), QStringLiteral("CodigoBarras"), QStringLiteral("Referencia"),
                          QStringLiteral("Unidade")};
    Ocultar(def.AddField(QStringLiteral("Id"), ft::ftInteger, QStringLiteral("Produto.Id"), 0, {}, {}));
    // Codigo is text in this search, unlike the integer codes of the other tables, so
    // TProduto.Codigo is a string.
    def.AddField(QStringLiteral("Codigo"), ft::ftString, QStringLiteral("Produto.Codigo"), 12, {},
                 QStringLiteral("Código"));
    // Every digit of a bar code: 13 of the common ones, 14 at most.
    def.AddField(QStringLiteral("CodigoBarras"), ft::ftString, QStringLiteral("Produto.CodigoBarras"), 14, {},
                 QStringLiteral("Código barras"));
    def.AddField(QStringLiteral("Referencia"), ft::ftString, QStringLiteral("Produto.Referencia"), 20, {},
                 QStringLiteral("Referência"));
    CampoNome(def, QStringLiteral("Descricao"), QStringLiteral("Produto.Descricao"), 40, QStringLiteral("Descrição"));
    CampoNome(def, QStringLiteral("Unidade"), QStringLiteral("Produto.Unidade"), 8, QStringLiteral("Unidade"));
    CampoNome(def, QStringLiteral("Fabricante_Nome"), QStringLiteral("Fabricante.Nome"), 25,
              QStringLiteral("Fabricante"));
    CampoNome(def, QStringLiteral("GrupoProduto_Nome"), QStringLiteral("GrupoProduto.Nome"), 25,
              QStringLiteral("Grupo produto"));
    // The width leaves 8 characters beyond the decimals. The cost column is always selected and
    // read into PrecoCusto; the setting only hides it.
    def.AddField(QStringLiteral("PrecoCusto"), ft::ftFloat, QStringLiteral("Produto.PrecoCusto"),
                 config.PrecoCustoDec() + 8, config.FormatoPrecoCusto(), QStringLiteral("Preço custo"))
        ->SetVisible(config.ProdutoExibirCusto());
    // Both integers spliced here come from the program, never from typed text.
    const QString preco =
        QStringLiteral("(SELECT (SELECT RValue FROM SP_Round(    COALESCE(TabelaPrecoProd.Coeficiente, "
                       "TabelaPreco.Coeficiente) * Produto.PrecoVenda * COALESCE(Promocao.Coeficiente, 1), ") +
        QString::number(config.PrecoVendaDec()) +
        QStringLiteral(")) AS PrecoVenda FROM TabelaPreco LEFT JOIN TabelaPrecoProd ON    "
                       "TabelaPrecoProd.TabelaPreco_Id = TabelaPreco.Id AND   TabelaPrecoProd.Produto_Id = Produto.Id AND  "
                       "  TabelaPrecoProd.Importado = ") +
        sim +
        QStringLiteral(" LEFT JOIN Promocao ON   Promocao.TabelaPreco_Id = TabelaPreco.Id AND   Promocao.Produto_Id = "
                       "Produto.Id AND   CURRENT_DATE BETWEEN Promocao.DataInicial AND Promocao.DataFinal AND   "
                       "Promocao.Importado = ") +
        sim + QStringLiteral(" WHERE TabelaPreco.Id = ") + QString::number(tabelaPreco_Id) + QLatin1Char(')');
    // The price is a correlated subquery. It takes the product's own coefficient in that table, or
    // the table's coefficient when the product has no row there, times PrecoVenda, times the
    // coefficient of a promotion current today (1 without one), rounded by SP_Round to
    // PrecoVendaDec decimals. For example, price 10, table coefficient 1.1, no product row and
    // promotion 0.9 give 9.90. A tabelaPreco_Id with no table row yields null, which Arredondado
    // reads as a default Currency.
    def.AddField(QStringLiteral("PrecoVenda"), ft::ftFloat, preco, config.PrecoVendaDec() + 8,
                 config.FormatoPrecoVenda(), QStringLiteral("Preço venda"));
    Ocultar(def.AddField(QStringLiteral("Aviso"), ft::ftString, QStringLiteral("Produto.Aviso"), 0, {}, {}));
    if (!AbrirBusca(def))
        return false;
    MostrarAviso(def);  // as when its code is typed
    produto.Id = Inteiro(def, QStringLiteral("Id"));
    produto.Codigo = Texto(def, QStringLiteral("Codigo"));
    produto.CodigoBarras = Texto(def, QStringLiteral("CodigoBarras"));
    produto.Referencia = Texto(def, QStringLiteral("Referencia"));
    produto.Descricao = Texto(def, QStringLiteral("Descricao"));
    produto.Unidade = Texto(def, QStringLiteral("Unidade"));
    produto.PrecoCusto = Arredondado(def, QStringLiteral("PrecoCusto"), config.PrecoCustoDec());
    // Rounded again on this side, since the column arrives as a float.
    produto.PrecoVenda = Arredondado(def, QStringLiteral("PrecoVenda"), config.PrecoVendaDec());
    return true;
}

bool TBusca::SelecionarProduto(TDataSet *dataSet, const QString &produto_Id, const QString &codigo,
                               const QString &codigoBarras, const QString &referencia, const QString &descricao,
                               const QString &unidade, const QString &precoVenda, qint64 tabelaPreco_Id)
{
    TProduto p;
    if (!LocalizarProduto(p, tabelaPreco_Id))
        return false;
    // The cost is not written; only the fields named here change.
    GravarCampos(dataSet, {produto_Id, codigo, codigoBarras, referencia, descricao, unidade, precoVenda},
           {p.Id, p.Codigo, p.CodigoBarras, p.Referencia, p.Descricao, p.Unidade, p.PrecoVenda});
    return true;
}

bool TBusca::EscolherTabelaPreco(TTabelaPreco &tabela)
{
    std::unique_ptr<TExDataSet> dataSet = DM->NovoDataSet();
    // Unlike the searches, only rows with Importado equal to LogicoSim are listed, ordered by
    // Codigo.
    dataSet->SetSelectSQL(QStringLiteral("SELECT Id, Nome, Coeficiente FROM TabelaPreco WHERE Importado = ") +
                          QString::number(LogicoSim) + QStringLiteral(" ORDER BY Codigo"));
    dataSet->Open();
    // Starts the list on the table passed in tabela.Id.
    dataSet->Locate(QStringLiteral("Id"), {tabela.Id});
    dataSet->FieldByName(QStringLiteral("Id"))->SetVisible(false);
    dataSet->FieldByName(QStringLiteral("Coeficiente"))->SetVisible(false);
    SetupFieldLabel(dataSet.get(), QStringLiteral("Nome"), QStringLiteral("Nome"), 20);
    TExDataSetDlg dlg;
    dlg.SetTitle(QStringLiteral("Tabelas"));
    dlg.SetDlgType(mtConfirmation);
    dlg.SetWidth(250);
    dlg.SetHeight(200);
    // An empty list offers only Cancel, as the default, so the reads after OK have a row to read.
    dlg.SetButtons(dataSet->IsEmpty() ? TMsgDlgButtons(mbCancel) : mbOK | mbCancel);
    dlg.SetDefaultButton(dataSet->IsEmpty() ? mbCancel : mbOK);
    dlg.SetDataSet(dataSet.get());
    if (dlg.Execute() != mrOk)
        return false;
    // The list's current row is the one chosen.
    tabela.Id = dataSet->FieldByName(QStringLiteral("Id"))->AsLargeInt();
    tabela.Nome = dataSet->FieldByName(QStringLiteral("Nome"))->AsString();
    tabela.Coeficiente = dataSet->FieldByName(QStringLiteral("Coeficiente"))->AsFloat();
    return true;
}

bool TBusca::PesquisarEndereco(TEndereco &endereco)
{
    TExWebServiceCEPDlg dlg;
    // The code passed in starts the dialog; the standard link parameters are added to the
    // service's request parameters.
    dlg.SetCEP(endereco.CEP);
    dlg.WebService().Params() << ParametrosLinkPadrao();
    if (!dlg.Execute())
        return false;
    // The code is stored through FormatCEP rather than exactly as the service returned it.
    endereco.CEP = FormatCEP(dlg.CEP());
    endereco.Logradouro = dlg.Logradouro();
    endereco.Bairro = dlg.Bairro();
    // The place is cleared and then looked up by the name and state the service returned; when
    // none matches, Localidade stays empty but the method still returns true.
    endereco.Localidade = TLocalidade();
    ObterLocalidade(endereco.Localidade, dlg.Localidade(), dlg.UF());
    return true;
}

bool TBusca::SelecionarEndereco(TDataSet *dataSet, const QString &cepText, const QString &cep,
                                const QString &logradouro, const QString &bairro, const QString &localidade_Id,
                                const QString &localidade_Codigo, const QString &localidade_Nome,
                                const QString &uf_Nome, const QString &pais_Nome)
{
    TEndereco e;
    // cepText is the code to start from; cep is the name of the field that receives the result.
    e.CEP = cepText;
    if (!PesquisarEndereco(e))
        return false;
    GravarCampos(dataSet, {cep}, {e.CEP});
    // Street and district go through GravarEndereco so each is cut to its field's size.
    GravarEndereco(dataSet, e.Logradouro, e.Bairro, {logradouro, bairro});
    const TLocalidade &l = e.Localidade;
    const QStringList campos{localidade_Id, localidade_Codigo, localidade_Nome, uf_Nome, pais_Nome};
    // No place matched, so the five place fields are set to null; a place from earlier input is
    // not left beside the new address.
    if (l.Nome.isEmpty())
        GravarCampos(dataSet, campos, {TExValue(), TExValue(), TExValue(), TExValue(), TExValue()});
    else
        GravarCampos(dataSet, campos, {l.Id, l.Codigo, l.Nome, l.UF, l.Pais});
    return true;
}

bool TBusca::ObterLocalidade(TLocalidade &localidade, const QString &nome, const QString &uf)
{
    // Reset first, so a failed lookup leaves an empty place.
    localidade = TLocalidade();
    std::unique_ptr<TExQuery> query = DM->NovaQuery();
    query->SetSQL(BuscaSQL::LocalidadePorNome);
    // Name and state pass through the same normalization as the stored names; the country
    // parameter is fixed.
    query->ParamByName(QStringLiteral("Nome")).SetValue(NomeComoImportado(nome));
    query->ParamByName(QStringLiteral("UF")).SetValue(NomeComoImportado(uf));
    query->ParamByName(QStringLiteral("Pais")).SetValue(StrUpper(QStringLiteral("Brasil")));
    query->Open();
    // No row means no match; when several rows match, only the first is used.
    if (query->Eof())
        return false;
    localidade.Id = query->FieldByName(QStringLiteral("Id")).AsLargeInt();
    localidade.Codigo = query->FieldByName(QStringLiteral("Codigo")).AsLargeInt();
    localidade.Nome = query->FieldByName(QStringLiteral("Nome")).AsString();
    localidade.UF = query->FieldByName(QStringLiteral("UF")).AsString();
    localidade.Pais = query->FieldByName(QStringLiteral("Pais")).AsString();
    return true;
}

void GravarEndereco(TDataSet *dataSet, const QString &logradouro, const QString &bairro, const QStringList &campos)
{
    EditarDataSet(dataSet);
    // The texts are indexed in step with Campos: the street first, then the district.
    const QStringList textos{logradouro, bairro};
    for (int i = 0; i < campos.size(); ++i) {
        // A name that is not a field of the data set is skipped.
        TField *field = dataSet->FindField(campos[i]);
        if (!field)
            continue;
        // A field with a size gets its text cut by StrLeftUTF8 to that size, while a size of 0
        // leaves the text whole; an empty text is written as null, which clears the field.
        const QString texto = field->Size() > 0 ? StrLeftUTF8(textos[i], field->Size()) : textos[i];
        SetFieldValueByName(dataSet, campos[i], texto.isEmpty() ? TExValue() : TExValue(texto));
    }
}
