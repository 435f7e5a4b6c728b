#pragma once

#include "ExPainterGraphic.h"

#include <QColor>

class QPainter;

// Draws on a canvas of the platform: a QPainter open on its device (not owned).
class TExPainterCanvasCustom : public TExPainterGraphic
{
public:
    explicit TExPainterCanvasCustom(QPainter *canvas = nullptr) : m_canvas(canvas) {}

    QPainter *Canvas() const { return m_canvas; }
    void SetCanvas(QPainter *canvas) { m_canvas = canvas; }

    void BeginDoc() override;
    void NewPage() override;
    void Draw(double x, double y, const QImage &graphic) override;
    void Line(double x1, double y1, double x2, double y2) override;
    void Rectangle(const TExRect &rect) override;
    void StretchDraw(const TExRect &rect, const QImage &graphic) override;
    // In character mode every character is drawn in its own cell, whatever the
    // font's own advance.
    void TextOut(double x, double y, const QString &text) override;
    void TextRect(const TExRect &rect, const QString &text, double x, double y, TAlignment alignment,
                  bool singleLine) override;

protected:
    void ApplyFont() override;
    void CheckStarted() override;
    void CalcDPI() override;
    QPainter *GetCanvas() override { return m_canvas; }

    // The font of the next text, a named one at PointSize.
    void ApplyFontAt(double pointSize);
    // The page white again.
    void ClearPage();
    void ApplyPenAndBrush();

private:
    QPainter *m_canvas;
    QColor m_textColor;
};
