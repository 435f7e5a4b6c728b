#include "ErrorOf.h"
#include "ExDialogs.h"
#include "ExException.h"
#include "ExFieldErrorTarget.h"
#include "MessageBoxRecorder.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(ExDialogs, EachRoutineAsksForItsTypeButtonsAndAnswer)
{
    MessageBoxRecorder boxes(mrYes);
    EXPECT_EQ(ShowError("e"), mrYes);
    ShowWarning("w");
    ShowInfo("i");
    EXPECT_TRUE(Confirm("c"));
    EXPECT_FALSE(ErrorRetry("r"));
    ShowInfoFmt("%1 de %2", 3, QStringLiteral("cinco"));

    const auto &r = boxes.Requests();
    ASSERT_EQ(r.size(), 6);
    EXPECT_EQ(r[0].DlgType, mtError);
    EXPECT_EQ(r[0].Buttons, TMsgDlgButtons(mbOK));
    EXPECT_EQ(r[1].DlgType, mtWarning);
    EXPECT_EQ(r[2].DlgType, mtInformation);
    EXPECT_EQ(r[3].DlgType, mtConfirmation);
    EXPECT_EQ(r[3].Buttons, mbYes | mbNo);
    EXPECT_EQ(r[4].DlgType, mtError);
    EXPECT_EQ(r[4].Buttons, mbOK | mbRetry);
    EXPECT_EQ(r[5].Text, "3 de cinco");
    for (const auto &request : r)
        EXPECT_EQ(request.DefaultButton, TMsgDlgBtn(0));
}

TEST(ExDialogs, ConfirmDefaultNoIsAWarningWithNoAsDefaultAndItsCaption)
{
    MessageBoxRecorder boxes(mrNo);
    EXPECT_FALSE(ConfirmDefaultNo("Excluir?"));
    boxes.QueueAnswers({mrYes});
    EXPECT_TRUE(ConfirmDefaultNo("Excluir?"));
    const TExMessageBoxRequest &r = boxes.Requests().first();
    EXPECT_EQ(r.Caption, "Confirmar");
    EXPECT_EQ(r.DlgType, mtWarning);
    EXPECT_EQ(r.Buttons, mbYes | mbNo);
    EXPECT_EQ(r.DefaultButton, mbNo);
    EXPECT_EQ(r.HorzPos, 2);
    EXPECT_EQ(r.VertPos, 2);
}

TEST(ExDialogs, ADefaultButtonNotShownLeavesThePlatformDefault)
{
    MessageBoxRecorder boxes;
    MsgDlgDefault("m", mtInformation, mbOK | mbCancel, mbYes);
    MsgDlgPos("m", "T", mtWarning, mbOK | mbCancel, mbCancel, 1, 3, 8);
    EXPECT_EQ(boxes.Requests()[0].DefaultButton, TMsgDlgBtn(0));
    EXPECT_EQ(boxes.Requests()[0].Caption, "");
    const TExMessageBoxRequest &pos = boxes.Requests()[1];
    EXPECT_EQ(pos.DefaultButton, mbCancel);
    EXPECT_EQ(pos.Caption, "T");
    EXPECT_EQ(pos.HorzPos, 1);
    EXPECT_EQ(pos.VertPos, 3);
    EXPECT_EQ(pos.Margin, 8);
}

TEST(ExDialogs, LineBreaksOfEveryKindBecomeQtBreaks)
{
    MessageBoxRecorder boxes;
    ShowInfo("a\rb\r\nc\n\rd\ne");
    TExChkMsgDlg dlg;
    dlg.SetMsg("x\ry");
    dlg.Execute();
    EXPECT_EQ(boxes.Requests()[0].Text, "a\nb\nc\nd\ne");
    EXPECT_EQ(boxes.Requests()[1].Text, "x\ny");
}

TEST(ExDialogs, CheckBoxBoxCarriesItsSettingsAndReadsTheAnswerBack)
{
    TExMessageBoxRequest seen;
    const TExMessageBoxFunc previous = ExSetMessageBoxSeam([&seen](TExMessageBoxRequest &r) {
        seen = r;
        r.Checked = true;  // the person ticks it
        return int(mrOk);
    });
    TExChkMsgDlg dlg;
    EXPECT_EQ(dlg.DlgType(), mtInformation);
    EXPECT_EQ(dlg.Buttons(), TMsgDlgButtons(mbOK));
    dlg.SetMsg("Li os termos");
    dlg.SetChkMsg("Concordo");
    dlg.SetCheckRequire(true);
    dlg.SetButtons(mbOK | mbCancel);
    EXPECT_EQ(dlg.Execute(), mrOk);
    ExSetMessageBoxSeam(previous);

    EXPECT_TRUE(seen.ShowCheckBox);
    EXPECT_EQ(seen.CheckCaption, "Concordo");
    EXPECT_FALSE(seen.Checked);
    EXPECT_TRUE(seen.CheckRequire);
    EXPECT_TRUE(dlg.Checked());
}

TEST(ExDialogs, RaiseRoutinesThrowTheGeneralException)
{
    EXPECT_THROW(RaiseError("x"), Exception);
    EXPECT_EQ(ErrorOf([] { RaiseErrorFmt("Campo %1 inválido (%2)", "Nome", 3); }), "Campo Nome inválido (3)");
}

TEST(ExDialogs, RaiseControlErrorFocusesTheControlFirst)
{
    QWidget form;
    auto *edit = new QLineEdit("abc", &form);
    auto *other = new QLineEdit(&form);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    other->setFocus();
    EXPECT_THROW(RaiseControlErrorFmt(edit, "Valor %1", 1), Exception);
    EXPECT_TRUE(edit->hasFocus());
}

TEST(ExDialogs, RaiseFieldErrorFocusesWithValidationOffAndIgnoresAFocusError)
{
    struct Field : IExFieldErrorTarget
    {
        QStringList calls;
        bool failFocus = false;
        void FocusControl() override
        {
            calls << "focus";
            if (failFocus)
                throw Exception("sem controle");
        }
        void SetValidationSuspended(bool suspended) override { calls << (suspended ? "off" : "on"); }
    } field;
    EXPECT_EQ(ErrorOf([&] { RaiseFieldError(&field, "Informe o nome"); }), "Informe o nome");
    EXPECT_EQ(field.calls, QStringList({"off", "focus", "on"}));

    field.calls.clear();
    field.failFocus = true;
    EXPECT_EQ(ErrorOf([&] { RaiseFieldErrorFmt(&field, "Informe %1", "o nome"); }), "Informe o nome");
    EXPECT_EQ(field.calls, QStringList({"off", "focus", "on"}));
    EXPECT_THROW(RaiseFieldError(nullptr, "sem campo"), Exception);
}
