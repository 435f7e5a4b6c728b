/*
 * Runs the find dialog against the schema test database. UserFindDlg fixes the user name that the
 * layout is stored under and exposes the result data set. The fixture inserts one place and three
 * people, two of them customers. NewDialog configures the customer search with a join, a constant
 * filter and four fields. Each test either expects Execute to refuse before any window opens, or
 * answers the modal run through ModalAnswer. Its callback types searches, presses keys and checks
 * the grid and buttons while the dialog is open; afterwards the test checks the copied values or
 * the layout file.
 */
#include "DbDataSet.h"
#include "ExFilterComboBox.h"
#include "ExFilterPanel.h"
#include "ExFindDlg.h"
#include "ExIniFile.h"
#include "MessageBoxRecorder.h"
#include "SchemaDatabase.h"
#include "SeamOverrides.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The search of one OS user.
class UserFindDlg : public TExFindDlg
{
public:
    explicit UserFindDlg(QString user) : m_user(std::move(user)) { }
    using TExFindDlg::GetDataSet;

protected:
    // Layout sections are named user:table, as with "ana:Pessoa" below.
    QString LayoutUserName() const override { return m_user; }

private:
    QString m_user;
};

// Types the value (in the field's character case) and presses Enter.
void Search(TExCustomFindDlg &dlg, const QString &text)
{
    // The value is cleared first, so the typed keys replace any remembered value.
    dlg.Panel()->SetText("");
    QTest::keyClicks(dlg.Panel()->TextBox(), text);
    QTest::keyClick(dlg.Panel()->TextBox(), Qt::Key_Return);
}

} // namespace

class FindDlgTest : public SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        Exec("insert into Localidade (Id, UUID, Nome) values (5, 'l5', 'CAMPINAS')");
        // MARIA SILVA has no place, for the null-as-zero check; MARIA LIMA is not a customer, so
        // the constant filter leaves her out.
        Exec("insert into Pessoa (Id, UUID, Nome, Cliente, Localidade_Id) values (1, 'u1', 'MARIA SILVA', 1, null)");
        Exec("insert into Pessoa (Id, UUID, Nome, Cliente, Localidade_Id) values (2, 'u2', 'MARIA SOUZA', 1, 5)");
        Exec("insert into Pessoa (Id, UUID, Nome, Cliente, Localidade_Id) values (3, 'u3', 'MARIA LIMA', 0, 5)");
    }

    // The customer search as the program sets it up.
    std::unique_ptr<UserFindDlg> NewDialog(const QString &user = "ana")
    {
        auto dlg = std::make_unique<UserFindDlg>(user);
        dlg->setObjectName("BuscaCliente");
        dlg->SetDatabase(db.get());
        dlg->SetIniFile(m_dir.File("Config/Zelpar.find"));
        dlg->SetTableName("Pessoa");
        dlg->Joins() << "LEFT JOIN Localidade ON Localidade.Id = Pessoa.Localidade_Id";
        dlg->SetConstFilter("Pessoa.Cliente = 1");
        // Hidden, so the grid shows only three columns.
        dlg->AddField("Id", TExFieldType::ftInteger, "Pessoa.Id")->SetVisible(false);
        // Display width 30, with a label that becomes the grid title.
        dlg->AddField("Nome", TExFieldType::ftString, "Pessoa.Nome", 30, "", "Nome do cliente");
        dlg->AddField("Localidade_Id", TExFieldType::ftInteger, "Pessoa.Localidade_Id");
        // This field comes from the joined table.
        dlg->AddField("Cidade", TExFieldType::ftString, "Localidade.Nome");
        dlg->SetDefField("Nome");
        dlg->SetDefMatch(fmMatchStart);
        return dlg;
    }
};

TEST_F(FindDlgTest, ExecuteRefusesAMissingTableFieldOrFieldNameBeforeAnyWindow)
{
    // Fails the test if Execute opens any window.
    ModalAnswer never([](QDialog &) {
        ADD_FAILURE() << "no window may show";
        return int(mrCancel);
    });
    auto dlg = NewDialog();
    dlg->SetTableName("");
    EXPECT_EQ(ErrorOf([&] { dlg->Execute(); }), "Propriedade não configurada: BuscaCliente.TableName");
    dlg->SetTableName("Pessoa");
    // Adds a fifth field with no name; the message counts from zero, so it reports Fields[4].
    dlg->Fields().Add();
    EXPECT_EQ(ErrorOf([&] { dlg->Execute(); }), "Propriedade não configurada: BuscaCliente.Fields[4].FieldName");

    UserFindDlg bare("ana");
    bare.setObjectName("Vazia");
    bare.SetTableName("Pessoa");
    EXPECT_EQ(ErrorOf([&] { bare.Execute(); }), "Propriedade não configurada: Vazia.Fields");
    // Lookup ignores case, and the message shows the name upper-cased.
    EXPECT_EQ(ErrorOf([&] { dlg->FieldByName("cep"); }), "Campo não encontrado: CEP");
    EXPECT_EQ(dlg->FieldByName("NOME")->DisplayWidth(), 30);
    EXPECT_EQ(dlg->FieldByName("cidade")->DisplayWidth(), 6) << "0 takes the length of the name";
}

TEST_F(FindDlgTest, AnEmptyResultLeavesOkDisabledAndOkCopiesTheChosenRowWithNullAsZero)
{
    auto dlg = NewDialog();
    int rowsOfEmptySearch = -1;
    bool openAfterEnterOnNothing = false;
    ModalAnswer answer([&](QDialog &form) {
        form.show();
        EXPECT_FALSE(dlg->OkButton()->isEnabled()) << "nothing searched yet";
        EXPECT_EQ(dlg->Panel()->FieldName(), "Nome");
        EXPECT_EQ(dlg->Panel()->Match(), fmMatchStart);

        // No name starts with ZZZ, so the grid is empty and OK stays disabled.
        Search(*dlg, "ZZZ");
        EXPECT_TRUE(dlg->GetDataSet()->IsEmpty());
        EXPECT_FALSE(dlg->OkButton()->isEnabled());
        QTest::keyClick(dlg->Grid(), Qt::Key_Return);
        openAfterEnterOnNothing = form.isVisible();

        Search(*dlg, "");
        rowsOfEmptySearch = dlg->GetDataSet()->RecordCount();

        // The field's case turns the typed text into MARIA; two customers start with it.
        Search(*dlg, "maria");
        EXPECT_TRUE(dlg->OkButton()->isEnabled());
        EXPECT_EQ(dlg->GetDataSet()->RecordCount(), 2) << "the constant filter leaves MARIA LIMA out";
        EXPECT_EQ(dlg->Grid()->Columns().Count(), 3) << "Id is hidden";
        EXPECT_EQ(dlg->Grid()->Columns()[0].Title, "Nome do cliente");
        EXPECT_EQ(dlg->Grid()->CurrentColumn(), 0) << "the searched field's column";
        // Enter on a grid with rows acts as OK on the current row, which is the first.
        QTest::keyClick(dlg->Grid(), Qt::Key_Return);
        return form.result();
    });
    EXPECT_TRUE(dlg->Execute());
    EXPECT_TRUE(openAfterEnterOnNothing) << "Enter in an empty grid does nothing";
    EXPECT_EQ(rowsOfEmptySearch, 2) << "an empty value searches with the constant filter alone";
    EXPECT_EQ(dlg->FieldByName("Id")->AsInteger(), 1);
    EXPECT_EQ(dlg->FieldByName("Nome")->AsString(), "MARIA SILVA");
    // The null place reads as 0 through both AsInteger and AsFloat.
    EXPECT_TRUE(dlg->FieldByName("Localidade_Id")->Value().IsNull());
    EXPECT_EQ(dlg->FieldByName("Localidade_Id")->AsInteger(), 0);
    EXPECT_EQ(dlg->FieldByName("Localidade_Id")->AsFloat(), 0);

    // The second row, then Esc: Cancel keeps the values of the last OK.
    ModalAnswer cancel([&](QDialog &form) {
        form.show();
        Search(*dlg, "MARIA SOUZA");
        EXPECT_EQ(dlg->GetDataSet()->FieldByName("Cidade")->AsString(), "CAMPINAS");
        // Esc closes the dialog as Cancel, which leaves the values of the earlier OK.
        QTest::keyClick(dlg->Grid(), Qt::Key_Escape);
        return form.result();
    });
    EXPECT_FALSE(dlg->Execute());
    EXPECT_EQ(dlg->FieldByName("Id")->AsInteger(), 1);
}

TEST_F(FindDlgTest, ARequiredSearchLeftEmptyIsRefusedAndTheWindowStaysOpen)
{
    auto dlg = NewDialog();
    dlg->SetRequired(true);
    MessageBoxRecorder boxes;
    ModalAnswer answer([&](QDialog &form) {
        form.show();
        // Because the search is required, an empty value shows one message box instead of
        // searching.
        Search(*dlg, "");
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(dlg->OkButton()->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor comes back after the error";
        // Answers Cancel, so Execute returns false.
        return int(mrCancel);
    });
    EXPECT_FALSE(dlg->Execute());
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].Text, "Filtro requerido. Informe um critério de pesquisa.");
}

TEST_F(FindDlgTest, TheLayoutIsKeptPerUserAndTableAndComesBackAtTheNextSearch)
{
    auto ana = NewDialog("ana");
    int defaultNomeWidth = 0;
    ModalAnswer first([&](QDialog &form) {
        form.show();
        ana->Panel()->SetMatch(fmMatchAny);
        Search(*ana, "SOUZA");
        // The width the grid gave the Nome column, kept to compare with the stored key.
        defaultNomeWidth = ana->Grid()->ColumnWidth(0);
        ana->Grid()->SetColumnWidth(0, defaultNomeWidth + 40);
        form.resize(700, 450);
        return int(mrCancel);
    });
    EXPECT_FALSE(ana->Execute()) << "Cancel writes the layout too";

    const TExIniFile ini(m_dir.File("Config/Zelpar.find"));
    // Only Ana's section exists, named user:table.
    EXPECT_EQ(ini.ReadSections(), QStringList{"ana:Pessoa"});
    EXPECT_EQ(ini.ReadString("ana:Pessoa", "Field", ""), "Nome");
    EXPECT_EQ(ini.ReadInteger("ana:Pessoa", "Match", -1), int(fmMatchAny));
    EXPECT_EQ(ini.ReadString("ana:Pessoa", "Value", ""), "SOUZA");
    EXPECT_EQ(ini.ReadInteger("ana:Pessoa", "Width", 0), 700);
    EXPECT_EQ(ini.ReadInteger("ana:Pessoa", "Height", 0), 450);
    EXPECT_EQ(ini.ReadInteger("ana:Pessoa", "Nome", 0), defaultNomeWidth + 40);
    EXPECT_FALSE(ini.ValueExists("ana:Pessoa", "Cidade")) << "a column at its default width writes no key";

    auto bruno = NewDialog("bruno");
    ModalAnswer other([&](QDialog &form) {
        form.show();
        // Bruno gets no values from Ana's section, and his window opens at its 500 by 300 minimum.
        EXPECT_EQ(bruno->Panel()->Match(), fmMatchStart) << "another user starts from the defaults";
        EXPECT_EQ(bruno->Panel()->Text(), "");
        EXPECT_EQ(form.size(), QSize(500, 300));
        return int(mrCancel);
    });
    bruno->Execute();

    auto again = NewDialog("ana");
    ModalAnswer second([&](QDialog &form) {
        form.show();
        EXPECT_EQ(again->Panel()->FieldName(), "Nome");
        EXPECT_EQ(again->Panel()->Match(), fmMatchAny);
        EXPECT_EQ(again->Panel()->Text(), "SOUZA");
        EXPECT_EQ(form.size(), QSize(700, 450));
        // Enter repeats the remembered search, so the grid shows the stored column width.
        QTest::keyClick(again->Panel()->TextBox(), Qt::Key_Return);
        EXPECT_EQ(again->Grid()->ColumnWidth(0), defaultNomeWidth + 40);
        again->Grid()->SetColumnWidth(0, defaultNomeWidth);
        return int(mrCancel);
    });
    again->Execute();
    EXPECT_FALSE(TExIniFile(m_dir.File("Config/Zelpar.find")).ValueExists("ana:Pessoa", "Nome"))
        << "back at its default width, the column's key goes";
    // Bruno's Cancel wrote his own section.
    EXPECT_TRUE(TExIniFile(m_dir.File("Config/Zelpar.find")).SectionExists("bruno:Pessoa"));
}

TEST_F(FindDlgTest, TheWindowIsNeverSmallerThan500By300AndPlacesItsButtons)
{
    // Fixes the work area the dialog sees at 1280 by 1024.
    WorkAreaOverride screen(QRect(0, 0, 1280, 1024));
    auto dlg = NewDialog();
    dlg->SetWidth(400);
    dlg->SetHeight(200);
    // Sizes below 500 by 300 are raised to those values.
    EXPECT_EQ(dlg->Width(), 500);
    EXPECT_EQ(dlg->Height(), 300);
    dlg->SetWidth(800);
    EXPECT_EQ(dlg->Width(), 800);
    dlg->SetHeight(400);
    dlg->SetStatus("Clientes ativos");
    dlg->SetTitle("Clientes");
    ModalAnswer answer([&](QDialog &form) {
        form.show();
        EXPECT_EQ(form.windowTitle(), "Clientes");
        EXPECT_EQ(form.size(), QSize(800, 400));
        EXPECT_FALSE(dlg->CadastrarButton()->isVisibleTo(&form)) << "no hook, no button";
        EXPECT_TRUE(dlg->StatusPanel()->isVisibleTo(&form));
        // 400 minus the 20-pixel status panel and a 35-pixel strip gives 345 for the button top.
        // OK sits 165 from the right edge at x 635, and Cancel is 80 further at 715. The grid
        // fills x 10 to 790 from y 41 down to 10 pixels above the buttons, which makes it 294
        // high.
        const int bottom = 400 - 35 - 20;
        EXPECT_EQ(dlg->OkButton()->geometry(), QRect(800 - 165, bottom, 75, 25));
        EXPECT_EQ(dlg->CancelButton()->pos(), QPoint(800 - 165 + 80, bottom));
        EXPECT_EQ(dlg->Grid()->geometry(), QRect(10, 41, 780, bottom - 41 - 10));
        EXPECT_EQ(dlg->StatusPanel()->geometry(), QRect(0, 380, 800, 20));
        form.resize(600, 350);
        // With the window at 600 by 350, OK moves to 435, 295: it stays 165 from the right and 55
        // from the bottom.
        EXPECT_EQ(dlg->OkButton()->pos(), QPoint(600 - 165, 350 - 55)) << "the buttons follow the corner";
        return int(mrCancel);
    });
    dlg->Execute();
}

TEST_F(FindDlgTest, AStartingValueSearchesAtOnceOverTheRememberedSearch)
{
    // Ana has a remembered value, which the starting value below overrides.
    TExIniFile(m_dir.File("Config/Zelpar.find")).WriteString("ana:Pessoa", "Value", "SILVA");
    auto dlg = NewDialog("ana");
    dlg->SetDefField("Localidade_Id");
    dlg->SetDefMatch(fmMatchEqual);
    // A starting value runs the search as soon as the window opens.
    dlg->SetDefValue("5");
    ModalAnswer answer([&](QDialog &form) {
        form.show();
        EXPECT_EQ(dlg->Panel()->FieldName(), "Localidade_Id");
        EXPECT_EQ(dlg->Panel()->Text(), "5");
        EXPECT_EQ(dlg->GetDataSet()->RecordCount(), 1) << "only the customer of that place";
        EXPECT_TRUE(dlg->OkButton()->isEnabled());
        // OK copies the only row, MARIA SOUZA.
        return int(mrOk);
    });
    ASSERT_TRUE(dlg->Execute());
    EXPECT_EQ(dlg->FieldByName("Nome")->AsString(), "MARIA SOUZA");
}
