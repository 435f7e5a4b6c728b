/*
 * Implements the field handlers that several windows share. Coded fields map to fixed label lists
 * by 1-based position. Documents, phones, postal codes and dates are checked and normalized as
 * typed. Code lookups fill a list of named fields of a data set from one query row. The document,
 * phone and postal-code handlers run through ManterDigitado, so a refusal keeps the typed text and
 * focuses the control before re-raising. Lookups read through queries from DM with named
 * parameters, raise when no row matches, and write values in the same order as the field names; an
 * empty code runs no query.
 */
#include "uEvento.h"

#include "DbDataSet.h"
#include "DbField.h"
#include "ExConvertError.h"
#include "ExDataSetUtil.h"
#include "ExDatabaseError.h"
#include "ExDateText.h"
#include "ExDialogs.h"
#include "ExFormat.h"
#include "ExGuard.h"
#include "ExQuery.h"
#include "ExString.h"
#include "ExTypedNumber.h"
#include "ExValidate.h"
#include "ExWaitDlg.h"
#include "ExWebServiceCEP.h"
#include "uBusca.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uValidacao.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QWidget>

namespace {

// Labels in code order: index i holds code i + 1, so kSimNao matches LogicoSim 1 and LogicoNao 2.
const QStringList kSimNao{QStringLiteral("Sim"), QStringLiteral("Não")};
const QStringList kTipoPessoa{QStringLiteral("Física"), QStringLiteral("Jurídica")};
const QStringList kSexo{QStringLiteral("Masculino"), QStringLiteral("Feminino")};
const QStringList kEstCivil{QStringLiteral("Solteiro"), QStringLiteral("Casado"), QStringLiteral("Separado"),
                            QStringLiteral("Divorciado"), QStringLiteral("Viúvo")};
const QStringList kTipoImovel{QStringLiteral("Próprio"), QStringLiteral("Alugado"), QStringLiteral("Financiado"),
                              QStringLiteral("Cedido")};
const QStringList kTipoInternet{QStringLiteral("E-mail"), QStringLiteral("Site")};

// Raises the field's error with its DisplayLabel; the coded, document and identity handlers use it
// to refuse a text.
[[noreturn]] void ValorInvalido(TField *field)
{
    RaiseFieldErrorFmt(field, QStringLiteral("Valor inválido no campo '%1'."), field->DisplayLabel());
}

// Shows the label of code n in upper case. A null field, an empty data set or a code outside
// 1..labels.size(), such as CodigoVazio 0, shows empty text.
void OpcaoGetText(TField *field, QString &text, const QStringList &labels)
{
    text.clear();
    if (field->IsNull() || field->DataSet()->IsEmpty())
        return;
    const qint64 n = field->AsLargeInt();
    if (n >= 1 && n <= labels.size())
        text = StrUpper(labels[n - 1]);
}

void OpcaoSetText(TField *field, const QString &typed, const QStringList &labels)
{
    TDataSet *dataSet = field->DataSet();
    // Outside editing nothing can be stored: the data set is refreshed and the text dropped
    // without raising.
    if (dataSet->State() != dsEdit && dataSet->State() != dsInsert && dataSet->State() != dsCalcFields) {
        dataSet->Refresh();
        return;
    }
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        field->Clear();
        return;
    }
    // toInt gives 0 for a non-number, which is never in range. Matching then tries a whole label,
    // then the first label that starts with the text. For example, "S" picks Solteiro (1) before
    // Separado (3).
    const int n = text.toInt();
    if (n >= 1 && n <= labels.size()) {
        field->SetAsInteger(n);
        return;
    }
    for (int i = 0; i < labels.size(); ++i) {
        if (TextEquals(labels[i], text)) {
            field->SetAsInteger(i + 1);
            return;
        }
    }
    for (int i = 0; i < labels.size(); ++i) {
        if (TextStartsWith(labels[i], text)) {
            field->SetAsInteger(i + 1);
            return;
        }
    }
    ValorInvalido(field);
}

// Runs a handler; when it refuses, the field keeps the text as typed (marked refused,
// so that it is checked again and never saved) and its control takes the focus before
// the failure goes on.
void ManterDigitado(TField *field, const QString &typed, const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const Exception &) {
        // Only Exception-derived failures keep the text and move the focus; others pass through
        // untouched.
        field->KeepRefusedText(typed);
        SafeFocusField(field, true);
        throw;
    }
}

// An empty text clears the field, so it stores null rather than an empty string.
void GravarTexto(TField *field, const QString &text)
{
    if (text.isEmpty())
        field->Clear();
    else
        field->SetAsString(text);
}

// A code without an integer raises a conversion error before any query runs.
qint64 CodigoInteiro(const QString &text)
{
    const std::optional<qint64> codigo = ExTypedInteger(text);
    if (!codigo)
        throw EConvertError(QStringLiteral("\"%1\" não é um valor inteiro válido").arg(text));
    return *codigo;
}

// Parameters are set by name after SetSQL and before Open; each name must match a :Name in the
// statement.
void Abrir(TExQuery &query, const QString &sql, const QList<std::pair<QString, TExValue>> &params)
{
    query.SetSQL(sql);
    for (const auto &[nome, valor] : params)
        query.ParamByName(nome).SetValue(valor);
    query.Open();
}

// The statement opened on its first row (Eof when there is none).
std::unique_ptr<TExQuery> Consultar(const QString &sql, const QList<std::pair<QString, TExValue>> &params)
{
    // The caller owns the query; it is freed when the pointer leaves scope.
    std::unique_ptr<TExQuery> query = DM->NovaQuery();
    Abrir(*query, sql, params);
    return query;
}

// Values come in the order of colunas, which must line up with the field names given to
// GravarCampos.
QList<TExValue> Valores(TExQuery &query, const QStringList &colunas)
{
    QList<TExValue> valores;
    for (const QString &coluna : colunas)
        valores << query.FieldByName(coluna).Value();
    return valores;
}

// A code lookup of the small tables: Id, Codigo and Nome.
void BuscarCodigoNome(TDataSet *dataSet, const QString &text, const QStringList &campos, const QString &sql,
                      const QString &naoEncontrado, const QStringList &colunas)
{
    const QString codigoTexto = text.trimmed();
    if (codigoTexto.isEmpty()) {
        GravarCampos(dataSet, campos, {});
        return;
    }
    const qint64 codigo = CodigoInteiro(codigoTexto);
    auto query = Consultar(sql, {{QStringLiteral("Codigo"), codigo}});
    // Eof right after Open means no imported or local row has the code; the message carries the
    // parsed code.
    if (query->Eof())
        RaiseErrorFmt(naoEncontrado, codigo);
    GravarCampos(dataSet, campos, Valores(*query, colunas));
}

} // namespace

TEvento &Evento()
{
    // A function-local static: built on the first call and shared by every caller after it.
    static TEvento evento;
    return evento;
}

void TEvento::SimNaoGetText(TField *sender, QString &text, bool)
{
    OpcaoGetText(sender, text, kSimNao);
}

void TEvento::TipoPessoaGetText(TField *sender, QString &text, bool)
{
    OpcaoGetText(sender, text, kTipoPessoa);
}

void TEvento::TipoPessoaSetText(TField *sender, const QString &text)
{
    OpcaoSetText(sender, text, kTipoPessoa);
}

void TEvento::SexoGetText(TField *sender, QString &text, bool)
{
    OpcaoGetText(sender, text, kSexo);
}

void TEvento::SexoSetText(TField *sender, const QString &text)
{
    OpcaoSetText(sender, text, kSexo);
}

void TEvento::EstCivilGetText(TField *sender, QString &text, bool)
{
    OpcaoGetText(sender, text, kEstCivil);
}

void TEvento::EstCivilSetText(TField *sender, const QString &text)
{
    OpcaoSetText(sender, text, kEstCivil);
}

void TEvento::TipoImovelGetText(TField *sender, QString &text, bool)
{
    OpcaoGetText(sender, text, kTipoImovel);
}

void TEvento::TipoImovelSetText(TField *sender, const QString &text)
{
    OpcaoSetText(sender, text, kTipoImovel);
}

void TEvento::TipoInternetGetText(TField *sender, QString &text, bool)
{
    OpcaoGetText(sender, text, kTipoInternet);
}

void TEvento::TipoInternetSetText(TField *sender, const QString &text)
{
    OpcaoSetText(sender, text, kTipoInternet);
}

void TEvento::CPF_CNPJGetText(TField *sender, QString &text, bool)
{
    text = sender->IsNull() ? QString() : DocumentoExibido(sender->AsString());
}

// ValidarCPF_CNPJ fills resultado or raises; the field stores resultado, not the typed text. Blank
// input leaves resultado empty, so the field is cleared.
void TEvento::CPF_CNPJSetText(TField *sender, const QString &text)
{
    ManterDigitado(sender, text, [&] {
        const QString t = text.trimmed();
        QString resultado;
        if (!t.isEmpty())
            ValidarCPF_CNPJ(t, resultado);
        GravarTexto(sender, resultado);
    });
}

void TEvento::DocumentoSetText(TField *sender, const QString &text)
{
    ManterDigitado(sender, text, [&] {
        const QString t = text.trimmed();
        // Here the trimmed text itself is stored; IsValidDocumentCode only accepts or refuses it.
        if (!t.isEmpty() && !IsValidDocumentCode(t))
            ValorInvalido(sender);
        GravarTexto(sender, t);
    });
}

void TEvento::IdentidadeSetText(TField *sender, const QString &text)
{
    ManterDigitado(sender, text, [&] {
        // Upper-cased before the check, so lower-case input is stored in upper case. Letters and
        // digits form the groups, and space, '-', '.' and '/' are passed as separators.
        const QString t = StrUpper(text.trimmed());
        static const QByteArray letrasDigitos = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        if (!t.isEmpty() && !ValidCharGroups(t.toLatin1(), letrasDigitos, " -./"))
            ValorInvalido(sender);
        GravarTexto(sender, t);
    });
}

// Not wrapped in ManterDigitado: a date that StrToDateEntry refuses raises without keeping the
// typed text.
void TEvento::DataSetText(TField *sender, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        sender->Clear();
    else
        sender->SetValue(StrToDateEntry(t));
}

void TEvento::TelefoneSetText(TField *sender, const QString &text)
{
    ManterDigitado(sender, text, [&] {
        const QString t = text.trimmed();
        QString resultado;
        if (!t.isEmpty())
            ValidarTelefone(t, resultado);
        GravarTexto(sender, resultado);
    });
}

void TEvento::CEPSetText(TField *sender, const QString &text)
{
    ManterDigitado(sender, text, [&] {
        QString resultado;
        // Unlike the other handlers, the untrimmed text goes to ValidarCEP even when blank; its
        // result decides what is stored.
        ValidarCEP(text, resultado);
        GravarTexto(sender, resultado);
    });
}

void TEvento::CEPSetTextPesquisa(TDataSet *dataSet, const QString &text, const QString &cep,
                                 const QString &logradouro, const QString &bairro, const QString &localidade_Id,
                                 const QString &localidade_Codigo, const QString &localidade_Nome,
                                 const QString &uf_Nome, const QString &pais_Nome)
{
    TField *campoCEP = dataSet->FieldByName(cep);
    // The code is stored first, and a refusal raises here before any lookup. The lookup runs only
    // for a non-null code with both the local auto-search option and the Brazil region on.
    CEPSetText(campoCEP, text);
    if (campoCEP->IsNull() || !ConfigLocal()->AutoPesquisarCEP() || !ConfigGlobal().RegiaoBrasil())
        return;
    // QPointer turns null if the widget is destroyed meanwhile. The guard restores the focus on
    // every exit of this method.
    const QPointer<QWidget> ativo = QApplication::focusWidget();
    const auto devolverFoco = qScopeGuard([&ativo] {
        if (!ativo)
            return;
        ativo->setFocus();
        // As the Tab gave it: what is typed there replaces what the lookup brought.
        if (auto *linha = qobject_cast<QLineEdit *>(ativo.data()))
            linha->selectAll();
    });
    try {
        TExWebServiceCEP ws;
        {
            // The wait dialog lives only in this block, around the service call.
            TExWaitDlg espera;
            espera.SetMsg(QStringLiteral("Aguarde enquanto o sistema busca o endereço..."));
            espera.Show();
            ws.Params() << ParametrosLinkPadrao();
            ws.SetCEP(campoCEP->AsString());
            ws.Execute();
        }
        // Street and district are written first. The place is then matched by name and state; when
        // none matches, its five fields get an empty list.
        GravarEndereco(dataSet, ws.Logradouro(), ws.Bairro(), {logradouro, bairro});
        TLocalidade l;
        const QStringList campos{localidade_Id, localidade_Codigo, localidade_Nome, uf_Nome, pais_Nome};
        if (Busca().ObterLocalidade(l, ws.Localidade(), ws.UF()))
            GravarCampos(dataSet, campos, {l.Id, l.Codigo, l.Nome, l.UF, l.Pais});
        else
            GravarCampos(dataSet, campos, {});
    } catch (std::exception &e) {
        // A failure of the service or the writes is handed to ExHandleException instead of
        // propagating; the postal code already stored stays.
        ExHandleException(nullptr, e);
    }
}

void TEvento::BuscarCliente(TDataSet *dataSet, const QString &text, const QString &id, const QString &codigo,
                            const QString &nome, const QString &nomeUsual, const QString &logradouro,
                            const QString &numImovel, const QString &compEndereco, const QString &bairro,
                            const QString &localidade_Nome, const QString &uf_Nome, const QString &pais_Nome)
{
    // This order must match the eleven column names read below and the TPessoa members written for
    // an ambiguous code.
    const QStringList campos{id,     codigo,       nome,   nomeUsual,       logradouro, numImovel,
                             compEndereco, bairro, localidade_Nome, uf_Nome,    pais_Nome};
    const QString codigoTexto = text.trimmed();
    if (codigoTexto.isEmpty()) {
        GravarCampos(dataSet, campos, {});
        return;
    }
    const qint64 cod = CodigoInteiro(codigoTexto);
    // Only customers (Cliente 1, ClienteSim) that are imported or local (Importado 1 or 2). The
    // LEFT JOINs keep a customer without a place, whose place columns come back null.
    auto query = Consultar(
        QStringLiteral("SELECT Pessoa.Id, Pessoa.Codigo, Pessoa.Nome, Pessoa.NomeUsual,   Pessoa.Logradouro, "
                       "Pessoa.NumImovel, Pessoa.CompEndereco,   Pessoa.Bairro, Localidade.Nome AS Localidade_Nome, "
                       "UF.Nome AS UF_Nome,   Pais.Nome AS Pais_Nome, Pessoa.Aviso FROM Pessoa   LEFT JOIN Localidade "
                       "ON Localidade.Id = Pessoa.Localidade_Id   LEFT JOIN UF ON UF.Id = Localidade.UF_Id   LEFT JOIN "
                       "Pais ON Pais.Id = UF.Pais_Id WHERE Pessoa.Cliente = 1   AND Pessoa.Importado IN (1,2)   AND "
                       "Pessoa.Codigo = :Codigo"),
        {{QStringLiteral("Codigo"), cod}});
    if (query->Eof())
        RaiseErrorFmt(QStringLiteral("Cliente não encontrado: %1"), cod);
    const QList<TExValue> valores =
        Valores(*query, {QStringLiteral("Id"), QStringLiteral("Codigo"), QStringLiteral("Nome"),
                         QStringLiteral("NomeUsual"), QStringLiteral("Logradouro"), QStringLiteral("NumImovel"),
                         QStringLiteral("CompEndereco"), QStringLiteral("Bairro"), QStringLiteral("Localidade_Nome"),
                         QStringLiteral("UF_Nome"), QStringLiteral("Pais_Nome")});
    // Values and warning are read before Next leaves the first row.
    const QString aviso = query->FieldByName(QStringLiteral("Aviso")).AsString();
    query->Next();
    if (!query->Eof()) {
        // Local and imported customers may share a code: the user picks one.
        query.reset();
        TPessoa p;
        // When the window closes without a choice, Abort is called; the warning read above is
        // never shown on this path.
        if (!Busca().LocalizarCliente(p, QString::number(cod)))
            Abort();
        GravarCampos(dataSet, campos,
               {p.Id, p.Codigo, p.Nome, p.NomeUsual, p.Logradouro, p.NumImovel, p.CompEndereco, p.Bairro, p.Localidade,
                p.UF, p.Pais});
        return;
    }
    // The warning is shown before the fields are written.
    if (!aviso.isEmpty())
        ShowWarning(aviso);
    GravarCampos(dataSet, campos, valores);
}

const QString &SqlBuscarProduto()
{
    // The price is the price table's coefficient, replaced by an imported TabelaPrecoProd
    // coefficient when one exists. It is multiplied by the sale price and by the coefficient of an
    // imported promotion that is active today (1 when none), then rounded by SP_Round to
    // PrecoVendaDec. Example: 1.10 x 20.00 x 0.9 = 19.80. The inner join on :TabelaPreco_Id means
    // an unknown table finds no product.
    static const QString sql = QStringLiteral(
        "SELECT   Produto.Id,   Produto.Codigo,   Produto.CodigoBarras,   Produto.Referencia,   Produto.Descricao,   "
        "Produto.Unidade,   (SELECT RValue FROM SP_Round(     COALESCE(TabelaPrecoProd.Coeficiente, "
        "TabelaPreco.Coeficiente) * Produto.PrecoVenda * COALESCE(Promocao.Coeficiente, 1),   :PrecoVendaDec)) AS "
        "PrecoVenda,   Produto.Aviso FROM Produto JOIN TabelaPreco ON TabelaPreco.Id = :TabelaPreco_Id LEFT JOIN "
        "TabelaPrecoProd ON   TabelaPrecoProd.Produto_Id = Produto.Id AND   TabelaPrecoProd.TabelaPreco_Id = "
        "TabelaPreco.Id AND   TabelaPrecoProd.Importado = :Logico_Sim LEFT JOIN Promocao ON   Promocao.Produto_Id = "
        "Produto.Id AND   Promocao.TabelaPreco_Id = TabelaPreco.Id AND   CURRENT_DATE BETWEEN Promocao.DataInicial "
        "AND Promocao.DataFinal AND   Promocao.Importado = :Logico_Sim WHERE Produto.Importado IN (1, 2) AND   "
        "Produto.Codigo = :Codigo ");
    return sql;
}

void TEvento::BuscarProduto(TDataSet *dataSet, const QString &text, const QString &produto_Id,
                            const QString &produto_Codigo, const QString &codigoBarras, const QString &referencia,
                            const QString &descricao, const QString &unidade, const QString &precoVenda,
                            qint64 tabelaPreco_Id, TExQuery *consulta)
{
    const QStringList campos{produto_Id, produto_Codigo, codigoBarras, referencia, descricao, unidade, precoVenda};
    const QString codigo = text.trimmed();
    if (codigo.isEmpty()) {
        GravarCampos(dataSet, campos, {});
        return;
    }
    // A caller's statement is used as given; otherwise a private one lives for this call. The
    // guard closes either on exit, so a caller's statement is left closed but kept.
    std::unique_ptr<TExQuery> propria = consulta ? nullptr : DM->NovaQuery();
    TExQuery *query = consulta ? consulta : propria.get();
    const auto fechar = qScopeGuard([query] { query->Close(); });
    const QString naoEncontrado = QStringLiteral("Produto não encontrado: %1");
    try {
        // Logico_Sim is bound to 1, which is LogicoSim.
        Abrir(*query,
              SqlBuscarProduto(),
              {{QStringLiteral("PrecoVendaDec"), ConfigGlobal().PrecoVendaDec()},
               {QStringLiteral("Logico_Sim"), 1},
               {QStringLiteral("Codigo"), codigo},
               {QStringLiteral("TabelaPreco_Id"), tabelaPreco_Id}});
    } catch (const EIBDatabaseError &e) {
        // A code longer than the products' codes names none: the engine refuses such
        // a text instead of finding nothing.
        if (!e.IsStringTruncation())
            throw;
        RaiseErrorFmt(naoEncontrado, codigo);
    }
    if (query->Eof())
        RaiseErrorFmt(naoEncontrado, codigo);
    // Unlike BuscarCliente, the product's warning is shown before its values are read.
    if (const QString aviso = query->FieldByName(QStringLiteral("Aviso")).AsString(); !aviso.isEmpty())
        ShowWarning(aviso);
    QList<TExValue> valores =
        Valores(*query, {QStringLiteral("Id"), QStringLiteral("Codigo"), QStringLiteral("CodigoBarras"),
                         QStringLiteral("Referencia"), QStringLiteral("Descricao"), QStringLiteral("Unidade")});
    const TExValue preco = query->FieldByName(QStringLiteral("PrecoVenda")).Value();
    // A null price stays null; any other is passed on as a currency value.
    valores << (preco.IsNull() ? TExValue() : TExValue(preco.AsCurrency()));
    GravarCampos(dataSet, campos, valores);
}

void TEvento::BuscarLocalidade(TDataSet *dataSet, const QString &text, const QString &id, const QString &codigo,
                               const QString &nome, const QString &uf_Nome, const QString &pais_Nome)
{
    // The inner joins on UF and Pais mean a place without a state or country is reported as not
    // found.
    BuscarCodigoNome(dataSet, text, {id, codigo, nome, uf_Nome, pais_Nome},
                     QStringLiteral("SELECT   Localidade.Id,   Localidade.Codigo,   Localidade.Nome,   UF.Nome AS "
                                    "UF_Nome,   Pais.Nome AS Pais_Nome FROM Localidade   JOIN UF ON UF.Id = "
                                    "Localidade.UF_Id   JOIN Pais ON Pais.Id = UF.Pais_Id WHERE Localidade.Importado "
                                    "IN (1,2) AND Localidade.Codigo = :Codigo"),
                     QStringLiteral("Localidade não encontrada: %1"),
                     {QStringLiteral("Id"), QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral("UF_Nome"),
                      QStringLiteral("Pais_Nome")});
}

void TEvento::BuscarProfissao(TDataSet *dataSet, const QString &text, const QString &id, const QString &codigo,
                              const QString &nome)
{
    BuscarCodigoNome(dataSet, text, {id, codigo, nome},
                     QStringLiteral("SELECT   Profissao.Id,   Profissao.Codigo,   Profissao.Nome FROM profissao WHERE "
                                    "Profissao.Importado IN (1,2) AND Profissao.Codigo = :Codigo"),
                     QStringLiteral("Profissao não encontrada: %1"),
                     {QStringLiteral("Id"), QStringLiteral("Codigo"), QStringLiteral("Nome")});
}

void TEvento::BuscarGrupoPessoa(TDataSet *dataSet, const QString &text, const QString &id, const QString &codigo,
                                const QString &nome)
{
    // Same pattern as BuscarProfissao: an empty code runs no query, and a missing code raises with
    // the parsed code.
    BuscarCodigoNome(dataSet, text, {id, codigo, nome},
                     QStringLiteral("SELECT   GrupoPessoa.Id,   GrupoPessoa.Codigo,   GrupoPessoa.Nome FROM GrupoPessoa "
                                    "WHERE GrupoPessoa.Importado IN (1,2) AND GrupoPessoa.Codigo = :Codigo"),
                     QStringLiteral("Grupo de pessoa não encontrado: %1"),
                     {QStringLiteral("Id"), QStringLiteral("Codigo"), QStringLiteral("Nome")});
}
