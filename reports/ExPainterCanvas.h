#pragma once

#include "ExPainterCanvasCustom.h"

// The preview's page: a canvas on the preview's bitmap, drawn at the screen's
// resolution times Zoom, optionally with the row bands of continuous paper.
class TExPainterCanvas : public TExPainterCanvasCustom
{
public:
    explicit TExPainterCanvas(QPainter *canvas) : TExPainterCanvasCustom(canvas) {}

    double Zoom() const { return m_zoom; }
    void SetZoom(double value) { m_zoom = value; }
    bool PreviewStripes() const { return m_previewStripes; }
    void SetPreviewStripes(bool value) { m_previewStripes = value; }

    void BeginDoc() override;
    void Abort() override;
    void NewPage() override;

protected:
    void ApplyFont() override;
    void CalcWorkArea() override;
    void CalcDPI() override;

private:
    void PaintStripes();

    double m_zoom = 1.0;
    bool m_previewStripes = false;
};

// The colour of the even row bands, a light blue (0x00BBGGRR).
inline constexpr TColor PreviewStripeColor = 0xFFFAEB;
