/*
 * Tests how TExReportSimple lays its title, header, body and footer lists out as numbered pages of
 * text items, how SplitReportText cuts text into lines, and how Execute runs. In the layout tests
 * each expected item reads as its row, a comma, its column and then its text. Every layout test
 * calls Prepare, then BuildPages, then reads Report(). The Execute tests take the whole flow.
 * Lines added through AddTitle, AddHeader and AddLine show the wait window. The print dialog is
 * answered by ModalAnswer, and the preview is caught by swapping in a function with
 * SetReportPreviewFunc and then restoring the previous one.
 */
#include "ErrorOf.h"
#include "ExException.h"
#include "ExReport.h"
#include "ExReportSimple.h"
#include "ExWaitDlg.h"
#include "MapConfig.h"
#include "MessageBoxRecorder.h"
#include "ReportPages.h"
#include "SeamOverrides.h"
#include "TestProgramDir.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace {

// Builds prefix plus 1 up to count, so ("c", 3) gives c1, c2, c3. A count below 1 gives an empty
// list.
QStringList Numbered(const QString &prefix, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << prefix + QString::number(i);
    return lines;
}

// The simple report's lists laid out on its report, without dialogs.
class ReportSimpleLayoutTest : public ::testing::Test
{
protected:
    // Prepare must run before BuildPages. The returned reference points into the fixture's report,
    // so it is valid only while the fixture lives.
    const TExReport &Build()
    {
        simple.Prepare();
        simple.BuildPages();
        return simple.Report();
    }

    // Members are constructed in declaration order, so programDir exists before simple is
    // constructed.
    TestProgramDir programDir;
    TExReportSimple simple;
};

TEST_F(ReportSimpleLayoutTest, TheBodyEndsAtRow63WithTheDefaultsAndAtRow61AboveAOneLineFooter)
{
    simple.BodyLines() = Numbered(QStringLiteral("linha "), 70);
    const TExReport &report = Build();
    ASSERT_EQ(report.Pages().Count(), 2);
    const QStringList first = PageItems(report, 0);
    EXPECT_EQ(first.first(), QStringLiteral("0,79 Página: 1"));
    EXPECT_EQ(ItemAt(report, 0, 0).Alignment, taRightJustify);
    EXPECT_EQ(first[1], QStringLiteral("1,0 linha 1"));
    EXPECT_EQ(first.last(), QStringLiteral("63,0 linha 63"));
    EXPECT_EQ(first.size(), 64);
    EXPECT_EQ(PageItems(report, 1),
              (QStringList{QStringLiteral("0,79 Página: 2"), QStringLiteral("1,0 linha 64"),
                           QStringLiteral("2,0 linha 65"), QStringLiteral("3,0 linha 66"), QStringLiteral("4,0 linha 67"),
                           QStringLiteral("5,0 linha 68"), QStringLiteral("6,0 linha 69"),
                           QStringLiteral("7,0 linha 70")}));

    // A second report is needed because the fixture's report has already been built. One footer
    // line costs two rows, the line plus an 80-dash separator, so the body stops at row 61.
    TExReportSimple footed;
    footed.FooterLines() << QStringLiteral("rodapé");
    footed.BodyLines() = Numbered(QStringLiteral("linha "), 70);
    footed.Prepare();
    footed.BuildPages();
    const QStringList page = PageItems(footed.Report(), 0);
    EXPECT_TRUE(page.contains(QStringLiteral("61,0 linha 61")));
    EXPECT_FALSE(page.contains(QStringLiteral("62,0 linha 62")));
    EXPECT_EQ(page.mid(page.size() - 2),
              (QStringList{QStringLiteral("62,0 ") + QString(80, QLatin1Char('-')), QStringLiteral("63,0 rodapé")}));
    EXPECT_EQ(PageItems(footed.Report(), 1).last(), QStringLiteral("63,0 rodapé")) << "the last page's footer at its foot";
}

// Twelve rows with no bottom rows make row 11 the last. One top row pushes the number to row 1, at
// column 19, which is the width of 20 minus 1. Page 1 spends rows 2 to 5 on the title, a
// separator, the header and another separator, leaving rows 6 to 11 for c1 to c6. Page 2 has no
// title, so its body starts at row 4.
TEST_F(ReportSimpleLayoutTest, TheTitleIsOnTheFirstPageAndTheHeaderAndNumberOnEvery)
{
    simple.SetRows(12);
    simple.SetBottomLines(0);
    simple.SetTopLines(1);
    simple.SetLeftColumn(2);
    simple.SetColumns(20);
    simple.TitleLines() << QStringLiteral("Clientes");
    simple.HeaderLines() << QStringLiteral("Código Nome");
    simple.BodyLines() = Numbered(QStringLiteral("c"), 10);
    const TExReport &report = Build();
    const QString dashes = QString(20, QLatin1Char('-'));
    ASSERT_EQ(report.Pages().Count(), 2);
    EXPECT_EQ(PageItems(report, 0),
              (QStringList{QStringLiteral("1,19 Página: 1"), QStringLiteral("2,2 Clientes"), QStringLiteral("3,2 ") + dashes,
                           QStringLiteral("4,2 Código Nome"), QStringLiteral("5,2 ") + dashes, QStringLiteral("6,2 c1"),
                           QStringLiteral("7,2 c2"), QStringLiteral("8,2 c3"), QStringLiteral("9,2 c4"),
                           QStringLiteral("10,2 c5"), QStringLiteral("11,2 c6")}))
        << "with no bottom rows the body still ends on the page's last row";
    EXPECT_EQ(PageItems(report, 1),
              (QStringList{QStringLiteral("1,19 Página: 2"), QStringLiteral("2,2 Código Nome"),
                           QStringLiteral("3,2 ") + dashes, QStringLiteral("4,2 c7"), QStringLiteral("5,2 c8"),
                           QStringLiteral("6,2 c9"), QStringLiteral("7,2 c10")}));
}

// Compared with the default run, dropping the bottom rows moves the foot from row 63 to row 65.
// Two footer lines plus their separator take rows 63 to 65, so the body ends at 62.
TEST_F(ReportSimpleLayoutTest, WithoutBottomRowsTheFooterStillEndsOnThePage)
{
    simple.SetBottomLines(0);
    simple.FooterLines() << QStringLiteral("rodapé 1") << QStringLiteral("rodapé 2");
    simple.BodyLines() = Numbered(QStringLiteral("l"), 100);
    const QStringList page = PageItems(Build(), 0);
    EXPECT_EQ(page.mid(page.size() - 4),
              (QStringList{QStringLiteral("62,0 l62"), QStringLiteral("63,0 ") + QString(80, QLatin1Char('-')),
                           QStringLiteral("64,0 rodapé 1"), QStringLiteral("65,0 rodapé 2")}))
        << "the footer's last line on the page's last row";
}

// With no body lines, the title, header, footer and page number are left off as well, and the
// single page has no items.
TEST_F(ReportSimpleLayoutTest, AnEmptyBodyPrintsOneEmptyPage)
{
    simple.TitleLines() << QStringLiteral("Título");
    simple.HeaderLines() << QStringLiteral("Cabeçalho");
    simple.FooterLines() << QStringLiteral("Rodapé");
    const TExReport &report = Build();
    ASSERT_EQ(report.Pages().Count(), 1);
    EXPECT_EQ(report.Pages().Items(0).Items().Count(), 0);
}

// With no title, the four items come in this order: number, header, the header's separator and
// body. The separator alone keeps size 10 while the rest follow the 17-pitch setting.
TEST_F(ReportSimpleLayoutTest, LinesTakeThePitchAndSeparatorsTenCharactersPerInch)
{
    simple.SetPitch(rpCPI17);
    simple.HeaderLines() << QStringLiteral("cabeçalho");
    simple.BodyLines() << QStringLiteral("corpo");
    const TExReport &report = Build();
    ASSERT_EQ(report.Pages().Items(0).Items().Count(), 4);
    const QList<int> sizes{ItemAt(report, 0, 0).Font.Size, ItemAt(report, 0, 1).Font.Size,
                           ItemAt(report, 0, 2).Font.Size, ItemAt(report, 0, 3).Font.Size};
    EXPECT_EQ(sizes, (QList<int>{17, 17, 10, 17})) << "number, header, separator, body";
    const TExReportItemText &body = ItemAt(report, 0, 3);
    EXPECT_EQ(body.FontKind, 0);
    EXPECT_EQ(body.Font.Color, 0);
    EXPECT_EQ(body.Alignment, taLeftJustify);
    EXPECT_EQ(report.PageWidth(), 210);
    EXPECT_EQ(report.PageHeight(), 297);
    EXPECT_EQ(report.UnitOfMeasure(), umCharacters);
}

// In the Execute test below, a lone body line needs 5 rows. The title with its separator adds 2
// and the header with its separator adds 2, which makes 9. Two footer lines with their separator
// add 3 and two top rows add 2, which makes 14.
TEST_F(ReportSimpleLayoutTest, RowsBelowWhatTheListsNeedAreRefusedAndSoIsAPageOfNoSize)
{
    simple.TitleLines() << QStringLiteral("Título");
    simple.HeaderLines() << QStringLiteral("Cabeçalho");
    simple.SetRows(9);
    EXPECT_EQ(ErrorOf([&] { simple.CheckRows(); }), QString());
    simple.SetRows(8);
    EXPECT_EQ(ErrorOf([&] { simple.CheckRows(); }),
              QStringLiteral("Este relatório precisa de pelo menos 9 linhas por página."));
    simple.FooterLines() << QStringLiteral("a") << QStringLiteral("b");
    simple.SetTopLines(2);
    EXPECT_EQ(ErrorOf([&] { simple.CheckRows(); }),
              QStringLiteral("Este relatório precisa de pelo menos 14 linhas por página."));

    // Zero columns is refused in Prepare itself, before any rows are checked.
    TExReportSimple none;
    none.SetColumns(0);
    EXPECT_EQ(ErrorOf([&] { none.Prepare(); }), QStringLiteral("Tamanho informado para página é inválido"));
}

// \r\n, \n and \r each count as one break. Two \r in a row leave an empty line between them. A
// trailing break adds no line, so "\r" and "" both give one empty line. Characters outside code
// page 1252 come back as "?".
TEST(ReportSimpleText, LineBreaksCutTheTextIntoLinesAndCharactersPassThroughCodePage1252)
{
    struct Case
    {
        QString Text;
        QStringList Lines;
    };
    const QList<Case> cases{
        {QStringLiteral(""), {QStringLiteral("")}},
        {QStringLiteral("uma linha"), {QStringLiteral("uma linha")}},
        {QStringLiteral("primeira\r\nsegunda"), {QStringLiteral("primeira"), QStringLiteral("segunda")}},
        {QStringLiteral("a\nb\rc"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("a\r\rb"), {QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b")}},
        {QStringLiteral("fim\r\n"), {QStringLiteral("fim")}},
        {QStringLiteral("\r"), {QStringLiteral("")}},
        {QStringLiteral("Ação € – “x” ✓"), {QStringLiteral("Ação € – “x” ?")}},
        {QStringLiteral("Ω\u0085x"), {QStringLiteral("??x")}},  // U+0085 is no character of the code page
    };
    // The text is streamed into the failure message so that a failing case can be told apart.
    for (const Case &c : cases)
        EXPECT_EQ(SplitReportText(c.Text), c.Lines) << c.Text.toStdString();
}

// The whole road: the wait window while lines are added, the print dialog, the
// pages and the preview.
class ReportSimpleExecuteTest : public ::testing::Test
{
protected:
    TestProgramDir programDir;
    // Values is keyed as section, a bar, then key, as the Execute test writes
    // "Listagem|MarginLeft".
    MapConfig config;
    TExReportSimple simple;
};

// AddTitle already opens the wait window. AddLine splits its text, so "ANA\r\nBIA" becomes two
// body lines. The preview must receive the very report held by simple, carrying the section,
// title, stripes and configured margin.
TEST_F(ReportSimpleExecuteTest, AddedLinesArePreviewedAfterThePrintDialogWithTheirSettings)
{
    simple.SetConfig(&config);
    simple.SetConfigSection(QStringLiteral("Listagem"));
    simple.SetTitle(QStringLiteral("Clientes"));
    simple.SetPreviewStripes(true);
    config.Values[QStringLiteral("Listagem|MarginLeft")] = QStringLiteral("12");
    simple.AddTitle(QStringLiteral("Clientes da rota"));
    EXPECT_TRUE(simple.WaitDlg().Showing()) << "the wait window shows while lines are added";
    EXPECT_TRUE(simple.WaitDlg().CancelButton());
    EXPECT_EQ(simple.WaitDlg().Msg(), QStringLiteral("Aguarde enquanto o sistema prepara o relatório..."));
    simple.AddHeader(QStringLiteral("Nome"));
    simple.AddLine(QStringLiteral("ANA\r\nBIA"));
    EXPECT_EQ(simple.BodyLines(), (QStringList{QStringLiteral("ANA"), QStringLiteral("BIA")}));

    // This starts true so that the check after Execute fails if the print dialog never opened.
    bool waitShowing = true;
    ModalAnswer ok([&](QDialog &) {
        waitShowing = simple.WaitDlg().Showing();
        return int(QDialog::Accepted);
    });
    // This stays empty if the preview is never called, which makes the final comparison fail.
    QStringList shown;
    const TExReportPreviewFunc previous = SetReportPreviewFunc([&](TExReport &report) {
        EXPECT_EQ(&report, &simple.Report());
        EXPECT_EQ(report.ConfigSection(), QStringLiteral("Listagem"));
        EXPECT_EQ(report.Title(), QStringLiteral("Clientes"));
        EXPECT_TRUE(report.PreviewStripes());
        // The left margin of 12 comes from the config section. The raw top margin of 5 is checked
        // separately.
        EXPECT_EQ(report.Margins().Left(), 12) << "settings loaded before the small default margins";
        EXPECT_EQ(report.RawMargins().Top, 5);
        shown = PageItems(report, 0);
    });
    simple.Execute();
    // Restoring the previous preview function keeps the test's capture from reaching later tests.
    SetReportPreviewFunc(previous);
    EXPECT_FALSE(waitShowing) << "the wait window is gone before the print dialog";
    EXPECT_EQ(shown, (QStringList{QStringLiteral("0,79 Página: 1"), QStringLiteral("1,0 Clientes da rota"),
                                  QStringLiteral("2,0 ") + QString(80, QLatin1Char('-')), QStringLiteral("3,0 Nome"),
                                  QStringLiteral("4,0 ") + QString(80, QLatin1Char('-')), QStringLiteral("5,0 ANA"),
                                  QStringLiteral("6,0 BIA")}));
}

// Rejecting the print dialog leaves the report with zero pages and no preview call. In the second
// half, the noDialog answer fails the test if any dialog is asked, which shows that the row check
// runs earlier.
TEST_F(ReportSimpleExecuteTest, ACancelledPrintDialogPrintsNothingAndTooFewRowsAskNoDialog)
{
    simple.AddLine(QStringLiteral("linha"));
    int previews = 0;
    const TExReportPreviewFunc previous = SetReportPreviewFunc([&](TExReport &) { ++previews; });
    {
        ModalAnswer cancel(QDialog::Rejected);
        simple.Execute();
    }
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(simple.Report().Pages().Count(), 0);

    TExReportSimple small;
    small.SetRows(4);
    small.AddLine(QStringLiteral("linha"));
    ModalAnswer noDialog([](QDialog &) {
        ADD_FAILURE() << "the rows are checked before the print dialog";
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(ErrorOf([&] { small.Execute(); }),
              QStringLiteral("Este relatório precisa de pelo menos 5 linhas por página."));
    // The wait window opened by AddLine is closed again when the row check throws.
    EXPECT_FALSE(small.WaitDlg().Showing());
    SetReportPreviewFunc(previous);
}

// After the cancel click, each later AddLine or AddHeader throws EAbort instead of adding. So the
// body keeps only the line added before the click.
TEST_F(ReportSimpleExecuteTest, CancelInTheWaitWindowStopsTheNextLineSilently)
{
    simple.AddLine(QStringLiteral("primeira"));
    // The recorder answers yes to each message box and keeps the requests, so exactly one
    // confirmation is expected.
    MessageBoxRecorder yes(mrYes);  // "Deseja cancelar esta operação?"
    QTest::mouseClick(simple.WaitDlg().CancelButtonWidget(), Qt::LeftButton);
    ASSERT_EQ(yes.Requests().size(), 1);
    EXPECT_THROW(simple.AddLine(QStringLiteral("segunda")), EAbort);
    EXPECT_THROW(simple.AddHeader(QStringLiteral("cabeçalho")), EAbort);
    EXPECT_EQ(simple.BodyLines(), QStringList{QStringLiteral("primeira")});
}

// Prepare installs a handler on the report. Calling it with the report must reach the simple
// report's OnSendMail with the simple report itself as sender.
TEST_F(ReportSimpleExecuteTest, ThePreviewsEmailButtonReachesTheSimpleReport)
{
    TExReportSimple *sender = nullptr;
    simple.OnSendMail = [&](TExReportSimple *s) { sender = s; };
    simple.Prepare();
    ASSERT_TRUE(simple.Report().OnSendMail);
    simple.Report().OnSendMail(&simple.Report());
    EXPECT_EQ(sender, &simple);
}

} // namespace
