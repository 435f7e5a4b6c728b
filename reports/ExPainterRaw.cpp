/*
 * Sends a report's text to the TDotPrinter it owns. BeginDoc copies the painter's settings into
 * that component and starts it. Each TextOut becomes one write with a row, a 10-cpi column and
 * font flags, and EndDoc prints everything that was buffered. Every ending path clears the
 * component, and only text can be drawn: every graphic call raises an error.
 */
#include "ExPainterRaw.h"

#include "ExDialogs.h"
#include "ExString.h"

#include <algorithm>

namespace {

quint8 ToByte(int value)
{
    // Values outside 0 to 255 are clamped, so 300 becomes 255 and -3 becomes 0.
    return quint8(std::clamp(value, 0, 255));
}

} // namespace

TExPainterRaw::TExPainterRaw()
{
    m_dotPrinter.SetTitle(Title());
}

void TExPainterRaw::BeginDoc()
{
    TExPainter::BeginDoc();
    m_dotPrinter.SetLineSpace(EightLinesPerInch() ? lsLPI8 : lsLPI6);
    // The lines per page and the page length are both the report's row count held in a byte: a
    // 70-row report gives 70, and a 300-row report gives 255.
    m_dotPrinter.SetLinesPerPage(ToByte(Rows()));
    m_dotPrinter.SetPageLength(ToByte(Rows()));
    m_dotPrinter.SetPageSize(pzContinuous);
    // The printer, file and target are copied here, so changing FileName, PrinterIndex or ToFile
    // later does not reach the component until the next BeginDoc.
    m_dotPrinter.SetPrinterIndex(m_printerIndex);
    m_dotPrinter.SetFileName(m_fileName);
    m_dotPrinter.SetPrintInFile(m_toFile);
    m_dotPrinter.SetTitle(Title());
    m_dotPrinter.SetPrinterName(QStringLiteral("Epson Stylus"));
    m_dotPrinter.BeginDoc();
}

void TExPainterRaw::EndDoc()
{
    try {
        m_dotPrinter.PrintAll();
    } catch (...) {
        m_dotPrinter.Clear();
        SetStarted(false);
        throw;
    }
    m_dotPrinter.Clear();
    TExPainter::EndDoc();
}

void TExPainterRaw::Abort()
{
    m_dotPrinter.Clear();
    TExPainter::Abort();
}

void TExPainterRaw::NewPage()
{
    // Only the printer component advances a page here.
    m_dotPrinter.NewPage();
}

TMatrixFonts TExPainterRaw::TextFont() const
{
    TMatrixFonts flags = 0;
    if (FontStyle() & fsBold)
        flags |= MatrixFontBit(mfBold);
    if (FontStyle() & fsItalic)
        flags |= MatrixFontBit(mfItalic);
    if (FontStyle() & fsUnderline)
        flags |= MatrixFontBit(mfUnderline);
    // Only these five sizes choose a pitch bit. FontSize 15, for example, sets none.
    switch (FontSize()) {
    case 5: flags |= MatrixFontBit(mfCPI05); break;
    case 10: flags |= MatrixFontBit(mfCPI10); break;
    case 12: flags |= MatrixFontBit(mfCPI12); break;
    case 17: flags |= MatrixFontBit(mfCPI17); break;
    case 20: flags |= MatrixFontBit(mfCPI20); break;
    default: break;
    }
    return flags;
}

int TExPainterRaw::TextColumn(double x, int length) const
{
    // Columns count at 10 cpi, and each character takes PitchFactor of them. Centred text moves
    // left by half its width, truncated. Right-aligned text moves left by the width of all but its
    // last character, so that character sits on the anchor: anchor 40 with factor 1 and length 10
    // gives 35 centred and 31 right-aligned.
    const int anchor = RoundHalfEven(x);
    const double factor = PitchFactor(FontSize());
    int column = anchor;
    if (Alignment() == taCenter)
        column = anchor - TruncInt(factor * length * 0.5);
    else if (Alignment() == taRightJustify)
        column = anchor - RoundHalfEven(factor * (length - 1));
    // A start that would fall left of the margin becomes column 0.
    return std::max(column, 0);
}

void TExPainterRaw::TextOut(double x, double y, const QString &text)
{
    m_fontFlags = TextFont();
    const QString prepared = PrepareText(text, RemoveAccents());
    const int column = TextColumn(x, int(StrLengthUTF8(prepared)));
    // A row or column past what a byte holds stays at 255, where printing refuses it.
    const int row = RoundHalfEven(y);
    // A negative row is sent as 255 rather than clamped to 0, so it is refused instead of landing
    // on the first row.
    m_dotPrinter.Write(row < 0 ? 255 : ToByte(row), ToByte(column), m_fontFlags, prepared);
}

void TExPainterRaw::NotImplemented()
{
    // Because this is [[noreturn]], TextHeight and TextWidth can end without a return statement.
    RaiseError(QStringLiteral("Recurso não implementado"));
}

void TExPainterRaw::Draw(double, double, const QImage &)
{
    NotImplemented();
}

void TExPainterRaw::Line(double, double, double, double)
{
    NotImplemented();
}

void TExPainterRaw::Rectangle(const TExRect &)
{
    NotImplemented();
}

void TExPainterRaw::StretchDraw(const TExRect &, const QImage &)
{
    NotImplemented();
}

void TExPainterRaw::TextRect(const TExRect &, const QString &, double, double, TAlignment, bool)
{
    NotImplemented();
}

double TExPainterRaw::TextHeight(const QString &)
{
    NotImplemented();
}

double TExPainterRaw::TextWidth(const QString &)
{
    NotImplemented();
}
