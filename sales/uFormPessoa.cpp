/*
 * Customer list window. It shows a grid over Pessoa rows joined to PessoaFisica and PessoaCliente.
 * A fixed filter keeps it to imported or local customers, and the grid starts empty until the user
 * searches. New and change open TFormPessoaEdit on this list's data set and then read the current
 * row again. Deletion goes through the data set, whose BeforeDelete hook checks for pending
 * changes and asks the database whether the customer was imported or exported, raising an error to
 * refuse. The e-mail command and its toolbar button are enabled only while the list has rows, and
 * they send to the current row's address.
 */
#include "uFormPessoa.h"

#include "DbField.h"
#include "ExButtons.h"
#include "ExDialogs.h"
#include "ExMetaDataSet.h"
#include "ExQuery.h"
#include "uBuscaSQL.h"
#include "uCodigos.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uEvento.h"
#include "uFormEnviarEmailDlg.h"
#include "uFormPessoaEdit.h"
#include "uPessoaSQL.h"

#include <QAction>
#include <QMenu>
#include <QStyle>

TFormPessoa::TFormPessoa(QWidget *parent) : TFormBaseDBGrid(parent)
{
    setObjectName(QStringLiteral("FormPessoa"));
    setWindowTitle(QStringLiteral("Clientes"));
    // The menu item is made first because the toolbar button only mirrors it, through
    // BotaoClicaItem for the click and through AtualizarControles for its enabled state.
    QAction *enviarEmail = NovoItem(MenuFerramentas(), "mniEnviarEmail", QStringLiteral("E&nviar e-mail"));
    DefinirClique(enviarEmail, [this] { mniEnviarEmailClick(); });
    DefinirClique(Item(QStringLiteral("mniNovo")), [this] { mniNovoClick(); });
    DefinirClique(Item(QStringLiteral("mniAlterar")), [this] { mniAlterarClick(); });
    DefinirClique(Item(QStringLiteral("mniExcluir")), [this] { mniExcluirClick(); });
    // The theme's mail icon is used when there is one; otherwise a standard icon stands in.
    const QIcon carta = QIcon::fromTheme(QStringLiteral("mail-send"), style()->standardIcon(QStyle::SP_FileLinkIcon));
    TExSpeedButton *botao = NovoBotao("btnEnviarEmail", QStringLiteral("E-mail"), carta);
    botao->setToolTip(QStringLiteral("Enviar e-mail"));
    BotaoClicaItem(botao, enviarEmail);
    AlterarPelaGrade();
    // Pending changes are checked before the database is asked. An error raised by either step
    // refuses the deletion.
    dsPrincipal()->BeforeDelete = [this](TDataSet *) {
        VerificarAlteracao();
        dsPrincipalBeforeDelete();
    };
    FormCreate();
    PrepararDados();
}

void TFormPessoa::ConfigurarDados()
{
    TExMetadata &meta = dsPrincipal()->Metadata();
    meta.SetTableName(QStringLiteral("Pessoa"));
    meta.SetJoins({QStringLiteral("LEFT JOIN PessoaFisica ON PessoaFisica.Pessoa_Id = Pessoa.Id LEFT JOIN "
                                  "PessoaCliente ON PessoaCliente.Pessoa_Id = Pessoa.Id")});
    // This is the fixed part of every query: only customers, either imported or local. A search
    // adds to it and never replaces it.
    meta.SetConstFilter(QStringLiteral("Pessoa.Importado IN (") + QString::number(impImportado) +
                        QStringLiteral(",") + QString::number(impLocal) + QStringLiteral(") AND ") +
                        QStringLiteral("Pessoa.Cliente = ") + QString::number(ClienteSim));
    meta.SetFilter(QStringLiteral("Pessoa.Id IS NULL"));  // empty until the user searches
    // Names and e-mail addresses are searched and sorted without regard to case or accents.
    using BuscaSQL::SemCaixaNemAcento;
    meta.SetOrder(SemCaixaNemAcento(QStringLiteral("Pessoa.Nome")));

    // Search columns are read-only in the grid and are offered both for finding and for filtering.
    const TExMetaFieldFlags pesquisa = TExMetaFieldFlags(ffReadOnly) | ffFind | ffFilter;
    const bool brasil = ConfigGlobal().RegiaoBrasil();
    using T = TExFieldType;
    AdicionarCampo("Id", QStringLiteral("Pessoa.Id"), T::ftInteger, 0, QString(), 0,
                   TExMetaFieldFlags(ffKey) | ffReadOnly | ffHide);
    AdicionarCampo("Codigo", QStringLiteral("Pessoa.Codigo"), T::ftInteger, 0, QStringLiteral("Código"), 7, pesquisa);
    AdicionarCampo("Nome", SemCaixaNemAcento(QStringLiteral("Pessoa.Nome")), T::ftString, 50, QStringLiteral("Nome"),
                   50, pesquisa);
    AdicionarCampo("NomeUsual", SemCaixaNemAcento(QStringLiteral("Pessoa.NomeUsual")), T::ftString, 50,
                   QStringLiteral("Nome usual"), 50, pesquisa);
    // The length and the caption depend on the configured region.
    TExMetaField &docto = AdicionarCampo("CPF_CNPJ", QStringLiteral("Pessoa.CPF_CNPJ"), T::ftString, brasil ? 18 : 15,
                                         ConfigGlobal().NomeDocto(QString()), 18, pesquisa);
    // What is typed into a search of the document is compared as stored.
    const QString digitos = QStringLiteral("0123456789");
    docto.SetValidChars(brasil ? QStringLiteral("-./") + digitos
                               : QStringLiteral("-./") + digitos +
                                     QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Only in Brazil are the separators also set as ignored characters.
    if (brasil)
        docto.SetIgnoreChars(QStringLiteral("-./"));
    docto.OnGetText = [](TField *sender, QString &text, bool displayText) {
        Evento().CPF_CNPJGetText(sender, text, displayText);
    };
    AdicionarCampo("IE", QStringLiteral("Pessoa.IE"), T::ftString, 20, QStringLiteral("Inscrição estadual"), 15,
                   pesquisa);
    AdicionarCampo("Telefone", QStringLiteral("Pessoa.Telefone"), T::ftString, 20, QStringLiteral("Telefone"), 15,
                   pesquisa);
    AdicionarCampo("Email", SemCaixaNemAcento(QStringLiteral("Pessoa.Email")), T::ftString, 50,
                   QStringLiteral("E-mail"), 35, pesquisa);
    // The small integer is shown as Sim or Não through the two import constants, aligned left like
    // text.
    TExMetaField &importado = AdicionarCampo("Importado", QStringLiteral("Pessoa.Importado"), T::ftSmallint, 0,
                                             QStringLiteral("Importado"), 0, pesquisa);
    importado.SetAlignment(haLeft);
    importado.Items().AddInteger(QStringLiteral("Sim"), impImportado);
    importado.Items().AddInteger(QStringLiteral("Não"), impLocal);
    importado.OnGetText = [](TField *sender, QString &text, bool displayText) {
        Evento().SimNaoGetText(sender, text, displayText);
    };
    // On a screen too narrow for every column the names give way, the documents do not.
    grdPrincipal()->SetKeepWidthFields(
        {QStringLiteral("CPF_CNPJ"), QStringLiteral("IE"), QStringLiteral("Telefone")});
    dsPrincipal()->Open();
}

void TFormPessoa::AtualizarControles()
{
    TFormBaseDBGrid::AtualizarControles();
    // The list opens filtered to nothing, so e-mail stays disabled until a search finds rows.
    const bool comLinhas = dsPrincipal()->Active() && !dsPrincipal()->IsEmpty();
    Habilitar(Item(QStringLiteral("mniEnviarEmail")), comLinhas);
    // The button copies the menu item's state after Habilitar, whatever Habilitar decided.
    Botao(QStringLiteral("btnEnviarEmail"))->setEnabled(Item(QStringLiteral("mniEnviarEmail"))->isEnabled());
}

void TFormPessoa::AtualizarLinha()
{
    // Only the row under the cursor is read again; with no rows there is nothing to read.
    if (dsPrincipal()->Active() && !dsPrincipal()->IsEmpty())
        dsPrincipal()->RefreshRecord();
}

void TFormPessoa::mniNovoClick()
{
    TFormPessoaEdit::IncluirPessoa(this);
    AtualizarLinha();
}

void TFormPessoa::mniAlterarClick()
{
    VerificarRegistro();
    TFormPessoaEdit::AlterarPessoa(this);
    AtualizarLinha();
}

void TFormPessoa::mniExcluirClick()
{
    VerificarRegistro();
    // The BeforeDelete hook may raise an error, and that stops this deletion.
    dsPrincipal()->Delete();
}

// The database decides, whatever the row shows: an import may have brought the
// customer since the list was read. One the back office already has stays too.
void TFormPessoa::dsPrincipalBeforeDelete()
{
    const qint64 id = dsPrincipal()->FieldByName(QStringLiteral("Id"))->AsLargeInt();
    if (DM->PessoaImportada(id)) {
        // When the row still shows the customer as not imported, it is read again first, so the
        // grid shows why the deletion is refused.
        if (dsPrincipal()->FieldByName(QStringLiteral("Importado"))->AsInteger() != impImportado)
            dsPrincipal()->RefreshRecord();
        RaiseError(QStringLiteral("Registro importado não pode ser alterado ou excluído."));
    }
    auto query = DM->NovaQuery();
    query->SetSQL(PessoaSQL::Exportada);
    query->ParamByName(QStringLiteral("Pessoa_Id")).SetAsLargeInt(id);
    query->Open();
    // Any row returned by the export query is enough to refuse the deletion.
    if (!query->Eof())
        RaiseError(QStringLiteral("Registro exportado não pode ser alterado ou excluído."));
}

void TFormPessoa::mniEnviarEmailClick()
{
    VerificarRegistro();
    // The current row's address goes to the e-mail window, whether it is empty or not.
    EnviarEmailPara(dsPrincipal()->FieldByName(QStringLiteral("Email"))->AsString());
}

void ExibirFormPessoa()
{
    MostrarForm<TFormPessoa>();
}
