// The customer window's data sets: the person and its six sub-records, described
// field by field, and the handlers of the typed codes.
#include "uFormPessoaEdit.h"

#include "DbDataSource.h"
#include "DbField.h"
#include "ExDB.h"
#include "ExDataSetUtil.h"
#include "ExMetaDataSet.h"
#include "ExSysUtil.h"
#include "uConfigGlobal.h"
#include "uEvento.h"

namespace {

using ft = TExFieldType;
using F = TExMetaFieldFlags;

const QString kDigitos = QStringLiteral("0123456789");
const QString kLetras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
// Documents, registrations and codes of other countries.
const QString kDocumento = QStringLiteral("-./") + kDigitos + kLetras;
// Characters a phone number may hold: digits, space, parentheses and hyphen. Both the person's
// phones and the references' phones use this set.
const QString kTelefone = QStringLiteral(" ()-") + kDigitos;

// Flags shared by every column of the person's own tables. Columns of joined tables (group,
// locality, state, country, profession) get only F() or ffReadOnly instead.
const F kGravado = F(ffInsert) | ffModify;
// Key columns carry ffInsert but not ffModify, and are read-only and hidden, so the user never
// types an Id.
const F kChave = F(ffKey) | ffInsert | ffReadOnly | ffHide;
// Used for the _Id columns behind the typed _Codigo fields (GrupoPessoa_Id, Localidade_Id,
// Profissao_Id). The user types the code, and the code's handler sets the hidden Id.
const F kOculto = kGravado | ffReadOnly | ffHide;

// One field of a description: its name, column, type, length in characters, label,
// flags and width in the grids.
struct TCampo
{
    // Name of the field in the data set, as FieldByName finds it.
    const char *Nome;
    // Table-qualified column, e.g. "Pessoa.Nome", or a joined table's column such as
    // "GrupoPessoa.Codigo".
    const char *Origem;
    ft Tipo;
    int Tamanho;
    const char *Rotulo;
    F Flags;
    // Stays 0 for entries that give no width. Only the sub-records shown in grids give one, e.g.
    // 15 for a phone number.
    int Largura = 0;
};

// Appends one field per entry, in list order. Calling it again on the same metadata appends after
// the fields already there, which is how ConfigurarDetalhe's Id and Pessoa_Id come first.
void Descrever(TExMetadata &m, std::initializer_list<TCampo> campos)
{
    for (const TCampo &c : campos) {
        TExMetaField &f = m.AddField();
        // Names and columns are ASCII and read as Latin-1. Labels carry accents ("Código", "Mãe")
        // and are read as UTF-8.
        f.SetFieldName(QString::fromLatin1(c.Nome));
        f.SetOrigin(QString::fromLatin1(c.Origem));
        f.SetDataType(c.Tipo);
        f.SetSize(c.Tamanho);
        f.SetDisplayLabel(QString::fromUtf8(c.Rotulo));
        f.SetFlags(c.Flags);
        f.SetDisplayWidth(c.Largura);
    }
}

// The description made again from nothing: a kept window describes its data sets
// again for each customer.
TExMetadata &Redescrita(TExMetaDataSet *ds)
{
    // Clears fields, update table, joins and filters, but not the table name. Every caller sets
    // the table name itself right after. Without this clearing, a kept window would append a
    // second copy of each field for the next customer.
    TExMetadata &m = ds->Metadata();
    m.ClearFields();
    m.SetUpdateTable(QString());
    m.SetJoins({});
    m.SetConstFilter(QString());
    m.SetFilter(QString());
    m.SetOrder(QString());
    return m;
}

// The name must be one described before in the same metadata: FindField's result is dereferenced
// at once.
TExMetaField &Campo(TExMetadata &m, const char *nome)
{
    return *m.FindField(QString::fromLatin1(nome));
}

// A coded field: its display text and the text typed for it.
void Codigos(TExMetaField &f, void (TEvento::*getText)(TField *, QString &, bool),
             void (TEvento::*setText)(TField *, const QString &))
{
    // The member pointer is captured, and Evento() is called anew on each get or set of the text,
    // not once when the field is described.
    f.OnGetText = [getText](TField *sender, QString &text, bool display) { (Evento().*getText)(sender, text, display); };
    f.OnSetText = [setText](TField *sender, const QString &text) { (Evento().*setText)(sender, text); };
}

// Only the typed text is handled; the field keeps its default display text.
void TextoTratado(TExMetaField &f, void (TEvento::*setText)(TField *, const QString &))
{
    f.OnSetText = [setText](TField *sender, const QString &text) { (Evento().*setText)(sender, text); };
}

} // namespace

// Data set and data source are both owned by the window as Qt children. With nome "PessoaTelefone"
// their object names are "dsPessoaTelefone" and "dtsPessoaTelefone". The source comes back through
// the reference argument.
TExMetaDataSet *TFormPessoaEdit::NovoDetalhe(const char *nome, TExDataSource *&fonte)
{
    auto *ds = new TExMetaDataSet(this);
    ds->setObjectName(QStringLiteral("ds") + QString::fromLatin1(nome));
    fonte = new TExDataSource(this);
    fonte->setObjectName(QStringLiteral("dts") + QString::fromLatin1(nome));
    fonte->SetDataSet(ds);
    return ds;
}

// The sub-records' Configurar methods read the m_dsPessoa... members, so those data sets must
// already exist when this runs. Each sub-record is tied to dtsPrincipal as its master.
void TFormPessoaEdit::ConfigurarDados()
{
    ConfigurarPessoa();
    ConfigurarPessoaFisica();
    ConfigurarPessoaCliente();
    ConfigurarTelefone();
    ConfigurarInternet();
    ConfigurarContato();
    ConfigurarRef();
}

void TFormPessoaEdit::ConfigurarPessoa()
{
    // Read at each description, so a kept window follows the current region. It decides CPF_CNPJ's
    // length (18 or 15), its valid and ignored characters, and CEP's valid characters.
    const bool brasil = ConfigGlobal().RegiaoBrasil();
    TExMetadata &m = Redescrita(dsPrincipal());
    m.SetTableName(QStringLiteral("Pessoa"));
    // LEFT JOINs chain Pessoa → Localidade → UF → Pais, plus GrupoPessoa. A person without group
    // or locality is still read, with null names.
    m.SetJoins({QStringLiteral("LEFT JOIN GrupoPessoa ON GrupoPessoa.Id = Pessoa.GrupoPessoa_Id LEFT JOIN Localidade "
                               "ON Localidade.Id = Pessoa.Localidade_Id LEFT JOIN UF ON UF.Id = Localidade.UF_Id LEFT "
                               "JOIN Pais ON Pais.Id = UF.Pais_Id")});
    // The _Codigo fields have no flags, so they are typed but not written. Their handlers fill the
    // hidden _Id columns and the read-only names.
    Descrever(m, {
                     {"Id", "Pessoa.Id", ft::ftInteger, 0, "", kChave},
                     {"Codigo", "Pessoa.Codigo", ft::ftInteger, 0, "Código", kGravado | ffReadOnly},
                     {"UUID", "Pessoa.UUID", ft::ftString, 36, "", F(ffInsert) | ffReadOnly | ffHide},
                     {"Nome", "Pessoa.Nome", ft::ftString, 50, "Nome", kGravado | ffRequired},
                     {"NomeUsual", "Pessoa.NomeUsual", ft::ftString, 50, "Nome usual", kGravado},
                     {"TipoPessoa", "Pessoa.TipoPessoa", ft::ftSmallint, 0, "Tipo pessoa", kGravado | ffRequired},
                     {"CPF_CNPJ", "Pessoa.CPF_CNPJ", ft::ftString, brasil ? 18 : 15, "", kGravado | ffRequired},
                     {"IE", "Pessoa.IE", ft::ftString, 20, "Inscrição estadual", kGravado},
                     {"IM", "Pessoa.IM", ft::ftString, 15, "Inscrição municipal", kGravado},
                     {"DataInicio", "Pessoa.DataInicio", ft::ftDate, 0, "Data nascimento/fundação", kGravado},
                     {"GrupoPessoa_Id", "Pessoa.GrupoPessoa_Id", ft::ftInteger, 0, "", kOculto},
                     {"GrupoPessoa_Codigo", "GrupoPessoa.Codigo", ft::ftInteger, 0, "Grupo", F()},
                     {"GrupoPessoa_Nome", "GrupoPessoa.Nome", ft::ftString, 20, "Nome grupo", F(ffReadOnly)},
                     {"Cliente", "Pessoa.Cliente", ft::ftSmallint, 0, "", F(ffInsert) | ffReadOnly | ffHide},
                     {"DataCad", "Pessoa.DataCad", ft::ftDate, 0, "Data cadastro", kGravado | ffReadOnly},
                     {"CEP", "Pessoa.CEP", ft::ftString, 10, "CEP", kGravado},
                     {"Logradouro", "Pessoa.Logradouro", ft::ftString, 40, "Logradouro", kGravado},
                     {"NumImovel", "Pessoa.NumImovel", ft::ftString, 6, "Número", kGravado},
                     {"CompEndereco", "Pessoa.CompEndereco", ft::ftString, 20, "Complemento", kGravado},
                     {"Bairro", "Pessoa.Bairro", ft::ftString, 40, "Bairro", kGravado},
                     {"Localidade_Id", "Pessoa.Localidade_Id", ft::ftInteger, 0, "", kOculto},
                     {"Localidade_Codigo", "Localidade.Codigo", ft::ftInteger, 0, "Localidade", F()},
                     {"Localidade_Nome", "Localidade.Nome", ft::ftString, 40, "Nome localidade", F(ffReadOnly)},
                     {"UF_Nome", "UF.Nome", ft::ftString, 40, "Unidade federativa", F(ffReadOnly)},
                     {"Pais_Nome", "Pais.Nome", ft::ftString, 40, "País", F(ffReadOnly)},
                     {"Aviso", "Pessoa.Aviso", ft::ftString, 200, "Aviso", kGravado},
                     {"Obs", "Pessoa.Obs", ft::ftMemo, 0, "Observações", kGravado},
                     {"Importado", "Pessoa.Importado", ft::ftSmallint, 0, "", F(ffInsert) | ffReadOnly | ffHide},
                 });
    // The document's label comes from the global settings and overrides the empty label given
    // above.
    const QString nomeDocto = ConfigGlobal().NomeDocto(QString());
    TExMetaField &tipo = Campo(m, "TipoPessoa");
    // TipoPessoa starts at 2 for a new person. Its shown and typed text both go through TEvento's
    // handlers.
    tipo.SetDefaultValue(TExValue(qint64{2}));
    Codigos(tipo, &TEvento::TipoPessoaGetText, &TEvento::TipoPessoaSetText);
    TExMetaField &docto = Campo(m, "CPF_CNPJ");
    docto.SetDisplayLabel(nomeDocto);
    // In Brazil only digits and "-./" are accepted, and those separators are also set as ignored
    // characters. Elsewhere letters are accepted too, for foreign documents.
    docto.SetValidChars(brasil ? QStringLiteral("-./") + kDigitos : kDocumento);
    if (brasil)
        docto.SetIgnoreChars(QStringLiteral("-./"));
    Codigos(docto, &TEvento::CPF_CNPJGetText, &TEvento::CPF_CNPJSetText);
    // IE and IM share the document character set and TEvento's document text handler.
    for (const char *nome : {"IE", "IM"}) {
        Campo(m, nome).SetValidChars(kDocumento);
        TextoTratado(Campo(m, nome), &TEvento::DocumentoSetText);
    }
    TextoTratado(Campo(m, "DataInicio"), &TEvento::DataSetText);
    // GrupoPessoa_Codigo goes to a window method rather than straight to Evento, because the
    // lookup needs this window's dsPrincipal and the names of its fields.
    Campo(m, "GrupoPessoa_Codigo").OnSetText = [this](TField *, const QString &t) { GrupoPessoa_CodigoSetText(t); };
    Campo(m, "Cliente").SetDefaultValue(TExValue(qint64{1}));
    Campo(m, "DataCad").SetDefaultValue(TExValue(QStringLiteral("{Date}")));
    TExMetaField &cep = Campo(m, "CEP");
    cep.SetValidChars(brasil ? QStringLiteral("-.") + kDigitos : kDocumento);
    // CEP takes only digits, "-" and "." in Brazil, and the document set elsewhere. Its typed text
    // starts the CEP search below.
    cep.OnSetText = [this](TField *, const QString &t) { CEPSetText(t); };
    Campo(m, "NumImovel").SetValidChars(kDigitos);
    Campo(m, "Localidade_Codigo").OnSetText = [this](TField *, const QString &t) { Localidade_CodigoSetText(t); };
    // Aviso and Obs keep the case as typed (ecNormal), as does PessoaInternet.Endereco.
    Campo(m, "Aviso").SetCharCase(ecNormal);
    Campo(m, "Obs").SetCharCase(ecNormal);
    Campo(m, "Importado").SetDefaultValue(TExValue(qint64{2}));

    // Each new person gets a fresh GUID text in UUID. UUID is inserted but read-only and hidden,
    // so only this handler sets it.
    dsPrincipal()->AfterInsert = [this](TDataSet *) {
        SetFieldValue(dsPrincipal()->FieldByName(QStringLiteral("UUID")), NewGUIDText());
    };
    dsPrincipal()->BeforePost = [this](TDataSet *) { dsPrincipalBeforePost(); };
    // The person's own write takes the person, as each sub-record's write does
    // (ConfigurarDetalhe).
    dsPrincipal()->BeforeUpdate = [this](TDataSet *, TUpdateKind) { TomarPessoa(); };
    // The result of CodigoTomado is returned to the data set as the answer to a code already
    // taken.
    dsPrincipal()->OnValueTaken = [this](TExMetaDataSet *, const EIBDatabaseError &erro) {
        return CodigoTomado(erro);
    };
}

// Id and Pessoa_Id first; each a detail of the person.
void TFormPessoaEdit::ConfigurarDetalhe(TExMetaDataSet *ds, const QString &tabela)
{
    // id and pessoa hold the Latin-1 bytes until Descrever returns, because TCampo keeps only the
    // raw const char pointers. Passing toLatin1() temporaries directly would leave those pointers
    // dangling.
    TExMetadata &m = Redescrita(ds);
    m.SetTableName(tabela);
    const QByteArray id = (tabela + QStringLiteral(".Id")).toLatin1();
    const QByteArray pessoa = (tabela + QStringLiteral(".Pessoa_Id")).toLatin1();
    Descrever(m, {{"Id", id.constData(), ft::ftInteger, 0, "", kChave},
                  {"Pessoa_Id", pessoa.constData(), ft::ftInteger, 0, "", F(ffInsert) | ffReadOnly | ffHide}});
    // Pessoa_Id follows dsPrincipal's Id, so the grids show only the current person's rows.
    ds->SetMasterSource(dtsPrincipal());
    ds->SetMasterFields(QStringLiteral("Id"));
    ds->SetDetailFields(QStringLiteral("Pessoa_Id"));
    // Insert, edit and delete of a sub-record ask VerificarAlteracao first, so a locked customer's
    // sub-record refuses the change before it starts.
    const auto verificar = [this](TDataSet *) { VerificarAlteracao(); };
    ds->BeforeInsert = verificar;
    ds->BeforeEdit = verificar;
    ds->BeforeDelete = verificar;
    ds->BeforeUpdate = [this](TDataSet *, TUpdateKind) { TomarPessoa(); };
}

// Ordem is appended after Id and Pessoa_Id and becomes the reading order. It is limited to 1..99,
// with width 4 in the grid. The metadata is returned so the caller appends its own fields after
// Ordem.
TExMetadata &TFormPessoaEdit::ConfigurarNumerado(TExMetaDataSet *ds, const QString &tabela)
{
    ConfigurarDetalhe(ds, tabela);
    TExMetadata &m = ds->Metadata();
    const QByteArray ordem = (tabela + QStringLiteral(".Ordem")).toLatin1();
    m.SetOrder(QString::fromLatin1(ordem));
    Descrever(m, {{"Ordem", ordem.constData(), ft::ftSmallint, 0, "Ordem", kGravado, 4}});
    TExMetaField &f = Campo(m, "Ordem");
    f.SetMinValue(1);
    f.SetMaxValue(99);
    return m;
}

// One physical-person row per person. Its post goes through dsPessoaUnicoBeforePost with the
// sequence SQ_PessoaFisica_Id, as PessoaCliente's does with its own.
void TFormPessoaEdit::ConfigurarPessoaFisica()
{
    TExMetaDataSet *ds = m_dsPessoaFisica;
    ConfigurarDetalhe(ds, QStringLiteral("PessoaFisica"));
    TExMetadata &m = ds->Metadata();
    // The joined profession's code is typed, and its name is read-only, as with the person's
    // group.
    m.SetJoins({QStringLiteral("LEFT JOIN Profissao ON Profissao.Id = PessoaFisica.Profissao_Id")});
    Descrever(m, {
                     {"RG", "PessoaFisica.RG", ft::ftString, 20, "Identidade", kGravado},
                     {"Sexo", "PessoaFisica.Sexo", ft::ftSmallint, 0, "Sexo", kGravado},
                     {"Pai", "PessoaFisica.Pai", ft::ftString, 50, "Pai", kGravado},
                     {"Mae", "PessoaFisica.Mae", ft::ftString, 50, "Mãe", kGravado},
                     {"EstCivil", "PessoaFisica.EstCivil", ft::ftSmallint, 0, "Estado civil", kGravado},
                     {"Conjuge", "PessoaFisica.Conjuge", ft::ftString, 50, "Cônjuge", kGravado},
                     {"Profissao_Id", "PessoaFisica.Profissao_Id", ft::ftInteger, 0, "", kOculto},
                     {"Profissao_Codigo", "Profissao.Codigo", ft::ftInteger, 0, "Profissão", F()},
                     {"Profissao_Nome", "Profissao.Nome", ft::ftString, 40, "Nome profissão", F(ffReadOnly)},
                     {"Trabalho", "PessoaFisica.Trabalho", ft::ftString, 50, "Local trabalho", kGravado},
                 });
    Campo(m, "RG").SetValidChars(kDocumento);
    // RG takes the document character set and TEvento's identity text handler.
    TextoTratado(Campo(m, "RG"), &TEvento::IdentidadeSetText);
    Codigos(Campo(m, "Sexo"), &TEvento::SexoGetText, &TEvento::SexoSetText);
    Codigos(Campo(m, "EstCivil"), &TEvento::EstCivilGetText, &TEvento::EstCivilSetText);
    Campo(m, "Profissao_Codigo").OnSetText = [this](TField *, const QString &t) { Profissao_CodigoSetText(t); };
    ds->BeforePost = [this](TDataSet *) { dsPessoaUnicoBeforePost(m_dsPessoaFisica, QStringLiteral("SQ_PessoaFisica_Id")); };
}

// Customer data: kind of dwelling, monthly income and credit limit, all written with the person's
// lock checked.
void TFormPessoaEdit::ConfigurarPessoaCliente()
{
    TExMetaDataSet *ds = m_dsPessoaCliente;
    ConfigurarDetalhe(ds, QStringLiteral("PessoaCliente"));
    TExMetadata &m = ds->Metadata();
    Descrever(m, {
                     {"TipoImovel", "PessoaCliente.TipoImovel", ft::ftSmallint, 0, "Tipo imóvel", kGravado},
                     {"ValorRenda", "PessoaCliente.ValorRenda", ft::ftBCD, 0, "Renda mensal", kGravado},
                     {"ValorLimite", "PessoaCliente.ValorLimite", ft::ftBCD, 0, "Limite credito", kGravado},
                 });
    // The format is set on TipoImovel as well, although TipoImovel's text also goes through
    // TEvento's handlers.
    for (const char *nome : {"TipoImovel", "ValorRenda", "ValorLimite"})
        Campo(m, nome).SetDisplayFormat(QStringLiteral("#,##0.00"));
    Codigos(Campo(m, "TipoImovel"), &TEvento::TipoImovelGetText, &TEvento::TipoImovelSetText);
    ds->BeforePost = [this](TDataSet *) {
        dsPessoaUnicoBeforePost(m_dsPessoaCliente, QStringLiteral("SQ_PessoaCliente_Id"));
    };
}

// Phones are numbered per person by Ordem, then number (required) and notes.
void TFormPessoaEdit::ConfigurarTelefone()
{
    TExMetaDataSet *ds = m_dsPessoaTelefone;
    TExMetadata &m = ConfigurarNumerado(ds, QStringLiteral("PessoaTelefone"));
    Descrever(m, {
                     {"Numero", "PessoaTelefone.Numero", ft::ftString, 20, "Número", kGravado | ffRequired, 15},
                     {"Obs", "PessoaTelefone.Obs", ft::ftString, 40, "Observações", kGravado, 40},
                 });
    Campo(m, "Numero").SetValidChars(kTelefone);
    TextoTratado(Campo(m, "Numero"), &TEvento::TelefoneSetText);
    ds->BeforePost = [this](TDataSet *) { dsPessoaTelefoneBeforePost(); };
}

// Internet addresses are numbered like phones. Tipo is a smallint shown through TEvento's text
// handlers and aligned left.
void TFormPessoaEdit::ConfigurarInternet()
{
    TExMetaDataSet *ds = m_dsPessoaInternet;
    TExMetadata &m = ConfigurarNumerado(ds, QStringLiteral("PessoaInternet"));
    Descrever(m, {
                     {"Tipo", "PessoaInternet.Tipo", ft::ftSmallint, 0, "Tipo", kGravado, 10},
                     {"Endereco", "PessoaInternet.Endereco", ft::ftString, 50, "Endereço", kGravado | ffRequired, 40},
                     {"Obs", "PessoaInternet.Obs", ft::ftString, 40, "", kGravado, 40},
                 });
    TExMetaField &tipo = Campo(m, "Tipo");
    tipo.SetAlignment(haLeft);
    Codigos(tipo, &TEvento::TipoInternetGetText, &TEvento::TipoInternetSetText);
    Campo(m, "Endereco").SetCharCase(ecNormal);
    ds->BeforePost = [this](TDataSet *) { dsPessoaInternetBeforePost(); };
}

// Contacts are numbered like phones; only the name is required.
void TFormPessoaEdit::ConfigurarContato()
{
    TExMetaDataSet *ds = m_dsPessoaContato;
    TExMetadata &m = ConfigurarNumerado(ds, QStringLiteral("PessoaContato"));
    Descrever(m, {
                     {"Nome", "PessoaContato.Nome", ft::ftString, 50, "Nome", kGravado | ffRequired, 50},
                     {"Obs", "PessoaContato.Obs", ft::ftString, 40, "", kGravado, 40},
                 });
    ds->BeforePost = [this](TDataSet *) { dsPessoaContatoBeforePost(); };
}

// References have no Ordem: they are read in order of name, and their phone uses the phone
// character set and handler.
void TFormPessoaEdit::ConfigurarRef()
{
    TExMetaDataSet *ds = m_dsPessoaRef;
    ConfigurarDetalhe(ds, QStringLiteral("PessoaRef"));
    TExMetadata &m = ds->Metadata();
    m.SetOrder(QStringLiteral("PessoaRef.Nome"));
    Descrever(m, {
                     {"Nome", "PessoaRef.Nome", ft::ftString, 50, "Nome", kGravado | ffRequired, 50},
                     {"Telefone", "PessoaRef.Telefone", ft::ftString, 20, "Telefone", kGravado, 15},
                     {"Obs", "PessoaRef.Obs", ft::ftString, 40, "", kGravado, 40},
                 });
    Campo(m, "Telefone").SetValidChars(kTelefone);
    TextoTratado(Campo(m, "Telefone"), &TEvento::TelefoneSetText);
    ds->BeforePost = [this](TDataSet *) { dsPessoaRefBeforePost(); };
}

// --- Typed codes ------------------------------------------------------------------

void TFormPessoaEdit::CEPSetText(const QString &text)
{
    // Passes the names of the nine address fields of dsPrincipal, so TEvento's CEP search works on
    // this window's fields.
    Evento().CEPSetTextPesquisa(dsPrincipal(), text, QStringLiteral("CEP"), QStringLiteral("Logradouro"),
                                QStringLiteral("Bairro"), QStringLiteral("Localidade_Id"),
                                QStringLiteral("Localidade_Codigo"), QStringLiteral("Localidade_Nome"),
                                QStringLiteral("UF_Nome"), QStringLiteral("Pais_Nome"));
}

void TFormPessoaEdit::Localidade_CodigoSetText(const QString &text)
{
    // The typed code is looked up by TEvento, given the five locality, state and country fields of
    // dsPrincipal.
    Evento().BuscarLocalidade(dsPrincipal(), text, QStringLiteral("Localidade_Id"), QStringLiteral("Localidade_Codigo"),
                              QStringLiteral("Localidade_Nome"), QStringLiteral("UF_Nome"),
                              QStringLiteral("Pais_Nome"));
}

void TFormPessoaEdit::Profissao_CodigoSetText(const QString &text)
{
    // Works on m_dsPessoaFisica, not dsPrincipal, because the profession fields belong to the
    // physical-person record.
    Evento().BuscarProfissao(m_dsPessoaFisica, text, QStringLiteral("Profissao_Id"), QStringLiteral("Profissao_Codigo"),
                             QStringLiteral("Profissao_Nome"));
}

void TFormPessoaEdit::GrupoPessoa_CodigoSetText(const QString &text)
{
    // Same pattern for the group: Id, code and name fields of dsPrincipal.
    Evento().BuscarGrupoPessoa(dsPrincipal(), text, QStringLiteral("GrupoPessoa_Id"),
                               QStringLiteral("GrupoPessoa_Codigo"), QStringLiteral("GrupoPessoa_Nome"));
}
