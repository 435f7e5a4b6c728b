/*
 * Tests TExReportPreview and its window at a fixed 96-by-96 screen resolution, set through a seam,
 * so pixel sizes come out exact. Preview builds the preview on the fixture's report and runs
 * Execute. Its ModalAnswer shows the form, makes it active, runs the test's act and closes the
 * form if the act did not; any other dialog that opens meanwhile goes to the `other` handler. The
 * tests cover paging, scrolling and the wheel, the zoom steps and their stored code, reuse of the
 * page picture, margins, saving with the replace question, e-mail, printing to a private print
 * service, and the key table behind PreviewKeyCommand.
 */
#include "ErrorOf.h"
#include "ExDialogs.h"
#include "ExEdit.h"
#include "ExFileDialog.h"
#include "ExPrintDialogForm.h"
#include "ExPrinter.h"
#include "ExReportPreview.h"
#include "ExReportPreviewForm.h"
#include "MapConfig.h"
#include "MessageBoxRecorder.h"
#include "Poppler.h"
#include "PrivateCupsd.h"
#include "SeamOverrides.h"
#include "TestProgramDir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QContextMenuEvent>
#include <QWheelEvent>
#include <cmath>

namespace {

// What the user does in the preview window.
using PreviewAct = std::function<void(TExReportPreview &, TExReportPreviewForm &)>;
// How another window opened meanwhile (a dialog of the preview's) is answered.
using OtherWindow = std::function<int(QDialog &)>;

// Every page gets one size-10 text at 2,2 naming its number, so the tests can tell pages apart
// both on screen and in the written files.
void AddNumberedPages(TExReport &report, int count)
{
    for (int n = 1; n <= count; ++n) {
        TExReportItemText &item = report.Pages().Add().Items().Add();
        item.X = 2;
        item.Y = 2;
        item.Font.Size = 10;
        item.Text = QStringLiteral("Página %1").arg(n);
    }
}

// The wheel turned Delta (120 a notch, positive away from the user) over Widget.
void TurnWheel(QWidget *widget, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The event is aimed at the widget's centre; only the vertical angle delta is set, with no
    // pixel delta.
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// Picks an item of the picture's context menu as the user does: right click, then
// a click on the item.
void PickMenuItem(TExReportPreviewForm &form, QAction *item)
{
    const QPoint at(20, 20);
    // A mouse context-menu event on the page picture is what opens mnuPopup.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, form.imgPage()->mapToGlobal(at));
    QApplication::sendEvent(form.imgPage(), &click);
    QMenu *menu = form.mnuPopup();
    // ASSERT in a void helper returns only from the helper, so the caller's later checks still
    // run.
    ASSERT_TRUE(menu->isVisible());
    // Clicking the centre of the item's geometry picks it as a real click would.
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
}

QString StatusText(TExReportPreviewForm &form, int panel)
{
    return form.StatusPanel(panel)->text();
}

class ReportPreviewTest : public ::testing::Test
{
protected:
    // The previous screen-resolution seam is kept and restored in the destructor, so other tests
    // see the usual value.
    ReportPreviewTest() : m_previousPPI(SetPreviewScreenPPISeam([] { return QPoint(96, 96); }))
    {
        report.SetTitle(QStringLiteral("Relatório de teste"));
    }
    ~ReportPreviewTest() override { SetPreviewScreenPPISeam(m_previousPPI); }

    // Opens the preview of the report, lets the user act in it and closes it when
    // the user did not.
    void Preview(const PreviewAct &act)
    {
        ModalAnswer modal([&](QDialog &dialog) {
            auto *form = qobject_cast<TExReportPreviewForm *>(&dialog);
            if (!form) {
                if (!other) {
                    ADD_FAILURE() << "unanswered window: " << dialog.windowTitle().toStdString();
                    return int(QDialog::Rejected);
                }
                return other(dialog);
            }
            // The form is shown, activated and its events processed before the act, so geometry,
            // focus and key handling are settled.
            form->show();
            QApplication::setActiveWindow(form);
            QApplication::processEvents();
            act(*m_preview, *form);
            // If the act did not close the form, rejecting it ends Execute; the result returned is
            // the form's own.
            if (form->isVisible())
                form->reject();
            return form->result();
        });
        TExReportPreview preview(report);
        // m_preview is valid only while Execute runs, which is the only time the act can use it.
        m_preview = &preview;
        preview.Execute();
        m_preview = nullptr;
    }

    TestProgramDir programDir;
    TExReport report;
    OtherWindow other;

private:
    TExScreenPPIFunc m_previousPPI;
    TExReportPreview *m_preview = nullptr;
};

TEST_F(ReportPreviewTest, TheWindowShowsTheFirstPageWithItsBorderAndDottedFrame)
{
    AddNumberedPages(report, 3);
    Preview([&](TExReportPreview &preview, TExReportPreviewForm &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Relatório de teste"));
        EXPECT_TRUE(form.windowState().testFlag(Qt::WindowMaximized));
        EXPECT_EQ(form.minimumSize(), QSize(360, 300));
        EXPECT_EQ(form.pnlToolBar()->height(), 38) << "one centimetre at 96 pixels per inch";
        EXPECT_EQ(form.btnPrint()->width(), 48);
        EXPECT_EQ(form.btnSave()->width(), 38);
        EXPECT_EQ(form.cbZoom()->parentWidget()->width(), 80);
        EXPECT_EQ(form.cbZoom()->width(), 70);
        EXPECT_EQ(form.sbVertical()->width(), 20);
        EXPECT_EQ(form.btnNextPage()->toolTip(), QStringLiteral("Ir para a próxima página"));
        EXPECT_EQ(form.cbPages()->count(), 3);
        EXPECT_EQ(form.cbPages()->currentText(), QStringLiteral("1"));
        EXPECT_EQ(form.cbZoom()->currentText(), QStringLiteral("100%"));
        EXPECT_EQ(StatusText(form, 0), QStringLiteral("Página 1 de 3"));
        // The mode panel follows the printer's raw mode, and the next panel shows the printer's
        // name.
        EXPECT_EQ(StatusText(form, 1), ExPrinter().RawMode() ? QStringLiteral("Rascunho") : QStringLiteral("Gráfico"));
        EXPECT_EQ(StatusText(form, 2), ExPrinter().PrinterName());
        EXPECT_EQ(StatusText(form, 0).size(), 13);
        EXPECT_EQ(form.StatusPanel(0)->font().family(), QStringLiteral("Courier New"));

        // A4 at 96 dpi is 794 x 1123; 5 mm of white border around it (19 pixels).
        const QImage picture = form.imgPage()->Image();
        // The picture adds 19 pixels of border on each side: 794 + 38 by 1123 + 38.
        EXPECT_EQ(picture.size(), QSize(794 + 38, 1123 + 38));
        EXPECT_EQ(preview.PageSize(), QSize(794, 1123));
        EXPECT_EQ(picture.pixelColor(5, 5), QColor(Qt::white));
        int dots = 0;
        // Column 17 is about nine tenths of the 19-pixel border. Counting grey pixels down it from
        // row 17 to row 1143 tells a dotted line, between 300 and 1123 dots, from a solid one.
        for (int y = 17; y < 1123 + 21; ++y)
            dots += picture.pixelColor(17, y) == QColor(0x80, 0x80, 0x80);
        EXPECT_GT(dots, 300) << "the dotted frame at nine tenths of the border";
        EXPECT_LT(dots, 1123) << "dotted, not solid";
        // The vertical range is the picture height times 0.75, rounded: 1161 × 0.75 = 870.75, so
        // 871.
        EXPECT_EQ(form.sbVertical()->maximum(), int(std::nearbyint((1123 + 38) * 0.75)));
        // At 75 % the page is narrower than the window: centred, without a horizontal bar.
        QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
        const QImage smaller = form.imgPage()->Image();
        // The page area's width less the 20-pixel vertical bar is the room the picture is centred
        // in.
        const int room = form.pnlPage()->width() - 20;
        ASSERT_LT(smaller.width(), room);
        EXPECT_FALSE(form.sbHorizontal()->isVisible());
        EXPECT_EQ(form.imgPage()->x(), (room - smaller.width()) / 2);
        EXPECT_EQ(form.sbVertical()->geometry().bottom(), form.pnlPage()->height() - 1);
        // The range is recomputed from the smaller picture's height with the same 0.75 factor.
        EXPECT_EQ(form.sbVertical()->maximum(), int(std::nearbyint(smaller.height() * 0.75)));
    });
}

TEST_F(ReportPreviewTest, PagesChangeByButtonsListKeysAndOnlyToPagesThatExist)
{
    AddNumberedPages(report, 3);
    Preview([&](TExReportPreview &preview, TExReportPreviewForm &form) {
        // Each way of turning a page moves the page list and the status panel along with
        // PageIndex.
        QTest::mouseClick(form.btnNextPage(), Qt::LeftButton);
        EXPECT_EQ(preview.PageIndex(), 1);
        EXPECT_EQ(form.cbPages()->currentText(), QStringLiteral("2"));
        EXPECT_EQ(StatusText(form, 0), QStringLiteral("Página 2 de 3"));
        QTest::mouseClick(form.btnLastPage(), Qt::LeftButton);
        EXPECT_EQ(preview.PageIndex(), 2);
        QTest::mouseClick(form.btnNextPage(), Qt::LeftButton);
        EXPECT_EQ(preview.PageIndex(), 2) << "no page after the last";
        EXPECT_EQ(form.cbPages()->currentText(), QStringLiteral("3"));
        QTest::keyClick(&form, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(preview.PageIndex(), 1);
        QTest::keyClick(&form, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(preview.PageIndex(), 0);
        QTest::mouseClick(form.btnPriorPage(), Qt::LeftButton);
        EXPECT_EQ(preview.PageIndex(), 0);
        QTest::keyClick(&form, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(preview.PageIndex(), 2);
        QTest::mouseClick(form.btnFirstPage(), Qt::LeftButton);
        EXPECT_EQ(preview.PageIndex(), 0);

        // The page list: typed digits choose a page; letters are not taken.
        form.cbPages()->setFocus();
        // Typing 2 selects the listed page "2", index 1.
        QTest::keyClick(form.cbPages(), Qt::Key_2);
        EXPECT_EQ(preview.PageIndex(), 1);
        QTest::keyClick(form.cbPages(), Qt::Key_Down);
        EXPECT_EQ(preview.PageIndex(), 2);
        QTest::keyClicks(form.cbPages(), QStringLiteral("a"));
        EXPECT_EQ(preview.PageIndex(), 2);
        // The window's keys come before the list's own: Home scrolls, the page stays.
        form.sbVertical()->setValue(300);
        // Home reaches the window before the list, so it scrolls to the top (value 1) instead of
        // jumping to the first list entry.
        QTest::keyClick(form.cbPages(), Qt::Key_Home);
        EXPECT_EQ(preview.PageIndex(), 2);
        EXPECT_EQ(form.sbVertical()->value(), 1);
    });
}

// Turning a page draws it into the picture of the page before, without making and
// filling a new one; nothing of the page before is left in it: it is the picture
// the same page gets when it is drawn into a new one (at another zoom and back).
// The next preview draws its first page into the picture of the one closed.
TEST_F(ReportPreviewTest, EachPageIsDrawnIntoThePictureOfThePageBeforeAndShowsOnlyItself)
{
    AddNumberedPages(report, 2);
    TExReportItemText &onlyOnTheFirst = report.Pages().Items(0).Items().Add();
    onlyOnTheFirst.X = 150;
    onlyOnTheFirst.Y = 250;
    onlyOnTheFirst.Font.Size = 20;
    onlyOnTheFirst.Text = QStringLiteral("SÓ NA PRIMEIRA");
    QImage firstPage;
    const uchar *lastBits = nullptr;
    Preview([&](TExReportPreview &preview, TExReportPreviewForm &form) {
        // copy() detaches the image, so firstPage keeps the first page even after later pages are
        // drawn into the same buffer.
        firstPage = form.imgPage()->Image().copy();
        const uchar *firstBits = form.imgPage()->Image().constBits();
        QTest::keyClick(&form, Qt::Key_Right, Qt::ControlModifier);
        ASSERT_EQ(preview.PageIndex(), 1);
        const QImage turned = form.imgPage()->Image();
        // The same bits pointer shows that the second page was drawn into the existing picture,
        // not a new one.
        EXPECT_EQ(turned.constBits(), firstBits) << "drawn into the first page's picture";

        QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
        // Zooming out and back in makes a fresh picture of the same page at the same size, used as
        // the reference.
        QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        const QImage anew = form.imgPage()->Image();
        ASSERT_NE(anew.constBits(), turned.constBits());
        ASSERT_EQ(anew.size(), QSize(794 + 38, 1123 + 38));
        for (const QPoint corner : {QPoint(0, 0), QPoint(19, 19), QPoint(19 + 793, 19 + 1122), QPoint(831, 1160)})
            EXPECT_EQ(anew.pixelColor(corner), QColor(Qt::white)) << corner.x() << "," << corner.y();
        // The turned picture equals the fresh one, so the large text drawn only on page 1 at
        // 150,250 left nothing behind.
        EXPECT_TRUE(turned == anew) << "only the second page shows";
        lastBits = anew.constBits();
    });
    Preview([&](TExReportPreview &, TExReportPreviewForm &form) {
        // The second preview reuses the buffer of the first and draws only page 1 into it.
        EXPECT_EQ(form.imgPage()->Image().constBits(), lastBits) << "drawn into the last preview's picture";
        EXPECT_TRUE(form.imgPage()->Image() == firstPage) << "only the first page shows";
    });
}

TEST_F(ReportPreviewTest, AOnePageReportStaysOnItsPageWhateverTheUserDoes)
{
    AddNumberedPages(report, 1);
    Preview([&](TExReportPreview &preview, TExReportPreviewForm &form) {
        // On a one-page report each paging button leaves PageIndex at 0.
        for (QToolButton *button : {form.btnFirstPage(), form.btnPriorPage(), form.btnNextPage(), form.btnLastPage()})
            QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(preview.PageIndex(), 0);
        QTest::keyClick(&form, Qt::Key_End);
        const int bottom = form.sbVertical()->value();
        EXPECT_EQ(bottom, form.sbVertical()->maximum());
        // At the bottom of the only page a wheel turn toward the user has no next page to go to,
        // so neither page nor scroll position changes.
        TurnWheel(form.imgPage(), -120);
        EXPECT_EQ(preview.PageIndex(), 0) << "the wheel at the bottom stays on the only page";
        EXPECT_EQ(form.sbVertical()->value(), bottom);
        EXPECT_EQ(StatusText(form, 0), QStringLiteral("Página 1 de 1"));
    });
}

TEST_F(ReportPreviewTest, TheWheelScrollsAndTurnsThePageAtEitherEnd)
{
    AddNumberedPages(report, 2);
    Preview([&](TExReportPreview &preview, TExReportPreviewForm &form) {
        QScrollBar *bar = form.sbVertical();
        // One notch toward the user scrolls 40 pixels.
        TurnWheel(form.imgPage(), -120);
        EXPECT_EQ(bar->value(), 40) << "a third of the turn";
        // Two notches back over the page area would go 80 pixels up, but the value stops at 0.
        TurnWheel(form.pnlPage(), 240);
        EXPECT_EQ(bar->value(), 0);
        bar->setValue(bar->maximum());
        // At the bottom, one more notch down opens the next page at its top, value 1.
        TurnWheel(form.imgPage(), -120);
        EXPECT_EQ(preview.PageIndex(), 1);
        EXPECT_EQ(bar->value(), 1) << "the next page from its top";
        // At the top of page 2, a notch up goes back to page 1 at its bottom.
        TurnWheel(form.imgPage(), 120);
        EXPECT_EQ(preview.PageIndex(), 0);
        EXPECT_EQ(bar->value(), bar->maximum()) << "the prior page from its bottom";

        QTest::keyClick(&form, Qt::Key_PageUp);
        // PageUp and PageDown move by a tenth of the range; Home puts the value at 1, so PageDown
        // reaches 1 plus a tenth.
        EXPECT_EQ(bar->value(), bar->maximum() - bar->maximum() / 10);
        QTest::keyClick(&form, Qt::Key_Home);
        QTest::keyClick(&form, Qt::Key_PageDown);
        EXPECT_EQ(bar->value(), 1 + bar->maximum() / 10);
        EXPECT_EQ(form.imgPage()->y(), -bar->value()) << "the picture follows the bar";

        // The zoom codes run from 1 to 4, 75 % to 150 %; one Ctrl notch toward the user goes from
        // code 2 to 3.
        TurnWheel(form.imgPage(), -120, Qt::ControlModifier);
        EXPECT_EQ(preview.ZoomCode(), 3) << "Ctrl and the wheel towards the user zoom in";
        TurnWheel(form.imgPage(), 120, Qt::ControlModifier);
        TurnWheel(form.imgPage(), 120, Qt::ControlModifier);
        TurnWheel(form.imgPage(), 120, Qt::ControlModifier);
        EXPECT_EQ(preview.ZoomCode(), 1) << "no lower than 75 %";
    });
}

TEST_F(ReportPreviewTest, GoToPageTakesTheListedNumberAndIgnoresAnythingElse)
{
    AddNumberedPages(report, 4);
    const struct
    {
        QString Typed;
        int Page;
    } cases[] = {{QStringLiteral("3"), 2}, {QStringLiteral("0"), 2}, {QStringLiteral("9"), 2},
                 {QStringLiteral("abc"), 2}, {QStringLiteral("1"), 0}};
    QString typed;
    QString title, label;
    // The go-to-page dialog opened by Insert gets the typed text and is closed with mrOk, and that
    // result is returned to the preview.
    other = [&](QDialog &dialog) {
        title = dialog.windowTitle();
        label = dialog.findChild<QLabel *>()->text();
        auto *edit = dialog.findChild<TExEdit *>();
        edit->clear();
        QTest::keyClicks(edit, typed);
        dialog.done(mrOk);
        return dialog.result();
    };
    Preview([&](TExReportPreview &preview, TExReportPreviewForm &form) {
        for (const auto &c : cases) {
            typed = c.Typed;
            QTest::keyClick(&form, Qt::Key_Insert);
            EXPECT_EQ(preview.PageIndex(), c.Page) << c.Typed.toStdString();
            EXPECT_EQ(form.cbPages()->currentIndex(), c.Page) << c.Typed.toStdString();
        }
    });
    EXPECT_EQ(title, QStringLiteral("Relatório de teste"));
    EXPECT_EQ(label, QStringLiteral("Ir para a página"));
}

TEST_F(ReportPreviewTest, ZoomAt150PercentDrawsAnA4PageAt144DotsPerInchAndIsRemembered)
{
    AddNumberedPages(report, 1);
    MapConfig config;
    // Code 3 stored under Report|Zoom opens the preview at 125 %.
    config.Values[QStringLiteral("Report|Zoom")] = QStringLiteral("3");
    report.SetConfig(&config);
    Preview([&](TExReportPreview &preview, TExReportPreviewForm &form) {
        EXPECT_EQ(form.cbZoom()->currentText(), QStringLiteral("125%")) << "the stored zoom";
        QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        EXPECT_EQ(form.cbZoom()->currentText(), QStringLiteral("150%"));
        // 794 × 1.5 = 1191 and 1123 × 1.5 = 1684.5, which comes out as 1684.
        EXPECT_EQ(preview.PageSize(), QSize(1191, 1684));
        // 5 mm at 144 dpi: 28 pixels each side.
        EXPECT_EQ(form.imgPage()->Image().size(), QSize(1191 + 56, 1684 + 56));
        QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
        EXPECT_EQ(form.cbZoom()->currentText(), QStringLiteral("150%")) << "no higher than 150 %";
        EXPECT_EQ(preview.ZoomCode(), 4);
        // Wider than the window: the horizontal bar, the picture at its left edge.
        EXPECT_TRUE(form.sbHorizontal()->isVisible());
        // The horizontal range is the picture width times 0.75: 1247 × 0.75 = 935.25, so 935.
        EXPECT_EQ(form.sbHorizontal()->maximum(), int(std::nearbyint((1191 + 56) * 0.75)));
        form.sbHorizontal()->setValue(100);
        EXPECT_EQ(form.imgPage()->x(), -100);
        QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
        EXPECT_EQ(form.cbZoom()->currentText(), QStringLiteral("125%"));
        // Ctrl with the plain plus key does not zoom; only the keypad's plus does.
        QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier);
        EXPECT_EQ(preview.ZoomCode(), 3) << "only the numeric keypad's plus zooms";
        // The list itself.
        form.cbZoom()->setFocus();
        // Up in the zoom list goes from code 3 to 2, the list entry above, and redraws at 100 %.
        QTest::keyClick(form.cbZoom(), Qt::Key_Up);
        EXPECT_EQ(preview.ZoomCode(), 2);
        EXPECT_EQ(preview.PageSize(), QSize(794, 1123));
    });
    // The zoom in use when the preview closes is stored as its code.
    EXPECT_EQ(config.Values.value(QStringLiteral("Report|Zoom")), QStringLiteral("2"));

    config.Values[QStringLiteral("Report|Zoom")] = QStringLiteral("9");
    Preview([&](TExReportPreview &preview, TExReportPreviewForm &form) {
        // Code 9 has no entry in the list, so the preview falls back to code 2, 100 %.
        EXPECT_EQ(preview.ZoomCode(), 2) << "a stored code the list does not have is 100 %";
        EXPECT_EQ(form.cbZoom()->currentText(), QStringLiteral("100%"));
    });
    // The fixture's report outlives this local map, so the store is detached before the map goes
    // away.
    report.SetConfig(nullptr);
}

TEST_F(ReportPreviewTest, MarginsBetween5And20AreStoredForEveryReport)
{
    AddNumberedPages(report, 1);
    MapConfig config;
    report.SetConfigSection(QStringLiteral("Pedidos"));
    report.SetConfig(&config);
    // Only the right margin is stored; the left dialog opens at 5 with nothing stored.
    config.Values[QStringLiteral("Relatorio|MarginRight")] = QStringLiteral("8");
    MessageBoxRecorder boxes;
    QStringList shown;
    // Left tries 4 and 21, both refused with a message, then 12, which is kept; right takes 20,
    // the upper limit.
    QList<QStringList> typed{{QStringLiteral("4"), QStringLiteral("21"), QStringLiteral("12")},
                             {QStringLiteral("20")}};
    // Each margin dialog gets its own list of typed values. Showing the dialog first lets
    // isVisible tell whether mrOk closed it or a refused value left it open for the next try.
    other = [&](QDialog &dialog) {
        auto *edit = dialog.findChild<TExEdit *>();
        shown << dialog.windowTitle() + QStringLiteral(": ") + dialog.findChild<QLabel *>()->text() +
                     QStringLiteral(" = ") + edit->text();
        dialog.show();
        for (const QString &value : typed.takeFirst()) {
            edit->clear();
            QTest::keyClicks(edit, value);
            dialog.done(mrOk);
            if (!dialog.isVisible())
                break;
        }
        return dialog.result();
    };
    Preview([&](TExReportPreview &, TExReportPreviewForm &form) {
        EXPECT_TRUE(form.mniMarginLeft()->isVisible());
        EXPECT_TRUE(form.mniMarginRight()->isVisible());
        PickMenuItem(form, form.mniMarginLeft());
        PickMenuItem(form, form.mniMarginRight());
    });
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Alterar margem esquerda: Valor em milimetros = 5"),
                                  QStringLiteral("Alterar margem direita: Valor em milimetros = 8")}));
    ASSERT_EQ(boxes.Requests().size(), 2) << "below 5 and above 20 are refused";
    EXPECT_EQ(config.Values.value(QStringLiteral("Relatorio|MarginLeft")), QStringLiteral("12"));
    EXPECT_EQ(config.Values.value(QStringLiteral("Relatorio|MarginRight")), QStringLiteral("20"));
    // The margins are kept under Relatorio for every report, not under the report's own section.
    EXPECT_FALSE(config.Values.contains(QStringLiteral("Pedidos|MarginLeft")))
        << "the section of every report, not the report's own";
    report.SetConfig(nullptr);
}

TEST_F(ReportPreviewTest, WithoutAStoreThereAreNoMarginItemsAndNoZoomIsKept)
{
    AddNumberedPages(report, 1);
    // A mail handler is set so the e-mail item is visible and is part of the expected caption
    // list.
    report.OnSendMail = [](TExReport *) {};
    Preview([&](TExReportPreview &, TExReportPreviewForm &form) {
        EXPECT_FALSE(form.mniMarginsSeparator()->isVisible());
        EXPECT_FALSE(form.mniMarginLeft()->isVisible());
        EXPECT_FALSE(form.mniMarginRight()->isVisible());
        QStringList captions;
        for (QAction *action : form.mnuPopup()->actions())
            if (action->isVisible())
                captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // Separators count as "-" so the menu's grouping is checked along with the order of its
        // items.
        EXPECT_EQ(captions, (QStringList{"Imprimir", "Salvar para arquivo", "Enviar por E-Mail", "-",
                                         "Ir para a primeira página", "Ir para a página anterior",
                                         "Ir para a próxima página", "Ir para a última página", "-",
                                         "Ir para o início da página", "Ir para o final da página",
                                         "Rolar para cima", "Rolar para baixo", "Ir para a página", "-", "Fechar"}));
        EXPECT_EQ(form.mniScrollDown()->shortcut(), QKeySequence(Qt::Key_PageDown));
        // Zooming without a store still works, with nothing written.
        QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    });
}

TEST_F(ReportPreviewTest, SavingAsksBeforeReplacingAFileAndWritesTheChosenKind)
{
    AddNumberedPages(report, 2);
    const QString existing = programDir.File(QStringLiteral("existente.pdf"));
    const QString fresh = programDir.File(QStringLiteral("novo.pdf"));
    const QString text = programDir.File(QStringLiteral("relatorio.txt"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("antigo");
    }
    // Every replace question is answered No.
    MessageBoxRecorder boxes(mrNo);
    QStringList offered;
    // The choices are used in order: the existing file, then after No a fresh PDF, then a text
    // file; the fourth dialog finds none and is rejected.
    QList<QPair<QString, QString>> choices{{existing, QStringLiteral("Arquivo PDF (*.pdf)")},
                                           {fresh, QStringLiteral("Arquivo PDF (*.pdf)")},
                                           {text, QStringLiteral("Arquivo de texto (*.txt)")}};
    other = [&](QDialog &dialog) {
        auto *chooser = qobject_cast<TExFileDialog *>(&dialog);
        if (!chooser) {
            ADD_FAILURE() << "not the file dialog";
            return int(QDialog::Rejected);
        }
        EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Salvar relatório"));
        EXPECT_EQ(chooser->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(chooser->nameFilters(),
                  (QStringList{QStringLiteral("Arquivo PDF (*.pdf)"), QStringLiteral("Arquivo de texto (*.txt)")}));
        // Each dialog opens with the report title as the proposed name, which is what offered
        // collects.
        offered << chooser->selectedFiles().value(0).section(QLatin1Char('/'), -1);
        if (choices.isEmpty())
            return int(QDialog::Rejected);
        const auto [file, filter] = choices.takeFirst();
        chooser->selectNameFilter(filter);
        chooser->selectFile(file);
        return int(QDialog::Accepted);
    };
    Preview([&](TExReportPreview &, TExReportPreviewForm &form) {
        QTest::mouseClick(form.btnSave(), Qt::LeftButton);
        // Ctrl+Shift+P also saves, as the key table below lists.
        QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);  // cancelled
    });
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].Text, QStringLiteral("Já existe um arquivo de mesmo nome, deseja substituir?"));
    // Four dialogs opened: the one answered No is followed by another, and the cancelled Ctrl+S
    // dialog counts too.
    EXPECT_EQ(offered, (QStringList(4, QStringLiteral("Relatório de teste")))) << "No offers the title again";
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // After No, the old file keeps its bytes.
    EXPECT_EQ(kept.readAll(), QByteArray("antigo"));
    // pdftotext reading "-" as the output writes the text to standard output, which Poppler
    // returns.
    EXPECT_TRUE(Poppler(QStringLiteral("pdftotext"), {fresh, QStringLiteral("-")}).contains(QStringLiteral("Página 2")));
    QFile saved(text);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The text file is checked as raw bytes.
    EXPECT_TRUE(bytes.contains("P\xe1gina 1")) << "a text file in code page 1252";
    EXPECT_TRUE(bytes.contains("P\xe1gina 2"));
}

TEST_F(ReportPreviewTest, SavingAddsTheChosenKindsExtensionToANameWithout)
{
    AddNumberedPages(report, 1);
    const QString pdfFilter = QStringLiteral("Arquivo PDF (*.pdf)");
    const QString textFilter = QStringLiteral("Arquivo de texto (*.txt)");
    {
        QFile file(programDir.File(QStringLiteral("existente.pdf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("antigo");
    }
    const struct
    {
        const char *Typed;
        QString Filter;
        const char *Written;
    } cases[] = {
        {"Pedido nº 1", pdfFilter, "Pedido nº 1.pdf"},
        {"Pedido nº 1", textFilter, "Pedido nº 1.txt"},
        {"notas.texto", textFilter, "notas.texto"},
        {"lista.PDF", pdfFilter, "lista.PDF"},
    };
    for (const auto &c : cases) {
        MessageBoxRecorder boxes(mrYes);
        other = [&](QDialog &dialog) {
            auto &chooser = static_cast<QFileDialog &>(dialog);
            chooser.selectNameFilter(c.Filter);
            chooser.selectFile(programDir.File(QString::fromUtf8(c.Typed)));
            return int(QDialog::Accepted);
        };
        Preview([&](TExReportPreview &, TExReportPreviewForm &form) { QTest::mouseClick(form.btnSave(), Qt::LeftButton); });
        const QString written = programDir.File(QString::fromUtf8(c.Written));
        EXPECT_TRUE(QFile::exists(written)) << c.Written;
        // All four names are new, so no replace question is asked.
        EXPECT_EQ(boxes.Requests().size(), 0) << c.Written;
        if (c.Filter == pdfFilter) {
            EXPECT_TRUE(Poppler(QStringLiteral("pdfinfo"), {written}).contains(QStringLiteral("Relatório de teste")))
                << c.Written;
        }
        if (QString::fromUtf8(c.Typed) != QString::fromUtf8(c.Written)) {
            EXPECT_FALSE(QFile::exists(programDir.File(QString::fromUtf8(c.Typed)))) << "nothing under the bare name";
        }
    }

    // The file to replace is the one with the extension.
    MessageBoxRecorder boxes(mrNo);
    int dialogs = 0;
    other = [&](QDialog &dialog) {
        auto &chooser = static_cast<QFileDialog &>(dialog);
        if (++dialogs > 1)
            return int(QDialog::Rejected);
        chooser.selectNameFilter(pdfFilter);
        // The bare name "existente" with the PDF filter becomes existente.pdf, which already
        // exists, so the question is asked. No then reopens the dialog, and the second one is
        // rejected.
        chooser.selectFile(programDir.File(QStringLiteral("existente")));
        return int(QDialog::Accepted);
    };
    Preview([&](TExReportPreview &, TExReportPreviewForm &form) { QTest::mouseClick(form.btnSave(), Qt::LeftButton); });
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].Text, QStringLiteral("Já existe um arquivo de mesmo nome, deseja substituir?"));
    QFile kept(programDir.File(QStringLiteral("existente.pdf")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("antigo"));
}

TEST_F(ReportPreviewTest, AnsweringYesReplacesTheFile)
{
    AddNumberedPages(report, 1);
    const QString existing = programDir.File(QStringLiteral("existente.pdf"));
    {
        // An empty file is enough to make the name exist.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    MessageBoxRecorder boxes(mrYes);
    other = [&](QDialog &dialog) {
        auto &chooser = static_cast<QFileDialog &>(dialog);
        chooser.selectFile(existing);
        return int(QDialog::Accepted);
    };
    // The menu item saves exactly as the toolbar button does.
    Preview([&](TExReportPreview &, TExReportPreviewForm &form) { PickMenuItem(form, form.mniSave()); });
    EXPECT_EQ(boxes.Requests().size(), 1);
    EXPECT_TRUE(Poppler(QStringLiteral("pdfinfo"), {existing}).contains(QStringLiteral("Relatório de teste")));
}

TEST_F(ReportPreviewTest, TheEmailButtonRaisesTheReportsEventAndErrorsKeepTheWindowOpen)
{
    AddNumberedPages(report, 1);
    QList<TExReport *> senders;
    report.OnSendMail = [&](TExReport *sender) {
        senders << sender;
        // The second send raises an error; it is shown in a message box and the preview stays
        // open.
        if (senders.size() == 2)
            RaiseError(QStringLiteral("Falha no envio."));
    };
    MessageBoxRecorder boxes;
    Preview([&](TExReportPreview &, TExReportPreviewForm &form) {
        QTest::mouseClick(form.btnSendMail(), Qt::LeftButton);
        QTest::keyClick(&form, Qt::Key_E, Qt::ControlModifier);
        EXPECT_TRUE(form.isVisible()) << "the error is shown; the window stays";
        // Escape is the Close command.
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(senders, (QList<TExReport *>{&report, &report}));
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].Text, QStringLiteral("Falha no envio."));
}

TEST_F(ReportPreviewTest, TheEmailButtonAndItemShowOnlyWhereTheReportSendsSomething)
{
    AddNumberedPages(report, 1);
    for (const bool sends : {false, true}) {
        int sent = 0;
        report.OnSendMail = sends ? std::function<void(TExReport *)>([&](TExReport *) { ++sent; })
                                  : std::function<void(TExReport *)>();
        Preview([&](TExReportPreview &, TExReportPreviewForm &form) {
            EXPECT_EQ(form.btnSendMail()->isVisible(), sends);
            EXPECT_EQ(form.mniSendMail()->isVisible(), sends);
            // One gap of 1 mm (4 pixels at 96 PPI) between the buttons around it, or the
            // button and a gap on each side.
            const int gap = form.btnFirstPage()->x() - (form.btnSave()->x() + form.btnSave()->width());
            // The e-mail button is 38 wide with a 4-pixel gap on each side; without it only one
            // 4-pixel gap remains.
            EXPECT_EQ(gap, sends ? 4 + 38 + 4 : 4);
            // Ctrl+E calls the handler only when the report sends mail.
            QTest::keyClick(&form, Qt::Key_E, Qt::ControlModifier);
        });
        EXPECT_EQ(sent, sends ? 1 : 0);
    }
}

TEST_F(ReportPreviewTest, PrintingFromThePreviewOffersNoSecondPreviewAndKeepsTheChoice)
{
    AddNumberedPages(report, 2);
    report.SetShowPreview(true);
    // The print dialog opened from the preview keeps its preview box unticked and disabled.
    report.PrintDialog().SetPreviewEnabled(false);
    int dialogs = 0;
    other = [&](QDialog &dialog) {
        auto *form = qobject_cast<TExPrintDialogForm *>(&dialog);
        EXPECT_NE(form, nullptr);
        ++dialogs;
        EXPECT_FALSE(form->chkPreview()->isChecked());
        EXPECT_FALSE(form->chkPreview()->isEnabled());
        // The page range offered goes up to the report's page count.
        EXPECT_EQ(report.PrintDialog().MaxPage(), 2);
        return int(QDialog::Rejected);
    };
    Preview([&](TExReportPreview &, TExReportPreviewForm &form) {
        QTest::mouseClick(form.btnPrint(), Qt::LeftButton);
        QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
    });
    EXPECT_EQ(dialogs, 2);
    // ShowPreview is put back to true after each print from the preview.
    EXPECT_TRUE(report.ShowPreview()) << "restored after the print";
}

TEST_F(ReportPreviewTest, ThePreviewIsTheReportModelsPreview)
{
    AddNumberedPages(report, 2);
    // The hook is cleared so that ExInstallReportPreview's preview is the one report.Execute
    // reaches.
    const TExReportPreviewFunc previous = SetReportPreviewFunc({});
    ExInstallReportPreview();
    int shown = 0;
    ModalAnswer modal([&](QDialog &dialog) {
        // Every dialog is rejected; only preview forms are counted.
        shown += qobject_cast<TExReportPreviewForm *>(&dialog) != nullptr;
        return int(QDialog::Rejected);
    });
    report.Execute();
    EXPECT_EQ(shown, 1);
    SetReportPreviewFunc(previous);
}

TEST_F(ReportPreviewTest, AReportWithoutPagesIsRefusedWithTheReportsMessage)
{
    ModalAnswer modal([&](QDialog &) {
        ADD_FAILURE() << "no window for a report without pages";
        return int(QDialog::Rejected);
    });
    // Run throws the report's message before any window opens.
    EXPECT_EQ(ErrorOf([&] { TExReportPreview::Run(report); }),
              QStringLiteral("É necessário no mínimo uma pagina para iniciar o relatório"));
}

// A dot-matrix printer of the test's own print service receives the pages.
TEST(ReportPreviewPrintTest, PrintingFromThePreviewPrintsEveryPageOnTheChosenPrinter)
{
    PrivateCupsd service;
    // The test is skipped, not failed, when the private print service cannot start.
    if (!service.Failure().isEmpty())
        GTEST_SKIP() << service.Failure().toStdString();
    ASSERT_TRUE(service.AddCaptureQueue(QStringLiteral("Matricial"))) << service.Failure().toStdString();
    ExFreePrinter();
    const TExScreenPPIFunc previousPPI = SetPreviewScreenPPISeam([] { return QPoint(96, 96); });
    TestProgramDir programDir;
    {
        TExReport report;
        AddNumberedPages(report, 2);
        // Draft mode sends the pages as printer text.
        report.PrintDialog().SetPrinterMode(pmDraft);
        ModalAnswer modal([&](QDialog &dialog) {
            if (auto *form = qobject_cast<TExReportPreviewForm *>(&dialog)) {
                form->show();
                QTest::mouseClick(form->btnPrint(), Qt::LeftButton);
                form->reject();
                return form->result();
            }
            // Only the print dialog remains besides the preview; its OK button confirms the
            // printer and pages.
            static_cast<TExPrintDialogForm &>(dialog).btnOk()->click();
            return int(QDialog::Accepted);
        });
        TExReportPreview::Run(report);
    }
    const QList<int> jobs = service.Jobs(QStringLiteral("Matricial"));
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(service.WaitForJob(QStringLiteral("Matricial"), jobs[0]), 9) << service.ErrorLog().toStdString();
    const QByteArray bytes = service.Captured(jobs[0]).value_or(QByteArray());
    // Only the part after the accented letter is matched, so the check does not depend on how that
    // letter is encoded.
    EXPECT_TRUE(bytes.contains("gina 1"));
    EXPECT_TRUE(bytes.contains("gina 2"));
    ExFreePrinter();
    SetPreviewScreenPPISeam(previousPPI);
}

TEST(ReportPreviewRulesTest, KeysOfTheWindow)
{
    const struct
    {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        TPreviewCommand Command;
    } cases[] = {
        {Qt::Key_Left, Qt::ControlModifier, TPreviewCommand::PriorPage},
        {Qt::Key_Right, Qt::ControlModifier, TPreviewCommand::NextPage},
        {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, TPreviewCommand::FirstPage},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, TPreviewCommand::LastPage},
        {Qt::Key_E, Qt::ControlModifier, TPreviewCommand::SendMail},
        {Qt::Key_P, Qt::ControlModifier, TPreviewCommand::Print},
        {Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, TPreviewCommand::Save},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, TPreviewCommand::ZoomIn},
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, TPreviewCommand::ZoomOut},
        {Qt::Key_Minus, Qt::ControlModifier, TPreviewCommand::None},
        {Qt::Key_Escape, Qt::NoModifier, TPreviewCommand::Close},
        {Qt::Key_Insert, Qt::NoModifier, TPreviewCommand::GoToPage},
        {Qt::Key_Home, Qt::ShiftModifier, TPreviewCommand::None},
        {Qt::Key_Left, Qt::NoModifier, TPreviewCommand::None},
    };
    // Only keypad plus and minus zoom, Home with Shift and a bare Left map to no command, and
    // Escape and Insert need no modifier.
    for (const auto &c : cases)
        EXPECT_EQ(PreviewKeyCommand(c.Key, c.Modifiers), c.Command) << c.Key;
}

} // namespace
