#pragma once

#include "DbTypes.h"
#include "ExGraphUtil.h"
#include "ExLogFile.h"
#include "ExPainterTypes.h"

#include <QString>

class QImage;

// One output device of the report model: it receives a document as a sequence of
// calls (BeginDoc, text and drawing operations, NewPage between pages, EndDoc or
// Abort) with the drawing state set field by field before each operation, and
// turns report positions into device positions.
//
// Two modes, chosen per text by FontKind: 0 the character grid of Columns x Rows
// cells (FontSize is the pitch in characters per inch, 10 the normal width),
// 1 a named font at its point size.
class TExPainter
{
public:
    TExPainter();
    virtual ~TExPainter();
    TExPainter(const TExPainter &) = delete;
    TExPainter &operator=(const TExPainter &) = delete;

    QString FontName() const { return m_fontName; }
    void SetFontName(const QString &value) { m_fontName = value; }
    int FontSize() const { return m_fontSize; }
    void SetFontSize(int value) { m_fontSize = value; }
    quint8 FontKind() const { return m_fontKind; }
    void SetFontKind(quint8 value) { m_fontKind = value; }
    TFontStyles FontStyle() const { return m_fontStyle; }
    void SetFontStyle(TFontStyles value) { m_fontStyle = value; }
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor value) { m_fontColor = value; }
    quint8 FontCharSet() const { return m_fontCharSet; }
    void SetFontCharSet(quint8 value) { m_fontCharSet = value; }
    bool RemoveAccents() const { return m_removeAccents; }
    void SetRemoveAccents(bool value) { m_removeAccents = value; }
    TColor PenColor() const { return m_penColor; }
    void SetPenColor(TColor value) { m_penColor = value; }
    int CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(int value) { m_cornerRadius = value; }
    TPenStyle PenStyle() const { return m_penStyle; }
    void SetPenStyle(TPenStyle value) { m_penStyle = value; }
    int PenWidth() const { return m_penWidth; }
    void SetPenWidth(int value) { m_penWidth = value; }
    TColor BrushColor() const { return m_brushColor; }
    void SetBrushColor(TColor value) { m_brushColor = value; }
    TBrushStyle BrushStyle() const { return m_brushStyle; }
    void SetBrushStyle(TBrushStyle value) { m_brushStyle = value; }
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value) { m_alignment = value; }
    bool Vertical() const { return m_vertical; }
    void SetVertical(bool value) { m_vertical = value; }
    int PageWidth() const { return m_pageWidth; }  // millimetres
    void SetPageWidth(int value) { m_pageWidth = value; }
    int PageHeight() const { return m_pageHeight; }
    void SetPageHeight(int value) { m_pageHeight = value; }
    int Columns() const { return m_columns; }
    void SetColumns(int value) { m_columns = value; }
    int Rows() const { return m_rows; }
    void SetRows(int value) { m_rows = value; }
    bool EightLinesPerInch() const { return m_eightLinesPerInch; }
    void SetEightLinesPerInch(bool value) { m_eightLinesPerInch = value; }
    quint8 UnitOfMeasure() const { return m_unitOfMeasure; }
    void SetUnitOfMeasure(quint8 value) { m_unitOfMeasure = value; }
    bool Started() const { return m_started; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &value) { m_title = value; }
    bool Log() const { return m_log; }
    void SetLog(bool value) { m_log = value; }

    virtual void BeginDoc();
    virtual void EndDoc();
    virtual void Abort();
    virtual void NewPage();
    virtual void Draw(double x, double y, const QImage &graphic);
    virtual void Line(double x1, double y1, double x2, double y2);
    virtual void Rectangle(const TExRect &rect);
    virtual void StretchDraw(const TExRect &rect, const QImage &graphic);
    virtual void TextOut(double x, double y, const QString &text);
    virtual void TextRect(const TExRect &rect, const QString &text, double x, double y, TAlignment alignment,
                          bool singleLine);
    // In millimetres; -1 where the device cannot measure.
    virtual double TextHeight(const QString &text);
    virtual double TextWidth(const QString &text);

    // Appends Text to "Report.log" of the program folder while Log is on, from the
    // devices that keep a log (the printer's).
    void Log(const QString &text);
    // Text without accents when asked.
    static QString PrepareText(const QString &text, bool removeAccents);

protected:
    void SetStarted(bool value) { m_started = value; }
    // Set by the devices whose steps go to the log.
    void SetKeepsLog(bool value) { m_keepsLog = value; }

private:
    QString m_fontName = QStringLiteral("Default");
    int m_fontSize = 12;
    quint8 m_fontKind = 1;
    TFontStyles m_fontStyle = 0;
    TColor m_fontColor = 0;
    quint8 m_fontCharSet = 1;
    bool m_removeAccents = false;
    TColor m_penColor = 0;
    int m_cornerRadius = 0;
    TPenStyle m_penStyle = psSolid;
    int m_penWidth = 1;
    TColor m_brushColor = 0xFFFFFF;
    TBrushStyle m_brushStyle = bsClear;
    TAlignment m_alignment = taLeftJustify;
    bool m_vertical = false;
    int m_pageWidth = 210;
    int m_pageHeight = 297;
    int m_columns = 80;
    int m_rows = 66;
    bool m_eightLinesPerInch = false;
    quint8 m_unitOfMeasure = 0;
    bool m_started = false;
    QString m_title = QStringLiteral("ExReport Documment");
    TExLogFile m_logFile;
    bool m_log = false;
    bool m_keepsLog = false;
};

// The pitch factor of a character-mode text: the width of one of its characters
// in 10-cpi cells (10 / FontSize; a size of 0 or less counts as 10 cpi).
double PitchFactor(int fontSize);
