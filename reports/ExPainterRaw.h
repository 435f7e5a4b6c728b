#pragma once

#include "DotPrint.h"
#include "ExPainter.h"

// The dot-matrix printer and the text file: the pages are written into the raw
// printing component and printed at EndDoc. Positions are character cells (X the
// 10-cpi column, Y the row) whatever the unit of measure says; only text can be
// drawn.
class TExPainterRaw : public TExPainter
{
public:
    TExPainterRaw();

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &value) { m_fileName = value; }
    quint8 PrinterIndex() const { return m_printerIndex; }
    void SetPrinterIndex(quint8 value) { m_printerIndex = value; }
    bool ToFile() const { return m_toFile; }
    void SetToFile(bool value) { m_toFile = value; }
    TDotPrinter &DotPrinter() { return m_dotPrinter; }

    void BeginDoc() override;
    void EndDoc() override;
    void Abort() override;
    void NewPage() override;
    void Draw(double x, double y, const QImage &graphic) override;
    void Line(double x1, double y1, double x2, double y2) override;
    void Rectangle(const TExRect &rect) override;
    void StretchDraw(const TExRect &rect, const QImage &graphic) override;
    void TextOut(double x, double y, const QString &text) override;
    void TextRect(const TExRect &rect, const QString &text, double x, double y, TAlignment alignment,
                  bool singleLine) override;
    double TextHeight(const QString &text) override;
    double TextWidth(const QString &text) override;

    // The font byte of a text in the current state: style bits, and the pitch bit of
    // FontSize 5, 10, 12, 17 or 20 (none for any other size).
    TMatrixFonts TextFont() const;
    // The 10-cpi column where a text of Length characters anchored at X starts: a
    // centred or right-aligned text wider than its anchor starts at column 0.
    int TextColumn(double x, int length) const;

private:
    [[noreturn]] static void NotImplemented();

    QString m_fileName;
    quint8 m_printerIndex = 0;
    bool m_toFile = false;
    TDotPrinter m_dotPrinter;
    TMatrixFonts m_fontFlags = DefaultMatrixFont;
};
