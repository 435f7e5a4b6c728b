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
        return ObterDesconto(percentual, *Currency::TryParse(QString::fromLatin1(semDescto)));
    }

    static void Digitar(TExEdit *edit, const QString &texto)
    {
        edit->setFocus();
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
        EXPECT_EQ(d.radTipoDescto()->ItemIndex(), int(tdPorcentagem));
        EXPECT_EQ(d.edtDescto()->AsCurrency(), Currency());
        EXPECT_EQ(d.edtTotalComDescto()->DisplayText(), "1.234,50") << "nothing typed yet: no discount";
        Digitar(d.edtDescto(), QStringLiteral("10"));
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
    ConfigGlobal().SetPercDesctoMax(Currency::FromInt(100));
    Currency p;
    EXPECT_TRUE(Obter("1000", [](TFormDesctoDlg &d) {
        Digitar(d.edtDescto(), QStringLiteral("125"));
        EXPECT_EQ(d.edtTotalComDescto()->DisplayText(), "-250,00") << "125 %";
        EXPECT_TRUE(Vermelho(d));
        Clicar(d, tdValor);
        EXPECT_EQ(d.edtDescto()->AsCurrency(), Currency::FromInt(125));
        EXPECT_EQ(d.edtTotalComDescto()->DisplayText(), "875,00");
        EXPECT_EQ(d.edtDescto()->DisplayFormat(), "#,##0.00");
        QTest::mouseClick(d.btnOk(), Qt::LeftButton);
    }, p));
    EXPECT_EQ(p, *Currency::TryParse(u"12.5"));
}

TEST_F(FormDesctoDlg, AValueAboveTheTotalTurnsRedAndOkRefusesItWithTheRange)
{
    Currency p = Currency::FromInt(99);
    EXPECT_FALSE(Obter("1000", [](TFormDesctoDlg &d) {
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
        EXPECT_EQ(boxes.Requests()[2].Text, MsgDlgText("Valor inválido no campo 'Desconto'."));
        QTest::mouseClick(d.btnCancel(), Qt::LeftButton);
    }, p));
    EXPECT_EQ(p, Currency::FromInt(99)) << "Cancel leaves the percentage alone";
}
