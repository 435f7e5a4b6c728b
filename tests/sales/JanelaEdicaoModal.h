#pragma once

#include "ExDataSetUtil.h"
#include "ExDialogTypes.h"
#include "SeamOverrides.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

class TDataSet;

// Opens an edit window of type TForm through Abrir, which shows it modally, and works
// on it as a user would: shown modal, as the program shows it (a window it opens, a wait
// window among them, is blocked by it), exposed and active, Acao runs on it; when Acao
// left it open it is closed with Fechar after its Pendentes data sets drop what they
// hold. Other modal windows go to Dialogos, or fail the test when it is not set.
template <class TForm>
void AbrirJanelaEdicao(const std::function<void()> &abrir, const std::function<void(TForm &)> &acao,
                       const std::function<int(QDialog &)> &dialogos,
                       const std::function<QList<TDataSet *>(TForm &)> &pendentes)
{
    const ModalAnswer resposta([&](QDialog &dialog) {
        auto *f = qobject_cast<TForm *>(&dialog);
        if (!f) {
            if (dialogos)
                return dialogos(dialog);
            ADD_FAILURE() << "unanswered modal window: " << dialog.windowTitle().toStdString();
            return int(QDialog::Rejected);
        }
        f->setAttribute(Qt::WA_ShowModal, true);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        f->activateWindow();
        QApplication::setActiveWindow(f);
        acao(*f);
        if (f->isVisible()) {
            CancelDataSets(pendentes(*f));
            f->done(mrClose);
        }
        return f->result();
    });
    abrir();
}
