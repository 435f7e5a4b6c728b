/*
 * Drives the report wizard end to end through its modal window. Each test opens TExReportDataSet
 * on an in-memory customer list, acts in the TExReportDataSetForm as a user would, and accepts the
 * print dialog. The preview function is swapped for a recorder that turns every report page into
 * text lines. The tests then check which columns, totals and record counts the wizard lays out,
 * whether the preview offers e-mail, and what happens when the selection is too wide or the wait
 * window is cancelled. The fixture's members live for the whole test, so previews, printDialogs
 * and mailOffered accumulate across several Run calls.
 */
#include "ExPrintDialogForm.h"
#include "ExReport.h"
#include "ExReportDataSet.h"
#include "ExReportDataSetForm.h"
#include "ExReportSimple.h"
#include "ListDataSet.h"
#include "MapConfig.h"
#include "MessageBoxRecorder.h"
#include "ReportPages.h"
#include "SeamOverrides.h"
#include "TestProgramDir.h"
#include "WindowInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The clock is held at this moment so the timestamp in the expected preview header is predictable.
const QDateTime kPrintTime(QDate(2025, 3, 7), QTime(14, 5, 9));

// What the user does in the wizard's window while it is open.
using WizardAct = std::function<void(TExReportDataSetForm &)>;

// Two left-aligned columns of nine characters, two blanks apart.
QString Cells(const QString &first, const QString &second)
{
    // leftJustified pads but does not cut, so a value longer than nine characters would push the
    // second column right. For example, "Nome" becomes Nome plus five blanks, then the two-blank
    // gap, then Cidade plus three blanks.
    return first.leftJustified(9) + QStringLiteral("  ") + second.leftJustified(9);
}

// The wizard on a customer list: a hidden key, a code, a name, a city and a credit limit.
class ReportWizardTest : public ::testing::Test
{
protected:
    // The raw amounts 15000000 and 2500000 show up as 1.750,00 in the printed total, so a raw unit
    // is a ten-thousandth. CAIO's empty limit adds nothing to the sum.
    ReportWizardTest()
        : customers(MakeListDataSet({{"Id", TExFieldType::ftInteger, 0, "Id"},
                                     {"Codigo", TExFieldType::ftInteger, 0, "Código"},
                                     {"Nome", TExFieldType::ftString, 200, "Nome"},
                                     {"Cidade", TExFieldType::ftString, 40, "Cidade"},
                                     {"Limite", TExFieldType::ftBCD, 4, "Limite"}},
                                    {{10, 1, "ANA MARIA", "Osasco", Currency::FromRaw(15000000)},
                                     {11, 2, "BIA", "São Paulo", Currency::FromRaw(2500000)},
                                     {12, 3, "CAIO", "Mauá", TExValue()}}))
    {
        // Hiding the key is what keeps it out of both field lists checked in the first test.
        customers->FieldByName("Id")->SetVisible(false);
        wizard.SetDataSet(customers.get());
        // This title is the default that edtTitle shows and that the report header prints unless
        // the user retypes it.
        wizard.SetTitle(QStringLiteral("Clientes"));
    }

    // Runs the wizard: the act in its window, the print dialog confirmed, the preview
    // kept in Previews; the window is closed afterwards when the act left it open.
    void Run(const WizardAct &act)
    {
        // Answers every modal window opened during Execute. The print dialog is counted and
        // accepted, the wizard form gets the test's act, and any other window fails the test and
        // is rejected.
        ModalAnswer answer([&](QDialog &window) {
            if (qobject_cast<TExPrintDialogForm *>(&window)) {
                ++printDialogs;
                return int(QDialog::Accepted);
            }
            auto *form = qobject_cast<TExReportDataSetForm *>(&window);
            if (!form) {
                ADD_FAILURE() << "unexpected window " << window.windowTitle().toStdString();
                return int(QDialog::Rejected);
            }
            // The wizard's modal result is whatever ActInWindow returns after the act, with
            // btnClose as the way out.
            return ActInWindow(*form, act, &TExReportDataSetForm::btnClose);
        });
        // Instead of showing a preview, this records each report's pages. The previous function is
        // put back after Execute so later tests get the usual preview.
        const TExReportPreviewFunc previous = SetReportPreviewFunc([&](TExReport &report) {
            QList<QStringList> pages;
            for (int i = 0; i < report.Pages().Count(); ++i)
                pages << PageItems(report, i);
            previews << pages;
            stripes = report.PreviewStripes();
            // The last item of the first page is the record count line, so its font size stands
            // for the body text size.
            bodySize = ItemAt(report, 0, report.Pages().Items(0).Items().Count() - 1).Font.Size;
            mailOffered << bool(report.OnSendMail);
            // The handler is called here the way the preview's e-mail button would call it, so a
            // wizard OnSendMail handler is reached with the report that was built.
            if (report.OnSendMail)
                report.OnSendMail(&report);
        });
        // Blocks until the wizard window closes. Each Imprimir click inside it goes through the
        // print dialog answer and the preview hook above.
        wizard.Execute();
        SetReportPreviewFunc(previous);
    }

    TestProgramDir programDir;
    FixedClock clock{kPrintTime};
    std::unique_ptr<TExClientDataSet> customers;
    // Declared after customers so it is destroyed first, while the data set it points at still
    // exists.
    TExReportDataSet wizard;
    int printDialogs = 0;
    // One entry per preview; each holds one list per page, and each page holds its items as
    // PageItems writes them, position then text.
    QList<QList<QStringList>> previews;
    bool stripes = false;
    int bodySize = 0;
    QList<bool> mailOffered;  // by each preview
};

TEST_F(ReportWizardTest, TheWindowOffersTheVisibleFieldsAndImprimirWaitsForAFieldToPrint)
{
    Run([&](TExReportDataSetForm &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Assistente de relatório"));
        EXPECT_EQ(ItemTexts(form.lstPrintFields()),
                  (QStringList{QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Cidade"),
                               QStringLiteral("Limite")}))
            << "the hidden key is never offered";
        // Only the BCD column is offered: Código is an integer, and the sums test shows that
        // integers are never offered.
        EXPECT_EQ(ItemTexts(form.lstSumFields()), (QStringList{QStringLiteral("Limite")})) << "no sum of codes";
        EXPECT_EQ(ItemChecks(form.lstPrintFields()), (QList<bool>{false, false, false, false}));
        EXPECT_EQ(ItemChecks(form.lstSumFields()), (QList<bool>{false}));
        EXPECT_TRUE(form.chkFullFieldName()->isChecked());
        EXPECT_EQ(form.edtTitle()->text(), QStringLiteral("Clientes"));
        EXPECT_EQ(form.spnSpacing()->value(), 1);
        EXPECT_EQ(form.spnSpacing()->minimum(), 1);
        EXPECT_EQ(form.spnSpacing()->maximum(), 5);
        // Imprimir stays disabled until at least one print field is ticked.
        EXPECT_FALSE(form.btnPrint()->isEnabled());

        // Index 2 is Cidade, in the order Código, Nome, Cidade, Limite.
        ClickItemCheck(form.lstPrintFields(), 2);
        EXPECT_EQ(ItemChecks(form.lstPrintFields()), (QList<bool>{false, false, true, false}));
        EXPECT_TRUE(form.btnPrint()->isEnabled());
        ClickItemCheck(form.lstPrintFields(), 2);
        EXPECT_FALSE(form.btnPrint()->isEnabled());

        // The check box above the list ticks or unticks every item at once and updates Imprimir in
        // the same step.
        ClickButton(form.chkPrintFields());
        EXPECT_EQ(ItemChecks(form.lstPrintFields()), (QList<bool>{true, true, true, true}));
        EXPECT_TRUE(form.btnPrint()->isEnabled());
        ClickButton(form.chkPrintFields());
        EXPECT_EQ(ItemChecks(form.lstPrintFields()), (QList<bool>{false, false, false, false}));
        EXPECT_FALSE(form.btnPrint()->isEnabled());
        ClickButton(form.chkSumFields());
        EXPECT_EQ(ItemChecks(form.lstSumFields()), (QList<bool>{true}));
        EXPECT_FALSE(form.btnPrint()->isEnabled()) << "totals alone print nothing";

        // The layout, in pixels from the window's client area.
        EXPECT_EQ(form.chkPrintFields()->pos(), QPoint(15, 15));
        // The list starts four pixels below the check box that heads it.
        EXPECT_EQ(form.lstPrintFields()->pos(), QPoint(15, form.chkPrintFields()->geometry().bottom() + 4));
        EXPECT_EQ(form.lstPrintFields()->width(), 300);
        EXPECT_EQ(form.lstSumFields()->width(), 300);
        EXPECT_GE(form.lstPrintFields()->height(), 120) << "at least 120, up to whole rows";
        EXPECT_GE(form.lstSumFields()->height(), 70);
        EXPECT_EQ(form.lblSpacing()->y(), form.lblTitle()->y());
        EXPECT_EQ(form.spnSpacing()->geometry().right(), form.lstSumFields()->geometry().right());
        // Imprimir spans x 110 to 209; with Close at 215 that leaves a five-pixel gap between
        // them.
        EXPECT_EQ(form.btnPrint()->geometry(), QRect(110, form.btnPrint()->y(), 100, form.btnPrint()->height()));
        EXPECT_EQ(form.btnClose()->x(), 215);
        // The width 330 is 15 pixels of margin, the 300-pixel lists, then 15 more; the height ends
        // 15 pixels below Close.
        EXPECT_EQ(form.size(), QSize(330, form.btnClose()->geometry().bottom() + 1 + 15));
    });
    // Nothing was printed, so the print dialog never opened.
    EXPECT_EQ(printDialogs, 0);
}

// Only quantities and money add up: a code, a flag or a key printed as a total
// means nothing.
TEST(ReportWizardSumsTest, OnlyFieldsWithDecimalsAreOfferedForSums)
{
    const TestProgramDir programDir;
    // One column of each type: only the float and BCD columns may be summed, while the integer,
    // small, large, string and date columns are left out.
    const std::unique_ptr<TExClientDataSet> rows =
        MakeListDataSet({{"Codigo", TExFieldType::ftInteger, 0, "Código"},
                         {"Confirmado", TExFieldType::ftSmallint, 0, "Confirmado"},
                         {"Chave", TExFieldType::ftLargeint, 0, "Chave"},
                         {"Nome", TExFieldType::ftString, 40, "Nome"},
                         {"Emissao", TExFieldType::ftDate, 0, "Emissão"},
                         {"Qtd", TExFieldType::ftFloat, 0, "Quantidade"},
                         {"Total", TExFieldType::ftBCD, 4, "Total"}},
                        {{7, 1, 900000001, "ANA", QDate(2025, 3, 7), 2.5, Currency::FromInt(10)}});
    TExReportDataSet wizard;
    wizard.SetDataSet(rows.get());
    QStringList offered;
    ModalAnswer answer([&](QDialog &window) {
        // A reference dynamic_cast throws std::bad_cast if any other window arrives, so the test
        // fails loudly instead of acting on the wrong dialog.
        auto &form = dynamic_cast<TExReportDataSetForm &>(window);
        return ActInWindow(
            form,
            [&](TExReportDataSetForm &f) {
                offered = ItemTexts(f.lstSumFields());
                ClickButton(f.chkSumFields());
            },
            &TExReportDataSetForm::btnClose);
    });
    wizard.Execute();
    // The list holds display labels, not field names, so Qtd appears as Quantidade.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Quantidade"), QStringLiteral("Total")}));
}

TEST_F(ReportWizardTest, ImprimirPreviewsTheTickedColumnsWithTotalsAndKeepsTheWindowOpen)
{
    // The map captures what the wizard stores once the print choices are confirmed.
    MapConfig config;
    wizard.SetConfig(&config);
    wizard.SetPreviewStripes(true);
    TExReportSimple *mailed = nullptr;
    // Run's preview hook calls the report's OnSendMail, and that call must reach this handler.
    wizard.OnSendMail = [&](TExReportSimple *sender) { mailed = sender; };
    // The cursor starts on record 3, and the test checks at the end that printing walked the
    // records and then returned it there.
    customers->Last();
    Run([&](TExReportDataSetForm &form) {
        ClickItemCheck(form.lstPrintFields(), 1);
        // Nome and Cidade are ticked; Código and Limite are not printed as columns.
        ClickItemCheck(form.lstPrintFields(), 2);
        // Limite is summed even though it is not printed as a column; the total still appears
        // under Totais.
        ClickItemCheck(form.lstSumFields(), 0);
        form.edtTitle()->setFocus();
        // Ctrl+A selects the preset title so the typed text replaces it instead of being added to
        // it.
        QTest::keyClick(form.edtTitle(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form.edtTitle(), QStringLiteral("Clientes da rota"));
        form.spnSpacing()->setFocus();
        // One step up raises the spacing from 1 to 2, which is the two-blank gap that Cells puts
        // between columns.
        QTest::keyClick(form.spnSpacing(), Qt::Key_Up);
        ClickButton(form.btnPrint());
        EXPECT_TRUE(form.isVisible()) << "the window stays open for the next print";
        // A second print from the same open window must give exactly the same preview.
        ClickButton(form.btnPrint());
    });
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(printDialogs, 2);
    const QString dashes80(80, QLatin1Char('-'));
    // The header fills 79 columns: 16 title characters, 44 blanks, then the 19-character
    // timestamp. Both columns are nine wide, the length of ANA MARIA and São Paulo, rather than
    // their field sizes. The total is right-aligned in 18 characters after a ten-character label.
    EXPECT_EQ(previews[0], (QList<QStringList>{{
                               QStringLiteral("0,79 Página: 1"),
                               QStringLiteral("1,0 Clientes da rota") + QString(44, QLatin1Char(' ')) +
                                   QStringLiteral("07/03/2025 14:05:09"),
                               QStringLiteral("2,0 ") + dashes80,
                               QStringLiteral("3,0 ") + Cells("Nome", "Cidade"),
                               QStringLiteral("4,0 ") + dashes80,
                               QStringLiteral("5,0 ") + Cells("ANA MARIA", "Osasco"),
                               QStringLiteral("6,0 ") + Cells("BIA", "São Paulo"),
                               QStringLiteral("7,0 ") + Cells("CAIO", "Mauá"),
                               QStringLiteral("8,0 ") + dashes80,
                               QStringLiteral("9,0 Totais"),
                               QStringLiteral("10,0   Limite: ") + QStringLiteral("1.750,00").rightJustified(18),
                               QStringLiteral("11,0 ") + dashes80,
                               QStringLiteral("12,0 3 Registro(s)"),
                           }}));
    EXPECT_EQ(previews[1], previews[0]);
    // The body is printed at size 10.
    EXPECT_EQ(bodySize, 10);
    EXPECT_TRUE(stripes);
    EXPECT_NE(mailed, nullptr);
    EXPECT_TRUE(config.Values.contains(QStringLiteral("Relatorio|ShowPreview"))) << "the print choices are kept";
    // Printing moved the cursor through every record but left it back on the record the user was
    // on.
    EXPECT_EQ(customers->RecNo(), 3);
}

// The fixture's lists keep growing across the two Run calls, so the second check covers both
// previews.
TEST_F(ReportWizardTest, AListWhoseOwnerSendsNoMailOffersNoEmailInItsPreview)
{
    Run([&](TExReportDataSetForm &form) {
        ClickItemCheck(form.lstPrintFields(), 1);
        ClickButton(form.btnPrint());
    });
    // With no wizard handler the report's OnSendMail is empty, and the preview gets no e-mail
    // action.
    EXPECT_EQ(mailOffered, QList<bool>{false});

    TExReportSimple *mailed = nullptr;
    wizard.OnSendMail = [&](TExReportSimple *sender) { mailed = sender; };
    Run([&](TExReportDataSetForm &form) {
        ClickItemCheck(form.lstPrintFields(), 1);
        ClickButton(form.btnPrint());
    });
    EXPECT_EQ(mailOffered, (QList<bool>{false, true}));
    EXPECT_NE(mailed, nullptr);
}

TEST_F(ReportWizardTest, TooWideASelectionIsExplainedAndNothingIsPrinted)
{
    // The first record gets a 150-character name, so Nome's column becomes 150 wide.
    customers->Edit();
    customers->FieldByName("Nome")->SetValue(QString(150, QLatin1Char('N')));
    customers->Post();
    MessageBoxRecorder boxes;
    Run([&](TExReportDataSetForm &form) {
        ClickItemCheck(form.lstPrintFields(), 0);
        ClickItemCheck(form.lstPrintFields(), 1);
        // Código is six wide because its title is longer than any code.
        form.spnSpacing()->setValue(5);  // 6 + 5 + 150 characters
        ClickButton(form.btnPrint());
        // The refusal is only a message; the wizard window stays open and usable for another
        // choice.
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.isEnabled());
    });
    EXPECT_EQ(printDialogs, 0);
    EXPECT_TRUE(previews.isEmpty());
    ASSERT_EQ(boxes.Requests().size(), 1);
    // The text states both the required width (161) and the limit (160).
    EXPECT_EQ(boxes.Requests()[0].Text,
              QStringLiteral("Para os campos marcados são necessários 161 caracteres por linha, mas são permitidos "
                             "no máximo 160 caracteres em cada linha do relatório.\n\nDesmarque um ou mais campos "
                             "ou diminua o espaçamento entre colunas."));
}

TEST_F(ReportWizardTest, CancelInTheWaitWindowStopsThePrintSilentlyOnTheUsersRecord)
{
    // The cursor is moved to record 2, BIA, and the test checks that it is back there after the
    // cancel.
    customers->Next();
    // The recorder answers Yes to the cancel question raised by the wait window's button.
    MessageBoxRecorder yes(mrYes);  // "Deseja cancelar esta operação?"
    bool cancelled = false;
    // This text hook runs while the wizard builds the record lines, so it is the moment the wait
    // window is up. The cancelled flag makes the click happen only once.
    customers->FieldByName("Nome")->OnGetText = [&](TField *field, QString &text, bool) {
        text = field->AsString();
        if (cancelled || text != QStringLiteral("BIA"))
            return;
        // The user's click on Cancel while the record lines are made.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->windowTitle() == QStringLiteral("Aguarde...")) {
                cancelled = true;
                // The wait window's only push button is taken as its Cancel button.
                ClickButton(window->findChild<QPushButton *>());
            }
        }
    };
    Run([&](TExReportDataSetForm &form) {
        ClickItemCheck(form.lstPrintFields(), 1);
        ClickButton(form.btnPrint());
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.isEnabled()) << "the wait window gave the window back";
    });
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(printDialogs, 0);
    EXPECT_TRUE(previews.isEmpty());
    // A cancelled print shows the confirmation question and nothing else: no error box follows.
    ASSERT_EQ(yes.Requests().size(), 1) << "only the question, no error";
    EXPECT_EQ(yes.Requests()[0].Text, QStringLiteral("Deseja cancelar esta operação?"));
    EXPECT_EQ(customers->RecNo(), 2);
    // Controls disabled on the data set for the record loop are enabled again after the cancel.
    EXPECT_FALSE(customers->ControlsDisabled());
}

} // namespace

// A list window with more fields than the lists hold: every item a list shows is
// whole, with room between the items, and the rest is reached by scrolling.
TEST(ReportWizardLists, TheFieldListsShowWholeItemsOnly)
{
    // Twelve BCD columns give both lists twelve items, more than either can show at once.
    QList<ListColumn> columns;
    QList<TExValue> row;
    for (int i = 1; i <= 12; ++i) {
        columns << ListColumn{QString("Campo%1").arg(i), TExFieldType::ftBCD, 4, QString("Campo %1").arg(i)};
        row << TExValue(Currency::FromInt(i));
    }
    const auto data = MakeListDataSet(columns, {row});
    TExReportDataSet wizard;
    wizard.SetDataSet(data.get());
    ModalAnswer answer([&](QDialog &window) {
        auto *form = qobject_cast<TExReportDataSetForm *>(&window);
        EXPECT_NE(form, nullptr);
        if (!form)
            return int(QDialog::Rejected);
        return ActInWindow(*form, [](TExReportDataSetForm &f) {
            for (QListWidget *list : {f.lstPrintFields(), f.lstSumFields()}) {
                // Only items whose top lies inside the viewport count as shown; each of them must
                // end inside it, or it would be cut off.
                const int bottom = list->viewport()->height();
                int shown = 0;
                for (int i = 0; i < list->count(); ++i) {
                    const QRect item = list->visualItemRect(list->item(i));
                    if (item.top() >= bottom)
                        break;
                    ++shown;
                    EXPECT_LE(item.bottom(), bottom - 1) << list->item(i)->text().toStdString() << " is cut";
                    if (i > 0) {
                        // A top greater than the previous bottom plus one means at least one pixel
                        // separates neighbouring items.
                        EXPECT_GT(item.top(), list->visualItemRect(list->item(i - 1)).bottom() + 1)
                            << "items do not touch";
                    }
                }
                // At least three items fit, yet not all twelve, so the rest must be reached by
                // scrolling.
                EXPECT_GE(shown, 3);
                EXPECT_LT(shown, list->count());
            }
        }, &TExReportDataSetForm::btnClose);
    });
    wizard.Execute();
}
