// The customer window's rules: the lock of a customer that was imported, exported or
// deleted elsewhere, the checks of each post (document, duplicate keys, dates, the
// internet row's type) and the codes, order numbers and keys of new rows.
#include "uFormPessoaEdit.h"

#include "DbField.h"
#include "ExDateText.h"
#include "ExDataSetUtil.h"
#include "ExDialogs.h"
#include "ExMetaDataSet.h"
#include "ExDatabaseError.h"
#include "ExDatabaseLaz.h"
#include "ExQuery.h"
#include "uCampoValidacao.h"
#include "uCodigos.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uPessoaRegras.h"
#include "uPessoaSQL.h"
#include "uValidacao.h"

#include <QScopeGuard>

namespace {

// The shared text of every duplicate error: %1 takes the field's display label and %2 the group,
// such as "Clientes" or "Telefones".
const QString kDuplicacao = QStringLiteral("Duplicação de \"%1\" em \"%2\".");

TField *CampoDe(TDataSet *ds, const QString &nome)
{
    return ds->FieldByName(nome);
}

// Writes a read-only field (a code the window fills) for the moment of Escrever.
void Gravavel(TField *campo, const std::function<void()> &escrever)
{
    const bool somenteLeitura = campo->ReadOnly();
    campo->SetReadOnly(false);
    // The guard puts the saved read-only flag back even when Escrever raises, so a failed fill
    // never leaves the code editable.
    const auto restaurar = qScopeGuard([campo, somenteLeitura] { campo->SetReadOnly(somenteLeitura); });
    escrever();
}

// The row's key as it was read (null for a new row), for the duplicate checks.
TExValue IdDaLinha(TExMetaDataSet *ds)
{
    // An inserted row passes a null key, so "Id IS DISTINCT FROM :Id" in the statements excludes
    // no stored row. An edited row passes its key as it was read, so it excludes only itself.
    return ds->State() == dsInsert ? TExValue() : ds->GetOldValue(CampoDe(ds, QStringLiteral("Id"))->Index());
}

} // namespace

// The checks run on every edit and post: the window keeps their statements (and the
// connection keeps them prepared for the next window).
TExQuery &TFormPessoaEdit::Consulta(const QString &sql)
{
    // There is one query per statement text. operator[] inserts an empty pointer on first use, the
    // test below fills it, and later calls reuse it.
    std::unique_ptr<TExQuery> &query = m_consultas[sql];
    if (!query) {
        query = DM->NovaQuery();
        query->SetSQL(sql);
    }
    // The query is closed first, so a caller can set parameters and reopen it even if an earlier
    // use left it open.
    query->Close();
    return *query;
}

// Sets each named parameter and reports whether the statement returns at least one row. The query
// is closed before returning, so the next check starts fresh.
bool TFormPessoaEdit::Existe(const QString &sql, const QList<std::pair<QString, TExValue>> &params)
{
    TExQuery &query = Consulta(sql);
    for (const auto &[nome, valor] : params)
        query.ParamByName(nome).SetValue(valor);
    query.Open();
    const bool existe = !query.Eof();
    query.Close();
    return existe;
}

qint64 TFormPessoaEdit::PessoaId() const
{
    const TField *id = dsPrincipal()->FindField(QStringLiteral("Id"));
    // Returns 0 when the main set has no Id field or the key is still null, as on a new person
    // before its post fills it. The sub-record checks then pass 0 as Pessoa_Id.
    return id && !id->IsNull() ? id->AsLargeInt() : 0;
}

// --- The lock ---------------------------------------------------------------------

void TFormPessoaEdit::VerificarAlteracao()
{
    // Runs the lock checks with the plain read of Importado.
    VerificarPessoa(PessoaSQL::Importado);
}

void TFormPessoaEdit::TomarPessoa()
{
    // Runs the same checks, but the read takes the person's row in the current transaction and
    // holds it until that transaction ends.
    VerificarPessoa(PessoaSQL::ImportadoTomada);
}

void TFormPessoaEdit::VerificarPessoa(const QString &sqlImportado)
{
    TExMetaDataSet *ds = dsPrincipal();
    // There is nothing to lock for a closed set, a new row or an empty set, because no stored
    // person is shown.
    if (!ds->Active() || ds->State() == dsInsert || ds->IsEmpty())
        return;
    // The old value is used, so the stored row is still found while the key field is being edited.
    const TExValue id = ds->GetOldValue(CampoDe(ds, QStringLiteral("Id"))->Index());
    TExQuery &query = Consulta(sqlImportado);
    query.ParamByName(QStringLiteral("Id")).SetValue(id);
    query.Open();
    const bool existe = !query.Eof();
    // Field 0 is the Importado column. It is read before Close, and 0 is used when no row came
    // back.
    const int importado = existe ? query.Fields(0).AsInteger() : 0;
    query.Close();
    // The checks run in order: a missing row (deleted elsewhere), then an imported one, then one
    // found in an export batch. The first that applies raises.
    if (!existe)
        RaiseError(QStringLiteral("Registro alterado ou excluído por outro usuário ou conexão."));
    if (importado == impImportado)
        RaiseError(QStringLiteral("Registro importado não pode ser alterado ou excluído."));
    if (Existe(PessoaSQL::Exportada, {{QStringLiteral("Pessoa_Id"), id}}))
        RaiseError(QStringLiteral("Registro exportado não pode ser alterado ou excluído."));
}

// --- The person -------------------------------------------------------------------

void TFormPessoaEdit::dsPrincipalBeforePost()
{
    // The lock check runs first, so a locked or deleted person raises before any validation runs
    // or any code is taken.
    VerificarAlteracao();
    TExMetaDataSet *ds = dsPrincipal();
    // Another computer may have turned registration off since the window opened.
    if (ds->State() == dsInsert && !ConfigGlobalAtual().ClienteCadastrar())
        RaiseError(QStringLiteral("Operação não permitida."));
    // Type tpFisica validates the document as a CPF; every other type validates it as a CNPJ.
    TCampoField documento(CampoDe(ds, QStringLiteral("CPF_CNPJ")));
    if (CampoDe(ds, QStringLiteral("TipoPessoa"))->AsInteger() == tpFisica)
        ValidarCampoCPF(documento);
    else
        ValidarCampoCNPJ(documento);
    VerificarDocumentoDuplicado();
    // A null start date is allowed. Only a date after today raises, and the error is attached to
    // that field.
    TField *inicio = CampoDe(ds, QStringLiteral("DataInicio"));
    if (!inicio->IsNull() && inicio->AsDate() > ExToday())
        RaiseFieldError(inicio, QStringLiteral("Data de nascimento/fundação maior do que a data atual."));
    TField *codigo = CampoDe(ds, QStringLiteral("Codigo"));
    // Codigo is read-only in the window, so Gravavel lifts the flag only while
    // DM->PreencherComMaximo writes it.
    Gravavel(codigo, [codigo] { DM->PreencherComMaximo(*codigo, QStringLiteral("Codigo"), QString(), QStringLiteral("Pessoa")); });
    // The key comes last, after every check has passed, so a refused post draws nothing from the
    // generator.
    PreencherId(ds, QStringLiteral("SQ_Pessoa_Id"));
}

// Returns false for any error other than the local-code key, or for an edited row, so the caller
// handles those itself. Returns true once a new code is in the field.
bool TFormPessoaEdit::CodigoTomado(const EIBDatabaseError &erro)
{
    TExMetaDataSet *ds = dsPrincipal();
    // The key of the codes of customers registered here (Importado 2).
    if (ds->State() != dsInsert || !erro.Message().contains(QStringLiteral("UQ_PESSOA_CODIGO_LOCAL")))
        return false;
    TField *codigo = CampoDe(ds, QStringLiteral("Codigo"));
    // For example, if code 120 was refused and the fill again gives 120 (the other customer is not
    // yet committed), the test below stores 121.
    const qint64 tomado = codigo->AsLargeInt();
    // The largest stored does not see a customer still being written: past the one taken.
    Gravavel(codigo, [codigo, tomado] {
        codigo->Clear();
        DM->PreencherComMaximo(*codigo, QStringLiteral("Codigo"), QString(), QStringLiteral("Pessoa"));
        if (codigo->AsLargeInt() <= tomado)
            codigo->SetAsInteger(tomado + 1);
    });
    return true;
}

// The document counts as duplicate when another person whose Importado is not 0 holds it. The row
// itself is left out through IdDaLinha.
void TFormPessoaEdit::VerificarDocumentoDuplicado()
{
    TExMetaDataSet *ds = dsPrincipal();
    TField *documento = CampoDe(ds, QStringLiteral("CPF_CNPJ"));
    if (Existe(PessoaSQL::DocumentoDuplicado,
               {{QStringLiteral("CPF_CNPJ"), documento->Value()}, {QStringLiteral("Id"), IdDaLinha(ds)}}))
        RaiseFieldErrorFmt(documento, kDuplicacao, documento->DisplayLabel(), QStringLiteral("Clientes"));
}

void TFormPessoaEdit::PreencherId(TExMetaDataSet *ds, const QString &generator)
{
    TField *id = CampoDe(ds, QStringLiteral("Id"));
    // An Id that is already present, on an edited row or one filled earlier, is kept; the
    // generator is drawn only for a null key.
    if (id->IsNull())
        SetFieldValue(id, DM->ProximoValor(generator));
}

// --- Sub-records ------------------------------------------------------------------

void TFormPessoaEdit::dsPessoaUnicoBeforePost(TExMetaDataSet *ds, const QString &generator)
{
    // Sub-records with no numbering or keys to check only need the lock and their key.
    VerificarAlteracao();
    PreencherId(ds, generator);
}

void TFormPessoaEdit::PreencherOuVerificarOrdem(TExMetaDataSet *ds, const QString &tabela, const QString &sqlDuplicada,
                                                const QString &grupo)
{
    // A null order is filled by PreencherComMaximo over this person's rows (Pessoa_Id =
    // PessoaId()). An order typed by the user is checked against the person's other rows instead.
    TField *ordem = CampoDe(ds, QStringLiteral("Ordem"));
    if (ordem->IsNull())
        DM->PreencherComMaximo(*ordem, QStringLiteral("Ordem"), QStringLiteral("Pessoa_Id = :Pessoa_Id"), tabela,
                               {{QStringLiteral("Pessoa_Id"), PessoaId()}});
    else
        VerificarDuplicado(ds, sqlDuplicada, QStringLiteral("Ordem"), grupo);
}

void TFormPessoaEdit::VerificarDuplicado(TExMetaDataSet *ds, const QString &sql, const QString &campo,
                                         const QString &grupo)
{
    TField *valor = CampoDe(ds, campo);
    // The parameters are Id, Pessoa_Id and one named after the field, so every statement passed in
    // must use :Id, :Pessoa_Id and :<campo>, as the PessoaSQL key statements do.
    if (Existe(sql, {{QStringLiteral("Id"), IdDaLinha(ds)},
                     {QStringLiteral("Pessoa_Id"), PessoaId()},
                     {campo, valor->Value()}}))
        RaiseFieldErrorFmt(valor, kDuplicacao, valor->DisplayLabel(), grupo);
}

// Phones, internet addresses and contacts: numbered per person, each key once.
void TFormPessoaEdit::PostarNumerado(TExMetaDataSet *ds, const QString &tabela, const QString &grupo,
                                     const QString &sqlOrdem, const QString &sqlChave, const QString &chave)
{
    // The order is checked first, then the key, then the Id is filled, so a rejected row draws no
    // generator value.
    PreencherOuVerificarOrdem(ds, tabela, sqlOrdem, grupo);
    VerificarDuplicado(ds, sqlChave, chave, grupo);
    // The generator name follows the table: "PessoaTelefone" gives "SQ_PessoaTelefone_Id".
    PreencherId(ds, QStringLiteral("SQ_") + tabela + QStringLiteral("_Id"));
}

void TFormPessoaEdit::dsPessoaTelefoneBeforePost()
{
    VerificarAlteracao();
    // The row is upper-cased before the duplicate check, so the number is compared as it will be
    // stored.
    UpperCaseAllStringFields(m_dsPessoaTelefone);
    PostarNumerado(m_dsPessoaTelefone, QStringLiteral("PessoaTelefone"), QStringLiteral("Telefones"),
                   PessoaSQL::TelefoneOrdem, PessoaSQL::TelefoneNumero, QStringLiteral("Numero"));
}

void TFormPessoaEdit::dsPessoaInternetBeforePost()
{
    TExMetaDataSet *ds = m_dsPessoaInternet;
    VerificarAlteracao();
    UpperCaseStringFields(ds, {QStringLiteral("Endereco")});
    TField *tipo = CampoDe(ds, QStringLiteral("Tipo"));
    TField *endereco = CampoDe(ds, QStringLiteral("Endereco"));
    // A null type goes in as 0, which TipoInternetPost reads as empty.
    const TTipoInternetPost t =
        TipoInternetPost(tipo->IsNull() ? 0 : static_cast<short>(tipo->AsInteger()), endereco->AsString());
    if (t.Erro == TTipoInternetPost::SemTipo)
        RaiseFieldErrorFmt(tipo, QStringLiteral("O campo '%1' não pode ficar em branco."), tipo->DisplayLabel());
    if (t.Erro == TTipoInternetPost::EnderecoInvalido)
        RaiseFieldErrorFmt(endereco, QStringLiteral("Valor inválido no campo '%1'."), endereco->DisplayLabel());
    // The type is written only when it differs. For example, a row typed as a site whose address
    // is a valid e-mail is stored as an e-mail row.
    if (tipo->IsNull() || tipo->AsInteger() != t.Tipo)
        tipo->SetAsInteger(t.Tipo);
    PostarNumerado(ds, QStringLiteral("PessoaInternet"), QStringLiteral("Internet"), PessoaSQL::InternetOrdem,
                   PessoaSQL::InternetEndereco, QStringLiteral("Endereco"));
}

void TFormPessoaEdit::dsPessoaContatoBeforePost()
{
    VerificarAlteracao();
    // The row is upper-cased as for phones, so contact names are compared as they are stored.
    UpperCaseAllStringFields(m_dsPessoaContato);
    PostarNumerado(m_dsPessoaContato, QStringLiteral("PessoaContato"), QStringLiteral("Contatos"),
                   PessoaSQL::ContatoOrdem, PessoaSQL::ContatoNome, QStringLiteral("Nome"));
}

// The name is compared as it is stored: upper-cased first.
void TFormPessoaEdit::dsPessoaRefBeforePost()
{
    TExMetaDataSet *ds = m_dsPessoaRef;
    VerificarAlteracao();
    UpperCaseAllStringFields(ds);
    // References have no order field, so only the name is checked among the person's rows.
    VerificarDuplicado(ds, PessoaSQL::RefNome, QStringLiteral("Nome"), QStringLiteral("Referências"));
    PreencherId(ds, QStringLiteral("SQ_PessoaRef_Id"));
}
