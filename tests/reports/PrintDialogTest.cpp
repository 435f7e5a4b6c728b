/*
 * Tests the print dialog against a private CUPS service started once per suite with two capture
 * queues, Balcao and Escritorio, so the printer list is known. Each test seeds the dialog as a
 * report would and runs Execute while a ModalAnswer hook receives the modal window. The hook shows
 * the window, performs the user's acts with QTest clicks and keys, and returns the window's
 * result; the dialog's getters are then checked. PrintDialogState is tested on its own as a
 * function from inputs to enabled states. A second fixture points CUPS_SERVER at a socket path
 * that does not exist, so no printer is found.
 */
#include "ExDialogs.h"
#include "ExPrintDialogForm.h"
#include "ExPrintDialogRules.h"
#include "ExPrinter.h"
#include "ExPrintersDlgs.h"
#include "MessageBoxRecorder.h"
#include "PrivateCupsd.h"
#include "SeamOverrides.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What the user does in the window; the window's result is what the dialog gets.
using Act = std::function<void(TExPrintDialogForm &)>;

// The print dialog on a print service of the test's own with two printers.
class PrintDialogTest : public ::testing::Test
{
protected:
    // The service starts once for the whole suite. If it fails, its Failure text is kept and every
    // test skips in SetUp instead of failing.
    static void SetUpTestSuite()
    {
        service = new PrivateCupsd;
        if (service->Failure().isEmpty()) {
            service->AddCaptureQueue(QStringLiteral("Balcao"));
            service->AddCaptureQueue(QStringLiteral("Escritorio"));
        }
    }
    static void TearDownTestSuite()
    {
        ExFreePrinter();
        delete service;
        service = nullptr;
    }
    void SetUp() override
    {
        if (!service->Failure().isEmpty())
            GTEST_SKIP() << service->Failure().toStdString();
        // Freeing the printer makes the next ExPrinter() read the list again from this service.
        ExFreePrinter();  // the list of this service
        ASSERT_EQ(ExPrinter().Printers().size(), 2);
    }
    void TearDown() override { ExFreePrinter(); }

    // A dialog as the report seeds it for Pages pages.
    void Seed(int pages)
    {
        dialog.SetOptions(poPageNums | poWarning);
        dialog.SetFromPage(1);
        dialog.SetToPage(pages);
        dialog.SetMinPage(1);
        dialog.SetMaxPage(pages);
    }

    // Runs the dialog with the window shown and the user's acts.
    bool Run(const Act &act)
    {
        // The hook stands in for the modal run: the window it receives is the dialog's form, and
        // the value it returns becomes the form's result.
        ModalAnswer answer([&](QDialog &window) {
            auto &form = dynamic_cast<TExPrintDialogForm &>(window);
            form.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
            act(form);
            // If the act left the window open, it is rejected so that Execute returns false.
            if (form.isVisible())
                form.reject();
            return form.result();
        });
        return dialog.Execute();
    }

    static void Click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Types Text over what the spin holds.
    static void Type(QSpinBox *spin, const QString &text)
    {
        spin->setFocus();
        // Ctrl+A selects the spin's text so that typing replaces it. Empty text is entered with
        // Delete, which leaves the spin blank.
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(spin, Qt::Key_Delete);
        else
            QTest::keyClicks(spin, text);
    }

    static PrivateCupsd *service;
    TExPrintDialog dialog;
};

PrivateCupsd *PrintDialogTest::service = nullptr;

TEST_F(PrintDialogTest, AOnePageReportOffersNoPageRange)
{
    Seed(1);
    const bool ok = Run([](TExPrintDialogForm &form) {
        EXPECT_TRUE(form.rbAll()->isChecked());
        EXPECT_FALSE(form.rbPages()->isEnabled());
        EXPECT_FALSE(form.rbSelection()->isEnabled());
        EXPECT_FALSE(form.spFromPage()->isEnabled());
        EXPECT_TRUE(form.btnOk()->isEnabled());
        Click(form.btnOk());
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(dialog.FromPage(), 1);
    EXPECT_EQ(dialog.ToPage(), 1);
}

TEST_F(PrintDialogTest, AFirstPageAboveTheLastDisablesOk)
{
    Seed(4);
    const bool ok = Run([](TExPrintDialogForm &form) {
        EXPECT_FALSE(form.spFromPage()->isEnabled());
        Click(form.rbPages());
        ASSERT_TRUE(form.rbPages()->isChecked());
        EXPECT_TRUE(form.spFromPage()->isEnabled());
        EXPECT_TRUE(form.spToPage()->isEnabled());
        Type(form.spFromPage(), QStringLiteral("3"));
        // A first page of 3 and a last page of 2 disable OK until the last page is raised to 4.
        Type(form.spToPage(), QStringLiteral("2"));
        EXPECT_FALSE(form.btnOk()->isEnabled());
        Type(form.spToPage(), QStringLiteral("4"));
        EXPECT_TRUE(form.btnOk()->isEnabled());
        Type(form.spFromPage(), QString());
        EXPECT_FALSE(form.btnOk()->isEnabled()) << "no first page";
        Type(form.spFromPage(), QStringLiteral("3"));
        Click(form.btnOk());
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(dialog.FromPage(), 3);
    EXPECT_EQ(dialog.ToPage(), 4);
}

TEST_F(PrintDialogTest, NoCopiesDisablesOkAndTheSpinKeepsOneToNineThousandNineHundredNinetyNine)
{
    Seed(2);
    dialog.SetCopies(2);
    const bool ok = Run([](TExPrintDialogForm &form) {
        EXPECT_EQ(form.spCopies()->value(), 2);
        for (const QString &typed : {QStringLiteral("0"), QString()}) {
            Type(form.spCopies(), typed);
            EXPECT_FALSE(form.btnOk()->isEnabled()) << typed.toStdString();
        }
        Type(form.spCopies(), QStringLiteral("123456"));
        // Typing stops at four digits because the maximum of 9999 has four.
        EXPECT_EQ(form.spCopies()->value(), 1234) << "a fifth digit is refused";
        EXPECT_EQ(form.spCopies()->maximum(), 9999);
        EXPECT_EQ(form.spCopies()->minimum(), 1);
        EXPECT_TRUE(form.btnOk()->isEnabled());
        Click(form.btnOk());
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(dialog.Copies(), 1234);
}

TEST_F(PrintDialogTest, APreviewOpenedOnceShowsItsChoiceDisabled)
{
    Seed(2);
    dialog.SetShowPreview(true);
    // Preview is chosen but locked: the checkbox shows ticked and disabled.
    dialog.SetPreviewEnabled(false);
    Run([](TExPrintDialogForm &form) {
        EXPECT_FALSE(form.chkPreview()->isEnabled());
        EXPECT_TRUE(form.chkPreview()->isChecked());
    });

    dialog.SetPreviewEnabled(true);
    const bool ok = Run([](TExPrintDialogForm &form) {
        ASSERT_TRUE(form.chkPreview()->isEnabled());
        // Once enabled, unticking the preview and confirming makes ShowPreview false.
        Click(form.chkPreview());
        Click(form.btnOk());
    });
    EXPECT_TRUE(ok);
    EXPECT_FALSE(dialog.ShowPreview());
}

TEST_F(PrintDialogTest, TheDraftModeStaysChosenAfterCancel)
{
    Seed(2);
    const bool ok = Run([](TExPrintDialogForm &form) {
        EXPECT_EQ(form.cbMode()->currentText(), QStringLiteral("Gráfico - Laser\\Deskjet"));
        form.cbMode()->setFocus();
        // Key_Down moves the combo to index 1, the dot-matrix mode.
        QTest::keyClick(form.cbMode(), Qt::Key_Down);
        EXPECT_EQ(form.cbMode()->currentText(), QStringLiteral("Epson matriciais - LX-300 e compatíveis"));
        Click(form.btnCancel());
    });
    EXPECT_FALSE(ok);
    // The mode stays chosen even though the window was cancelled.
    EXPECT_EQ(dialog.PrinterMode(), pmDraft);
    Run([](TExPrintDialogForm &form) { EXPECT_EQ(form.cbMode()->currentIndex(), 1) << "shown next time"; });
}

TEST_F(PrintDialogTest, AllReturnsTheWholeRangeWhateverTheSpinsHold)
{
    Seed(5);
    const auto choose = [this](bool all) {
        return Run([all](TExPrintDialogForm &form) {
            Click(form.rbPages());
            Type(form.spFromPage(), QStringLiteral("2"));
            Type(form.spToPage(), QStringLiteral("3"));
            if (all)
                Click(form.rbAll());
            // Choosing All disables the spins again, and OK then returns the seeded range 1 to 5,
            // not the typed 2 to 3.
            EXPECT_EQ(form.spFromPage()->isEnabled(), !all);
            Click(form.btnOk());
        });
    };
    ASSERT_TRUE(choose(true));
    EXPECT_EQ(dialog.FromPage(), 1);
    EXPECT_EQ(dialog.ToPage(), 5);
    ASSERT_TRUE(choose(false));
    EXPECT_EQ(dialog.FromPage(), 2);
    EXPECT_EQ(dialog.ToPage(), 3);
}

// Its answer given without the window being shown (as a report printed straight to
// PDF gets it): no control is made, and the choices are those it opens with.
TEST_F(PrintDialogTest, AnAnswerGivenUnseenMakesNoControlsAndKeepsTheOpeningChoices)
{
    Seed(4);
    dialog.SetCopies(3);
    dialog.SetShowPreview(true);
    ExPrinter().SetPrinterIndex(1);
    // The list starts with one null entry, so an empty list afterwards proves that findChildren
    // ran and found nothing.
    QList<QWidget *> controls{nullptr};
    ModalAnswer answer([&](QDialog &window) {
        controls = window.findChildren<QWidget *>();
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_TRUE(controls.isEmpty());
    EXPECT_EQ(dialog.FromPage(), 1);
    EXPECT_EQ(dialog.ToPage(), 4);
    EXPECT_EQ(dialog.Copies(), 3);
    EXPECT_TRUE(dialog.ShowPreview());
    EXPECT_EQ(dialog.PrinterIndex(), 1);

    // Shown and confirmed with OK, it gives the same.
    ExPrinter().SetPrinterIndex(1);
    ASSERT_TRUE(Run([](TExPrintDialogForm &form) { Click(form.btnOk()); }));
    EXPECT_EQ(dialog.FromPage(), 1);
    EXPECT_EQ(dialog.ToPage(), 4);
    EXPECT_EQ(dialog.Copies(), 3);
    EXPECT_TRUE(dialog.ShowPreview());
    EXPECT_EQ(dialog.PrinterIndex(), 1);
}

TEST_F(PrintDialogTest, TheChosenPrinterIsSelectedAtOnceAndKeptAfterOk)
{
    Seed(1);
    ExPrinter().SetPrinterIndex(0);
    const bool cancelled = Run([](TExPrintDialogForm &form) {
        EXPECT_EQ(form.cbPrinter()->count(), 2);
        EXPECT_EQ(form.cbPrinter()->currentText(), QStringLiteral("Balcao"));
        form.cbPrinter()->setFocus();
        QTest::keyClick(form.cbPrinter(), Qt::Key_Down);
        // Changing the combo selects the printer globally at once, before OK or Cancel.
        EXPECT_EQ(ExPrinter().PrinterName(), QStringLiteral("Escritorio"));
        Click(form.btnCancel());
    });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(ExPrinter().PrinterIndex(), 1) << "also when the user cancels";
    // After cancelling, the global printer stays on Escritorio while the dialog's own index stays
    // 0.
    EXPECT_EQ(dialog.PrinterIndex(), 0) << "the dialog keeps its own";

    EXPECT_TRUE(Run([](TExPrintDialogForm &form) {
        EXPECT_EQ(form.cbPrinter()->currentText(), QStringLiteral("Escritorio")) << "the current printer";
        Click(form.btnOk());
    }));
    EXPECT_EQ(dialog.PrinterIndex(), 1);
}

TEST_F(PrintDialogTest, PropertiesOpensThePageSetupOfTheSelectedPrinter)
{
    Seed(1);
    QString printer;
    ModalAnswer answer([&](QDialog &window) {
        // The same hook receives both windows, and it tells them apart by type: the page setup
        // dialog only reports its printer and is rejected.
        if (auto *setup = dynamic_cast<QPageSetupDialog *>(&window)) {
            printer = setup->printer()->printerName();
            return int(QDialog::Rejected);
        }
        auto &form = dynamic_cast<TExPrintDialogForm &>(window);
        form.show();
        // Properties must use the printer chosen in the combo, not the one the dialog opened with.
        form.cbPrinter()->setCurrentIndex(1);
        Click(form.btnProperties());
        EXPECT_EQ(form.cbPrinter()->currentText(), QStringLiteral("Escritorio"));
        return int(QDialog::Rejected);
    });
    dialog.Execute();
    EXPECT_EQ(printer, QStringLiteral("Escritorio"));
}

TEST_F(PrintDialogTest, TheWindowIsLaidOutInPixelsAsDrawn)
{
    Seed(3);
    Run([](TExPrintDialogForm &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Imprimir"));
        EXPECT_EQ(form.gbPrinter()->title(), QStringLiteral(" Impressora "));
        EXPECT_EQ(form.gbRange()->title(), QStringLiteral(" Intervalo "));
        EXPECT_EQ(form.gbCopies()->title(), QStringLiteral(" Cópias "));
        EXPECT_EQ(form.gbPrinter()->pos(), QPoint(15, 15));

        const QWidget *printerClient = form.cbPrinter()->parentWidget();
        const QLabel *name = printerClient->findChild<QLabel *>();
        EXPECT_EQ(name->text(), QStringLiteral("Nome"));
        EXPECT_EQ(name->pos(), QPoint(15, 10));
        EXPECT_EQ(form.cbPrinter()->width(), 300);
        EXPECT_EQ(form.cbPrinter()->y(), name->y() + name->height() + 3);
        EXPECT_EQ(form.btnProperties()->x(), form.cbPrinter()->x() + 300 + 10);
        EXPECT_EQ(form.btnProperties()->width(), 100);
        EXPECT_EQ(form.btnProperties()->height(), form.cbPrinter()->height());
        EXPECT_EQ(printerClient->width(), form.btnProperties()->x() + 100 + 15);
        EXPECT_EQ(printerClient->height(), form.cbMode()->y() + form.cbMode()->height() + 30);

        EXPECT_EQ(form.gbRange()->y(), form.gbPrinter()->y() + form.gbPrinter()->height() + 10);
        // The range group takes six tenths of the printer group's width, using integer division.
        // The copies group fills the rest up to the printer group's right edge.
        EXPECT_EQ(form.gbRange()->width(), form.gbPrinter()->width() * 6 / 10);
        EXPECT_EQ(form.rbAll()->pos(), QPoint(15, 10));
        EXPECT_EQ(form.spFromPage()->width(), 50);
        EXPECT_EQ(form.spFromPage()->value(), 1);
        EXPECT_EQ(form.spToPage()->value(), 3);
        EXPECT_EQ(form.gbCopies()->x(), form.gbRange()->x() + form.gbRange()->width() + 10);
        EXPECT_EQ(form.gbCopies()->x() + form.gbCopies()->width(), form.gbPrinter()->x() + form.gbPrinter()->width());
        EXPECT_EQ(form.gbCopies()->height(), form.gbRange()->height());

        EXPECT_EQ(form.btnCancel()->x() + form.btnCancel()->width(), form.gbCopies()->x() + form.gbCopies()->width());
        EXPECT_EQ(form.btnCancel()->y(), form.gbCopies()->y() + form.gbCopies()->height() + 10);
        // OK sits 5 pixels left of Cancel, both 100 pixels wide, with Cancel aligned to the copies
        // group's right edge.
        EXPECT_EQ(form.btnOk()->x() + 100 + 5, form.btnCancel()->x());
        EXPECT_TRUE(form.btnOk()->isDefault());
        EXPECT_EQ(form.width(), form.btnCancel()->x() + 100 + 15);
        EXPECT_EQ(form.height(), form.btnCancel()->y() + form.btnCancel()->height() + 15);
    });
}

TEST(PrintDialogRulesTest, OkNeedsCopiesAValidRangeAndAPrinterOrThePreview)
{
    TExPrintDialogInput input;
    input.AllowPageNumbers = true;
    input.MinPage = 1;
    input.MaxPage = 4;
    input.PrinterSelected = true;
    input.FirstPage = 1;
    input.LastPage = 4;
    input.Copies = 1;
    EXPECT_TRUE(PrintDialogState(input).OkEnabled);
    EXPECT_TRUE(PrintDialogState(input).PagesEnabled);

    TExPrintDialogInput noPrinter = input;
    noPrinter.PrinterSelected = false;
    EXPECT_FALSE(PrintDialogState(noPrinter).OkEnabled);
    noPrinter.PreviewChosen = true;
    EXPECT_TRUE(PrintDialogState(noPrinter).OkEnabled) << "the preview needs no printer";

    TExPrintDialogInput reversed = input;
    reversed.FirstPage = 3;
    reversed.LastPage = 2;
    // The spins are ignored until the "Páginas de" choice is ticked, so a reversed range still
    // allows OK.
    EXPECT_TRUE(PrintDialogState(reversed).OkEnabled) << "the spins count only with \"Páginas de\"";
    reversed.PagesTicked = true;
    EXPECT_FALSE(PrintDialogState(reversed).OkEnabled);
    // A first page of 0, below MinPage, also blocks OK.
    reversed.FirstPage = 0;
    reversed.LastPage = 2;
    EXPECT_FALSE(PrintDialogState(reversed).OkEnabled);

    TExPrintDialogInput empty = input;
    // With no pages the page range is disabled and the spins are cleared; a selection is still
    // offered when allowed.
    empty.MinPage = empty.MaxPage = 0;
    EXPECT_FALSE(PrintDialogState(empty).PagesEnabled);
    EXPECT_TRUE(PrintDialogState(empty).ClearSpins);
    empty.AllowSelection = true;
    EXPECT_TRUE(PrintDialogState(empty).SelectionEnabled);
}

// A print service that is not there: no printer at all.
class PrintDialogWithoutPrintersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
        m_previous = qgetenv("CUPS_SERVER");
        // The socket path lies in an empty temporary directory, so no service answers there.
        // TearDown restores the earlier value, or unsets the variable if there was none.
        qputenv("CUPS_SERVER", (m_nowhere.path() + QStringLiteral("/cups.sock")).toLocal8Bit());
        // The printer list is read again under the new variable.
        ExFreePrinter();
    }
    void TearDown() override
    {
        ExFreePrinter();
        if (m_hadServer)
            qputenv("CUPS_SERVER", m_previous);
        else
            qunsetenv("CUPS_SERVER");
    }

private:
    const QTemporaryDir m_nowhere;
    QByteArray m_previous;
    bool m_hadServer = false;
};

TEST_F(PrintDialogWithoutPrintersTest, OnlyThePreviewCanBeChosen)
{
    TExPrintDialog dialog;
    dialog.SetShowPreview(true);
    ModalAnswer answer([](QDialog &window) {
        auto &form = dynamic_cast<TExPrintDialogForm &>(window);
        form.show();
        EXPECT_EQ(form.cbPrinter()->count(), 0);
        // With the preview ticked, OK needs no printer; unticking the preview leaves nothing to
        // print on.
        EXPECT_TRUE(form.btnOk()->isEnabled()) << "to the preview";
        QTest::mouseClick(form.chkPreview(), Qt::LeftButton);
        EXPECT_FALSE(form.btnOk()->isEnabled()) << "nothing to print on";
        return int(QDialog::Rejected);
    });
    dialog.Execute();
}

TEST_F(PrintDialogWithoutPrintersTest, PropertiesSaysThatNoPrinterIsInstalled)
{
    TExPrintDialog dialog;
    dialog.SetShowPreview(true);
    const MessageBoxRecorder boxes;
    bool stillOpen = false;
    ModalAnswer answer([&](QDialog &window) {
        // With no printer, Properties must show a message box rather than a setup window, so any
        // other window fails the test.
        if (!dynamic_cast<TExPrintDialogForm *>(&window)) {
            ADD_FAILURE() << "no printer to set up: " << window.windowTitle().toStdString();
            return int(QDialog::Rejected);
        }
        auto &form = static_cast<TExPrintDialogForm &>(window);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.btnProperties(), Qt::LeftButton);
        // The form stays open after the message box.
        stillOpen = form.isVisible();
        return int(QDialog::Rejected);
    });
    dialog.Execute();
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].Text, MsgDlgText(QStringLiteral("Nenhuma impressora instalada.")));
    EXPECT_TRUE(stillOpen) << "the preview can still be chosen";
}

} // namespace
