// The customer list offscreen on the seeded sales database: what it lists, the
// customer window opened from it on a new customer or the current one, the deletes it
// refuses (imported, exported, with orders) and the one it makes, and the e-mail to
// the current customer.
#include "DbField.h"
#include "ExButtons.h"
#include "ExDBGrid.h"
#include "ExDataSetUtil.h"
#include "ExEdit.h"
#include "ExFilterPanel.h"
#include "ExMetaDataSet.h"
#include "ExclusaoApressada.h"
#include "ListaFixture.h"
#include "SeamOverrides.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uErro.h"
#include "uFormEnviarEmailDlg.h"
#include "uFormPessoa.h"
#include "uFormPessoaEdit.h"
#include "uFormProduto.h"
#include "UntilTheKeysAreTaken.h"
#include "WindowSystemKeys.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QTest>

// Adds seeded cases on top of the list fixture: person 2 gets a CPF, a phone and an e-mail, person
// 5 becomes TipoPessoa 2, person 7 is linked to an export and person 8 has an order; 7 and 8 have
// Importado 2, which the list shows as "NÃO".
class PessoaLista : public ListaTest
{
protected:
    void SetUp() override
    {
        ListaTest::SetUp();
        ConfigGlobal().SetClienteCadastrar(true);
        Exec("ALTER SEQUENCE SQ_Pessoa_Id RESTART WITH 1000");
        const QStringList linhas{
            "UPDATE Pessoa SET TipoPessoa = 1, CPF_CNPJ = '52998224725' WHERE Id = 2",
            "UPDATE Pessoa SET TipoPessoa = 2, CPF_CNPJ = '11222333000181' WHERE Id = 5",
            "INSERT INTO PessoaTelefone (Pessoa_Id, Ordem, Numero) VALUES (2, 1, '(48) 3333-4444')",
            "INSERT INTO PessoaInternet (Pessoa_Id, Ordem, Tipo, Endereco) VALUES (2, 1, 1, 'beto@x.com.br')",
            "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (7, 106, 'pe7', 'EXPORTADO', 1, 2)",
            "INSERT INTO Exportacao (Id, DataReg, HoraReg) VALUES (1, CURRENT_DATE, CURRENT_TIME)",
            "INSERT INTO ExportacaoPessoa (Exportacao_Id, Pessoa_Id) VALUES (1, 7)",
            "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (8, 107, 'pe8', 'COM PEDIDO', 1, 2)",
            "INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (1, 'o1', CURRENT_DATE, 8, 2)",
        };
        for (const QString &sql : linhas)
            Exec(sql);
    }

    // The window listing every customer.
    TFormPessoa *AbrirTodos()
    {
        // The list opens empty until a search is run, so AbrirTodos clicks btnTodosRegistros to
        // load every customer.
        auto *form = new TFormPessoa;
        Mostrar(form);
        QTest::mouseClick(form->Botao("btnTodosRegistros"), Qt::LeftButton);
        return form;
    }
    // Returns false when the id is not among the listed rows.
    static bool Ir(TFormPessoa *form, qint64 id) { return form->dsPrincipal()->Locate("Id", {id}); }
    void Excluir(TFormPessoa *form, qint64 id)
    {
        ASSERT_TRUE(Ir(form, id)) << id;
        // Ctrl+Del first asks "Deseja excluir o registro atual?", so one mrYes is queued before
        // the key is sent.
        m_boxes.QueueAnswers({mrYes});
        Teclar(form->grdPrincipal(), Qt::Key_Delete, Qt::ControlModifier);
    }
    // Returns 1 while the person is still stored and 0 once the person has been deleted.
    int Pessoas(qint64 id) const { return Scalar("SELECT COUNT(*) FROM Pessoa WHERE Id = ?", {id}).AsInteger(); }
};

TEST_F(PessoaLista, TodosListsTheCurrentCustomersByNameWithTheirDocumentPhoneAndEmail)
{
    auto *form = new TFormPessoa;
    Mostrar(form);
    EXPECT_EQ(form->windowTitle(), "Clientes");
    EXPECT_EQ(form->grdPrincipal()->model()->rowCount(), 0) << "empty until a search";
    QTest::mouseClick(form->Botao("btnTodosRegistros"), Qt::LeftButton);
    TExDBGrid *grade = form->grdPrincipal();
    EXPECT_EQ(Titulos(grade), QStringList({"Código", "Nome", "Nome usual", "CPF/CNPJ", "Inscrição estadual", "Telefone",
                                           "E-mail", "Importado"}));
    EXPECT_EQ(Coluna(grade, "Nome"), QStringList({"ANA", "BETO", "COM PEDIDO", "DUPLO A", "DUPLO B", "EXPORTADO"}))
        << "neither people missing from the latest import nor those who are no customers";
    EXPECT_EQ(Coluna(grade, "Importado"), QStringList({"SIM", "NÃO", "NÃO", "SIM", "NÃO", "NÃO"}));
    // Row 1 is BETO (Id 2); the CPF stored as 52998224725 is shown masked as 529.982.247-25.
    EXPECT_EQ(Coluna(grade, "CPF_CNPJ").value(1), "529.982.247-25");
    EXPECT_EQ(Coluna(grade, "Telefone").value(1), "(48) 3333-4444");
    EXPECT_EQ(Coluna(grade, "Email").value(1), "beto@x.com.br");
    EXPECT_EQ(form->FilterPanel()->FieldName(), "Nome");
    // The lowercase "du" still finds "DUPLO A" and "DUPLO B", so the name search ignores case.
    Pesquisar(form, "du");
    EXPECT_EQ(Coluna(grade, "Nome"), QStringList({"DUPLO A", "DUPLO B"}));
    EXPECT_TRUE(m_boxes.Requests().isEmpty()) << UltimaMensagem().toStdString();
}

TEST_F(PessoaLista, DeletingRefusesImportedExportedAndOrderedCustomersAndDeletesALocalOne)
{
    const TErro erro;  // the program's translation of database errors
    TFormPessoa *form = AbrirTodos();
    // ANA (Id 1) is listed as imported ("SIM"), so the delete is refused.
    Excluir(form, 1);
    EXPECT_EQ(UltimaMensagem(), "Registro importado não pode ser alterado ou excluído.");

    // Imported since the list was read: the database decides and the row is read again.
    Exec("UPDATE Pessoa SET Importado = 1 WHERE Id = 5");
    Excluir(form, 5);
    EXPECT_EQ(UltimaMensagem(), "Registro importado não pode ser alterado ou excluído.");
    EXPECT_EQ(form->dsPrincipal()->FieldByName("Importado")->DisplayText(), "SIM");

    Excluir(form, 7);
    EXPECT_EQ(UltimaMensagem(), "Registro exportado não pode ser alterado ou excluído.");
    Excluir(form, 8);
    EXPECT_EQ(UltimaMensagem(), "Operação cancelada porque existe vínculo entre \"Clientes\" e \"Pedidos\".");
    for (qint64 id : {1, 5, 7, 8})
        EXPECT_EQ(Pessoas(id), 1) << id;

    // The box count is taken first so the delete of person 2 can be shown to raise the
    // confirmation and nothing else.
    const qsizetype antes = m_boxes.Requests().size();
    Excluir(form, 2);
    EXPECT_EQ(m_boxes.Requests().size(), antes + 1) << "only the confirmation";
    EXPECT_EQ(UltimaMensagem(), "Deseja excluir o registro atual?");
    EXPECT_EQ(Pessoas(2), 0);
    // The person's phone rows are removed along with the person.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PessoaTelefone WHERE Pessoa_Id = 2").AsInteger(), 0);
    EXPECT_EQ(Coluna(form->grdPrincipal(), "Nome"), QStringList({"ANA", "COM PEDIDO", "DUPLO A", "DUPLO B", "EXPORTADO"}));
}

TEST_F(PessoaLista, EnterADoubleClickAndAlterarOpenTheCustomerWindowOnTheRowWhichIsReadAgain)
{
    TFormPessoa *form = AbrirTodos();
    QStringList titulos;
    QList<qint64> pessoas;
    // Each customer window records its title and Id; a record in browse state is edited and posted
    // before CancelDataSet; a new record (Ctrl+Insert) is not in browse, so nothing is posted for
    // it.
    const ModalAnswer janela([&](QDialog &dlg) {
        auto *pessoa = qobject_cast<TFormPessoaEdit *>(&dlg);
        EXPECT_NE(pessoa, nullptr);
        if (!pessoa)
            return int(mrCancel);
        titulos << dlg.windowTitle();
        EXPECT_EQ(pessoa->FormListaPessoa(), form->dsPrincipal());
        TExMetaDataSet *p = pessoa->dsPrincipal();
        pessoas << p->FieldByName("Id")->AsLargeInt();
        if (p->State() == dsBrowse) {
            p->Edit();
            // N is the number of windows opened so far, and the text is saved uppercased: the
            // Enter window writes "NOVO 1" on Id 2 and the third window writes "NOVO 3" on Id 5.
            p->FieldByName("NomeUsual")->SetText(QStringLiteral("novo %1").arg(pessoas.size()));
            p->Post();
        }
        CancelDataSet(p);
        return int(mrOk);
    });
    ASSERT_TRUE(Ir(form, 2));
    TExDBGrid *grade = form->grdPrincipal();
    grade->setFocus();
    Teclar(grade, Qt::Key_Return);
    EXPECT_EQ(form->dsPrincipal()->FieldByName("NomeUsual")->AsString(), "NOVO 1") << "the row was read again";
    // Row 4 of the name order is the fifth customer, Id 5; the single click selects it, the double
    // click opens it (window 2) and btnAlterar opens it again (window 3).
    const QRect celula = grade->visualRect(grade->model()->index(4, 1));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
    QTest::mouseClick(form->Botao("btnAlterar"), Qt::LeftButton);
    Teclar(grade, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(titulos, QStringList({"Cliente :: Alterar", "Cliente :: Alterar", "Cliente :: Alterar", "Cliente :: Incluir"}));
    // Only the first three Ids are compared, because the fourth window is on a new record.
    EXPECT_EQ(pessoas.mid(0, 3), QList<qint64>({2, 5, 5}));
    EXPECT_EQ(Scalar("SELECT NomeUsual FROM Pessoa WHERE Id = 5").AsString(), "NOVO 3");
    EXPECT_TRUE(m_boxes.Requests().isEmpty()) << UltimaMensagem().toStdString();

    // With customer registration off, btnNovo refuses with a message instead of opening a window.
    ConfigGlobal().SetClienteCadastrar(false);
    QTest::mouseClick(form->Botao("btnNovo"), Qt::LeftButton);
    EXPECT_EQ(UltimaMensagem(), "Operação não permitida.");
    EXPECT_EQ(titulos.size(), 4) << "no window";
}

TEST_F(PessoaLista, EmailWritesToTheCurrentCustomerAndEveryMenuHasItsOwnAccelerators)
{
    TConfigLocal *config = ConfigLocal();
    // The e-mail settings are given before the list window is created.
    config->SetSMTPServidor(QStringLiteral("localhost"));
    config->SetSMTPPorta(25);
    config->SetSMTPAutenticar(false);
    TFormPessoa *form = AbrirTodos();
    QStringList para;
    // Records the "Para" address of every e-mail dialog and cancels it.
    const ModalAnswer janela([&](QDialog &dlg) {
        if (auto *email = qobject_cast<TFormEnviarEmailDlg *>(&dlg))
            para << email->edtPara()->text();
        return int(mrCancel);
    });
    ASSERT_TRUE(Ir(form, 2));
    QAction *email = form->Item("mniEnviarEmail");
    ASSERT_NE(email, nullptr);
    EXPECT_TRUE(email->isVisible());
    EXPECT_TRUE(email->isEnabled());
    EXPECT_EQ(form->Botao("btnEnviarEmail")->toolTip(), "Enviar e-mail");
    // The button and the menu item each open one dialog, both addressed to BETO's seeded e-mail.
    QTest::mouseClick(form->Botao("btnEnviarEmail"), Qt::LeftButton);
    email->trigger();
    EXPECT_EQ(para, QStringList({"beto@x.com.br", "beto@x.com.br"}));

    // In each submenu, every visible item other than a separator needs an '&', and no two items
    // may share a letter after lowercasing, so "&Novo" and "&nome" would clash on 'n'.
    for (QMenu *menu : form->MainMenu()->findChildren<QMenu *>()) {
        QSet<QChar> letras;
        for (const QAction *item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible())
                continue;
            const qsizetype marca = item->text().indexOf(QLatin1Char('&'));
            ASSERT_GE(marca, 0) << item->text().toStdString();
            const QChar letra = item->text().at(marca + 1).toLower();
            EXPECT_FALSE(letras.contains(letra)) << item->text().toStdString();
            letras.insert(letra);
        }
    }

    // A search that matches nothing empties the list, and that disables both ways of sending
    // e-mail.
    Pesquisar(form, "NINGUEM");
    EXPECT_FALSE(email->isEnabled()) << "without rows";
    EXPECT_FALSE(form->Botao("btnEnviarEmail")->isEnabled());
}

// The customer window goes back to the list it was opened from, whichever window was
// opened last.
TEST_F(PessoaLista, ClosingTheCustomerWindowActivatesTheListItWasOpenedFrom)
{
    TFormPessoa *form = AbrirTodos();
    // Another window is shown after the list so that the list is not the last window opened.
    auto *produtos = new TFormProduto;
    Mostrar(produtos);
    form->activateWindow();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    bool janelaAtiva = false;
    const ModalAnswer janela([&](QDialog &dlg) {
        // The answer shows and activates the dialog itself so that Esc goes through the window's
        // own key handling; the result Esc leaves is returned.
        dlg.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.activateWindow();
        QApplication::setActiveWindow(&dlg);
        janelaAtiva = qobject_cast<TFormPessoaEdit *>(QApplication::activeWindow()) != nullptr;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible()) << "Esc closed it";
        return dlg.result();
    });
    ASSERT_TRUE(Ir(form, 2));
    form->grdPrincipal()->setFocus();
    Teclar(form->grdPrincipal(), Qt::Key_Return);
    EXPECT_TRUE(janelaAtiva) << "the customer window was open and active";
    // Pending events are processed so the activation that follows the dialog's close has taken
    // effect before the check.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), form) << (QApplication::activeWindow()
                                                           ? QApplication::activeWindow()->windowTitle().toStdString()
                                                           : std::string("none"));
}

// Ctrl+Del on a customer, and the question answered with a key 0.3 s after it shows, then
// again at 1.5 s (Enter, "s", "n", Esc): the first key is dropped with a beep and never
// reaches the list afterwards: the customer chosen is deleted or kept, and no customer's
// window opens.
TEST_F(PessoaLista, AQuickKeyOnTheDeleteQuestionNeverActsOnTheListAfterIt)
{
    QStringList janelas;
    const ModalAnswer janela([&](QDialog &dlg) {
        janelas << dlg.windowTitle();
        return int(mrCancel);
    });
    // Customers 30 and 31 are inserted for each case and deleted at its end, so every case starts
    // from the same rows.
    for (const TRespostaApressada &r : kRespostasApressadas) {
        SCOPED_TRACE(r.Caso);
        janelas.clear();
        Exec("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) "
             "VALUES (30, 130, 'pe30', 'CLIENTE A', 1, 2)");
        Exec("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) "
             "VALUES (31, 131, 'pe31', 'CLIENTE B', 1, 2)");
        TFormPessoa *form = AbrirTodos();
        ASSERT_TRUE(Ir(form, 30));
        form->grdPrincipal()->setFocus();
        // The beep counter and box recorder are created after the list opens, so they count only
        // what follows the Ctrl+Del.
        const BeepCounter bipes;
        MessageBoxRecorder caixas;
        ResponderApressado(caixas, r);
        // The key enters through the window-system path rather than being sent directly to the
        // grid.
        PressKeyFromWindowSystem(form->windowHandle(), Qt::Key_Delete, Qt::ControlModifier);
        // The lambda gives the box count, the window count and the record count as text.
        UntilTheKeysAreTaken([&] {
            return QStringList{QString::number(caixas.Requests().size()), QString::number(janelas.size()),
                               QString::number(form->dsPrincipal()->RecordCount())};
        });
        ASSERT_EQ(caixas.Requests().size(), 1);
        EXPECT_EQ(caixas.Requests()[0].Text, "Deseja excluir o registro atual?");
        EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>{{r.Tecla}}) << "the box took the person's answer only";
        EXPECT_EQ(bipes.Beeps(), 1) << "the first key was dropped with a beep";
        EXPECT_EQ(Pessoas(30), r.Exclui ? 0 : 1);
        // CLIENTE B, the row after 30, is unchanged, so the dropped key did nothing to the list.
        EXPECT_EQ(Scalar("SELECT Nome FROM Pessoa WHERE Id = 31").AsString(), "CLIENTE B");
        EXPECT_EQ(janelas, QStringList()) << "no customer's window opened";
        // The window is deleted before its rows are removed from the database.
        delete form;
        Exec("DELETE FROM Pessoa WHERE Id IN (30, 31)");
    }
}
