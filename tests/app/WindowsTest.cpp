// The window templates, the login, the password change, the local settings and the
// main window, offscreen on an open data module.
#include "DataModuleFixture.h"
#include "ExDataSetModel.h"
#include "ExCheckBox.h"
#include "ExDialogs.h"
#include "ExInstalacao.h"
#include "ExSysUtil.h"
#include "DbDataSource.h"
#include "ExEdit.h"
#include "ExExtCtrls.h"
#include "ExListView.h"
#include "ExPageControl.h"
#include "ExPassEdit.h"
#include "ExShell.h"
#include "SampleDataSet.h"
#include "SeamOverrides.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uFormAlterarSenha.h"
#include "uFormConfigLocalDlg.h"
#include "uFormConfigNuvemDlg.h"
#include "uFormPessoa.h"
#include "uFormPrincipal.h"
#include "uFormSenhaDlg.h"

#include <QAction>
#include <QFileDialog>
#include <QScopeGuard>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

// Sends only a key press, with no release, straight to the target through sendEvent. It runs
// synchronously and skips focus and window activation, so the target's own key handling sees the
// event even in an offscreen window that is not active.
void PressKey(QWidget *target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// Flushes pending deleteLater requests for every object. A window that frees itself on close is
// only gone after this, so a QPointer to it reads null only once this has run.
void FreeDeferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using MessageBoxOverride = SeamOverride<TExMessageBoxFunc, ExSetMessageBoxSeam>;

} // namespace

// Fixture for the window tests. Each test runs on the open data module set up by DataModuleTest.
class Windows : public DataModuleTest
{
protected:
    // Windows declared on the stack in a test body are already destroyed when the body ends. This
    // loop therefore removes only heap windows still open, such as those from MostrarForm, before
    // the local settings and the data module are released, so none carries over into the next
    // test.
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TFormBase *>(w))
                delete w;
        LiberarConfigLocal();
        DataModuleTest::TearDown();
    }
};

// A second MostrarForm call hands back the instance already open instead of creating another.
// Closing it frees it through a deferred delete.
TEST_F(Windows, MostrarFormKeepsOneNonModalInstanceThatFreesItselfOnClose)
{
    QPointer<TFormAlterarSenha> first = MostrarForm<TFormAlterarSenha>();
    ASSERT_TRUE(first);
    EXPECT_EQ(MostrarForm<TFormAlterarSenha>(), first.data());
    EXPECT_TRUE(first->isVisible());
    first->close();
    // Without this flush the deferred deletion has not run yet, and the QPointer would still point
    // at the form.
    FreeDeferred();
    EXPECT_TRUE(first.isNull());
}

// With a modal window on screen, MostrarForm runs the form modally. It returns nullptr because the
// instance has already been closed and freed by the time the call returns.
TEST_F(Windows, MostrarFormFromAModalWindowShowsAModalInstanceFreedWhenItCloses)
{
    TFormBaseOkCancelDlg opener;
    opener.setModal(true);
    opener.show();
    QPointer<QDialog> shown;
    // ModalAnswer takes over every modal run while it lives. The callback receives the dialog and
    // its return value becomes the dialog's result, here mrCancel, so the dialog closes at once.
    const ModalAnswer answer([&](QDialog &dialog) {
        shown = &dialog;
        return int(mrCancel);
    });
    EXPECT_EQ(MostrarForm<TFormAlterarSenha>(), nullptr);
    EXPECT_TRUE(shown.isNull()) << "the modal instance is freed once it closes";
    EXPECT_EQ(FindFormByClass<TFormAlterarSenha>(), nullptr);
}

// Esc from an ordinary child control closes the dialog with mrCancel. The second half shows that a
// grid over a data set that is being edited receives Esc itself instead.
TEST_F(Windows, EscClicksTheCancelButtonUnlessAGridIsEditingARow)
{
    TFormBaseOkCancelDlg dialog;
    auto *edit = new QLineEdit(dialog.Cliente());
    dialog.show();
    edit->setFocus();
    PressKey(edit, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), mrCancel);

    // A grid whose row is being edited keeps Esc for itself.
    TFormBaseOkCancelDlg withGrid;
    // The grid reads the sample data set through a data source and a data-set model, the chain the
    // dialog checks to see whether a row is being edited.
    auto data = MakeSampleDataSet(2);
    TDataSource source;
    source.SetDataSet(data.get());
    TExDataSetModel model;
    model.SetDataSource(&source);
    auto *grid = new QTableView(withGrid.Cliente());
    grid->setModel(&model);
    withGrid.show();
    grid->setFocus();
    // Putting the data set into edit state is what makes the grid keep the next Esc.
    data->Edit();
    PressKey(grid, Qt::Key_Escape);
    EXPECT_TRUE(withGrid.isVisible());
    // After Cancel the data set is no longer editing, so the same key now reaches the dialog and
    // closes it.
    data->Cancel();
    PressKey(grid, Qt::Key_Escape);
    EXPECT_FALSE(withGrid.isVisible());
}

TEST_F(Windows, ClosingWithPendingChangesAsksOnceAndCancelKeepsTheWindowOpen)
{
    TFormBaseOkCancelDlg dialog;
    auto data = MakeSampleDataSet(1);
    // The dialog owns the data set from here on. release keeps the unique_ptr from deleting it a
    // second time.
    data->setParent(&dialog);
    TExClientDataSet *dataSet = data.release();
    dialog.show();
    dataSet->Edit();
    dataSet->FieldByName("Nome")->SetValue(QStringLiteral("NOVO"));

    // The queued answer is consumed by the next message box. Every box shown is also recorded in
    // Requests, which lets the test count the questions.
    m_boxes.QueueAnswers({mrCancel});
    dialog.close();
    ASSERT_EQ(m_boxes.Requests().size(), 1);
    EXPECT_EQ(m_boxes.Requests().first().Text, "Deseja salvar as alterações?");
    EXPECT_TRUE(dialog.isVisible());
    // Cancel on the save question keeps both the window open and the pending edit, with the data
    // set still in dsEdit.
    EXPECT_EQ(dataSet->State(), dsEdit);

    // Yes posts the edit, so the data set returns to dsBrowse with the new value and the window
    // closes. A total of two requests means each close asked exactly once.
    m_boxes.QueueAnswers({mrYes});
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dataSet->State(), dsBrowse);
    EXPECT_EQ(dataSet->FieldByName("Nome")->AsString(), "NOVO");
    EXPECT_EQ(m_boxes.Requests().size(), 2);
}

// Each row gives the three fields as typed, the one message expected and the field contents
// afterwards. A wrong current password clears all three fields, while a mismatch or an empty new
// password keeps the current one and clears the other two.
TEST_F(Windows, PasswordChangeChecksItsStepsInOrder)
{
    const struct
    {
        const char *Atual, *Nova, *Confirma;
        const char *Message;
        const char *AtualDepois, *NovaDepois, *ConfirmaDepois;
    } cases[] = {
        {"errada", "n1", "n1", "Senha inválida.", "", "", ""},
        {"80697", "n1", "n2", "As senhas que foram digitadas são diferentes.", "80697", "", ""},
        {"80697", "", "", "A nova senha não pode ficar em branco.", "80697", "", ""},
    };
    for (const auto &c : cases) {
        // A fresh form for each case, so text left over from one case cannot affect the next.
        TFormAlterarSenha form;
        form.show();
        form.edtSenhaAtual()->setText(c.Atual);
        form.edtNovaSenha()->setText(c.Nova);
        form.edtConfirmaSenha()->setText(c.Confirma);
        // Counting before the click lets each case require exactly one new message box.
        const qsizetype before = m_boxes.Requests().size();
        form.btnOk()->click();
        ASSERT_EQ(m_boxes.Requests().size(), before + 1) << c.Message;
        EXPECT_EQ(m_boxes.Requests().last().Text, c.Message);
        EXPECT_EQ(form.edtSenhaAtual()->text(), c.AtualDepois) << c.Message;
        EXPECT_EQ(form.edtNovaSenha()->text(), c.NovaDepois) << c.Message;
        EXPECT_EQ(form.edtConfirmaSenha()->text(), c.ConfirmaDepois) << c.Message;
        EXPECT_TRUE(form.isVisible());
    }

    // The success path goes through MostrarForm, so the form frees itself after the success
    // message, as the null QPointer after the flush shows.
    QPointer<TFormAlterarSenha> form = MostrarForm<TFormAlterarSenha>();
    form->edtSenhaAtual()->setText("80697");
    form->edtNovaSenha()->setText("Nova1");
    form->edtConfirmaSenha()->setText("Nova1");
    form->btnOk()->click();
    EXPECT_EQ(m_boxes.Requests().last().Text, "A senha foi alterada com sucesso.");
    FreeDeferred();
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(ConfigGlobal().SenhaConfere("Nova1"));
    EXPECT_FALSE(ConfigGlobal().SenhaConfere("80697"));
    // The stored Config row must not hold the new password as plain text, even though SenhaConfere
    // accepts it.
    EXPECT_FALSE(Scalar("SELECT Valor FROM Config WHERE Nome = 'Senha'").AsString().contains("Nova1"));
}

TEST_F(Windows, TickingTheWarningsBoxStopsTheDefaultPasswordWarning)
{
    int warnings = 0;
    // The override replaces the message box for this scope only. It ticks the box's check option,
    // as a user would, before answering OK.
    const MessageBoxOverride boxes([&](TExMessageBoxRequest &request) {
        ++warnings;
        EXPECT_EQ(request.Text, MsgDlgText(TFormSenhaDlg::TextoAvisoSenhaPadrao()));
        EXPECT_EQ(request.CheckCaption, "Não mostrar esta mensagem novamente.");
        EXPECT_FALSE(request.Checked);
        request.Checked = true;
        return int(mrOk);
    });
    {
        // The login lives in an inner scope, so it is destroyed before the saved flag is read.
        TFormSenhaDlg login;
        login.show();
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(ConfigLocal()->ReadBoolDef("AvisarSenhaPadrao", true));
    // With the flag saved as false, a second login shows no warning, so the count stays at 1.
    TFormSenhaDlg again;
    again.show();
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(TFormSenhaDlg::TextoAvisoSenhaPadrao().contains("80697"));
    EXPECT_TRUE(again.btnImportar()->isVisible()) << "the import is reachable from the login";
}

TEST_F(Windows, TheDefaultPasswordWarningShowsOnlyWhileTheDefaultPasswordOpensTheProgram)
{
    const struct
    {
        const char *Case;
        // An empty value leaves the stored password as it is. SetSenha persists from one row to
        // the next, so the third row depends on the second having changed it.
        QString Senha;  // empty: the database's own (none stored yet)
        int Warnings;
    } cases[] = {
        {"a new database takes the default password", QString(), 1},
        {"the back office's file brought its own", QStringLiteral("Qiv-4711"), 0},
        {"changed back to the default", Instalacao().SenhaPadrao(), 1},
    };
    for (const auto &c : cases) {
        if (!c.Senha.isEmpty())
            ConfigGlobal().SetSenha(c.Senha);
        int warnings = 0;
        const MessageBoxOverride boxes([&](TExMessageBoxRequest &request) {
            ++warnings;
            EXPECT_EQ(request.Text, MsgDlgText(TFormSenhaDlg::TextoAvisoSenhaPadrao())) << c.Case;
            return int(mrOk);
        });
        TFormSenhaDlg login;
        login.show();
        EXPECT_EQ(warnings, c.Warnings) << c.Case;
        // ReadBoolDef falls back to true, so this passes both when the key is absent and when it
        // is still true.
        EXPECT_TRUE(ConfigLocal()->ReadBoolDef("AvisarSenhaPadrao", true)) << "nothing ticked: " << c.Case;
    }
}

// The copy-to list is split on ';' and one bad entry refuses the whole OK. The dialog switches to
// the e-mail page and writes neither field, not even the valid server name.
TEST_F(Windows, LocalSettingsRefuseAnInvalidCopyToListAndSaveNothing)
{
    ConfigLocal()->WriteBool("AvisarSenhaPadrao", false);
    TFormConfigLocalDlg form;
    form.show();
    form.edtSMTPServidor()->setText("smtp.example");
    form.edtSMTPCopiaPara()->setText("a@example.com;nao-e-email");
    form.btnOk()->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.PageControl()->currentWidget(), form.tabEmail());
    EXPECT_EQ(ConfigLocal()->SMTPServidor(), "");
    EXPECT_EQ(ConfigLocal()->SMTPCopiaPara(), "");
    ASSERT_FALSE(m_boxes.Requests().isEmpty());

    // An empty copy-to list passes the check, so OK saves the server and closes the dialog.
    form.edtSMTPCopiaPara()->setText("");
    form.btnOk()->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ConfigLocal()->SMTPServidor(), "smtp.example");
}

TEST_F(Windows, TheAccountAndPasswordAreEnabledOnlyWhileTheServerRequiresAuthentication)
{
    ConfigLocal()->WriteBool("AvisarSenhaPadrao", false);
    ConfigLocal()->SetSMTPAutenticar(true);
    ConfigLocal()->SetSMTPUsuario("vendas@example.com");
    TFormConfigLocalDlg form;
    form.show();
    // The window must be active before real mouse clicks and key presses from QTest reach its
    // controls as user input would.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The page is changed with a click on its tab, not set in code, so the tab bar's own signal
    // path is exercised.
    QTest::mouseClick(form.PageControl()->tabBar(), Qt::LeftButton, {},
                      form.PageControl()->tabBar()->tabRect(form.PageControl()->indexOf(form.tabEmail())).center());
    ASSERT_EQ(form.PageControl()->ActivePage(), form.tabEmail());
    const auto habilitados = [&] {
        return QList<bool>{form.edtSMTPUsuario()->isEnabled(), form.edtSMTPSenha()->isEnabled()};
    };
    EXPECT_EQ(habilitados(), (QList<bool>{true, true}));
    QTest::mouseClick(form.chkSMTPAutenticar(), Qt::LeftButton);
    ASSERT_FALSE(form.chkSMTPAutenticar()->isChecked());
    EXPECT_EQ(habilitados(), (QList<bool>{false, false})) << "no account without authentication";
    // Disabling the fields leaves their text alone, so turning authentication back on restores
    // what was typed.
    EXPECT_EQ(form.edtSMTPUsuario()->text(), "vendas@example.com") << "what was typed stays";
    form.chkSMTPAutenticar()->setFocus();
    // Space on the focused check box toggles it as a click does, and the fields follow that path
    // as well.
    QTest::keyClick(form.chkSMTPAutenticar(), Qt::Key_Space);
    ASSERT_TRUE(form.chkSMTPAutenticar()->isChecked());
    EXPECT_EQ(habilitados(), (QList<bool>{true, true}));
    form.btnCancel()->click();

    ConfigLocal()->SetSMTPAutenticar(false);
    // A dialog opened with authentication already off starts with both fields disabled, without
    // any toggle.
    TFormConfigLocalDlg semAutenticacao;
    semAutenticacao.show();
    EXPECT_FALSE(semAutenticacao.edtSMTPUsuario()->isEnabled()) << "as it opens";
    EXPECT_FALSE(semAutenticacao.edtSMTPSenha()->isEnabled());
}

TEST_F(Windows, LocalSettingsCheckEveryValueBeforeWritingAny)
{
    ConfigLocal()->WriteBool("AvisarSenhaPadrao", false);
    const QString arquivo = AppSubDirFile("Config", "Zelpar.ini");
    // A missing file reads as an empty array, so comparing before and after still works when no
    // file exists yet.
    const auto conteudo = [&] {
        QFile file(arquivo);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray antes = conteudo();
    const bool cep = ConfigLocal()->AutoPesquisarCEP();
    TFormConfigLocalDlg form;
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The general page is changed first, so a write that happens before validation would show up
    // in the file or in AutoPesquisarCEP.
    QTest::mouseClick(form.chkAutoPesquisarCEP(), Qt::LeftButton);
    ASSERT_NE(form.chkAutoPesquisarCEP()->isChecked(), cep);
    form.PageControl()->SetActivePage(form.tabEmail());
    form.edtSMTPServidor()->setFocus();
    QTest::keyClicks(form.edtSMTPServidor(), "smtp.exemplo.com.br");
    form.edtSMTPPorta()->setFocus();
    // Selecting everything makes the typed '-' replace the port instead of adding to it.
    form.edtSMTPPorta()->selectAll();
    QTest::keyClicks(form.edtSMTPPorta(), "-");
    // Return submits the dialog. The port is refused with one error box, and the dialog stays on
    // the e-mail page with the focus on the bad field.
    QTest::keyClick(form.edtSMTPPorta(), Qt::Key_Return);

    ASSERT_EQ(m_boxes.Requests().size(), 1);
    EXPECT_EQ(m_boxes.Requests()[0].DlgType, mtError);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.PageControl()->ActivePage(), form.tabEmail());
    EXPECT_EQ(QApplication::focusWidget(), form.edtSMTPPorta());
    EXPECT_EQ(conteudo(), antes) << "nothing was written before the refused port";
    EXPECT_EQ(ConfigLocal()->AutoPesquisarCEP(), cep);
    EXPECT_EQ(ConfigLocal()->SMTPServidor(), "");

    form.btnCancel()->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(conteudo(), antes);
}

TEST_F(Windows, TheMainWindowSpansTheWorkAreaAndEnterOnAnIconRunsItsMenuItem)
{
    // The override fakes the screen's work area. The main window takes the area's left, top and
    // full width, with an outer height of 200.
    const WorkAreaOverride area(QRect(0, 40, 1920, 1000));
    TFormPrincipal principal;
    EXPECT_EQ(GetFormOuterBounds(&principal), QRect(0, 40, 1920, 200));

    QAction *clientes = principal.Item("mniPessoa");
    ASSERT_NE(clientes, nullptr);
    EXPECT_TRUE(clientes->isEnabled());
    int runs = 0;
    QObject::connect(clientes, &QAction::triggered, [&] { ++runs; });
    // Row 1 of the icon list is the "Clientes" icon, tied to the mniPessoa action.
    principal.ListView()->setCurrentRow(1);
    EXPECT_EQ(principal.ListView()->currentItem()->text(), "Clientes");
    // Return on the selected icon triggers that action exactly once, which opens the customer
    // list.
    PressKey(principal.ListView(), Qt::Key_Return);
    EXPECT_EQ(runs, 1);
    // The unique_ptr takes the customer list window so it is deleted when the test ends.
    std::unique_ptr<QWidget> lista(FindFormByClass<TFormPessoa>());
    ASSERT_NE(lista, nullptr) << "the customer list opened";
    EXPECT_EQ(lista->windowTitle(), "Clientes");
}

TEST_F(Windows, ImportClosesEveryOtherWindowFirstAndAWindowTheUserKeepsStopsIt)
{
    // The cloud does not answer: the import goes straight to its file dialog.
    {
        // The installation file points the web service at local port 1, so the cloud step does not
        // answer. The scope guard deletes the file and reloads the installation settings
        // afterwards.
        QFile instalacao(AppSubDirFile("Config", "Instalacao.ini"));
        ASSERT_TRUE(instalacao.open(QIODevice::WriteOnly));
        instalacao.write("[Instalacao]\nURLWebServiceZelpar=https://127.0.0.1:1/\n");
    }
    RecarregarInstalacao();
    const auto restaurar = qScopeGuard([] {
        QFile::remove(AppSubDirFile("Config", "Instalacao.ini"));
        RecarregarInstalacao();
    });
    // The check for new files is turned off so opening the main window adds no step of its own.
    ConfigLocal()->SetVerificarNovosArquivosQiv(false);
    TFormPrincipal principal;
    principal.show();

    // A window with a change not yet saved.
    QPointer<TFormBaseOkCancelDlg> janela = new TFormBaseOkCancelDlg;
    auto dados = MakeSampleDataSet(1);
    dados->setParent(janela);
    TExClientDataSet *dataSet = dados.release();
    janela->show();
    dataSet->Edit();
    dataSet->FieldByName("Nome")->SetValue(QStringLiteral("NOVO"));

    int dialogosDeArquivo = 0;
    // Every modal dialog is rejected, and file dialogs are counted to tell whether the import
    // actually reached its file step.
    const ModalAnswer arquivo([&](QDialog &dialog) {
        if (qobject_cast<QFileDialog *>(&dialog))
            ++dialogosDeArquivo;
        return int(QDialog::Rejected);
    });
    // Cancel on the save question keeps the window, its unsaved value and its edit, and stops the
    // import before any file dialog.
    m_boxes.QueueAnswers({mrCancel});
    principal.Item("mniImporta")->trigger();
    ASSERT_EQ(m_boxes.Requests().size(), 1);
    EXPECT_EQ(m_boxes.Requests()[0].Text, "Deseja salvar as alterações?");
    ASSERT_FALSE(janela.isNull()) << "the window the user keeps is not freed";
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(dataSet->FieldByName("Nome")->AsString(), "NOVO");
    EXPECT_EQ(dialogosDeArquivo, 0) << "the import does not start";

    // No discards the change and lets the window close and be freed. Only then does the import go
    // on to its file dialog.
    m_boxes.QueueAnswers({mrNo});
    principal.Item("mniImporta")->trigger();
    EXPECT_TRUE(janela.isNull()) << "the window closed before the import";
    EXPECT_EQ(dialogosDeArquivo, 1) << "then the import starts";
    EXPECT_TRUE(principal.isVisible());
}

TEST_F(Windows, AWebPageThatCannotBeOpenedNamesItsSiteWithoutTheLinkParameters)
{
    // The shell seam is replaced with one that returns an error text for every request, so opening
    // the home page fails.
    const SeamOverride<TExShellFunc, ExSetShellSeam> shell(
        [](const TExShellRequest &) { return QStringLiteral("Nenhum programa abre o endereço"); });
    ConfigLocal()->SetVerificarNovosArquivosQiv(false);
    TFormPrincipal principal;
    principal.Item("mniHomePage")->trigger();
    ASSERT_EQ(m_boxes.Requests().size(), 1);
    const QString text = m_boxes.Requests()[0].Text;
    EXPECT_TRUE(text.startsWith("Não foi possível abrir o navegador para o site ")) << text.toStdString();
    // Neither '?' nor '/' appears in the message, so it names the site without its path or
    // parameters.
    EXPECT_FALSE(text.contains('?') || text.contains('/')) << text.toStdString();
    EXPECT_FALSE(text.contains("arquivo")) << text.toStdString();
}

TEST_F(Windows, SettingsWindowsOpenWithTheFocusOnTheirFirstEditableControl)
{
    ConfigLocal()->WriteBool("AvisarSenhaPadrao", false);
    // Opened as the menu opens them; the answer types into whatever has the focus.
    const auto abrir = [](const std::function<void()> &executar, const QString &digitado) {
        QString focado;
        const ModalAnswer answer([&](QDialog &dialog) {
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            QWidget *foco = QApplication::focusWidget();
            focado = foco ? foco->objectName() : QString();
            if (foco)
                QTest::keyClicks(foco, digitado);
            return int(mrCancel);
        });
        executar();
        return focado;
    };
    EXPECT_EQ(abrir([] { TFormConfigNuvemDlg::Execute(); }, "0123"), "edtTokenEmpresa");
    // Page 0 puts the focus on the CEP check box and page 1 on the SMTP server field.
    EXPECT_EQ(abrir([] { ExecutarConfigLocal(0); }, " "), "chkAutoPesquisarCEP");
    EXPECT_EQ(abrir([] { ExecutarConfigLocal(1); }, "smtp"), "edtSMTPServidor");

    // What is typed lands in the control: the first key of a new user is not lost.
    TFormConfigNuvemDlg nuvem;
    nuvem.show();
    QApplication::setActiveWindow(&nuvem);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&nuvem));
    // The keys go to whatever holds focus, so "abc" ending up in the token field shows the first
    // key of a new user is not lost.
    QTest::keyClicks(QApplication::focusWidget(), "abc");
    EXPECT_EQ(nuvem.edtTokenEmpresa()->text(), "abc");
    EXPECT_TRUE(nuvem.isVisible());
}

TEST_F(Windows, EveryMenuTitleAndItemHasItsOwnAltAccelerator)
{
    ConfigLocal()->SetVerificarNovosArquivosQiv(false);
    TFormPrincipal principal;
    // The letter after "&", in lower case; empty without one.
    const auto acelerador = [](const QString &texto) {
        const qsizetype i = texto.indexOf('&');
        return i >= 0 && i + 1 < texto.size() ? texto.mid(i + 1, 1).toLower() : QString();
    };
    const auto semAcelerador = [](QString texto) { return texto.remove('&'); };
    const QStringList titulosEsperados{"Cadastro", "Movimentação", "Ferramentas", "Ajuda"};
    QStringList titulos;
    QSet<QString> letrasDaBarra;
    // Letters must be unique across the menu bar titles, and within each menu among its items. A
    // letter may repeat between different menus.
    for (QAction *titulo : principal.menuBar()->actions()) {
        const QString letra = acelerador(titulo->text());
        EXPECT_FALSE(letra.isEmpty()) << titulo->text().toStdString();
        EXPECT_FALSE(letrasDaBarra.contains(letra)) << titulo->text().toStdString();
        letrasDaBarra << letra;
        titulos << semAcelerador(titulo->text());
        ASSERT_NE(titulo->menu(), nullptr);
        QSet<QString> letras;
        for (QAction *item : titulo->menu()->actions()) {
            if (item->isSeparator())
                continue;
            const QString l = acelerador(item->text());
            EXPECT_FALSE(l.isEmpty()) << item->text().toStdString();
            EXPECT_FALSE(letras.contains(l)) << item->text().toStdString() << " repeats a letter of its menu";
            letras << l;
        }
    }
    EXPECT_EQ(titulos, titulosEsperados) << "the captions stay as they were";
    EXPECT_EQ(semAcelerador(principal.Item("mniConfigNuvem")->text()), "Configurações Nuvem");
    EXPECT_EQ(semAcelerador(principal.Item("mniEnviarEmail")->text()), "Enviar e-mail");
    EXPECT_EQ(principal.ListView()->item(0)->text(), "Produtos") << "the icons show the captions without the mark";

    // Alt and the letters open the menu and run the item.
    principal.show();
    QApplication::setActiveWindow(&principal);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
    int abertas = 0;
    const ModalAnswer resposta([&](QDialog &dialog) {
        if (qobject_cast<TFormConfigNuvemDlg *>(&dialog))
            ++abertas;
        return int(mrCancel);
    });
    // Alt+F opens the Ferramentas menu. N inside it then runs the cloud settings item, which
    // ModalAnswer counts and cancels.
    QTest::keyClick(&principal, Qt::Key_F, Qt::AltModifier);
    QMenu *ferramentas = principal.findChild<QMenu *>("mniFerramentas");
    ASSERT_TRUE(ferramentas && ferramentas->isVisible()) << "Alt+F opens \"Ferramentas\"";
    QTest::keyClick(ferramentas, Qt::Key_N);
    EXPECT_EQ(abertas, 1) << "N runs \"Configurações Nuvem\"";
}

TEST_F(Windows, EveryPasswordIsTypedInTheKitsPasswordEdit)
{
    ConfigLocal()->WriteBool("AvisarSenhaPadrao", false);
    TFormSenhaDlg login;
    TFormAlterarSenha alterar;
    TFormConfigLocalDlg config;
    const struct
    {
        QWidget *Form;
        int Expected;
    } forms[] = {{&login, 1}, {&alterar, 3}, {&config, 1}};
    for (const auto &f : forms) {
        int passwords = 0;
        // Each line edit with an echo mode other than Normal counts as a password field, and every
        // one of them must be a TExPassEdit.
        for (QLineEdit *edit : f.Form->findChildren<QLineEdit *>()) {
            if (edit->echoMode() == QLineEdit::Normal)
                continue;
            ++passwords;
            EXPECT_NE(qobject_cast<TExPassEdit *>(edit), nullptr) << edit->objectName().toStdString();
        }
        EXPECT_EQ(passwords, f.Expected) << f.Form->objectName().toStdString();
    }
    EXPECT_EQ(login.edtSenha()->LabelCaption(), "Senha");
    EXPECT_EQ(config.edtSMTPSenha()->LabelCaption(), "Senha");
}

TEST_F(Windows, LocalSettingsOpenOnTheEmailPageOnlyForPageOne)
{
    ConfigLocal()->WriteBool("AvisarSenhaPadrao", false);
    const struct
    {
        int Page;
        const char *Shown;
    } cases[] = {{0, "tabGeral"}, {1, "tabEmail"}, {7, "tabGeral"}};
    for (const auto &c : cases) {
        QString shown;
        const ModalAnswer answer([&](QDialog &dialog) {
            shown = static_cast<TFormConfigLocalDlg &>(dialog).PageControl()->ActivePage()->objectName();
            return int(mrCancel);
        });
        // ExecutarConfigLocal returns false because the answer cancels the dialog. Pages 0 and 7
        // both open on the general page and only page 1 opens on e-mail.
        EXPECT_FALSE(ExecutarConfigLocal(c.Page));
        EXPECT_EQ(shown, c.Shown) << c.Page;
    }
}

TEST_F(Windows, FixedSizeDialogsAreTheirClientAreaAndTheButtonBar)
{
    ConfigLocal()->WriteBool("AvisarSenhaPadrao", false);
    TFormSenhaDlg login;
    TFormAlterarSenha alterar;
    TFormConfigLocalDlg config;
    const struct
    {
        TFormBaseDlg *Form;
        QSize Client;
    } forms[] = {{&login, {350, 80}}, {&alterar, {350, 164}}, {&config, {440, 300}}};
    for (const auto &f : forms) {
        f.Form->show();
        // The window height is the client height plus the footer bevel's height plus 55. The width
        // equals the client width.
        const int bar = f.Form->bevRodape()->height() + 55;
        EXPECT_EQ(f.Form->Cliente()->size(), f.Client) << f.Form->objectName().toStdString();
        EXPECT_EQ(f.Form->size(), QSize(f.Client.width(), f.Client.height() + bar)) << f.Form->objectName().toStdString();
        f.Form->hide();
    }
}

// The settings pages turn with Ctrl+Tab and Ctrl+Shift+Tab from anywhere in the
// window: a field of a page as the OK button under them.
TEST_F(Windows, LocalSettingsTurnTheirPagesWithCtrlTabFromAnywhere)
{
    ConfigLocal()->WriteBool("AvisarSenhaPadrao", false);
    TFormConfigLocalDlg form;
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The cases run in order and each starts on the page the one before left active.
    ASSERT_EQ(form.PageControl()->ActivePage(), form.tabGeral());
    const struct
    {
        QWidget *Foco;
        Qt::Key Tecla;
        Qt::KeyboardModifiers Mods;
        QWidget *Pagina;
    } casos[] = {
        {form.btnOk(), Qt::Key_Tab, Qt::ControlModifier, form.tabEmail()},
        {form.edtSMTPPorta(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, form.tabGeral()},
        {form.btnCancel(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, form.tabEmail()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Foco->objectName().toStdString());
        c.Foco->setFocus();
        // The key goes to whichever widget really holds the focus. Shift+Tab arrives as
        // Key_Backtab, so that key is paired with Shift.
        QTest::keyClick(QApplication::focusWidget(), c.Tecla, c.Mods);
        EXPECT_EQ(form.PageControl()->ActivePage(), c.Pagina);
    }
    form.btnCancel()->click();
}
