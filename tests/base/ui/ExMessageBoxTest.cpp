#include "ExApplication.h"
#include "ExDialogs.h"
#include "ExMessageBox.h"
#include "ExSeams.h"
#include "SeamOverrides.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

// The real boxes on the offscreen platform, driven by keys and clicks the moment
// they show.

namespace {

void WhenBoxShows(std::function<void(QMessageBox *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(box);
    });
    timer->start();
}

QPushButton *ButtonCaptioned(QMessageBox *box, const QString &caption)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == caption)
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}

} // namespace

// These tests drive the real boxes, not the test program's guard.
class ExMessageBox : public ::testing::Test
{
protected:
    void SetUp() override { m_previous = ExSetMessageBoxSeam(ExRealMessageBox); }
    void TearDown() override { ExSetMessageBoxSeam(m_previous); }

private:
    TExMessageBoxFunc m_previous;
};

TEST_F(ExMessageBox, ConfirmDefaultNoAnswersNoToAnImmediateEnter)
{
    QString caption;
    QStringList captions;
    bool noHasFocus = false;
    WhenBoxShows([&](QMessageBox *box) {
        caption = box->windowTitle();
        for (QAbstractButton *button : box->buttons())
            captions << button->text();
        noHasFocus = box->focusWidget() == ButtonCaptioned(box, "&Não");
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_FALSE(ConfirmDefaultNo("Excluir o pedido?"));
    EXPECT_EQ(caption, "Confirmar");
    EXPECT_TRUE(captions.contains("&Sim"));
    EXPECT_TRUE(captions.contains("&Não"));
    EXPECT_TRUE(noHasFocus);
}

TEST_F(ExMessageBox, ButtonsAnswerTheirModalResults)
{
    const struct { TMsgDlgBtn kind; int result; } cases[] = {
        {mbYes, mrYes}, {mbNo, mrNo}, {mbOK, mrOk}, {mbCancel, mrCancel}, {mbAbort, mrAbort},
        {mbRetry, mrRetry}, {mbIgnore, mrIgnore}, {mbAll, mrAll}, {mbNoToAll, mrNoToAll},
        {mbYesToAll, mrYesToAll}, {mbClose, mrClose},
    };
    const TMsgDlgButtons all = mbYes | mbNo | mbOK | mbCancel | mbAbort | mbRetry | mbIgnore | mbAll | mbNoToAll |
                               mbYesToAll | mbClose;
    for (const auto &c : cases) {
        const QString caption = MsgDlgButtonCaption(c.kind);
        WhenBoxShows([caption](QMessageBox *box) {
            QPushButton *button = ButtonCaptioned(box, caption);
            if (button)
                button->click();
            else
                box->reject();
        });
        EXPECT_EQ(MsgDlg("m", mtInformation, all), c.result) << caption.toStdString();
    }
}

TEST_F(ExMessageBox, PositionedBoxSitsOnTheWorkAreaEdgesOrCentre)
{
    WorkAreaOverride area(QRect(60, 0, 964, 768));
    QRect frame;
    WhenBoxShows([&](QMessageBox *box) {
        frame = box->frameGeometry();
        box->reject();
    });
    MsgDlgPos("Na borda", "", mtInformation, mbOK, mbOK, 1, 3, 10);
    EXPECT_EQ(frame.topLeft(), QPoint(70, 768 - frame.height() - 10));

    WhenBoxShows([&](QMessageBox *box) {
        frame = box->frameGeometry();
        box->reject();
    });
    MsgDlgCaption("No centro", "Título", mtInformation, mbOK, mbOK);
    EXPECT_EQ(frame.topLeft(), QPoint(60 + (964 - frame.width()) / 2, (768 - frame.height()) / 2));
}

TEST_F(ExMessageBox, PlacementModesPerAxis)
{
    const QRect area(60, 20, 1000, 700);
    const QSize size(200, 100);
    EXPECT_EQ(MsgDlgPlacement(area, size, 1, 1, 5), QPoint(65, 25));
    EXPECT_EQ(MsgDlgPlacement(area, size, 3, 3, 5), QPoint(60 + 1000 - 200 - 5, 20 + 700 - 100 - 5));
    EXPECT_EQ(MsgDlgPlacement(area, size, 2, 7, 5), QPoint(60 + 400, 20 + 300));
    EXPECT_EQ(MsgDlgPlacement(area, QSize(1101, 100), 2, 2, 0).x(), 60 + (1000 - 1101) / 2);
}

TEST_F(ExMessageBox, CheckRequireEnablesOkOnlyWhileTicked)
{
    bool enabledAtStart = true;
    bool enabledAfterTick = false;
    WhenBoxShows([&](QMessageBox *box) {
        QPushButton *ok = ButtonCaptioned(box, "&OK");
        enabledAtStart = ok->isEnabled();
        box->checkBox()->click();
        enabledAfterTick = ok->isEnabled();
        ok->click();
    });
    TExChkMsgDlg dlg;
    dlg.SetMsg("Li e concordo.");
    dlg.SetChkMsg("Concordo");
    dlg.SetButtons(mbOK | mbCancel);
    dlg.SetCheckRequire(true);
    EXPECT_EQ(dlg.Execute(), mrOk);
    EXPECT_FALSE(enabledAtStart);
    EXPECT_TRUE(enabledAfterTick);
    EXPECT_TRUE(dlg.Checked());
}

TEST_F(ExMessageBox, CheckRequireWithTheBoxAlreadyTickedStartsEnabled)
{
    bool ticked = false;
    bool enabled = false;
    bool enabledAfterUntick = true;
    WhenBoxShows([&](QMessageBox *box) {
        QPushButton *ok = ButtonCaptioned(box, "&OK");
        ticked = box->checkBox()->isChecked();
        enabled = ok->isEnabled();
        box->checkBox()->click();
        enabledAfterUntick = ok->isEnabled();
        ButtonCaptioned(box, "&Cancelar")->click();
    });
    TExChkMsgDlg dlg;
    dlg.SetChkMsg("Não mostrar de novo");
    dlg.SetButtons(mbOK | mbCancel);
    dlg.SetChecked(true);
    dlg.SetCheckRequire(true);
    EXPECT_EQ(dlg.Execute(), mrCancel);
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(enabledAfterUntick);
    EXPECT_FALSE(dlg.Checked());
}

TEST_F(ExMessageBox, CheckRequireBoxClosedThroughItsWindowIsNotAnOk)
{
    WhenBoxShows([](QMessageBox *box) { box->close(); });  // the window's X, Alt+F4
    TExChkMsgDlg dlg;
    dlg.SetMsg("Li e concordo.");
    dlg.SetChkMsg("Concordo");
    dlg.SetButtons(mbOK);
    dlg.SetCheckRequire(true);
    EXPECT_EQ(dlg.Execute(), mrCancel);
    EXPECT_FALSE(dlg.Checked());
}

// A short message under a long title: the box is wide enough for the desktop to
// show the whole title beside its bar's buttons.
TEST_F(ExMessageBox, ABoxIsAsWideAsItsWholeTitle)
{
    ExSetApplicationTitle(QStringLiteral("Corvalind Zelpar"));
    int largura = 0;
    QString titulo;
    WhenBoxShows([&](QMessageBox *box) {
        largura = box->width();
        titulo = box->windowHandle()->title();
        box->reject();
    });
    MsgDlg("Falhou.", mtError, mbOK);
    ExSetApplicationTitle(QString());
    EXPECT_EQ(titulo, "Erro — Corvalind Zelpar");
    EXPECT_GE(largura, ExTitleBarWidth(titulo));
}
