// The order list offscreen on the seeded sales database: the period, confirming,
// reversing and deleting orders through the window's keys, also when another
// connection changed an order after the list read it.
#include "DbField.h"
#include "ExButtons.h"
#include "ExDBEdit.h"
#include "ExDBGrid.h"
#include "ExDataSetExportForm.h"
#include "ExDataType.h"
#include "ExDateText.h"
#include "ExDialogs.h"
#include "ExEdit.h"
#include "ExFileDialog.h"
#include "ExFilterBox.h"
#include "ExFilterComboBox.h"
#include "ExFilterItem.h"
#include "ExFilterPanel.h"
#include "ExMetaDataSet.h"
#include "ExclusaoApressada.h"
#include "ExPrintDialogForm.h"
#include "JanelaEdicaoModal.h"
#include "ExReport.h"
#include "ExReportDataSetForm.h"
#include "ExTypeAhead.h"
#include "ListaFixture.h"
#include "PythonCsv.h"
#include "ReportPages.h"
#include "MessageBoxRecorder.h"
#include "SeamOverrides.h"
#include "Typist.h"
#include "UntilTheKeysAreTaken.h"
#include "WindowInput.h"
#include "WindowSystemKeys.h"
#include "uConfigGlobal.h"
#include "uFormPedido.h"
#include "uFormPedidoEdit.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Every date in the seed and in the period answers is counted from this day, and m_relogio fixes
// the program's clock to it too, so the proposed period stays 16/05/2025 to 15/06/2025 whatever
// day the tests run.
const QDate kHoje(2025, 6, 15);

QString Data(int dias)
{
    // Gives the date as SQL text that is concatenated into the seed inserts; Data(-30) is
    // 2025-05-16, the start of the filter that a search over the last 30 days produces.
    return DateToSQL(kHoje.addDays(dias), true);
}

// Answers the period dialog: what it proposed, and the period typed (Cancel when
// Aceitar is off).
class PeriodoResposta
{
public:
    // The answer captures this, so the object must outlive every dialog it answers; the tests put
    // it in a block, or declare it just before the clicks that should meet it.
    PeriodoResposta(const QString &inicial, const QString &final, bool aceitar = true)
        : m_resposta([this, inicial, final, aceitar](QDialog &form) {
              // The first two TExEdit children found are taken as the start and the end of the
              // period; what they showed is kept in Proposto before being typed over.
              const QList<TExEdit *> datas = form.findChildren<TExEdit *>();
              Titulo = form.windowTitle();
              Proposto = {datas[0]->text(), datas[1]->text()};
              datas[0]->setText(inicial);
              datas[1]->setText(final);
              // The result of done() is given back as the dialog's answer, mrOk to apply the
              // period and mrCancel to leave the list as it was.
              form.done(aceitar ? mrOk : mrCancel);
              return form.result();
          })
    {
    }
    QString Titulo;
    QStringList Proposto;

private:
    ModalAnswer m_resposta;
};

// The order window the list opens, shown as the program shows it (taking what the window
// system gives): Ler looks at it, then it closes without keeping anything.
TExModalFunc LerPedido(std::function<void(TFormPedidoEdit &)> ler)
{
    return [ler](QDialog &dlg) {
        // Any other modal window fails the test and is cancelled, so an unexpected dialog cannot
        // block the run.
        auto *pedido = dynamic_cast<TFormPedidoEdit *>(&dlg);
        if (!pedido) {
            ADD_FAILURE() << "unanswered modal window: " << dlg.windowTitle().toStdString();
            return int(mrCancel);
        }
        // The reading is queued to run only once exec() below has started the window's event loop,
        // so the window is seen as the program shows it; afterwards the item and order data sets
        // are cancelled, in that order, and done(mrClose) ends exec().
        QTimer::singleShot(0, pedido, [ler, pedido] {
            ler(*pedido);
            CancelDataSets({pedido->dsPedidoItem(), pedido->dsPrincipal()});
            pedido->done(mrClose);
        });
        return dlg.exec();
    };
}

// The order list with a counter in place of the order window.
class TFormPedidoContado : public TFormPedido
{
public:
    TFormPedidoContado()
    {
        // The click of the Alterar action is replaced by the counter, so Enter and a double click
        // can be counted without opening any window.
        DefinirClique(Item("mniAlterar"), [this] { ++Alteracoes; });
    }
    int Alteracoes = 0;
};

} // namespace

class PedidoLista : public ListaTest
{
protected:
    void SetUp() override
    {
        ListaTest::SetUp();
        // Order 10 is dated 40 days back, outside the 30-day period, and orders 11 to 14 fall
        // inside it. Confirmado 1 shows as SIM and 2 as NÃO. The items give orders 11, 12 and 13 a
        // total of 20,00 each, while 14 has none, so its confirmation is refused. The export row
        // marks order 13 as exported, so its reversal is refused.
        const QStringList linhas{
            "INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado, Obs) VALUES (10, 'o10', " + Data(-40) +
                ", 1, 2, 'ANTIGO')",
            "INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (11, 'o11', " + Data(-5) +
                ", 2, 2)",
            "INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (12, 'o12', " + Data(-1) +
                ", 1, 1)",
            "INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (13, 'o13', " + Data(0) +
                ", 2, 1)",
            "INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (14, 'o14', " + Data(-2) +
                ", 1, 2)",
            "INSERT INTO PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) VALUES (11, 1, 2, 10, 0)",
            "INSERT INTO PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) VALUES (12, 2, 1, 20, 0)",
            "INSERT INTO PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) VALUES (13, 2, 1, 20, 0)",
            "INSERT INTO Exportacao (Id, DataReg, HoraReg) VALUES (1, CURRENT_DATE, CURRENT_TIME)",
            "INSERT INTO ExportacaoPedido (Exportacao_Id, Pedido_Id) VALUES (1, 13)",
        };
        for (const QString &sql : linhas)
            Exec(sql);
    }

    // The window listing the last 30 days (11 to 14).
    TFormPedido *AbrirMes()
    {
        auto *form = new TFormPedido;
        Mostrar(form);
        PeriodoResposta periodo(ExDateToStr(kHoje.addDays(-30)), ExDateToStr(kHoje));
        QTest::mouseClick(form->Botao("btnTodosRegistros"), Qt::LeftButton);
        return form;
    }
    // Gives false when the order is not among the rows listed.
    static bool Ir(TFormPedido *form, qint64 id) { return form->dsPrincipal()->Locate("Id", {id}); }
    QString Situacao(qint64 id) const
    {
        // Read from the database rather than the row, so the test sees what was written even when
        // the row is stale.
        return Scalar(QStringLiteral("SELECT Confirmado FROM Pedido WHERE Id = %1").arg(id)).AsString();
    }
    // Another user's connection.
    void Outro(const QString &sql)
    {
        // A second connection, so the list's data set does not see the change until it reads the
        // row again; the connection goes at the end of the call.
        auto outro = NewTestConnection(DatabasePath());
        outro->Open();
        Exec(*outro, sql);
    }

    static QWidget *Foco() { return QApplication::focusWidget(); }
    // A key to whatever has the focus, as the keyboard sends it.
    static void Tecla(int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(Foco(), static_cast<Qt::Key>(tecla), mods);
        // Work that the key posts runs before the next step of the test.
        QApplication::processEvents();
    }
    // The window active again once a modal one closed, as the window system makes it.
    static void Reativar(TFormPedido *form) { QApplication::setActiveWindow(form); }
    // The salesperson whose orders the window takes.
    void Vendedora()
    {
        // The salesperson row and Vendedor_Id share id 50.
        Exec("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (50, 500, 'pe50', 'VENDEDORA', 2, "
             "1)");
        ConfigGlobal().SetVendedor_Id(50);
    }
    // Ctrl+Insert where the focus is opens the order window, where an order is taken by
    // keys: the customer's code, an item (code, Tab, quantity, Enter), then Enter in the
    // note closes it with OK, the confirmation declined. Its number.
    qint64 NovoPedidoPorTeclado()
    {
        qint64 id = 0;
        AbrirJanelaEdicao<TFormPedidoEdit>(
            [] { Tecla(Qt::Key_Insert, Qt::ControlModifier); },
            [&](TFormPedidoEdit &f) {
                // The customer code goes to whatever has the focus when the window opens.
                QTest::keyClicks(Foco(), "100");
                // At most 10 Tabs, so a grid that never takes the focus ends in the ASSERT below
                // instead of an endless loop.
                for (int i = 0; i < 10 && Foco() != f.grdPedidoItem(); ++i)
                    Tecla(Qt::Key_Tab);
                ASSERT_EQ(Foco(), f.grdPedidoItem());
                Tecla(Qt::Key_Return);
                // Each key to what has the focus: the grid's first key opens its editor.
                QTest::keyClick(Foco(), 'P');
                QTest::keyClick(Foco(), '1');
                Tecla(Qt::Key_Tab);
                QTest::keyClicks(Foco(), "2");
                // Enter posts the item with quantity 2 and starts a new row, which Escape then
                // drops.
                Tecla(Qt::Key_Return);
                Tecla(Qt::Key_Escape);
                // The order's id is read while the window is still open, before Enter in the note
                // closes it.
                id = f.dsPrincipal()->FieldByName("Id")->AsLargeInt();
                f.edtObs()->setFocus(Qt::MouseFocusReason);
                // mrNo declines "Confirmar este pedido?", so the order is saved but not confirmed.
                m_boxes.QueueAnswers({mrNo});
                Tecla(Qt::Key_Return);
                EXPECT_FALSE(f.isVisible());
            },
            {}, [](TFormPedidoEdit &f) { return QList<TDataSet *>{f.dsPedidoItem(), f.dsPrincipal()}; });
        return id;
    }

    // The clock is fixed for the life of the fixture: kHoje at 09:00.
    const FixedClock m_relogio{QDateTime(kHoje, QTime(9, 0))};
};

// A salesperson's first order of the day is taken from a list never searched, or from
// one whose search leaves it out: once its window closes, the list shows it, current,
// beside what it held.
TEST_F(PedidoLista, ANewOrderShowsInTheListOnceItsWindowClosesWhateverTheListHeld)
{
    Vendedora();
    // Listados is what the list holds before the new order: nothing, order 10 from the older
    // period, or order 12 from a search by its code.
    const struct
    {
        const char *Caso;
        std::function<void(TFormPedido *)> Antes;
        QStringList Listados;
    } casos[] = {
        {"never searched", [](TFormPedido *) {}, {}},
        {"a period without it",
         [](TFormPedido *form) {
             PeriodoResposta antigo(ExDateToStr(kHoje.addDays(-50)), ExDateToStr(kHoje.addDays(-31)));
             QTest::mouseClick(form->Botao("btnTodosRegistros"), Qt::LeftButton);
         },
         {"10"}},
        {"another order's code", [](TFormPedido *form) { Pesquisar(form, "12"); }, {"12"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        auto *form = new TFormPedido;
        Mostrar(form);
        c.Antes(form);
        ASSERT_EQ(Coluna(form->grdPrincipal(), "Id"), c.Listados);
        // The period dialog or the search has just taken the activation, so the list is made
        // active again before Ctrl+Insert.
        Reativar(form);
        form->FilterPanel()->FocusText();
        const qint64 id = NovoPedidoPorTeclado();
        ASSERT_NE(id, 0);
        // The expected column is the listed ids plus the new one, in ascending order: with 12
        // listed, it is 12 and then the new id if that is greater.
        QList<int> ids{int(id)};
        for (const QString &listado : c.Listados)
            ids << listado.toInt();
        std::sort(ids.begin(), ids.end());  // in the list's order
        QStringList esperados;
        for (const int i : ids)
            esperados << QString::number(i);
        EXPECT_EQ(Coluna(form->grdPrincipal(), "Id"), esperados);
        EXPECT_EQ(form->dsPrincipal()->FieldByName("Id")->AsLargeInt(), id) << "the current row";
        // The total is looked up in the new order's row: 2 of the product P1 give 20,00.
        EXPECT_EQ(Coluna(form->grdPrincipal(), "Total").value(esperados.indexOf(QString::number(id))), "20,00");
        // A refresh must keep the new order listed and raise no further message, so the last
        // message is still the declined confirmation.
        form->mniAtualizarClick();
        EXPECT_EQ(Coluna(form->grdPrincipal(), "Id"), esperados) << "and keeps it";
        EXPECT_EQ(UltimaMensagem(), "Confirmar este pedido?") << "and nothing after it";
        delete form;
    }
}

// The focus is in the grid after "Mostrar todos", a search from the field chooser and
// a closed order window, where the arrow keys and End move along the orders: never on
// the field chooser, where they would change the field searched.
// Ctrl+Insert and a customer's code typed at once after it, as the window system queues
// them while the order window is made: the code lands in the new window's customer
// code, where the window opens, and Tab fills the customer; nothing of it reaches the
// list.
TEST_F(PedidoLista, ACustomerCodeTypedRightAfterCtrlInsertFillsTheNewOrdersCustomer)
{
    Vendedora();
    auto *form = new TFormPedido;
    Mostrar(form);
    form->FilterPanel()->FocusText();
    bool lido = false;
    QString codigo, cliente;
    const ModalAnswer janela(LerPedido([&](TFormPedidoEdit &pedido) {
        // The window is read only once no key is held by type-ahead and the window system has no
        // queued events, or after 10 s; the 200 ms that follow let the events those keys posted
        // run.
        EXPECT_TRUE(QTest::qWaitFor(
            [] { return ExTypeAhead::HeldCount() == 0 && QWindowSystemInterface::windowSystemEventsQueued() == 0; },
            10000));
        QTest::qWait(200);
        codigo = pedido.edtCliente_Codigo()->Editor()->text();
        cliente = pedido.edtCliente_Nome()->text();
        lido = true;
    }));
    // These keys come through the window system, not QTest, so they queue as real typing does
    // while the order window is being built; the "\t" is the Tab that fills the customer.
    PressKeyFromWindowSystem(form->windowHandle(), Qt::Key_Insert, Qt::ControlModifier);
    TypeFromWindowSystem(form->windowHandle(), QStringLiteral("100\t"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return lido; }, 20000));
    EXPECT_EQ(codigo, "100");
    // The seeded customer with code 100 is ANA.
    EXPECT_EQ(cliente, "ANA");
    EXPECT_EQ(form->FilterPanel()->Text(), "") << "nothing typed reached the list's search";
    EXPECT_TRUE(m_boxes.Requests().isEmpty()) << UltimaMensagem().toStdString();
    delete form;
}

// Ctrl+Insert, then a customer's code that does not exist, Tab, another code and Tab,
// as keys queued while the program works are handed over together or as a typist types
// them: the refused code holds the focus before any later key is handled. The keys typed
// after the Tab that left it were typed ahead of the refusal: they are dropped with one
// beep and none reaches the next field; the box waits for the person who reads it, and
// the refused code stays selected to be typed over.
TEST_F(PedidoLista, KeysTypedAfterARefusedCustomerCodeNeverReachTheNextField)
{
    Vendedora();
    // The same keys are handed over in one go, then typed by a Typist at a person's pace.
    for (const bool juntas : {true, false}) {
        SCOPED_TRACE(juntas ? "handed over together" : "at a typist's pace");
        auto *form = new TFormPedido;
        Mostrar(form);
        form->FilterPanel()->FocusText();
        // The beeps are counted from here to the end of the case; exactly one is expected, for the
        // dropped keys.
        const BeepCounter bipes;
        Typist datilografo;
        MessageBoxRecorder caixas;
        // At a typist's pace, the box is looked at only once every key has been sent, so the
        // answer cannot come before the keys that follow the refusal.
        caixas.LookUpWhen([&] { return juntas || datilografo.Done(); });
        caixas.AnswerShownBoxesWithKey(Qt::Key_Return);
        bool lido = false, selecionado = false, focado = false;
        QString codigo, obs;
        const ModalAnswer janela(LerPedido([&](TFormPedidoEdit &pedido) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return juntas || datilografo.Done(); }, 30000));
            QLineEdit *editor = pedido.edtCliente_Codigo()->Editor();
            // The number of boxes, the code and the note are what is watched while the keys are
            // taken, before their final values are read.
            UntilTheKeysAreTaken([&] {
                return QStringList{QString::number(caixas.Requests().size()), editor->text(), pedido.edtObs()->text()};
            });
            codigo = editor->text();
            selecionado = editor->selectedText() == codigo;
            focado = pedido.focusWidget() == editor;
            obs = pedido.edtObs()->text();
            lido = true;
        }));
        PressKeyFromWindowSystem(form->windowHandle(), Qt::Key_Insert, Qt::ControlModifier);
        if (juntas)
            TypeFromWindowSystem(form->windowHandle(), QStringLiteral("999\t101\t"));
        else
            datilografo.Start([](Typist &t) { t.Type(QStringLiteral("999\t101\t"), Typist::ptTypist); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return lido; }, 60000));
        // The typist is joined before the form is deleted, so no key is sent to a window that is
        // gone.
        datilografo.Join();
        QStringList mensagens;
        for (const auto &r : caixas.Requests())
            mensagens << r.Text;
        EXPECT_EQ(mensagens, QStringList{MsgDlgText("Cliente não encontrado: 999.")});
        // The box took only the Return that answered it, none of the keys typed after the refused
        // Tab.
        EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>{{Qt::Key_Return}});
        EXPECT_EQ(bipes.Beeps(), 1);
        EXPECT_EQ(codigo, "999");
        EXPECT_TRUE(selecionado) << "to be typed over";
        EXPECT_TRUE(focado) << "the refused code holds the focus";
        EXPECT_EQ(obs, "") << "nothing typed after the refused code reached the next field";
        delete form;
    }
}

TEST_F(PedidoLista, TheFocusGoesToTheGridAfterTodosASearchAndAClosedOrderWindow)
{
    Vendedora();
    auto *form = new TFormPedido;
    Mostrar(form);
    TExDBGrid *grade = form->grdPrincipal();
    TExFilterPanel *painel = form->FilterPanel();
    {
        PeriodoResposta periodo(ExDateToStr(kHoje.addDays(-30)), ExDateToStr(kHoje));
        QTest::mouseClick(form->Botao("btnTodosRegistros"), Qt::LeftButton);
    }
    Reativar(form);
    EXPECT_EQ(Foco(), grade) << "after Mostrar todos";
    // After the search the first order, 11, is current; two Downs reach 13.
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Down);
    EXPECT_EQ(form->dsPrincipal()->FieldByName("Id")->AsInteger(), 13);

    Pesquisar(form, "12");
    EXPECT_TRUE(painel->TextBox()->isAncestorOf(Foco()) || Foco() == painel->TextBox())
        << "a search typed keeps the focus for the next one";
    // Return from the field chooser, not from the text box, is what sends the focus to the grid.
    painel->FieldBox()->setFocus();
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), grade) << "after a search from the field chooser";

    painel->FocusText();
    const qint64 id = NovoPedidoPorTeclado();
    Reativar(form);
    EXPECT_EQ(Foco(), grade) << "after the order window";
    EXPECT_EQ(form->dsPrincipal()->FieldByName("Id")->AsLargeInt(), id);
    // End and then Down must move along the orders, and the field searched and its match must stay
    // as they were.
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Down);
    EXPECT_EQ(form->dsPrincipal()->FieldByName("Id")->AsInteger(), 12) << "the new order comes first";
    EXPECT_EQ(painel->FieldName(), "Id") << "the field searched stays";
    EXPECT_EQ(painel->Match(), fmMatchEqual);
}

TEST_F(PedidoLista, TodosAsksForAPeriodProposingTheLast30DaysAndListsItsOrders)
{
    auto *form = new TFormPedido;
    Mostrar(form);
    EXPECT_EQ(form->windowTitle(), "Pedidos");
    EXPECT_EQ(form->grdPrincipal()->model()->rowCount(), 0) << "empty until a search";
    {
        PeriodoResposta periodo(ExDateToStr(kHoje.addDays(-30)), ExDateToStr(kHoje));
        QTest::mouseClick(form->Botao("btnTodosRegistros"), Qt::LeftButton);
        EXPECT_EQ(periodo.Titulo, "Período");
        // The proposal is 30 days back through today: 16/05/2025 to 15/06/2025.
        EXPECT_EQ(periodo.Proposto, QStringList({"16/05/2025", "15/06/2025"}));
    }
    TExDBGrid *grade = form->grdPrincipal();
    EXPECT_EQ(Titulos(grade), QStringList({"Código", "Data emissão", "Cliente", "Total", "Observações", "Confirmado"}));
    EXPECT_EQ(Coluna(grade, "Id"), QStringList({"11", "12", "13", "14"}));
    EXPECT_EQ(Coluna(grade, "Cliente_Nome"), QStringList({"BETO", "ANA", "BETO", "ANA"}));
    // Order 14 has no item, so its total is 0,00.
    EXPECT_EQ(Coluna(grade, "Total"), QStringList({"20,00", "20,00", "20,00", "0,00"}));
    EXPECT_EQ(Coluna(grade, "Confirmado"), QStringList({"NÃO", "SIM", "SIM", "NÃO"}));
    EXPECT_EQ(form->dsPrincipal()->Metadata().Filter(),
              "Pedido.DataEmissao BETWEEN '2025-05-16' AND '2025-06-15'");

    // Every search without a condition asks again; a typed search does not.
    PeriodoResposta antigo(ExDateToStr(kHoje.addDays(-50)), ExDateToStr(kHoje.addDays(-31)));
    // An empty search asks again, and the period from 50 to 31 days back holds only order 10,
    // dated 40 days back.
    Pesquisar(form, "");
    EXPECT_EQ(Coluna(grade, "Id"), QStringList{"10"});
    EXPECT_EQ(form->FilterPanel()->FieldName(), "Id");
    EXPECT_EQ(form->FilterPanel()->Match(), fmMatchEqual);
    // A typed code searches without a period: order 13 is found even though the period has just
    // moved away from it.
    Pesquisar(form, "13");
    EXPECT_EQ(Coluna(grade, "Id"), QStringList{"13"});
    EXPECT_EQ(antigo.Titulo, "Período") << "asked once, for the empty search";
    EXPECT_TRUE(m_boxes.Requests().isEmpty());
}

TEST_F(PedidoLista, CancellingThePeriodLeavesTheListAsItWasWithoutAMessage)
{
    TFormPedido *form = AbrirMes();
    const QString filtro = form->dsPrincipal()->Metadata().Filter();
    ASSERT_TRUE(Ir(form, 13));
    // Cancel is answered for the period that the next click asks for.
    PeriodoResposta cancelado(ExDateToStr(kHoje.addDays(-50)), ExDateToStr(kHoje.addDays(-31)), false);
    QTest::mouseClick(form->Botao("btnTodosRegistros"), Qt::LeftButton);
    Pesquisar(form, "");
    EXPECT_EQ(cancelado.Titulo, "Período");
    EXPECT_EQ(Coluna(form->grdPrincipal(), "Id"), QStringList({"11", "12", "13", "14"}));
    EXPECT_EQ(form->dsPrincipal()->Metadata().Filter(), filtro);
    // Cancelling keeps the filter and the row that was current.
    EXPECT_EQ(form->dsPrincipal()->FieldByName("Id")->AsInteger(), 13) << "still on the same order";
    EXPECT_TRUE(m_boxes.Requests().isEmpty());
}

TEST_F(PedidoLista, F2AndShiftF2AreEnabledByTheCurrentOrdersStateAndReReadTheRow)
{
    TFormPedido *form = AbrirMes();
    QAction *confirmar = form->Item("mniConfirmar");
    QAction *estornar = form->Item("mniEstornar");
    ASSERT_TRUE(Ir(form, 11));
    EXPECT_TRUE(confirmar->isEnabled());
    EXPECT_FALSE(estornar->isEnabled());
    EXPECT_TRUE(form->Botao("btnConfirmar")->isEnabled());
    EXPECT_FALSE(form->Botao("btnEstornar")->isEnabled());
    EXPECT_TRUE(form->Botao("btnImprimir")->isEnabled());
    EXPECT_TRUE(form->Item("mniRelPedido")->isVisible());

    // Order 11 is not confirmed, so Shift+F2 must open no box at all.
    Teclar(form->grdPrincipal(), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_TRUE(m_boxes.Requests().isEmpty()) << "Shift+F2 on an order not confirmed does nothing";
    m_boxes.QueueAnswers({mrYes});
    Teclar(form->grdPrincipal(), Qt::Key_F2);
    ASSERT_EQ(m_boxes.Requests().size(), 1);
    EXPECT_EQ(m_boxes.Requests()[0].Text, "Confirmar este pedido?");
    EXPECT_EQ(Situacao(11), "1");
    // The row's SIM proves that it was read again after the database changed.
    EXPECT_EQ(form->dsPrincipal()->FieldByName("Confirmado")->DisplayText(), "SIM") << "the row is read again";
    EXPECT_FALSE(confirmar->isEnabled());
    EXPECT_TRUE(estornar->isEnabled());

    // On a confirmed order, F2 leaves the number of boxes at 1.
    Teclar(form->grdPrincipal(), Qt::Key_F2);
    EXPECT_EQ(m_boxes.Requests().size(), 1) << "F2 on a confirmed order does nothing";
    m_boxes.QueueAnswers({mrNo});
    Teclar(form->grdPrincipal(), Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(m_boxes.Requests().last().Text, "Estornar este pedido?");
    EXPECT_EQ(Situacao(11), "1") << "No changes nothing";
    m_boxes.QueueAnswers({mrYes});
    // The button does what Shift+F2 does; after it the column reads as seeded again.
    QTest::mouseClick(form->Botao("btnEstornar"), Qt::LeftButton);
    EXPECT_EQ(Situacao(11), "2");
    EXPECT_EQ(Coluna(form->grdPrincipal(), "Confirmado"), QStringList({"NÃO", "SIM", "SIM", "NÃO"}));
}

TEST_F(PedidoLista, ARefusedConfirmationOrReversalShowsWhyAndReReadsTheRow)
{
    TFormPedido *form = AbrirMes();
    const struct
    {
        qint64 Id;
        int Tecla;
        Qt::KeyboardModifiers Mods;
        const char *Mensagem;
        const char *Situacao;
    } casos[] = {
        {14, Qt::Key_F2, Qt::NoModifier, "Pedido sem produto.", "2"},
        {13, Qt::Key_F2, Qt::ShiftModifier, "Registro exportado não pode ser alterado ou excluído.", "1"},
    };
    for (const auto &c : casos) {
        ASSERT_TRUE(Ir(form, c.Id));
        // Another connection changes Obs before the key, so MUDOU in the row shows that it was
        // read again after the refusal.
        Outro(QStringLiteral("UPDATE Pedido SET Obs = 'MUDOU' WHERE Id = %1").arg(c.Id));
        m_boxes.QueueAnswers({mrYes});
        Teclar(form->grdPrincipal(), c.Tecla, c.Mods);
        EXPECT_EQ(UltimaMensagem(), QString::fromUtf8(c.Mensagem));
        EXPECT_EQ(Situacao(c.Id), c.Situacao);
        EXPECT_EQ(form->dsPrincipal()->FieldByName("Obs")->AsString(), "MUDOU") << "read again after the refusal";
    }
}

TEST_F(PedidoLista, DeletingAsksTheDatabaseWhetherTheOrderIsConfirmedWhateverTheRowShows)
{
    TFormPedido *form = AbrirMes();
    EXPECT_TRUE(form->Item("mniExcluir")->isVisible());
    EXPECT_TRUE(form->Botao("btnExcluir")->isVisible());
    const auto excluir = [&](qint64 id) {
        EXPECT_TRUE(Ir(form, id));
        m_boxes.QueueAnswers({mrYes});
        Teclar(form->grdPrincipal(), Qt::Key_Delete, Qt::ControlModifier);
    };
    const QString recusa = "Registro confirmado não pode ser alterado ou excluído.";

    // Order 12 is confirmed in the seed, so the delete is refused and the order stays.
    excluir(12);  // confirmed here and in the database
    EXPECT_EQ(UltimaMensagem(), recusa);
    EXPECT_EQ(Situacao(12), "1");

    // The row still says SIM; the attempt that follows is refused again but reads the row, which
    // then shows NÃO, and only the attempt after that deletes the order together with its items.
    Outro("UPDATE Pedido SET Confirmado = 2 WHERE Id = 12");  // reversed elsewhere
    excluir(12);
    EXPECT_EQ(UltimaMensagem(), recusa);
    EXPECT_EQ(form->dsPrincipal()->FieldByName("Confirmado")->DisplayText(), "NÃO") << "the row is read again";
    excluir(12);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pedido WHERE Id = 12").AsInteger(), 0) << "the next attempt deletes";
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PedidoItem WHERE Pedido_Id = 12").AsInteger(), 0);

    // The reverse case: the row says NÃO while the database says confirmed, and the refusal must
    // come from the database.
    Outro("UPDATE Pedido SET Confirmado = 1 WHERE Id = 11");  // confirmed elsewhere, the row still says Não
    excluir(11);
    EXPECT_EQ(UltimaMensagem(), recusa);
    EXPECT_EQ(Situacao(11), "1") << "the DELETE never ran";
    EXPECT_EQ(form->dsPrincipal()->FieldByName("Confirmado")->DisplayText(), "SIM");

    const qsizetype antes = m_boxes.Requests().size();
    // Order 14 is not confirmed: one more box, the delete question, and after Yes only 11 and 13
    // remain, since 12 was already deleted.
    excluir(14);
    EXPECT_EQ(m_boxes.Requests().size(), antes + 1);
    EXPECT_EQ(UltimaMensagem(), "Deseja excluir o registro atual?");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pedido WHERE Id = 14").AsInteger(), 0);
    EXPECT_EQ(Coluna(form->grdPrincipal(), "Id"), QStringList({"11", "13"}));
}

TEST_F(PedidoLista, TheOptionsHaveTheirKeysAndThePrintOutIsEnabled)
{
    TFormPedido *form = AbrirMes();
    EXPECT_TRUE(form->Item("mniConfirmar")->isVisible());
    EXPECT_EQ(form->Item("mniConfirmar")->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(form->Item("mniEstornar")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F2));
    EXPECT_EQ(form->Item("mniRelPedido")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_TRUE(form->Item("mniRelPedido")->isEnabled());
    EXPECT_GT(form->Botao("btnImprimir")->x(), form->Botao("btnOrdenar")->x()) << "after the template's buttons";
    EXPECT_GT(form->Botao("btnEstornar")->x(), form->Botao("btnConfirmar")->x());
}

TEST_F(PedidoLista, EnterAndADoubleClickOnARowClickAlterar)
{
    auto *form = new TFormPedidoContado;
    Mostrar(form);
    PeriodoResposta periodo(ExDateToStr(kHoje.addDays(-30)), ExDateToStr(kHoje));
    QTest::mouseClick(form->Botao("btnTodosRegistros"), Qt::LeftButton);
    TExDBGrid *grade = form->grdPrincipal();
    grade->setFocus();
    Teclar(grade, Qt::Key_Return);
    // The keypad Enter counts as well; Shift+Return does not.
    Teclar(grade, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->Alteracoes, 2);
    Teclar(grade, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(form->Alteracoes, 2) << "only a plain Enter";
    // Row 1 is order 12 in the listed order 11 to 14.
    const QRect celula = grade->visualRect(grade->model()->index(1, 2));
    // A double click: the first press and release, then the double click.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
    EXPECT_EQ(form->Alteracoes, 3);
    EXPECT_EQ(form->dsPrincipal()->FieldByName("Id")->AsInteger(), 12) << "on the row clicked";
}

TEST_F(PedidoLista, TheCustomFilterOffersTheSearchableFieldsAndAppliesItsCondition)
{
    TFormPedido *form = AbrirMes();
    QStringList campos;
    ModalAnswer resposta([&](QDialog &dlg) {
        EXPECT_EQ(dlg.windowTitle(), "Filtro");
        dlg.show();
        TExFilterItem *linha = dlg.findChild<TExFilterBox *>()->FirstRow();
        for (int i = 0; i < linha->FieldBox()->count(); ++i)
            campos << linha->FieldBox()->itemText(i);
        // The condition is "Confirmado, not, equal to, Sim", which becomes NOT (Pedido.Confirmado
        // = 1).
        linha->FieldBox()->setCurrentText("Confirmado");
        linha->NotBox()->setCurrentText("Não");
        linha->MatchBox()->setCurrentText("Igual a");
        linha->TextBox()->setCurrentText("Sim");
        dlg.accept();
        return dlg.result();
    });
    Teclar(form->grdPrincipal(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(campos, QStringList({"Código", "Data emissão", "Cliente", "Observações", "Confirmado"}))
        << "the total is neither searched nor filtered";
    EXPECT_EQ(form->dsPrincipal()->Metadata().Filter(), "(NOT (Pedido.Confirmado = 1))");
    // A filter replaces the period, so order 10, outside the 30 days, is listed too.
    EXPECT_EQ(Coluna(form->grdPrincipal(), "Id"), QStringList({"10", "11", "14"})) << "no period for a filter";
}

TEST_F(PedidoLista, NewAndChangeOpenTheOrderWindowOnThisList)
{
    Exec("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (50, 500, 'pe50', 'VENDEDORA', 2, 1)");
    ConfigGlobal().SetVendedor_Id(50);
    TFormPedido *form = AbrirMes();
    for (const char *comando : {"Novo", "Alterar"}) {
        EXPECT_TRUE(form->Item(QStringLiteral("mni") + comando)->isVisible()) << comando;
        EXPECT_TRUE(form->Botao(QStringLiteral("btn") + comando)->isVisible()) << comando;
    }
    QStringList titulos;
    QList<qint64> pedidos;
    ModalAnswer janela([&](QDialog &dlg) {
        auto *pedido = dynamic_cast<TFormPedidoEdit *>(&dlg);
        EXPECT_NE(pedido, nullptr);
        if (!pedido)
            return int(mrCancel);
        titulos << dlg.windowTitle();
        EXPECT_EQ(pedido->FormLista(), form->dsPrincipal()) << "the list's rows are read again";
        pedidos << pedido->dsPrincipal()->FieldByName("Id")->AsLargeInt();
        pedido->dsPrincipal()->Cancel();
        return int(mrClose);
    });
    Teclar(form->grdPrincipal(), Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_TRUE(Ir(form, 12));
    Teclar(form->grdPrincipal(), Qt::Key_Return);
    QTest::mouseClick(form->Botao("btnAlterar"), Qt::LeftButton);
    EXPECT_EQ(titulos, QStringList({"Pedido :: Incluir", "Pedido :: Alterar", "Pedido :: Alterar"}));
    EXPECT_EQ(pedidos.value(1), 12);
    EXPECT_EQ(pedidos.value(2), 12);
    EXPECT_TRUE(m_boxes.Requests().isEmpty()) << UltimaMensagem().toStdString();
}

TEST_F(PedidoLista, TheReportWizardAndTheExportWorkOnTheListedOrdersAndWaitForRows)
{
    auto *vazia = new TFormPedido;
    Mostrar(vazia);
    // With no rows before a search, both actions are disabled.
    EXPECT_FALSE(vazia->Item("mniAssistenteRelatorios")->isEnabled()) << "no rows before a search";
    EXPECT_FALSE(vazia->Item("mniExportar")->isEnabled());

    TFormPedido *form = AbrirMes();
    ASSERT_TRUE(form->Item("mniAssistenteRelatorios")->isEnabled());
    ASSERT_TRUE(form->Item("mniExportar")->isEnabled());
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("pedidos.txt"));
    QStringList oferecidos, somaveis;
    ModalAnswer respostas([&](QDialog &janela) {
        // The print dialog is accepted as it stands, and the file dialog is given the export file
        // in the temporary folder.
        if (qobject_cast<TExPrintDialogForm *>(&janela))
            return int(QDialog::Accepted);
        if (auto *salvar = qobject_cast<TExFileDialog *>(&janela)) {
            salvar->selectFile(arquivo);
            return int(QDialog::Accepted);
        }
        // The wizard records the fields it offers and those that can be summed, ticks all of them
        // for printing and summing, and prints; btnClose is what leaves it afterwards.
        if (auto *assistente = qobject_cast<TExReportDataSetForm *>(&janela))
            return ActInWindow(
                *assistente,
                [&](TExReportDataSetForm &f) {
                    oferecidos = ItemTexts(f.lstPrintFields());
                    somaveis = ItemTexts(f.lstSumFields());
                    ClickButton(f.chkPrintFields());
                    ClickButton(f.chkSumFields());
                    ClickButton(f.btnPrint());
                },
                &TExReportDataSetForm::btnClose);
        if (auto *exportacao = qobject_cast<TExDataSetExportForm *>(&janela))
            return ActInWindow(
                *exportacao,
                [&](TExDataSetExportForm &f) {
                    ClickButton(f.btnAll());
                    ClickButton(f.btnOk());
                },
                &TExDataSetExportForm::btnCancel);
        ADD_FAILURE() << janela.windowTitle().toStdString();
        return int(QDialog::Rejected);
    });
    QStringList pagina;
    // The preview is swapped for one that keeps page 0, and the previous one is put back right
    // after Ctrl+P.
    const TExReportPreviewFunc anterior =
        SetReportPreviewFunc([&](TExReport &relatorio) { pagina = PageItems(relatorio, 0); });
    Teclar(form->grdPrincipal(), Qt::Key_P, Qt::ControlModifier);
    SetReportPreviewFunc(anterior);
    EXPECT_EQ(oferecidos, Titulos(form->grdPrincipal()));
    ASSERT_FALSE(pagina.isEmpty());
    EXPECT_TRUE(pagina[1].startsWith(QStringLiteral("1,0 Pedidos     ")));
    // Only the money adds up: no sum of the codes or of the confirmation flag.
    EXPECT_EQ(somaveis, QStringList{QStringLiteral("Total")});
    // Worked through: corpo is 9, so the lines from index 10 on read "10,0 Totais", then "11,0
    // Total: " with 60,00 (20 + 20 + 20 + 0 for orders 11 to 14) right-justified to 18, then 80
    // dashes, then "13,0 4 Registro(s)".
    const int corpo = 5 + 4;  // the rows up to the last order
    EXPECT_EQ(pagina.mid(corpo + 1), QStringList({QStringLiteral("%1,0 Totais").arg(corpo + 1),
                                                  QStringLiteral("%1,0   Total: ").arg(corpo + 2) +
                                                      QStringLiteral("60,00").rightJustified(18),
                                                  QStringLiteral("%1,0 ").arg(corpo + 3) + QString(80, QLatin1Char('-')),
                                                  QStringLiteral("%1,0 4 Registro(s)").arg(corpo + 4)}));

    form->Item("mniExportar")->trigger();
    // The file is read back as tab-separated CSV: the header plus the 4 listed orders make 5
    // lines.
    const QList<QStringList> linhas = ReadWithPythonCsv(arquivo, QStringLiteral("\t"));
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_EQ(linhas[0], Titulos(form->grdPrincipal()));
    QStringList codigos;
    for (const QStringList &linha : linhas.mid(1))
        codigos << linha.value(0);
    EXPECT_EQ(codigos, Coluna(form->grdPrincipal(), QStringLiteral("Id")));
    EXPECT_TRUE(m_boxes.Requests().isEmpty());
}


// Ctrl+Del on an order, and the question answered with a key 0.3 s after it shows, then
// again at 1.5 s (Enter, "s", "n", Esc): the first key is dropped with a beep and never
// reaches the list afterwards: the order chosen is deleted or kept, and no order's window
// opens.
TEST_F(PedidoLista, AQuickKeyOnTheDeleteQuestionNeverActsOnTheListAfterIt)
{
    // Each case is a different hasty answer; r.Exclui tells whether its key deletes the order.
    for (const TRespostaApressada &r : kRespostasApressadas) {
        SCOPED_TRACE(r.Caso);
        // Order 20 is inserted again for each case and deleted at the end of it, so every case
        // starts from the same rows.
        Exec("INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (20, 'o20', " + Data(-3) +
             ", 1, 2)");
        auto *form = new TFormPedidoContado;
        Mostrar(form);
        {
            PeriodoResposta periodo(ExDateToStr(kHoje.addDays(-30)), ExDateToStr(kHoje));
            QTest::mouseClick(form->Botao("btnTodosRegistros"), Qt::LeftButton);
        }
        ASSERT_TRUE(Ir(form, 20));
        form->grdPrincipal()->setFocus();
        // The count before the key shows that at most order 20 is deleted and no other.
        const int pedidos = Scalar("SELECT COUNT(*) FROM Pedido").AsInteger();
        const BeepCounter bipes;
        MessageBoxRecorder caixas;
        ResponderApressado(caixas, r);
        // Ctrl+Del comes through the window system, like the hasty key, so both queue as real keys
        // do.
        PressKeyFromWindowSystem(form->windowHandle(), Qt::Key_Delete, Qt::ControlModifier);
        UntilTheKeysAreTaken([&] {
            return QStringList{QString::number(caixas.Requests().size()), QString::number(form->Alteracoes),
                               QString::number(form->dsPrincipal()->RecordCount())};
        });
        ASSERT_EQ(caixas.Requests().size(), 1);
        EXPECT_EQ(caixas.Requests()[0].Text, "Deseja excluir o registro atual?");
        EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>{{r.Tecla}}) << "the box took the person's answer only";
        EXPECT_EQ(bipes.Beeps(), 1) << "the first key was dropped with a beep";
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pedido WHERE Id = 20").AsInteger(), r.Exclui ? 0 : 1);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pedido").AsInteger(), pedidos - (r.Exclui ? 1 : 0))
            << "no other order deleted";
        EXPECT_EQ(form->Alteracoes, 0) << "no order's window opened";
        delete form;
        Exec("DELETE FROM Pedido WHERE Id = 20");
    }
}
