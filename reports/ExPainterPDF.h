#pragma once

#include "ExPainterGraphic.h"

#include <array>
#include <hpdf.h>
#include <memory>
#include <optional>
#include <vector>

class TExHaruDocument;

// Writes a report as a PDF file at 72 dots per inch, so that every device
// position is a PDF point. The character cells are Courier at 12 points (10
// characters per inch) narrowed or widened by the text's horizontal scaling to
// its pitch; named fonts are Helvetica at their size (both base-14 fonts, texts
// in WinAnsi). The pages are kept in memory and nothing is written before
// EndDoc, so an aborted document leaves no file.
class TExPainterPDF : public TExPainterGraphic
{
public:
    TExPainterPDF();
    ~TExPainterPDF() override;

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &value) { m_fileName = value; }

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
    // In millimetres, by the metrics of the PDF font the text is written in.
    double TextHeight(const QString &text) override;
    double TextWidth(const QString &text) override;

    // The height of a character row in points: 12 (9 at 8 lines per inch), or less
    // when Rows rows of that height would not fit in a work area WorkHeight high.
    static double RowHeightFor(bool eightLinesPerInch, int workHeight, int rows);
    // The horizontal scaling (percent) that makes the 10-cpi cell font write
    // FontSize characters per inch.
    static int CellScaling(int fontSize);

protected:
    void ApplyFont() override;
    void CheckStarted() override;
    void CalcWorkArea() override;
    void CalcDPI() override;
    // Text is measured with the PDF fonts' own metrics, never on a canvas.
    QPainter *GetCanvas() override { return nullptr; }
    double EightLinesRowHeight() const override { return RowHeightDefault(); }

private:
    // What a text is written with.
    struct TTextStyle
    {
        HPDF_Font Font = nullptr;
        double Size = 0;
        int Scaling = 100;
        TColor Color = 0;
        int Ascent = 0;  // thousandths of the size
        bool Underline = false;
    };
    struct TUnderline
    {
        double X, Y, Width, Thickness;
        TColor Color;
    };

    void AddPage();
    void Release() noexcept;
    HPDF_Font FontFor(bool named, TFontStyles style, int *ascent = nullptr);
    double PageTop(double deviceY) const { return PageHeightPixels() - deviceY; }
    void BeginText();
    void EndText();
    void UseTextStyle(const TTextStyle &style);
    void ForgetGraphicState();
    void SetFillColor(TColor color);
    void SetStroke(TColor color, double width, TPenStyle style);
    void PathRect(const TExRect &rect, double radius);
    void DrawImage(const QImage &graphic, int left, int top, int width, int height);

    QString m_fileName;
    std::unique_ptr<TExHaruDocument> m_doc;
    HPDF_Page m_page = nullptr;
    std::array<HPDF_Font, 8> m_fonts{};  // Courier then Helvetica, by bold and italic
    std::array<int, 8> m_ascents{};
    TTextStyle m_next;    // set by ApplyFont for the text being written
    TTextStyle m_current;  // in force on the page
    std::optional<TColor> m_fillColor;
    bool m_inText = false;
    std::vector<TUnderline> m_underlines;  // drawn when the text object closes
};
