// The order discount dialog, offscreen and driven by keys and clicks: the total
// after the discount while typing, the kind switched, the red figure, OK refused
// out of range and Cancel.
#include "DataModuleFixture.h"
#include "ExDialogs.h"
#include "ExEdit.h"
#include "ExExtCtrls.h"
#include "SeamOverrides.h"
#include "uConfigGlobal.h"
#include "uFormDesctoDlg.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Fixture for the discount dialog. The percentage has 2 decimals and a maximum of 10 %, which some
// tests raise to 100.
class FormDesctoDlg : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        ConfigGlobal().SetPercDesctoDec(2);
        ConfigGlobal().SetPercDesctoMax(Currency::FromInt(10));
    }

    // Runs ObterDesconto for S with the dialog shown to Acao; the result and percentage.
    bool Obter(const char *semDescto, const std::function<void(TFormDesctoDlg &)> &acao, Currency &percentual)
    {
        // ModalAnswer takes the dialog's modal run. It shows the dialog, waits until it is exposed
        // and activates it so keys reach it, runs Acao, and cancels a dialog still open, so
        // ObterDesconto never blocks.
        const ModalAnswer resposta([&](QDialog &dialog) {
            auto &d = static_cast<TFormDesctoDlg &>(dialog);
            d.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
            d.activateWindow();
            acao(d);
            if (d.isVisible())
                d.done(mrCancel);
            return d.result();
        });
        // The total without discount must parse, since the result of TryParse is dereferenced.
        // ObterDesconto returns true on OK and writes the percentage only then.
        return ObterDesconto(percentual, *Currency::TryParse(QString::fromLatin1(semDescto)));
    }

    static void Digitar(TExEdit *edit, const QString &texto)
    {
        edit->setFocus();
        // Selecting everything first makes the typed text replace the current value.
        edit->selectAll();
        QTest::keyClicks(edit, texto);
    }
    static void Clicar(TFormDesctoDlg &d, int item)
    {
        // On its circle: the button takes clicks on its circle and text only.
        QRadioButton *botao = d.radTipoDescto()->findChildren<QRadioButton *>().at(item);
        QTest::mouseClick(botao, Qt::LeftButton, {}, QPoint(6, botao->height() / 2));
    }
    static bool Vermelho(TFormDesctoDlg &d)
    {
        // Red marks a discount larger than the total, as with 125 % of 1000 or a value of 1200 on
        // 1000. A value of 101 stays black even though OK refuses it.
        return d.edtDescto()->palette().color(QPalette::Text) == QColor(Qt::red);
    }
};

TEST_F(FormDesctoDlg, APercentageTypedShowsTheTotalAndOkReturnsIt)
{
    Currency p;
    EXPECT_TRUE(Obter("1000", [](TFormDesctoDlg &d) {
        EXPECT_EQ(d.windowTitle(), "Desconto");
        EXPECT_EQ(d.Cliente()->size(), QSize(350, 200));
        EXPECT_EQ(d.edtTotalSemDescto()->DisplayText(), "1.000,00");
        EXPECT_TRUE(d.edtTotalSemDescto()->isReadOnly());
        Digitar(d.edtDescto(), QStringLiteral("7,5"));
        // 7,5 % of 1.000,00 leaves 925,00.
        EXPECT_EQ(d.edtTotalComDescto()->DisplayText(), "925,00");
        EXPECT_FALSE(Vermelho(d));
        QTest::keyClick(d.edtDescto(), Qt::Key_Return);  // OK is the default button
    }, p));
    EXPECT_EQ(p, *Currency::TryParse(u"7.5"));
}

TEST_F(FormDesctoDlg, TheTotalWithTheDiscountOpensAtTheOrdersTotal)
{
    Currency p;
    EXPECT_FALSE(Obter("1234.5", [](TFormDesctoDlg &d) {
        // The dialog opens in percentage mode with zero discount, so the discounted total equals
        // the order total.
        EXPECT_EQ(d.radTipoDescto()->ItemIndex(), int(tdPorcentagem));
        EXPECT_EQ(d.edtDescto()->AsCurrency(), Currency());
        EXPECT_EQ(d.edtTotalComDescto()->DisplayText(), "1.234,50") << "nothing typed yet: no discount";
        Digitar(d.edtDescto(), QStringLiteral("10"));
        // 10 % of 1.234,50 is 123,45, leaving 1.111,05.
        EXPECT_EQ(d.edtTotalComDescto()->DisplayText(), "1.111,05");
        Digitar(d.edtDescto(), QStringLiteral("0"));
        EXPECT_EQ(d.edtTotalComDescto()->DisplayText(), "1.234,50");
        Clicar(d, tdValor);
        EXPECT_EQ(d.edtTotalComDescto()->DisplayText(), "1.234,50");
        QTest::mouseClick(d.btnCancel(), Qt::LeftButton);
    }, p));
}

TEST_F(FormDesctoDlg, SwitchingToAValueKeepsTheNumberAndOkGivesItsPercentage)
{
    // Raised to 100, so the 12,5 % that results on OK is within range.
    ConfigGlobal().SetPercDesctoMax(Currency::FromInt(100));
    Currency p;
    EXPECT_TRUE(Obter("1000", [](TFormDesctoDlg &d) {
        Digitar(d.edtDescto(), QStringLiteral("125"));
        // 125 % of 1.000 leaves -250,00.
        EXPECT_EQ(d.edtTotalComDescto()->DisplayText(), "-250,00") << "125 %";
        EXPECT_TRUE(Vermelho(d));
        Clicar(d, tdValor);
        // Switching the kind keeps the number and reads it as money: 1.000 - 125 = 875,00. OK then
        // returns 125 / 1000 = 12,5 %.
        EXPECT_EQ(d.edtDescto()->AsCurrency(), Currency::FromInt(125));
        EXPECT_EQ(d.edtTotalComDescto()->DisplayText(), "875,00");
        EXPECT_EQ(d.edtDescto()->DisplayFormat(), "#,##0.00");
        QTest::mouseClick(d.btnOk(), Qt::LeftButton);
    }, p));
    EXPECT_EQ(p, *Currency::TryParse(u"12.5"));
}

TEST_F(FormDesctoDlg, AValueAboveTheTotalTurnsRedAndOkRefusesItWithTheRange)
{
    // Preset to 99, so the final check shows that Cancel left it untouched.
    Currency p = Currency::FromInt(99);
    EXPECT_FALSE(Obter("1000", [](TFormDesctoDlg &d) {
        // Created inside the action, so only boxes raised by the dialog are recorded.
        MessageBoxRecorder boxes;
        Clicar(d, tdValor);
        Digitar(d.edtDescto(), QStringLiteral("1200"));
        EXPECT_TRUE(Vermelho(d));
        EXPECT_EQ(d.edtTotalComDescto()->DisplayText(), "-200,00");
        QTest::mouseClick(d.btnOk(), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        Digitar(d.edtDescto(), QStringLiteral("101"));
        EXPECT_FALSE(Vermelho(d));
        QTest::mouseClick(d.btnOk(), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        Clicar(d, tdPorcentagem);
        Digitar(d.edtDescto(), QStringLiteral("-1"));
        QTest::mouseClick(d.btnOk(), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(boxes.Requests().size(), 3);
        EXPECT_EQ(boxes.Requests()[0].Text, MsgDlgText("1.200,00 não é um valor válido para o campo 'Desconto'. "
                                                       "O intervalo permitido é de 0,00 até 100,00."));
        EXPECT_EQ(boxes.Requests()[1].Text, MsgDlgText("101,00 não é um valor válido para o campo 'Desconto'. "
                                                       "O intervalo permitido é de 0,00 até 100,00."));
        // A negative percentage gets the plain invalid-value message, not a range.
        EXPECT_EQ(boxes.Requests()[2].Text, MsgDlgText("Valor inválido no campo 'Desconto'."));
        QTest::mouseClick(d.btnCancel(), Qt::LeftButton);
    }, p));
    EXPECT_EQ(p, Currency::FromInt(99)) << "Cancel leaves the percentage alone";
}

// The dialog opens on the discount; Tab goes through it as it is laid out: the kind
// of discount, the discount, OK and Cancelar (and Shift+Tab back); Alt and the
// underlined letter choose "Porcentagem" or "Valor" from the discount itself.
TEST_F(FormDesctoDlg, TabFollowsTheLayoutAndAltChoosesTheKindOfDiscount)
{
    ConfigGlobal().SetPercDesctoMax(Currency::FromInt(100));
    Currency p;
    EXPECT_TRUE(Obter("1000", [](TFormDesctoDlg &d) {
        // Makes the dialog the active window, so focusWidget follows the simulated keys.
        QApplication::setActiveWindow(&d);
        const QList<QRadioButton *> tipos = d.radTipoDescto()->findChildren<QRadioButton *>();
        ASSERT_EQ(tipos.size(), 2);
        const auto foco = [] { return QApplication::focusWidget(); };
        const auto tecla = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QTest::keyClick(foco(), static_cast<Qt::Key>(key), mods);
        };
        EXPECT_EQ(foco(), d.edtDescto()) << "the dialog opens on the discount";
        // Tab, and Shift+Tab back, in the order of the layout (a kind: either radio).
        QWidget *const umTipo = nullptr;
        const QList<QWidget *> ordem{umTipo, d.edtDescto(), d.btnOk(), d.btnCancel(), umTipo};
        const auto em = [&](QWidget *esperado) {
            // A null expected widget matches when the focus is on either radio button of the kind
            // group.
            return esperado ? foco() == esperado : tipos.contains(qobject_cast<QRadioButton *>(foco()));
        };
        // Shift+Tab from the discount reaches the kind group above it.
        tecla(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(em(umTipo)) << "the kind above it";
        // Tab walks from the discount to OK, then Cancel, then wraps to the kind. The second loop
        // walks the same list back.
        for (qsizetype i = 1; i < ordem.size(); ++i) {
            tecla(Qt::Key_Tab);
            EXPECT_TRUE(em(ordem[i])) << "Tab " << i;
        }
        for (qsizetype i = ordem.size() - 2; i >= 0; --i) {
            tecla(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_TRUE(em(ordem[i])) << "Shift+Tab " << i;
        }

        EXPECT_EQ(tipos[tdPorcentagem]->text(), "&Porcentagem");
        EXPECT_EQ(tipos[tdValor]->text(), "&Valor");
        // The button is let go a moment after its key: the kind is waited for (well
        // beyond that moment on a busy machine).
        const auto escolher = [&](Qt::Key letra, int tipo) {
            tecla(letra, Qt::AltModifier);
            // Waits up to 20 s for the kind to change, since it only changes once the button is
            // released.
            EXPECT_TRUE(QTest::qWaitFor([&] { return d.radTipoDescto()->ItemIndex() == tipo; }, 20000))
                << d.radTipoDescto()->ItemIndex();
        };
        d.edtDescto()->setFocus();
        QTest::keyClicks(foco(), "125");
        escolher(Qt::Key_V, tdValor);
        // As a value, 125 leaves 875,00. Switched back to percentage, the same 125 leaves -250,00.
        EXPECT_EQ(d.edtTotalComDescto()->DisplayText(), "875,00");
        escolher(Qt::Key_P, tdPorcentagem);
        EXPECT_EQ(d.edtTotalComDescto()->DisplayText(), "-250,00");
        escolher(Qt::Key_V, tdValor);
        d.edtDescto()->setFocus();
        // Ends in value mode, so OK converts 125 on 1000 to the 12,5 % checked below.
        tecla(Qt::Key_Return);
    }, p));
    EXPECT_EQ(p, *Currency::TryParse(u"12.5"));
}
