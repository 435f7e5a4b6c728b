/*
 * Composes each page of a TDocument into printer commands and text and feeds them to an
 * IFastDevice, one job per copy. Print picks the device and the code page, PrintDocument loops
 * over copies and pages, and PrintPage turns an error on one page into a shown message and a
 * dropped job. ComposePage sends the page set-up, then one PrintLine per row, then the page end.
 * PrintLine walks the page's row-ordered texts with an index shared across rows and tracks the
 * font the printer is in, switching fonts as texts need them.
 */
#include "DotPrintFastMode.h"

#include "DotPrintCodePage.h"
#include "DotPrintDocument.h"
#include "DotPrintUtils.h"
#include "ExDialogs.h"
#include "ExException.h"

namespace {

// The composer's line counts blanks up to this column whatever the page's width.
constexpr int kLastBlankColumn = 80;

const char kBackspace = '\x08';
const char kFormFeed = '\x0C';

} // namespace

void TFastMode::Print(TDocument &document, int pageNumber)
{
    m_document = &document;
    // A new device is made on each Print, so file and spool prints can alternate on one TFastMode.
    m_device = NewFastDevice(m_toFile);
    m_device->SetTitle(m_toFile ? m_fileName : document.Title());
    m_device->SetPrinterIndex(m_printerIndex);
    // The code page is read on each Print, so a changed config setting takes effect on the next
    // print.
    m_codePage = RawPrinterCodePage();
    PrintDocument(pageNumber);
}

void TFastMode::PrintDocument(int pageNumber)
{
    bool ok = true;
    for (int copy = 0; copy < m_document->Copies() && ok; ++copy) {
        m_device->StartDoc();
        // A pageNumber of 0 means all pages. Any other value, even one out of range, prints that
        // single page, and PrintPage reports a page that does not exist.
        if (pageNumber != 0) {
            ok = PrintPage(pageNumber);
        } else {
            for (int n = 1; n <= m_document->PageCount() && ok; ++n)
                ok = PrintPage(n);
        }
        if (ok)
            m_device->EndDoc();
        else
            m_device->AbortDoc();
    }
}

bool TFastMode::PrintPage(int pageNumber)
{
    // Errors the device raises while the page is sent are caught here too. They end in a shown
    // message and AbortDoc rather than reaching the caller.
    try {
        if (pageNumber < 1 || pageNumber > m_document->PageCount())
            RaiseErrorFmt(QStringLiteral("A página %1 não existe no documento."), pageNumber);
        ComposePage(m_document->Page(pageNumber - 1));
        return true;
    } catch (const Exception &e) {
        ShowError(e.Message());
    } catch (const std::exception &e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void TFastMode::ComposePage(const TPage &page)
{
    const TPrinterCommands &commands = m_document->Commands();
    m_device->StartPage();
    m_device->SendCommand(commands.Reset);
    m_device->SendCommand(commands.Init);
    m_device->SendCommand(m_lineSpace == lsLPI8 ? commands.LPI8 : commands.LPI6);
    m_device->SendCommand(commands.Draft);
    m_device->SendCommand(commands.PageLengthPrefix);
    // The page length goes out as the single argument byte of the page-length command; a document
    // length of 0 still sends a 0 byte.
    m_device->SendCommand(QByteArray(1, char(m_document->PageLength())));

    // font holds the font the printer is in. It is shared by reference with every PrintLine call
    // for this page.
    TMatrixFonts font = m_document->FastFont();
    SelectFont(font);
    // textIndex ends each row at the last text written. The next row rescans from there, skipping
    // that text and any others of earlier rows.
    qsizetype textIndex = 0;

    // The last row of a page has no line end of its own: a row at or beyond the
    // page's length would print on the row before it.
    if (page.LastRow() >= m_document->LinesPerPage())
        RaiseError(QStringLiteral("A quantidade de linhas necessárias para impressão da página excede a "
                                  "quantidade de linhas disponíveis na página."));
    // Rows run only up to LastRow; the page end follows directly after it.
    for (int row = 0; row <= page.LastRow(); ++row)
        PrintLine(page, textIndex, row, font);

    // On continuous paper with no page length, the page ends in PageContinuousJump blank lines (5
    // by default). Otherwise a form feed moves the paper to the next page.
    if (m_document->PageSize() == pzContinuous && m_document->PageLength() == 0) {
        for (int i = 0; i < m_document->PageContinuousJump(); ++i)
            m_device->WriteLn(QByteArray());
    } else {
        m_device->SendCommand(QByteArray(1, kFormFeed));
    }
    m_device->EndPage();
}

void TFastMode::PrintLine(const TPage &page, qsizetype &textIndex, int row, TMatrixFonts &font)
{
    const TWrittenTextList &texts = page.Texts();
    const TMatrixFonts defaultFont = m_document->FastFont();
    // Returns the printer to the document's default font, sending the switch only when another
    // font is active.
    const auto selectDefault = [&] {
        if (font != defaultFont) {
            font = defaultFont;
            SelectFont(font);
        }
    };

    // Only a page with no texts reaches this branch. textIndex is only ever set to an existing
    // index, so it equals Count only when Count is 0.
    if (textIndex == texts.Count()) {
        selectDefault();
        m_device->WriteLn(QByteArray());
        return;
    }

    int col = 0;
    // Texts are sorted by row, so the scan stops at the first text of a later row. Texts of
    // earlier rows are passed over by the continue below.
    for (qsizetype k = textIndex; k < texts.Count() && texts.Items(k).Row() <= row; ++k) {
        const TWrittenText &text = texts.Items(k);
        // A column equal to m_columns still prints; only a larger column raises.
        if (text.Col() > m_columns)
            RaiseErrorFmt(QStringLiteral("Impossível imprimir item: '%1'.\r\nItem está fora dos limites da página."),
                          text.Text());
        if (text.Row() < row)
            continue;
        textIndex = k;

        // Blanks are written only while col is left of the text. A text that overlaps the previous
        // one starts right where the head stands.
        WriteBlanks(col, text.Col());
        if (text.Font() != font) {
            font = text.Font();
            SelectFont(font);
        }
        m_device->Write(Encode(text.Text()));

        const int length = int(StrLengthUTF8(text.Text()));
        // At 10 cpi each character fills one cell, so col already matches the head's position.
        if (HasMatrixFont(font, mfCPI10)) {
            col += length;
            continue;
        }
        // These are the cells the text takes at its pitch. For 7 characters: 14 at 5 cpi, 5 at 12
        // cpi (7 / 1.2 = 5.83), 4 at 17 cpi (7 / 1.7 = 4.1), and 3 otherwise (7 / 2).
        int newCol;
        if (HasMatrixFont(font, mfCPI05))
            newCol = col + length * 2;
        else if (HasMatrixFont(font, mfCPI12))
            newCol = col + CellsAt12(length);
        else if (HasMatrixFont(font, mfCPI17))
            newCol = col + CellsAt17(length);
        else
            newCol = col + length / 2;
        // The head goes back to the start of the text and passes it again in blanks
        // of the default font. A text file has neither: its line already holds the
        // text's characters, and the next text's blanks count from there.
        m_device->SendCommand(QByteArray(length, kBackspace));
        // font is updated along with the printer, so the next text's font test compares against
        // what the printer now uses.
        font = defaultFont;
        SelectFont(font);
        // On the printer, the blanks stop at column 80. For example, a 6-character text at 5 cpi
        // starting at column 75 would reach 87, but leaves col at 80.
        if (m_toFile)
            col += length;
        else
            WriteBlanks(col, std::min(newCol, kLastBlankColumn));
    }

    selectDefault();
    // With 66 lines per page, row 65 ends without a line end. ComposePage keeps LastRow below 66,
    // so no row follows it.
    if (row != m_document->LinesPerPage() - 1)
        m_device->WriteLn(QByteArray());
}

// Moves col to upTo by writing spaces. It never moves left, so col only grows within a line.
void TFastMode::WriteBlanks(int &col, int upTo)
{
    if (col >= upTo)
        return;
    m_device->Write(QByteArray(upTo - col, ' '));
    col = upTo;
}

// Sends StylesOff, then the On or Off command of each of the eight font bits in turn, from bold to
// 20 cpi.
void TFastMode::SelectFont(TMatrixFonts flags)
{
    const TPrinterCommands &c = m_document->Commands();
    const auto send = [&](TMatrixFont bit, const TCommandPair &pair) {
        m_device->SendCommand(HasMatrixFont(flags, bit) ? pair.On : pair.Off);
    };
    m_device->SendCommand(c.StylesOff);
    send(mfBold, c.StyleCommands.Bold);
    send(mfItalic, c.StyleCommands.Italic);
    send(mfUnderline, c.StyleCommands.Underline);
    send(mfCPI05, c.SizeCommands.CPI05);
    send(mfCPI10, c.SizeCommands.CPI10);
    send(mfCPI12, c.SizeCommands.CPI12);
    send(mfCPI17, c.SizeCommands.CPI17);
    send(mfCPI20, c.SizeCommands.CPI20);
}

// The configured code page is used only for a printer job with transliteration on. A file,
// transliteration off, or an empty text is encoded in 1252.
QByteArray TFastMode::Encode(const QString &text) const
{
    if (m_document->Transliterate() && !text.isEmpty() && !m_toFile)
        return StrToCodePage(text, m_codePage);
    return StrToCodePage(text, CP_1252);
}
