// The three list windows driven by the keyboard alone, offscreen on the seeded sales
// database: each opens ready for a search, so a typed name lands in the search text
// and Enter finds it, and the window's record commands keep their keys while the
// focus stays in the search text.
#include "DbField.h"
#include "ExDBGrid.h"
#include "ExFilterComboBox.h"
#include "ExFilterPanel.h"
#include "ExMetaDataSet.h"
#include "ListaFixture.h"
#include "SeamOverrides.h"
#include "uConfigGlobal.h"
#include "uFormPedido.h"
#include "uFormPessoa.h"
#include "uFormProduto.h"
#include "WindowSystemKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <functional>

class ListaTeclado : public ListaTest
{
protected:
    static QWidget *Foco() { return QApplication::focusWidget(); }
    // Keys to whatever has the focus, as the keyboard sends them.
    static void Digitar(const QString &texto)
    {
        QTest::keyClicks(Foco(), texto);
        QApplication::processEvents();
    }
    static void Tecla(int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(Foco(), static_cast<Qt::Key>(tecla), mods);
        QApplication::processEvents();
    }
    static bool NoTextoDaPesquisa(TFormBaseDBGrid *form)
    {
        QWidget *texto = form->FilterPanel()->TextBox();
        return Foco() && (Foco() == texto || texto->isAncestorOf(Foco()));
    }

    void SetUp() override
    {
        ListaTest::SetUp();
        ConfigGlobal().SetClienteCadastrar(true);
        Exec("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, CPF_CNPJ, TipoPessoa, Importado) "
             "VALUES (20, 120, 'pe20', 'CARLA', 1, '52998224725', 1, 2)");
        Exec("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (50, 500, 'pe50', 'VENDEDORA', 2, 1)");
        ConfigGlobal().SetVendedor_Id(50);
        Exec("INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (7, 'o7', CURRENT_DATE, 2, 2)");
    }

    // Shows the window as the main window opens it and waits until it is the active one.
    void Abrir(TFormBaseDBGrid *form)
    {
        Mostrar(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
};

// The order list searches by its code first (it has no name or description field).
TEST_F(ListaTeclado, EachListOpensWithTheFocusInTheSearchTextSoATypedNameAndEnterFindIt)
{
    const struct
    {
        const char *Janela;
        std::function<TFormBaseDBGrid *()> Criar;
        const char *Campo, *Digitado, *Texto, *Coluna;
        QStringList Achados;
    } casos[] = {
        {"Produtos", [] { return new TFormProduto; }, "Descricao", "vaso", "VASO", "Descricao", {"VASO"}},
        {"Clientes", [] { return new TFormPessoa; }, "Nome", "carla", "CARLA", "Nome", {"CARLA"}},
        {"Pedidos", [] { return new TFormPedido; }, "Id", "7", "7", "Cliente_Nome", {"BETO"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Janela);
        TFormBaseDBGrid *form = c.Criar();
        Abrir(form);
        EXPECT_TRUE(NoTextoDaPesquisa(form)) << "focus on " << (Foco() ? Foco()->metaObject()->className() : "nothing");
        Digitar(QString::fromLatin1(c.Digitado));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(form->FilterPanel()->FieldName(), c.Campo) << "the field chooser is left alone";
        EXPECT_EQ(form->FilterPanel()->Text(), c.Texto);
        EXPECT_EQ(Coluna(form->grdPrincipal(), c.Coluna), c.Achados);
        EXPECT_TRUE(NoTextoDaPesquisa(form)) << "the focus stays for the next search";
        EXPECT_TRUE(m_boxes.Requests().isEmpty()) << UltimaMensagem().toStdString();
        delete form;
    }
}

// Ctrl+Insert is also a line edit's copy and Ctrl+Delete its delete-word: in a list
// the window's Novo and Excluir have them, and copying stays on Ctrl+C.
TEST_F(ListaTeclado, NovoAndExcluirKeepTheirKeysWhileTheFocusIsInTheSearchText)
{
    const struct
    {
        const char *Janela;
        std::function<TFormBaseDBGrid *()> Criar;
        const char *Digitado, *Incluir;
    } casos[] = {
        {"Clientes", [] { return new TFormPessoa; }, "carla", "Cliente :: Incluir"},
        {"Pedidos", [] { return new TFormPedido; }, "7", "Pedido :: Incluir"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Janela);
        TFormBaseDBGrid *form = c.Criar();
        Abrir(form);
        form->FilterPanel()->FocusText();
        Digitar(QString::fromLatin1(c.Digitado));
        Tecla(Qt::Key_Return);
        ASSERT_EQ(form->dsPrincipal()->RecordCount(), 1);
        ASSERT_TRUE(NoTextoDaPesquisa(form));

        QStringList janelas;
        {
            const ModalAnswer janela([&](QDialog &dlg) {
                janelas << dlg.windowTitle();
                return int(mrCancel);
            });
            Tecla(Qt::Key_Insert, Qt::ControlModifier);
        }
        EXPECT_EQ(janelas, QStringList{QString::fromUtf8(c.Incluir)});

        m_boxes.QueueAnswers({mrNo});
        const qsizetype antes = m_boxes.Requests().size();
        form->FilterPanel()->FocusText();
        Tecla(Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_EQ(m_boxes.Requests().size(), antes + 1) << "Excluir asks first";
        EXPECT_EQ(UltimaMensagem(), "Deseja excluir o registro atual?");
        EXPECT_EQ(form->dsPrincipal()->RecordCount(), 1) << "answered no";
        EXPECT_EQ(form->FilterPanel()->Text(), QString::fromLatin1(c.Digitado).toUpper()) << "no word deleted";

        form->FilterPanel()->FocusText();
        QApplication::clipboard()->clear();
        form->FilterPanel()->TextBox()->lineEdit()->selectAll();
        Tecla(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(c.Digitado).toUpper());
        delete form;
    }
}

// The same keys from the numeric keypad (Ins and Del with Num Lock off), as the window
// system hands them over: the window's commands win there too.
TEST_F(ListaTeclado, NovoAndExcluirKeepTheirKeysFromTheNumericKeypad)
{
    TFormBaseDBGrid *form = new TFormPessoa;
    Abrir(form);
    Digitar(QStringLiteral("carla"));
    Tecla(Qt::Key_Return);
    ASSERT_EQ(form->dsPrincipal()->RecordCount(), 1);
    ASSERT_TRUE(NoTextoDaPesquisa(form));
    const Qt::KeyboardModifiers teclado = Qt::ControlModifier | Qt::KeypadModifier;

    QStringList janelas;
    {
        const ModalAnswer janela([&](QDialog &dlg) {
            janelas << dlg.windowTitle();
            return int(mrCancel);
        });
        PressKeyFromWindowSystem(form->windowHandle(), Qt::Key_Insert, teclado);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !janelas.isEmpty(); }, 20000));
    }
    EXPECT_EQ(janelas, QStringList{QStringLiteral("Cliente :: Incluir")});

    m_boxes.QueueAnswers({mrNo});
    form->FilterPanel()->FocusText();
    const qsizetype antes = m_boxes.Requests().size();
    PressKeyFromWindowSystem(form->windowHandle(), Qt::Key_Delete, teclado);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_boxes.Requests().size() > antes; }, 20000));
    ASSERT_EQ(m_boxes.Requests().size(), antes + 1) << "Excluir asks first";
    EXPECT_EQ(UltimaMensagem(), "Deseja excluir o registro atual?");
    EXPECT_EQ(form->FilterPanel()->Text(), QStringLiteral("CARLA")) << "no word deleted";
    delete form;
}
