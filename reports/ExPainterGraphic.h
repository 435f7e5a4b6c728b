#pragma once

#include "ExPainter.h"
#include "ExPainterMargins.h"

class QPainter;

// A device that draws: turns report units into device pixels, keeps the margins
// and the work area (the page less the margins, in device pixels) and the size of
// one character cell.
class TExPainterGraphic : public TExPainter
{
public:
    int DPIX() const { return m_dpiX; }
    int DPIY() const { return m_dpiY; }
    // Width in device pixels of one character at 10 characters per inch.
    double ColWidthDefault() const { return m_colWidthDefault; }
    void SetColWidthDefault(double value) { m_colWidthDefault = value; }
    // Height in device pixels of one character row.
    double RowHeightDefault() const { return m_rowHeightDefault; }
    void SetRowHeightDefault(double value) { m_rowHeightDefault = value; }
    TExPainterMargins &Margins() { return m_margins; }
    const TExPainterMargins &Margins() const { return m_margins; }
    int PageWidthPixels() const { return m_pageWidthPixels; }
    int PageHeightPixels() const { return m_pageHeightPixels; }
    const TExRect &WorkArea() const { return m_workArea; }

    void BeginDoc() override;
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

    // Stores the resolution here and in the margins and sizes the page in pixels.
    virtual void SetDPI(int dpiX, int dpiY);

    // Report positions to device pixels (work-area offset included) and lengths to
    // pixels; "Unidade de medida inválida" for a unit above 3.
    int XToDevice(double x) const;
    int YToDevice(double y) const;
    int WidthToDevice(double width) const;
    int HeightToDevice(double height) const;
    // X moved by the alignment for an item Width wide: in character measure Width
    // counts characters at the current pitch (right alignment puts the last one on
    // X; a centred or right-aligned text that would start before column 0 starts
    // there), otherwise it is in the unit of measure.
    double AlignX(double x, double width, bool characterMeasure) const;
    // The aligned rectangle in device pixels.
    TExRect RectToDevice(const TExRect &rect) const;
    // The device left edge of a picture Width pixels wide anchored at X by the alignment.
    int ImageLeft(double x, int width) const;

protected:
    virtual void ApplyFont() = 0;
    virtual void CheckStarted() = 0;
    virtual void CalcWorkArea() = 0;
    // Copies the resolution into the margins and works out the work area.
    virtual void CalcDPI();
    // The canvas that measures text.
    virtual QPainter *GetCanvas() = 0;
    // The height in device pixels of a row at 8 lines per inch: an eighth of an inch.
    virtual double EightLinesRowHeight() const { return m_dpiY * 0.125; }

    void SetWorkArea(const TExRect &value) { m_workArea = value; }
    // The page less the margins.
    TExRect MarginWorkArea() const;

private:
    double UnitToPixelsX(double x) const;
    double UnitToPixelsY(double y) const;

    int m_dpiX = 0;
    int m_dpiY = 0;
    double m_colWidthDefault = 0;
    double m_rowHeightDefault = 0;
    TExPainterMargins m_margins;
    int m_pageWidthPixels = 0;
    int m_pageHeightPixels = 0;
    TExRect m_workArea;
};
