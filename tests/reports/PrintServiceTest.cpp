/*
 * Sends real print jobs through a private print service whose capture queue stores what each job
 * delivers. The tests then check the printer list, raw dot-matrix jobs, failing jobs, a deleted
 * queue and the PDF path. SetUp adds the capture queue and frees the shared printer state before
 * each test, and TearDown frees it again. Each test prints through a painter, LastJob waits for
 * the newest job on the queue and checks its end state, and Captured returns the delivered bytes.
 * Poppler tools read the PDF back to check its pages, page size, title and text position.
 */
#include "ErrorOf.h"
#include "ExPainterCanvasPrinter.h"
#include "ExPainterRaw.h"
#include "ExPrinter.h"
#include "ExSysUtil.h"
#include "MessageBoxRecorder.h"
#include "Poppler.h"
#include "PrivateCupsd.h"
#include "RawBytes.h"
#include "TestProgramDir.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

namespace {

const QString kQueue = QStringLiteral("Captura");
constexpr int kJobCompleted = 9;
constexpr int kJobCancelled = 7;

// Jobs through a print service of the test's own, whose queue writes what it
// receives to a file.
class PrintServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A service that could not start skips the test instead of failing it, and the skip
        // message carries the failure text.
        if (!service.Failure().isEmpty())
            GTEST_SKIP() << service.Failure().toStdString();
        ASSERT_TRUE(service.AddCaptureQueue(kQueue)) << service.Failure().toStdString();
        ExFreePrinter();  // the state reads the list of this service
    }
    void TearDown() override { ExFreePrinter(); }

    // The job that the last print made, once it has ended.
    int LastJob(int expectedState)
    {
        // The last listed job is taken as the one just printed. With no job this returns 0, which
        // callers reject with ASSERT_GT. A wrong end state is reported with the service's error
        // log, but the job number is still returned.
        const QList<int> jobs = service.Jobs(kQueue);
        if (jobs.isEmpty())
            return 0;
        const std::optional<int> state = service.WaitForJob(kQueue, jobs.last());
        EXPECT_EQ(state, expectedState) << service.ErrorLog().toStdString();
        return jobs.last();
    }

    // A two-page order in the dot-matrix printer's own form.
    static void PaintOrder(TExPainter &painter, int pages)
    {
        painter.SetFontKind(0);
        painter.SetUnitOfMeasure(umCharacters);
        painter.BeginDoc();
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                painter.NewPage();
            painter.SetFontSize(10);
            painter.SetFontStyle(fsBold);
            painter.TextOut(0, 0, QStringLiteral("PEDIDO Nº %1 - Ação Comércio").arg(page + 1));
            painter.SetFontStyle(0);
            painter.SetFontSize(17);
            // Rows 2 to 59 are printed at size 17, then the total is right-aligned to end at
            // column 79 on row 65. Each page repeats this layout, with NewPage only between pages.
            for (int row = 2; row < 60; ++row)
                painter.TextOut(0, row, QStringLiteral("%1 Item de coleção com descrição longa").arg(row, 3));
            painter.SetFontSize(10);
            painter.SetAlignment(taRightJustify);
            painter.TextOut(79, 65, QStringLiteral("Total: 1.234,56"));
            painter.SetAlignment(taLeftJustify);
        }
    }

    TestProgramDir programDir;
    PrivateCupsd service;
};

TEST_F(PrintServiceTest, ThePrinterListIsTheServicesQueuesByName)
{
    // This name sorts before the capture queue, so the list is expected in name order, not in the
    // order the queues were created.
    ASSERT_TRUE(service.AddCaptureQueue(QStringLiteral("Balcao")));
    TExPrinter &printers = ExPrinter();
    printers.Refresh();
    EXPECT_EQ(printers.Printers(), (QStringList{QStringLiteral("Balcao"), kQueue}));
    EXPECT_EQ(printers.PrinterIndex(), 0) << "no default: the first";
    printers.SetPrinterIndex(1);
    EXPECT_EQ(printers.PrinterName(), kQueue);
    printers.Refresh();
    EXPECT_EQ(printers.PrinterName(), kQueue) << "kept by name";
    // Index 2 is one past the two queues, so the setter raises the shown message and the previous
    // index 1 stays selected.
    EXPECT_EQ(ErrorOf([&] { printers.SetPrinterIndex(2); }), QStringLiteral("Impressora não encontrada (índice 2)."));
    EXPECT_EQ(printers.PrinterIndex(), 1);
    EXPECT_FALSE(printers.RawMode());
}

TEST_F(PrintServiceTest, ARawJobDeliversExactlyTheComposedBytes)
{
    // The same order is first composed into memory. The inner scope ends MemoryDevices, which
    // restores the previous device factory, so the second painter's output goes to the service.
    QByteArray composed;
    {
        MemoryDevices memory;
        TExPainterRaw painter;
        PaintOrder(painter, 3);
        painter.EndDoc();
        composed = memory.Bytes();
    }
    // The composed order must exceed 16384 bytes (64 * 1024 / 4), so the byte-for-byte comparison
    // covers a long stream.
    ASSERT_GT(composed.size(), 64 * 1024 / 4);

    TExPainterRaw painter;
    painter.SetTitle(QStringLiteral("Pedido 7"));
    PaintOrder(painter, 3);
    painter.EndDoc();

    const int job = LastJob(kJobCompleted);
    ASSERT_GT(job, 0);
    EXPECT_EQ(service.Captured(job), composed);
    EXPECT_TRUE(composed.contains(raw::B({0x87, 0xC6})));  // "çã" of "Ação" in code page 850
}

TEST_F(PrintServiceTest, AFailingJobIsCancelledAndDeliversNothing)
{
    MessageBoxRecorder boxes;
    TExPainterRaw painter;
    PaintOrder(painter, 20);  // far more than one block: data reach the service before the fault
    // Column 90 lies outside the page, so the print fails at this text after many pages have
    // already been sent. EndDoc then shows one error box instead of throwing, and the job already
    // opened on the queue is cancelled with nothing captured.
    painter.TextOut(90, 1, QStringLiteral("fora da página"));
    painter.EndDoc();

    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].DlgType, mtError);
    const int job = LastJob(kJobCancelled);
    ASSERT_GT(job, 0);
    EXPECT_EQ(service.Captured(job), std::nullopt);
}

TEST_F(PrintServiceTest, AJobOnAQueueThatIsGoneIsAnError)
{
    TExPainterRaw painter;
    painter.SetPrinterIndex(0);
    PaintOrder(painter, 1);
    ExPrinter();  // the list is read while the queue exists
    // The queue is deleted after the printer list was read, so EndDoc fails when it tries to
    // create the job. The error names the queue, and the painter ends up not started.
    QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-x"), kQueue});
    const QString error = ErrorOf([&] { painter.EndDoc(); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Não foi possível criar o trabalho de impressão na impressora "
                                                "\"Captura\":")))
        << error.toStdString();
    EXPECT_FALSE(painter.Started());
}

TEST_F(PrintServiceTest, ThePrinterPainterSendsAPdfOfThePageSizeWithTheTextInItsCell)
{
    TExPainterCanvasPrinter painter;
    painter.SetTitle(QStringLiteral("Pedido 8"));
    // The page is 216 by 279 mm, with two copies and logging on. The log is written to Report.log
    // in the program directory and read at the end of the test.
    painter.SetPageWidth(216);
    painter.SetPageHeight(279);
    painter.SetCopies(2);
    painter.SetLog(true);
    painter.SetFontKind(0);
    painter.SetUnitOfMeasure(umCharacters);
    painter.BeginDoc();
    EXPECT_EQ(painter.DPIX(), 1200);
    painter.SetFontSize(10);
    painter.TextOut(10, 5, QStringLiteral("ZELPAR"));
    painter.NewPage();
    painter.TextOut(0, 0, QStringLiteral("segunda"));
    painter.EndDoc();

    const int job = LastJob(kJobCompleted);
    const std::optional<QByteArray> pdf = service.Captured(job);
    ASSERT_TRUE(pdf.has_value());
    // The captured job is the PDF itself. It is written to a file so the Poppler tools can read
    // it.
    ASSERT_TRUE(pdf->startsWith("%PDF"));
    const QString file = programDir.File(QStringLiteral("captura.pdf"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(*pdf);
    out.close();

    const QString info = Poppler(QStringLiteral("pdfinfo"), {file});
    // The one NewPage gives two pages. 216 mm is 612.28 pt and 279 mm is 790.87 pt, which gives
    // 612 x 791.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    // 216 x 279 mm; Qt's PDF writer gives the page box in whole points.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 791 pts")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Pedido 8"))) << info.toStdString();

    // Column 10 of 80 between margins of 5 mm at 1200 dpi: 1452 pixels, 87.12 points;
    // row 5 of 66: 1199 pixels, 71.94 points from the top.
    const QString words = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                                QStringLiteral("1"), QStringLiteral("-l"),
                                                                QStringLiteral("1"), file, QStringLiteral("-")});
    const QRegularExpressionMatch word = QRegularExpression(
        QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">ZELPAR<"))
                                             .match(words);
    ASSERT_TRUE(word.hasMatch()) << words.toStdString();
    EXPECT_NEAR(word.captured(1).toDouble(), 87.12, 0.6);
    // The width of one cell is (216 - 2*5) mm at 1200 dpi, which is 9732 pixels; over 80 columns
    // that is 121.65 pixels, or 7.3 points.
    EXPECT_NEAR(word.captured(3).toDouble() - word.captured(1).toDouble(), 6 * 7.3, 1.0) << "six cells of 10 cpi";
    EXPECT_NEAR(word.captured(2).toDouble(), 71.94, 2.5);

    // The printer's steps in the log, in UTF-8.
    const QString log = programDir.ReadFile(QStringLiteral("Report.log"));
    // ColWidthDefault is matched without a line end, so the 121.65-pixel width still matches if
    // further digits follow 121.6.
    for (const QString &line : {QStringLiteral(" TExPainterCanvasPrinter\n"), QStringLiteral(" Alteração de Papel:\n"),
                                QStringLiteral(" -- Width: 2160\n"), QStringLiteral(" - DPIX: 1200\n"),
                                QStringLiteral(" -- ColWidthDefault: 121.6"), QStringLiteral(" Finaliza Impressão\n")})
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << "\n" << log.toStdString();
}

TEST_F(PrintServiceTest, AnAbortedPrinterDocumentSendsNothingAndLeavesNoFile)
{
    // The queue's jobs are counted before printing, so the test can show that an aborted document
    // adds none and leaves no PDF in the temp directory.
    const int before = int(service.Jobs(kQueue).size());
    TExPainterCanvasPrinter painter;
    painter.SetFontKind(0);
    painter.BeginDoc();
    painter.TextOut(0, 0, QStringLiteral("meia página"));
    painter.Abort();
    EXPECT_FALSE(painter.Started());
    EXPECT_EQ(int(service.Jobs(kQueue).size()), before);
    EXPECT_TRUE(QDir(TempDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
}

} // namespace
