/*
 * Checks the raw bytes TDotPrinter sends in fast mode, either to a MemoryFastDevice or to a plain
 * text file. The fixture sets up a 66-row continuous page and begins the document, so each test
 * only writes texts and then prints. Expected streams are built from PageSetUp, Font, Blanks, LF
 * and FF. Printed runs PrintAll and returns what the devices gathered, and ShownErrors turns the
 * recorded message boxes into one string. Most job errors are shown as an error box and abort the
 * device job without throwing; an empty file name is the tested case that throws instead.
 */
#include "DotPrint.h"
#include "ErrorOf.h"
#include "ExDialogs.h"
#include "MessageBoxRecorder.h"
#include "RawBytes.h"
#include "TestFiles.h"
#include "TestProgramDir.h"

#include <QTemporaryDir>

namespace {

using namespace raw;

// A component set up as the raw report device sets it: 66 rows a page.
class FastModeTest : public ::testing::Test
{
protected:
    FastModeTest()
    {
        // This is a 66-row continuous page. Tests that need another line spacing or page length
        // change it after BeginDoc, and those changes still show in the bytes printed.
        printer.SetLinesPerPage(66);
        printer.SetPageLength(66);
        printer.SetPageSize(pzContinuous);
        printer.BeginDoc();
    }

    QByteArray Printed()
    {
        printer.PrintAll();
        return devices.Bytes();
    }

    QString ShownErrors() const
    {
        QStringList texts;
        for (const TExMessageBoxRequest &r : boxes.Requests())
            texts << QStringLiteral("%1:%2").arg(int(r.DlgType)).arg(r.Text);
        // Each box becomes "type:text", joined by "|". One string comparison then checks both the
        // number of boxes and their order.
        return texts.join(QLatin1Char('|'));
    }

    // Members are built in declaration order, so the program folder, the device source and the box
    // recorder exist before the printer and outlive it.
    TestProgramDir programDir;
    MemoryDevices devices;
    MessageBoxRecorder boxes;
    TDotPrinter printer;
};

TEST_F(FastModeTest, RowsZeroAndTwoGiveSetUpRowsAnEmptyRowAndTheFormFeed)
{
    printer.Write(0, 3, k10, QStringLiteral("AB"));
    printer.Write(2, 0, k10, QStringLiteral("CD"));
    // Row 0 gets three blanks before its text. Row 1 has no text and becomes a bare LF. Row 2 ends
    // with its own LF, and a form feed closes the page.
    EXPECT_EQ(Printed(), PageSetUp(66) + Font(k10) + Blanks(3) + "AB" + LF + LF + "CD" + LF + FF);
    EXPECT_EQ(devices.Made.back()->Started, 1);
    EXPECT_EQ(devices.Made.back()->Ended, 1);
}

TEST_F(FastModeTest, TheLastRowOfThePageHasNoLineFeed)
{
    printer.Write(65, 0, k10, QStringLiteral("Z"));
    // Reaching row 65 takes 65 line feeds. The page's last row is followed directly by the form
    // feed, with no LF.
    EXPECT_EQ(Printed(), PageSetUp(66) + Font(k10) + QByteArray(65, '\n') + "Z" + FF);
}

TEST_F(FastModeTest, APageWithoutTextsIsOneEmptyLine)
{
    // A page with no texts still sends its set-up, the default font and one line feed before the
    // form feed.
    EXPECT_EQ(Printed(), PageSetUp(66) + Font(k10) + LF + FF);
}

TEST_F(FastModeTest, FontChangesSendTheWholeSequenceAfterTheBlanksAndReturnToTheDefaultAtTheLineEnd)
{
    printer.Write(0, 0, MatrixFontBit(mfBold) | k10, QStringLiteral("Total"));
    printer.Write(0, 10, k10, QStringLiteral("x"));
    printer.Write(1, 2, MatrixFontBit(mfUnderline) | MatrixFontBit(mfItalic) | k10, QStringLiteral("u"));
    const TMatrixFonts bold = MatrixFontBit(mfBold) | k10;
    const TMatrixFonts underItalic = MatrixFontBit(mfUnderline) | MatrixFontBit(mfItalic) | k10;
    // The five blanks after "Total" are sent while bold is still on; the default font comes back
    // only before "x". On row 1 the blanks come before the font switch, and the default is
    // restored after "u", before the line end.
    EXPECT_EQ(Printed(), PageSetUp(66) + Font(k10) + Font(bold) + "Total" + Blanks(5) + Font(k10) + "x" + LF +
                             Blanks(2) + Font(underItalic) + "u" + Font(k10) + LF + FF);
}

TEST_F(FastModeTest, SeventeenCharactersAtSeventeenCpiBackUpAndPassInTenCells)
{
    printer.Write(0, 10, k17, QStringLiteral("ABCDEFGHIJKLMNOPQ"));
    printer.Write(0, 30, k10, QStringLiteral("X"));
    // Seventeen characters at 17 cpi take ten 10-cpi cells. The writer backs up 17 characters and
    // returns to 10 cpi. Ten blanks then cross those cells to column 20, and ten more reach column
    // 30 for "X".
    EXPECT_EQ(Printed(), PageSetUp(66) + Font(k10) + Blanks(10) + Font(k17) + "ABCDEFGHIJKLMNOPQ" + QByteArray(17, '\b') +
                             Font(k10) + Blanks(10) + Blanks(10) + "X" + LF + FF);
}

TEST_F(FastModeTest, AnExpandedTextGetsBlanksOnlyUpToColumnEighty)
{
    printer.Write(0, 50, k05, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    // Twenty characters at 5 cpi from column 50 would reach column 90. After backing up, blanks
    // are sent only up to column 80, so there are 30, not 40.
    EXPECT_EQ(Printed(), PageSetUp(66) + Font(k10) + Blanks(50) + Font(k05) + "ABCDEFGHIJKLMNOPQRST" +
                             QByteArray(20, '\b') + Font(k10) + Blanks(30) + LF + FF);
}

TEST_F(FastModeTest, EightLinesPerInchAndTheContinuousJump)
{
    printer.SetLineSpace(lsLPI8);
    printer.SetPageLength(0);
    printer.Write(0, 0, k10, QStringLiteral("a"));
    // With a page length of 0 at 8 lines per inch, the page does not end in a form feed. It ends
    // with PageContinuousJump line feeds (5 by default).
    EXPECT_EQ(Printed(), PageSetUp(0, true) + Font(k10) + "a" + LF + QByteArray(5, '\n'));
}

TEST_F(FastModeTest, AccentedLettersGoInThePrintersCodePage)
{
    printer.Write(0, 0, k10, QStringLiteral("çã"));
    const QByteArray page = Printed();
    // With transliteration on and no setting, the letters are converted to the 850 code page.
    EXPECT_TRUE(page.contains(B({0x87, 0xC6}))) << "850 unless set";

    QFile ini(programDir.File(QStringLiteral("Config/Zelpar.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Config]\nCodePageOEM=1252\n");
    ini.close();
    // The configuration file is read again on each print, so the CodePageOEM written just above
    // changes the bytes of the next run.
    EXPECT_TRUE(Printed().contains(B({0xE7, 0xE3})));

    printer.SetTransliterate(false);
    ini.open(QIODevice::WriteOnly);
    ini.write("[Config]\nCodePageOEM=850\n");
    ini.close();
    // With transliteration off, the 1252 bytes are sent even though the setting now asks for 850.
    EXPECT_TRUE(Printed().contains(B({0xE7, 0xE3}))) << "without transliteration: 1252";
}

TEST_F(FastModeTest, ATextFileHoldsOnlyTextsBlanksAndLineEndsInCodePage1252)
{
    const QString file = programDir.File(QStringLiteral("pedido.txt"));
    printer.SetPrintInFile(true);
    printer.SetFileName(file);
    printer.Write(0, 2, MatrixFontBit(mfBold) | k10, QStringLiteral("Pedido çã"));
    printer.Write(2, 0, k10, QStringLiteral("fim"));
    printer.NewPage();
    printer.Write(0, 1, k10, QStringLiteral("dois"));
    printer.PrintAll();

    const QByteArray bytes = ReadBytes(file);
    // In a text file the bold text is written bare, each row ends in LF, and the page's last row
    // also gets one. The second page follows with no separator, and no device is created.
    EXPECT_EQ(bytes, "  Pedido " + B({0xE7, 0xE3}) + "\n\nfim\n dois\n");
    for (const char c : {'\x1B', '\b', '\x0C', '\r'})
        EXPECT_FALSE(bytes.contains(c)) << int(c);
    EXPECT_TRUE(devices.Made.empty());
}

TEST_F(FastModeTest, InATextFileColumnsAfterAnotherPitchAreWherePrinterPlacesThem)
{
    const QString file = programDir.File(QStringLiteral("colunas.txt"));
    printer.SetPrintInFile(true);
    printer.SetFileName(file);
    printer.Write(0, 10, k17, QStringLiteral("ABCDEFGHIJKLMNOPQ"));  // ten cells on paper, 17 characters here
    printer.Write(0, 30, k10, QStringLiteral("X"));
    printer.Write(1, 0, k05, QStringLiteral("AB"));  // four cells on paper, two characters here
    printer.Write(1, 4, k10, QStringLiteral("Y"));
    printer.PrintAll();
    // File positions count characters, not paper cells. After 17 characters from column 10 the
    // position is 27, so three blanks reach 30. "AB" at 5 cpi leaves position 2, so two blanks
    // reach 4.
    EXPECT_EQ(ReadBytes(file), Blanks(10) + "ABCDEFGHIJKLMNOPQ" + Blanks(3) + "X\nAB" + Blanks(2) + "Y\n");
}

TEST_F(FastModeTest, ARowAtOrBeyondThePageLengthIsRefusedAndNothingOfTheJobPrints)
{
    printer.Write(0, 0, k10, QStringLiteral("primeira"));
    printer.NewPage();
    // Row 66 equals the 66-row page length, so this second page is out of range. Rows 0 to 65 are
    // the valid ones.
    printer.Write(66, 0, k10, QStringLiteral("fora"));
    printer.NewPage();
    printer.Write(0, 0, k10, QStringLiteral("terceira"));
    printer.SetCopies(2);
    printer.PrintAll();

    ASSERT_EQ(devices.Made.size(), 1u);
    const MemoryFastDevice &device = *devices.Made.back();
    // The job is aborted at the second page. The second copy never starts, and the third page's
    // text is never sent.
    EXPECT_EQ(device.Started, 1) << "no further copy";
    EXPECT_EQ(device.Aborted, 1);
    EXPECT_EQ(device.Ended, 0);
    EXPECT_FALSE(device.Bytes.contains("terceira"));
    EXPECT_EQ(ShownErrors(), QStringLiteral("%1:%2").arg(int(mtError)).arg(MsgDlgText(QStringLiteral(
                                 "A quantidade de linhas necessárias para impressão da página excede a quantidade de "
                                 "linhas disponíveis na página."))));
}

TEST_F(FastModeTest, TheRowBeforeThePageLengthIsAccepted)
{
    printer.Write(65, 0, k10, QStringLiteral("ok"));
    printer.PrintAll();
    EXPECT_EQ(devices.Made.back()->Ended, 1);
    EXPECT_TRUE(boxes.Requests().isEmpty());
}

TEST_F(FastModeTest, ATextBeyondTheColumnsIsShownAsAnErrorAndTheJobDropped)
{
    printer.Write(0, 81, k10, QStringLiteral("longe"));
    printer.PrintAll();
    EXPECT_EQ(devices.Made.back()->Aborted, 1);
    EXPECT_EQ(ShownErrors(),
              QStringLiteral("%1:%2").arg(int(mtError)).arg(MsgDlgText(QStringLiteral(
                  "Impossível imprimir item: 'longe'.\r\nItem está fora dos limites da página."))));
}

TEST_F(FastModeTest, ATextFileOfAFailedJobIsNotWrittenAndAnEarlierOneStays)
{
    const QString file = programDir.File(QStringLiteral("antigo.txt"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("antes\n");
    old.close();

    printer.SetPrintInFile(true);
    printer.SetFileName(file);
    printer.Write(0, 0, k10, QStringLiteral("novo"));
    printer.NewPage();
    printer.Write(0, 90, k10, QStringLiteral("fora"));
    printer.PrintAll();
    EXPECT_EQ(ReadBytes(file), QByteArray("antes\n"));
    // Nothing of the failed job reaches the folder: the old content stays, and no other file is
    // left beside it.
    EXPECT_EQ(QDir(programDir.Path()).entryList(QDir::Files), QStringList{QStringLiteral("antigo.txt")});
}

TEST_F(FastModeTest, OnePageByNumberEachCopyAsADocumentAndAMissingPageShown)
{
    printer.Write(0, 0, k10, QStringLiteral("um"));
    printer.NewPage();
    printer.Write(0, 0, k10, QStringLiteral("dois"));
    printer.SetCopies(2);
    printer.SetTitle(QStringLiteral("Pedido 12"));
    // Print(2) sends only page 2. Each of the two copies is its own StartDoc/EndDoc pair on one
    // device, with the title passed on.
    printer.Print(2);
    const MemoryFastDevice &device = *devices.Made.back();
    EXPECT_EQ(device.Started, 2);
    EXPECT_EQ(device.Ended, 2);
    EXPECT_EQ(device.Title, QStringLiteral("Pedido 12"));
    const QByteArray page = PageSetUp(66) + Font(k10) + "dois" + LF + FF;
    EXPECT_EQ(device.Bytes, page + page);

    printer.Print(3);
    EXPECT_EQ(devices.Made.back()->Aborted, 1);
    // Asking for page 3 of a two-page document aborts the job. The message is shown as it is,
    // without the MsgDlgText wrapping used for page errors.
    EXPECT_EQ(ShownErrors(), QStringLiteral("%1:%2").arg(int(mtError)).arg(QStringLiteral(
                                 "A página 3 não existe no documento.")));
}

TEST_F(FastModeTest, AnEmptyFileNameIsRefusedBeforeAnythingIsWritten)
{
    printer.SetPrintInFile(true);
    printer.SetFileName(QString());
    printer.Write(0, 0, k10, QStringLiteral("x"));
    // An empty file name is the one tested failure that throws to the caller instead of showing a
    // box.
    EXPECT_EQ(ErrorOf([&] { printer.PrintAll(); }), QStringLiteral("O arquivo selecionado é inválido."));
}

} // namespace
