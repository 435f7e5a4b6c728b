// The data-set window templates on the real database: the save question on close,
// OK posting first, Esc in an editing grid, searches, sorting and the change check.
#include "DataModuleFixture.h"
#include "DbField.h"
#include "ErrorOf.h"
#include "ExButtons.h"
#include "ExDB.h"
#include "ExDBGrid.h"
#include "ExDialogs.h"
#include "ExMetaDataSet.h"
#include "uFormBaseDBEdit.h"

#include <QKeyEvent>
#include <QPointer>

namespace {

// sendEvent delivers the key at once, so its effect can be checked on the very next line.
void PressEsc(QWidget *target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// An edit window over the professions: Id hidden, Codigo and Nome, a grid on the
// main data set. It counts its control updates and can refuse changes.
class TFormProfissaoTeste : public TFormBaseDBEdit
{
public:
    // The metadata (table, order and fields) and the grid on the main data source are set up
    // before FormCreate runs.
    TFormProfissaoTeste()
    {
        TExMetadata &m = dsPrincipal()->Metadata();
        m.SetTableName(QStringLiteral("Profissao"));
        m.SetOrder(QStringLiteral("Codigo"));
        // Id is the key and is hidden; the sort test relies on the hidden flag when it shows that
        // sorting by Id clears the in-memory sort.
        Campo("Id", TExFieldType::ftInteger, TExMetaFieldFlags(ffKey) | ffInsert | ffHide);
        Campo("Codigo", TExFieldType::ftInteger, TExMetaFieldFlags(ffInsert) | ffModify);
        Campo("Nome", TExFieldType::ftString, TExMetaFieldFlags(ffInsert) | ffModify);
        grdPrincipal = new TExDBGrid(Cliente());
        grdPrincipal->SetDataSource(dtsPrincipal());
        grdPrincipal->setGeometry(0, 0, 400, 200);
        Cliente()->setFixedSize(400, 200);
        FormCreate();
    }

    // Counts calls, so the last test can see that scrolling and state changes reach the controls.
    void AtualizarControles() override { ++Atualizacoes; }
    QString ObterFiltroPadrao() override { return FiltroPadrao; }
    // When Recusar is set, raising here blocks post, edit and delete, as the refusal test shows.
    void VerificarAlteracao() override
    {
        if (Recusar)
            RaiseError(QStringLiteral("Registro importado."));
    }

    TExDBGrid *grdPrincipal;
    int Atualizacoes = 0;
    QString FiltroPadrao;
    bool Recusar = false;

private:
    void Campo(const char *nome, TExFieldType tipo, TExMetaFieldFlags flags)
    {
        TExMetaField &f = dsPrincipal()->Metadata().AddField();
        f.SetFieldName(QString::fromLatin1(nome));
        f.SetDataType(tipo);
        // Only text fields get a size; integer fields are given 0.
        f.SetSize(tipo == TExFieldType::ftString ? 40 : 0);
        f.SetFlags(flags);
    }
};

} // namespace

class FormBaseDB : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Ids 1 to 3 get codes 30, 20 and 10, the reverse of the Id order. Sorting by Codigo
        // therefore gives MEDICO, ADVOGADO, PEDREIRO, and the first row is Id 3.
        const char *nomes[] = {"PEDREIRO", "ADVOGADO", "MEDICO"};
        for (int i = 0; i < 3; ++i)
            Exec(QStringLiteral("insert into Profissao (Id, UUID, Codigo, Nome) values (%1, '%1', %2, '%3')")
                          .arg(i + 1)
                          .arg(30 - 10 * i)
                          .arg(QString::fromLatin1(nomes[i])));
        form = new TFormProfissaoTeste;
        form->show();
        // A silent search with no condition and no order loads all three rows in the metadata's
        // Codigo order.
        form->Pesquisar(QString(), QString(), true);
    }
    void TearDown() override
    {
        // The QPointer is null once the window has freed itself on close, and deleting null does
        // nothing.
        delete form.data();
        DataModuleTest::TearDown();
    }

    TExMetaDataSet &ds() { return *form->dsPrincipal(); }
    QString NomeGravado(int id)
    {
        return Scalar(QStringLiteral("select Nome from Profissao where Id = %1").arg(id)).AsString();
    }
    QStringList Nomes()
    {
        QStringList nomes;
        for (ds().First(); !ds().Eof(); ds().Next())
            nomes << ds().FieldByName("Nome")->AsString();
        return nomes;
    }
    // Puts the first row into edit with a new name.
    void EditarPrimeiro()
    {
        // The first row in Codigo order is MEDICO with Id 3, which is why the tests read
        // NomeGravado(3).
        ds().First();
        ds().Edit();
        ds().FieldByName("Nome")->SetValue(QStringLiteral("NOVO"));
    }

    QPointer<TFormProfissaoTeste> form;
};

TEST_F(FormBaseDB, ClosingWithAPendingEditAsksOnceYesPostsNoCancelsCancelKeepsTheWindowOpen)
{
    const struct
    {
        int Answer;
        bool StaysOpen;
        TDataSetState State;
        const char *Stored;
    } cases[] = {
        {mrCancel, true, dsEdit, "MEDICO"},
        {mrNo, false, dsBrowse, "MEDICO"},
        {mrYes, false, dsBrowse, "NOVO"},
    };
    for (const auto &c : cases) {
        // Cases that answer No or Yes close and free the window, so it is created again for the
        // next case.
        if (!form) {
            form = new TFormProfissaoTeste;
            form->show();
            form->Pesquisar(QString(), QString(), true);
        }
        EditarPrimeiro();
        // The count of boxes so far lets each case check for exactly one new question.
        const qsizetype before = m_boxes.Requests().size();
        m_boxes.QueueAnswers({c.Answer});
        form->close();
        ASSERT_EQ(m_boxes.Requests().size(), before + 1) << c.Answer;
        EXPECT_EQ(m_boxes.Requests().last().Text, "Deseja salvar as alterações?");
        EXPECT_EQ(form->isVisible(), c.StaysOpen) << c.Answer;
        EXPECT_EQ(ds().State(), c.State) << c.Answer;
        EXPECT_EQ(NomeGravado(3), c.Stored) << c.Answer;
        // Runs the pending deferred deletes, so the QPointer shows whether the window freed
        // itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(form.isNull(), !c.StaysOpen) << "a non-modal window frees itself when it closes";
        // Only the Cancel case leaves a window with a pending edit, which is dropped before the
        // next case.
        if (form)
            ds().Cancel();
    }
}

TEST_F(FormBaseDB, OkPostsThePendingEditBeforeTheCloseCheckSoNothingIsAsked)
{
    EditarPrimeiro();
    // OK posts first, so by the time the close check runs there is no pending change to ask about.
    form->btnOk()->click();
    EXPECT_TRUE(m_boxes.Requests().isEmpty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(NomeGravado(3), "NOVO");
}

TEST_F(FormBaseDB, EscInTheGridEditingARowOnlyCancelsTheEditThenClosesTheWindow)
{
    // Makes the window active and focuses the grid, so the key is handled as in normal use.
    QApplication::setActiveWindow(form);
    form->grdPrincipal->setFocus();
    EditarPrimeiro();
    PressEsc(form->grdPrincipal);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(ds().State(), dsBrowse) << "the grid cancels its edit";
    EXPECT_EQ(ds().FieldByName("Nome")->AsString(), "MEDICO");
    EXPECT_TRUE(m_boxes.Requests().isEmpty());

    // With no edit left to cancel, the second Esc reaches the window and closes it with mrClose.
    PressEsc(form->grdPrincipal);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), mrClose) << "Esc clicks Fechar";
}

TEST_F(FormBaseDB, SearchesTakeTheDefaultConditionAndReportAnEmptyResultUnlessSilent)
{
    // An empty condition falls back to FiltroPadrao. An empty result shows "Nenhum registro
    // encontrado." unless the search is silent.
    const struct
    {
        const char *Condition;
        const char *Default;
        bool Silent;
        QStringList Names;
        bool Reported;
    } cases[] = {
        {"Codigo > 15", "", false, {"ADVOGADO", "PEDREIRO"}, false},
        {"", "Codigo = 10", false, {"MEDICO"}, false},
        {"", "", false, {"MEDICO", "ADVOGADO", "PEDREIRO"}, false},
        {"Codigo > 99", "Codigo = 10", false, {}, true},
        {"Codigo > 99", "", true, {}, false},
    };
    for (const auto &c : cases) {
        form->FiltroPadrao = QString::fromLatin1(c.Default);
        const qsizetype before = m_boxes.Requests().size();
        form->Pesquisar(QString::fromLatin1(c.Condition), QString(), c.Silent);
        EXPECT_EQ(Nomes(), c.Names) << c.Condition << " / " << c.Default;
        ASSERT_EQ(m_boxes.Requests().size(), before + (c.Reported ? 1 : 0)) << c.Condition;
        if (c.Reported) {
            EXPECT_EQ(m_boxes.Requests().last().Text, "Nenhum registro encontrado.");
        }
    }
    // AplicarFiltro with an empty condition also takes the default; Codigo = 20 leaves only
    // ADVOGADO.
    form->FiltroPadrao = QStringLiteral("Codigo = 20");
    form->AplicarFiltro(QString());
    EXPECT_EQ(Nomes(), QStringList{"ADVOGADO"});
}

TEST_F(FormBaseDB, OrdersReopenTheDataSetAndAFieldSortStaysInMemory)
{
    // An explicit order reopens the data set sorted in SQL, and the next search without an order
    // keeps that order.
    form->Pesquisar(QString(), QStringLiteral("Nome desc"), true);
    EXPECT_EQ(Nomes(), (QStringList{"PEDREIRO", "MEDICO", "ADVOGADO"}));
    form->Pesquisar(QStringLiteral("Codigo < 30"), QString(), true);
    EXPECT_EQ(Nomes(), (QStringList{"MEDICO", "ADVOGADO"})) << "a search without an order keeps the last one";
    form->Ordenar(&ds(), QStringLiteral("Nome"));
    EXPECT_EQ(Nomes(), (QStringList{"ADVOGADO", "MEDICO"}));
    EXPECT_EQ(ds().Metadata().Filter(), "Codigo < 30") << "sorting keeps the condition";

    // OrdenarPorCampo sorts the loaded rows through IndexFieldNames and moves to the first row,
    // which is Codigo 10, MEDICO.
    form->OrdenarPorCampo(&ds(), QStringLiteral("Codigo"));
    EXPECT_EQ(ds().IndexFieldNames(), "Codigo");
    EXPECT_EQ(ds().FieldByName("Nome")->AsString(), "MEDICO") << "on the first row";
    form->OrdenarPorCampo(&ds(), QStringLiteral("Id"));
    EXPECT_EQ(ds().IndexFieldNames(), "") << "a hidden field removes the in-memory sort";
    // An unknown field also leaves the sort empty, and the call raises nothing.
    form->OrdenarPorCampo(&ds(), QStringLiteral("NaoExiste"));
    EXPECT_EQ(ds().IndexFieldNames(), "");
}

TEST_F(FormBaseDB, VerificarAlteracaoRefusesEditsPostsAndDeletes)
{
    EditarPrimeiro();
    form->Recusar = true;
    EXPECT_EQ(ErrorOf([&] { ds().Post(); }), "Registro importado.");
    ds().Cancel();
    EXPECT_EQ(ErrorOf([&] { ds().Edit(); }), "Registro importado.");
    EXPECT_EQ(ds().State(), dsBrowse);
    // The delete confirmation is answered yes, so the refusal, not the question, is what stops the
    // delete; the table then still has three rows and the old name.
    m_boxes.QueueAnswers({mrYes});  // the delete confirmation
    EXPECT_EQ(ErrorOf([&] { ds().Delete(); }), "Registro importado.");
    EXPECT_EQ(Scalar("select count(*) from Profissao").AsInteger(), 3);
    EXPECT_EQ(NomeGravado(3), "MEDICO");
}

// ExigirRegistro posts the pending edit; ExigirRegistroAtual raises when the current search found
// no rows.
TEST_F(FormBaseDB, VerificarRegistroPostsAndRequiresARow)
{
    EditarPrimeiro();
    form->ExigirRegistro();
    EXPECT_EQ(NomeGravado(3), "NOVO");
    form->Pesquisar(QStringLiteral("Codigo > 99"), QString(), true);
    EXPECT_EQ(ErrorOf([&] { form->ExigirRegistroAtual(); }), "Nenhum registro encontrado.");
}

TEST_F(FormBaseDB, StateAndRowChangesBringTheControlsUpToDate)
{
    // The counter is reset; a scroll and then a switch into edit must each raise it, and Cancel
    // returns to browse so teardown finds no pending edit.
    form->Atualizacoes = 0;
    ds().Next();
    EXPECT_GE(form->Atualizacoes, 1) << "row change";
    const int afterScroll = form->Atualizacoes;
    ds().Edit();
    EXPECT_GT(form->Atualizacoes, afterScroll) << "state change";
    ds().Cancel();
}
