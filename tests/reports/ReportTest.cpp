/*
 * Tests how TExReport paints, prints, picks page ranges, makes copies, previews and stores its
 * settings. RecordedReport overrides both painter factories. Every print therefore goes to a
 * recording draft or graphic device that appends to the report's own Log, and that device copies
 * its printer index, copies and left margin back into the report at BeginDoc. ReportTest gives
 * each test one such report, and Range stands in for a confirmed print dialog before Print. The
 * settings tests use a MapConfig store or the per-computer ini file. They check that SetConfig
 * reads the values and that the values are in the store once the report has gone out of scope.
 */
#include "ErrorOf.h"
#include "ExPrinter.h"
#include "ExReport.h"
#include "MapConfig.h"
#include "MessageBoxRecorder.h"
#include "RecordingPainter.h"
#include "SeamOverrides.h"
#include "TestFiles.h"
#include "TestProgramDir.h"
#include "uConfigLocal.h"

#include <QDialog>

namespace {

// A report whose prints go to recording devices; it keeps the devices' settings.
class RecordedReport : public TExReport
{
public:
    // One log shared by the report and every device it creates. Each factory writes "Rascunho" or
    // "Gráfico" before the device's own lines, so a test can tell which kind of device printed.
    QStringList Log;
    // These stay -1 until a device's BeginDoc fills them in. A value of -1 after Print means that
    // kind of device never began a document.
    int PrinterCopies = -1;
    int PrinterIndex = -1;
    int RawPrinterIndex = -1;
    int LeftMargin = -1;
    // Copied into each device when it is created, so it must be set before Print to take effect.
    QString FailOn;

protected:
    std::unique_ptr<TExPainterRaw> NewRawPainter() override
    {
        Log << QStringLiteral("Rascunho");
        auto painter = std::make_unique<RawDevice>(*this);
        painter->FailOn = FailOn;
        return painter;
    }
    std::unique_ptr<TExPainterCanvasPrinter> NewPrinterPainter() override
    {
        Log << QStringLiteral("Gráfico");
        auto painter = std::make_unique<PrinterDevice>(*this);
        painter->FailOn = FailOn;
        return painter;
    }

private:
    struct RawDevice : RecordingRawPainter
    {
        explicit RawDevice(RecordedReport &report) : RecordingRawPainter(report.Log), Report(report) {}
        void BeginDoc() override
        {
            // Read at BeginDoc, so the value is the one the report gave the device before starting
            // the document.
            Report.RawPrinterIndex = PrinterIndex();
            RecordingRawPainter::BeginDoc();
        }
        RecordedReport &Report;
    };
    struct PrinterDevice : RecordingPrinterPainter
    {
        explicit PrinterDevice(RecordedReport &report) : RecordingPrinterPainter(report.Log), Report(report) {}
        void BeginDoc() override
        {
            // These three are the graphic device's settings at the start of the document, as the
            // report applied them: copies, printer and left margin.
            Report.PrinterCopies = Copies();
            Report.PrinterIndex = PrinterIndex();
            Report.LeftMargin = Margins().Left();
            RecordingPrinterPainter::BeginDoc();
        }
        RecordedReport &Report;
    };
};

// Pages whose only text is "Página N" at row N - 1.
void AddPages(TExReport &report, int count)
{
    // With count 2, page 1 holds "Página 1" at (2,0) and page 2 holds "Página 2" at (2,1). That is
    // why the tests expect the line "TextOut 2,1 10 [Página 2]".
    for (int n = 1; n <= count; ++n) {
        TExReportItemText &item = report.Pages().Add().Items().Add();
        item.X = 2;
        item.Y = n - 1;
        item.Font.Size = 10;
        item.Text = QStringLiteral("Página %1").arg(n);
    }
}

// The log lines of the texts written, in order.
QStringList Texts(const QStringList &log)
{
    // Keeps only TextOut lines and cuts from after the first '[' with the last character dropped.
    // For example, "TextOut 2,0 10 [Página 1]" becomes "Página 1".
    QStringList texts;
    for (const QString &line : log)
        if (line.startsWith(QLatin1String("TextOut")))
            texts << line.mid(line.indexOf(QLatin1Char('[')) + 1).chopped(1);
    return texts;
}

class ReportTest : public ::testing::Test
{
protected:
    // The print dialog's range as a confirmed dialog leaves it.
    void Range(int from, int to)
    {
        // Pages are 1-based here, as the dialog shows them; PrintPageList returns 0-based indexes.
        report.PrintDialog().SetFromPage(from);
        report.PrintDialog().SetToPage(to);
    }

    TestProgramDir programDir;
    RecordedReport report;
};

TEST_F(ReportTest, PaintingSendsThePagesWithNewPageBetweenThemAndTheReportsGeometry)
{
    AddPages(report, 2);
    // Added to the second page (index 1), so it is painted after "Página 2" with no further
    // NewPage.
    TExReportItemText &bold = report.Pages().Items(1).Items().Add();
    bold.X = 79;
    bold.Y = 65;
    bold.Alignment = taRightJustify;
    bold.Font.Size = 17;
    bold.Font.Style = fsBold;
    bold.Text = QStringLiteral("Total");
    report.SetTitle(QStringLiteral("Pedido nº 7"));
    report.SetRows(33);
    report.SetEightLinesPerInch(true);

    QStringList log;
    RecordingDevice device(log);
    // PaintAll writes straight to the device given, without the factories, so report.Log stays
    // empty and the output lands in this test's log.
    report.PaintAll(device);
    EXPECT_EQ(log, (QStringList{QStringLiteral("BeginDoc"), QStringLiteral("TextOut 2,0 10 [Página 1]"),
                                QStringLiteral("NewPage"), QStringLiteral("TextOut 2,1 10 [Página 2]"),
                                QStringLiteral("TextOut 79,65 17 [Total]"), QStringLiteral("EndDoc")}));
    EXPECT_EQ(device.Title(), QStringLiteral("Pedido nº 7"));
    EXPECT_EQ(device.Rows(), 33);
    // No column count is set, so 80 is the report's default. Arial with font kind 0 is likewise
    // never set by the test.
    EXPECT_EQ(device.Columns(), 80);
    EXPECT_TRUE(device.EightLinesPerInch());
    EXPECT_EQ(device.UnitOfMeasure(), umCharacters);
    // The last item's state stays in the device.
    EXPECT_EQ(device.FontStyle(), fsBold);
    EXPECT_EQ(device.Alignment(), taRightJustify);
    EXPECT_EQ(device.FontKind(), 0);
    EXPECT_EQ(device.FontName(), QStringLiteral("Arial"));
}

TEST_F(ReportTest, AReportWithoutPagesAbortsTheDocumentWithItsMessage)
{
    QStringList log;
    RecordingDevice device(log);
    // BeginDoc is sent before the page count is checked, which is why the log holds BeginDoc
    // followed by Abort rather than nothing.
    EXPECT_EQ(ErrorOf([&] { report.PaintAll(device); }),
              QStringLiteral("É necessário no mínimo uma pagina para iniciar o relatório"));
    EXPECT_EQ(log, (QStringList{QStringLiteral("BeginDoc"), QStringLiteral("Abort")}));
}

TEST_F(ReportTest, AFailingDeviceIsAbortedAndItsErrorTravelsOnWhileThePagesStay)
{
    AddPages(report, 3);
    QStringList log;
    RecordingDevice device(log);
    device.FailOn = QStringLiteral("Página 2");
    // The device fails on the second page's text. The report aborts it and lets the error out, and
    // the three pages are still there for the next paint.
    EXPECT_EQ(ErrorOf([&] { report.PaintAll(device); }), QStringLiteral("Falha do dispositivo"));
    EXPECT_EQ(log.last(), QStringLiteral("Abort"));
    EXPECT_FALSE(log.contains(QStringLiteral("EndDoc")));
    EXPECT_EQ(report.Pages().Count(), 3);

    log.clear();
    device.FailOn.clear();
    // The same device and report, once FailOn is cleared, now paint all three pages. A failure
    // therefore leaves nothing behind that blocks a later run.
    report.PaintAll(device);
    EXPECT_EQ(Texts(log), (QStringList{QStringLiteral("Página 1"), QStringLiteral("Página 2"),
                                       QStringLiteral("Página 3")}));
}

TEST_F(ReportTest, ARangePrintsItsPagesWithOneNewPageBetweenThem)
{
    AddPages(report, 4);
    Range(2, 3);
    // Pages 2 and 3 are indexes 1 and 2. A NewPage appears only between them, because the first
    // page printed starts right after BeginDoc. "Gráfico" first shows the default mode is graphic.
    report.Print();
    EXPECT_EQ(report.Log, (QStringList{QStringLiteral("Gráfico"), QStringLiteral("BeginDoc"),
                                       QStringLiteral("TextOut 2,1 10 [Página 2]"), QStringLiteral("NewPage"),
                                       QStringLiteral("TextOut 2,2 10 [Página 3]"), QStringLiteral("EndDoc")}));
}

TEST_F(ReportTest, ARangeIsClampedToThePagesThereAre)
{
    AddPages(report, 4);
    struct Case
    {
        int From;
        int To;
        QList<int> Indexes;
    };
    // A range past the end is clamped to the last index: 2..9 gives 1..3, and 7..9 gives only 3.
    // Reversed, 3..2 runs from index 2 to the end. Here 0..1 gives only index 0, and -3..-1 gives
    // every page.
    const Case cases[] = {
        {2, 3, {1, 2}},
        {3, 2, {2, 3}},     // reversed: from the first page asked to the last one
        {2, 9, {1, 2, 3}},  // past the end
        {7, 9, {3}},
        {0, 1, {0}},
        {-3, -1, {0, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        Range(c.From, c.To);
        EXPECT_EQ(report.PrintPageList(), c.Indexes) << c.From << ".." << c.To;
    }
    Range(3, 2);
    // Print follows the same list, so the reversed 3..2 prints pages 3 and 4.
    report.Print();
    EXPECT_EQ(Texts(report.Log), (QStringList{QStringLiteral("Página 3"), QStringLiteral("Página 4")}));
}

TEST_F(ReportTest, PrintingWithoutADialogPrintsEveryPageEachTime)
{
    AddPages(report, 3);
    Range(2, 2);
    report.Print();
    // Print resets ToPage to 0 after using the range once. Later prints that have no dialog in
    // front of them therefore print every page.
    EXPECT_EQ(report.PrintDialog().ToPage(), 0) << "the range is used once";
    for (int print = 0; print < 2; ++print) {
        report.Log.clear();
        report.Print();
        EXPECT_EQ(Texts(report.Log), (QStringList{QStringLiteral("Página 1"), QStringLiteral("Página 2"),
                                                  QStringLiteral("Página 3")}));
    }
}

TEST_F(ReportTest, DraftCopiesAreWholeDocumentsAndGraphicCopiesAreMadeByThePrinter)
{
    AddPages(report, 2);
    report.PrintDialog().SetPrinterMode(pmDraft);
    report.PrintDialog().SetCopies(3);
    report.PrintDialog().SetPrinterIndex(2);
    report.Print();
    // In draft mode each copy is a whole document: 3 copies give 3 BeginDoc, 3 EndDoc and 3
    // NewPage, one per two-page copy.
    EXPECT_EQ(report.Log.count(QStringLiteral("BeginDoc")), 3);
    EXPECT_EQ(report.Log.count(QStringLiteral("EndDoc")), 3);
    EXPECT_EQ(report.Log.count(QStringLiteral("NewPage")), 3) << "one between the two pages of each copy";
    EXPECT_EQ(report.RawPrinterIndex, 2);

    report.Log.clear();
    report.PrintDialog().SetPrinterMode(pmGraphic);
    report.Print();
    // In graphic mode there is a single document, and the copy count goes to the device instead.
    EXPECT_EQ(report.Log.count(QStringLiteral("BeginDoc")), 1);
    EXPECT_EQ(report.PrinterCopies, 3);
    EXPECT_EQ(report.PrinterIndex, 2);
}

TEST_F(ReportTest, CopiesAreClampedToOneThroughNineThousandNineHundredNinetyNine)
{
    AddPages(report, 1);
    report.PrintDialog().SetCopies(256);
    report.Print();
    EXPECT_EQ(report.PrinterCopies, 256) << "no longer a byte that wraps to 0";
    report.PrintDialog().SetCopies(20000);
    report.Print();
    // 20000 is clamped down to 9999.
    EXPECT_EQ(report.PrinterCopies, 9999);

    report.Log.clear();
    report.PrintDialog().SetPrinterMode(pmDraft);
    report.PrintDialog().SetCopies(0);
    report.Print();
    // Zero draft copies still prints one document, so the lower bound is 1.
    EXPECT_EQ(report.Log.count(QStringLiteral("BeginDoc")), 1);
}

TEST_F(ReportTest, TheGraphicPrintGetsTheReportsMarginsAndNeedsAPrinter)
{
    AddPages(report, 1);
    report.Margins().SetLeft(12);
    report.Print();
    // The report's left margin of 12 reaches the graphic device at BeginDoc.
    EXPECT_EQ(report.LeftMargin, 12);

    report.Log.clear();
    report.PrintDialog().SetPrinterIndex(-1);
    EXPECT_EQ(ErrorOf([&] { report.Print(); }), QStringLiteral("Nenhuma impressora disponível para a impressão."));
    // With printer index -1 the error comes before any device is made, so not even "Gráfico" is
    // logged.
    EXPECT_TRUE(report.Log.isEmpty());
}

TEST_F(ReportTest, APrinterInRawModeIsSwitchedOnlyWhenTheUserAgrees)
{
    AddPages(report, 1);
    ExPrinter().SetRawMode(true);
    {
        MessageBoxRecorder boxes(mrNo);
        // Answering No to the question refuses the print with an error and asks exactly once.
        EXPECT_EQ(ErrorOf([&] { report.Print(); }), QStringLiteral("Falha ao alterar modo de impressão."));
        ASSERT_EQ(boxes.Requests().size(), 1);
        EXPECT_EQ(boxes.Requests()[0].Text, QStringLiteral("Este relatório não pode ser impresso com a impressora\n"
                                                           "em modo rascunho. Deseja alterar para modo gráfico?"));
        EXPECT_TRUE(report.Log.isEmpty()) << "nothing printed";
    }
    {
        MessageBoxRecorder boxes(mrYes);
        report.Print();
        // Answering Yes turns raw mode off on the printer and then prints one document.
        EXPECT_FALSE(ExPrinter().RawMode());
        EXPECT_EQ(report.Log.count(QStringLiteral("EndDoc")), 1);
    }
    // Raw mode is set back to off so it does not carry into later tests.
    ExPrinter().SetRawMode(false);
}

TEST_F(ReportTest, ExecutePreviewsWhenChosenAndThenOffersNoPreviewInTheDialog)
{
    AddPages(report, 2);
    int previews = 0;
    // The hook is replaced so the test counts previews and checks that the report shown is this
    // one. The previous hook is restored at the end.
    const TExReportPreviewFunc previous = SetReportPreviewFunc([&](TExReport &shown) {
        EXPECT_EQ(&shown, &report);
        ++previews;
    });
    EXPECT_TRUE(report.ShowPreview()) << "a new report previews";
    // With ShowPreview on, Execute previews instead of printing: the log stays empty and the print
    // dialog then offers no preview.
    report.Execute();
    EXPECT_EQ(previews, 1);
    EXPECT_FALSE(report.PrintDialog().PreviewEnabled());
    EXPECT_TRUE(report.Log.isEmpty());

    report.SetShowPreview(false);
    // With ShowPreview off, Execute prints once and does not call the hook.
    report.Execute();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(report.Log.count(QStringLiteral("EndDoc")), 1);
    SetReportPreviewFunc(previous);
}

TEST_F(ReportTest, WithoutAPreviewWindowPreviewingIsRefused)
{
    AddPages(report, 1);
    // An empty preview function makes Preview fail with its message instead of opening anything.
    const TExReportPreviewFunc previous = SetReportPreviewFunc({});
    EXPECT_EQ(ErrorOf([&] { report.Preview(); }), QStringLiteral("A visualização de relatórios não está disponível."));
    SetReportPreviewFunc(previous);
}

TEST_F(ReportTest, SetupPrintOffersTheWholeRangeAndSelectsTheChosenPrinter)
{
    AddPages(report, 4);
    int shown = 0;
    {
        // ModalAnswer answers the setup dialog. The callback checks the dialog's range against the
        // four pages before cancelling it.
        ModalAnswer cancel([&](QDialog &) {
            ++shown;
            const TExPrintDialog &dialog = report.PrintDialog();
            EXPECT_EQ(dialog.Options(), poPageNums | poWarning);
            EXPECT_EQ(dialog.MinPage(), 1);
            EXPECT_EQ(dialog.MaxPage(), 4);
            EXPECT_EQ(dialog.FromPage(), 1);
            EXPECT_EQ(dialog.ToPage(), 4);
            return int(QDialog::Rejected);
        });
        EXPECT_FALSE(report.SetupPrint());
    }
    EXPECT_EQ(shown, 1);
}

TEST(ReportSettingsTest, SettingsAreReadFromTheStoreUnderTheSectionAndWrittenBack)
{
    MapConfig config;
    config.Values = {
        {QStringLiteral("Pedido|ShowPreview"), QStringLiteral("0")},
        {QStringLiteral("Pedido|PrinterIndex"), QStringLiteral("3")},
        {QStringLiteral("Pedido|PrinterModel"), QStringLiteral("1")},
        {QStringLiteral("Pedido|MarginLeft"), QStringLiteral("12")},
        {QStringLiteral("Pedido|MarginRight"), QStringLiteral("4")},
    };
    {
        TExReport report;
        report.Margins().SetRight(8);
        // The section name is trimmed: "  Pedido " becomes "Pedido", and keys are read as
        // "Pedido|Name".
        report.SetConfigSection(QStringLiteral("  Pedido "));
        EXPECT_EQ(report.ConfigSection(), QStringLiteral("Pedido"));
        report.SetConfig(&config);
        EXPECT_FALSE(report.ShowPreview());
        EXPECT_EQ(report.PrintDialog().PrinterIndex(), 3);
        // A stored PrinterModel of "1" gives pmDraft, and ShowPreview "0" gives false.
        EXPECT_EQ(report.PrintDialog().PrinterMode(), pmDraft);
        EXPECT_EQ(report.Margins().Left(), 12);
        EXPECT_EQ(report.Margins().Right(), 8) << "a stored 4 keeps the margin held";

        // A builder's margins of 5 mm after the load keep the loaded ones.
        report.Margins().SetLeft(5);
        EXPECT_EQ(report.Margins().Left(), 12);
        report.PrintDialog().SetPrinterMode(pmGraphic);
        report.SetShowPreview(true);
    }
    // The values are written back once the report has gone out of scope: ShowPreview true as "-1"
    // and graphic mode as "0".
    EXPECT_EQ(config.Values.value(QStringLiteral("Pedido|ShowPreview")), QStringLiteral("-1"));
    EXPECT_EQ(config.Values.value(QStringLiteral("Pedido|PrinterModel")), QStringLiteral("0"));
    EXPECT_EQ(config.Values.value(QStringLiteral("Pedido|MarginLeft")), QStringLiteral("12"));
    EXPECT_EQ(config.Values.value(QStringLiteral("Pedido|MarginRight")), QStringLiteral("8"));
}

TEST(ReportSettingsTest, AnUnknownPrinterModelLeavesTheModeAndSavingWritesTheModeInForce)
{
    MapConfig config;
    config.Values[QStringLiteral("Relatorio|PrinterModel")] = QStringLiteral("7");
    {
        TExReport report;
        report.PrintDialog().SetPrinterMode(pmDraft);
        report.SetConfig(&config);
        // An unknown PrinterModel of 7 is ignored, leaving pmDraft. The mode in force is what gets
        // saved, so 7 becomes "1".
        EXPECT_EQ(report.PrintDialog().PrinterMode(), pmDraft);
    }
    EXPECT_EQ(config.Values.value(QStringLiteral("Relatorio|PrinterModel")), QStringLiteral("1"));
}

TEST(ReportSettingsTest, ABlankSectionIsRelatorioAndAReportWithoutStoreKeepsItsDefaults)
{
    MapConfig config;
    {
        TExReport report;
        report.SetConfigSection(QStringLiteral("   "));
        // A blank section becomes "Relatorio". The defaults are ShowPreview true and a left margin
        // of 5.
        EXPECT_EQ(report.ConfigSection(), QStringLiteral("Relatorio"));
        EXPECT_TRUE(report.ShowPreview());
        EXPECT_EQ(report.Margins().Left(), 5);
        report.SetConfig(&config);
        EXPECT_TRUE(report.ShowPreview()) << "the default of a missing key";
    }
    // An empty store still ends with all five settings written under the section.
    EXPECT_EQ(config.Values.keys(), (QStringList{QStringLiteral("Relatorio|MarginLeft"),
                                                 QStringLiteral("Relatorio|MarginRight"),
                                                 QStringLiteral("Relatorio|PrinterIndex"),
                                                 QStringLiteral("Relatorio|PrinterModel"),
                                                 QStringLiteral("Relatorio|ShowPreview")}));
}

TEST(ReportSettingsTest, TheKeysLandInTheSectionOfThePerComputerSettingsFile)
{
    const TestProgramDir programDir;
    QFile ini(programDir.File(QStringLiteral("Config/Zelpar.ini")));
    ASSERT_TRUE(QDir().mkpath(programDir.File(QStringLiteral("Config"))));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The existing keys are written under [Config], which is the section this store reads.
    ini.write("[Config]\nPedido|MarginLeft=15\nPedido|PrinterModel=1\n");
    ini.close();
    {
        TExReport report;
        report.SetConfigSection(QStringLiteral("Pedido"));
        report.SetConfig(ConfigLocal());
        EXPECT_EQ(report.Margins().Left(), 15);
        EXPECT_EQ(report.PrintDialog().PrinterMode(), pmDraft);
        report.SetShowPreview(false);
    }
    // The file is checked only after LiberarConfigLocal. The keys already there are kept as they
    // were, and the new ones follow them.
    LiberarConfigLocal();
    EXPECT_EQ(ReadBytes(ini.fileName()), QByteArray("[Config]\n"
                                                    "Pedido|MarginLeft=15\n"
                                                    "Pedido|PrinterModel=1\n"
                                                    "Pedido|ShowPreview=0\n"
                                                    "Pedido|PrinterIndex=0\n"
                                                    "Pedido|MarginRight=5\n"));
}

} // namespace
