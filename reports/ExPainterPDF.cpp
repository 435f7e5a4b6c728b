/*
 * Turns the report painter's drawing calls into a Haru PDF document held in memory. BeginDoc
 * creates the document and its first page. Text calls keep a PDF text object open across
 * consecutive texts. Every other drawing call closes it first, which also strokes any queued
 * underlines. Font, size, scaling and fill colour already in force are cached in m_current and
 * m_fillColor, so unchanged values are not written again, and the cache is dropped whenever a page
 * or GRestore resets the PDF state. EndDoc saves the file in one step, and Release frees the
 * document and marks the painter stopped, whether saving worked or not.
 */
#include "ExPainterPDF.h"

#include "ExDialogs.h"
#include "ExHaruDocument.h"
#include "ExString.h"

#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kCellFontSize = 12;  // Courier at 12 points: 7.2 points a character, 10 per inch
constexpr double kUnderlinePosition = 0.1;   // below the baseline, in sizes (the fonts' own metrics)
constexpr double kUnderlineThickness = 0.05;

// Courier and Helvetica, plain, bold, oblique and bold oblique.
const char *const kFontNames[8] = {
    "Courier",   "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
};

// TColor keeps red in the low byte, green in the next byte and blue in the third, each scaled to
// 0..1: 0x0080FF gives red 1, green about 0.502 and blue 0.
HPDF_REAL Red(TColor color)
{
    return HPDF_REAL(color & 0xFF) / 255;
}

HPDF_REAL Green(TColor color)
{
    return HPDF_REAL((color >> 8) & 0xFF) / 255;
}

HPDF_REAL Blue(TColor color)
{
    return HPDF_REAL((color >> 16) & 0xFF) / 255;
}

// Text in the fonts' encoding; a NUL would end it early.
QByteArray WinAnsi(const QString &text)
{
    // The conversion to code page 1252 keeps one byte per character, so the widths measured on
    // these bytes match what is written.
    QByteArray bytes = StrToCodePage(text, CP_1252);
    bytes.replace('\0', ' ');
    return bytes;
}

bool SameValue(double a, double b)
{
    // Equal within 1e-12 of the smaller magnitude, with 1e-12 as an absolute floor so that values
    // near zero still compare: 0 and 1e-13 count as equal, 100 and 100.001 do not.
    return std::abs(a - b) <= std::max(std::min(std::abs(a), std::abs(b)) * 1e-12, 1e-12);
}

double PointsToMillimetres(double points)
{
    // 72 points is one inch, so 72 points gives 25.4 mm.
    return points / kPointsPerInch * 25.4;
}

} // namespace

TExPainterPDF::TExPainterPDF()
{
    // Default title only. BeginDoc copies whatever Title holds at that moment into the document.
    SetTitle(QStringLiteral("Documento PDF"));
}

TExPainterPDF::~TExPainterPDF() = default;

double TExPainterPDF::RowHeightFor(bool eightLinesPerInch, int workHeight, int rows)
{
    // The standard pitch of a character row is 9 points at 8 lines per inch and 12 points at 6
    // lines per inch.
    const double standard = eightLinesPerInch ? kPointsPerInch * 0.125 : kPointsPerInch / 6;
    if (rows <= 0 || workHeight <= 0)
        return standard;
    // Rows shrink only when they must: a 700-point work area holding 66 rows gives about 10.6
    // points instead of 12. With no rows or no area the standard pitch stands.
    return std::min(standard, double(workHeight) / rows);
}

int TExPainterPDF::CellScaling(int fontSize)
{
    if (fontSize <= 0)
        return 100;
    // Courier at 12 points writes 10 cpi at 100%, so a pitch of N cpi needs 1000/N percent: 12
    // gives 83, 17 gives 59 and 5 gives 200. The result is held within Haru's allowed scaling
    // range, and a size of zero or less keeps 100.
    return std::clamp(RoundHalfEven(1000.0 / fontSize), HPDF_MIN_HORIZONTALSCALING, HPDF_MAX_HORIZONTALSCALING);
}

void TExPainterPDF::CheckStarted()
{
    // Drawing and measuring need m_doc and m_page, which exist only from BeginDoc until Release.
    if (!Started())
        RaiseError(QStringLiteral("Documento não foi iniciado."));
}

void TExPainterPDF::CalcDPI()
{
    // The resolution is fixed at 72 whatever the device reports, so one device pixel is one PDF
    // point. The base calculation then runs with these values.
    SetDPI(int(kPointsPerInch), int(kPointsPerInch));
    TExPainterGraphic::CalcDPI();
}

void TExPainterPDF::CalcWorkArea()
{
    SetWorkArea(MarginWorkArea());
}

void TExPainterPDF::BeginDoc()
{
    TExPainterGraphic::BeginDoc();
    // This is checked after the base BeginDoc has started the document, so Abort can undo that
    // start before the error is raised.
    if (m_fileName.trimmed().isEmpty()) {
        Abort();
        RaiseError(QStringLiteral("O arquivo selecionado é inválido."));
    }
    // A character cell is a tenth of an inch wide, 7.2 points, the advance of the 10-cpi cell
    // font.
    SetColWidthDefault(kPointsPerInch / 10);
    // The row height is read from the work area as it stands after the base BeginDoc.
    SetRowHeightDefault(RowHeightFor(EightLinesPerInch(), WorkArea().Height(), Rows()));
    // If creating the document, setting its title or adding the first page fails, everything is
    // released before the error is rethrown, so the painter is not left half started.
    try {
        m_doc = std::make_unique<TExHaruDocument>();
        m_doc->SetTitle(EnsureUTF8(Title()));
        AddPage();
    } catch (...) {
        Abort();
        throw;
    }
}

void TExPainterPDF::AddPage()
{
    const auto fits = [](int points) { return points >= HPDF_MIN_PAGE_SIZE && points <= HPDF_MAX_PAGE_SIZE; };
    // Because a pixel is a point here, the page size in pixels is compared directly against Haru's
    // page limits. The error message reports the size in millimetres.
    if (!fits(PageWidthPixels()) || !fits(PageHeightPixels()))
        RaiseErrorFmt(QStringLiteral("Tamanho de papel inválido: %1 x %2 mm."), PageWidth(), PageHeight());
    // m_page moves to the new page, and earlier pages stay in the document.
    m_page = m_doc->AddPage(PageWidthPixels(), PageHeightPixels());
    m_inText = false;
    // Haru gives each page a fresh graphics state, so every cached value is dropped. Resetting
    // m_current then restores the PDF default scaling of 100 and leaves no font selected, so the
    // next UseTextStyle writes the font and size.
    ForgetGraphicState();
    // A new page starts with the default state of PDF.
    m_current = TTextStyle();
    // Black is the PDF default fill, so it is recorded as already set.
    m_fillColor = 0;
}

void TExPainterPDF::NewPage()
{
    CheckStarted();
    // The open text object belongs to the old page. It must close, and its queued underlines must
    // be drawn, before the new page is added.
    EndText();
    AddPage();
    TExPainterGraphic::NewPage();
}

void TExPainterPDF::EndDoc()
{
    CheckStarted();
    try {
        EndText();
        // The whole file is built in memory and then written through QSaveFile, so the target file
        // is replaced only when commit succeeds. A failed open, a short write or a failed commit
        // raises with Qt's error text.
        const QByteArray bytes = m_doc->Save();
        QSaveFile file(m_fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            RaiseErrorFmt(QStringLiteral("Não foi possível gravar o arquivo \"%1\":\r%2"), m_fileName,
                          file.errorString());
    } catch (...) {
        // Release runs on failure too, so a failed save still frees the document and leaves the
        // painter stopped.
        Release();
        throw;
    }
    Release();
}

void TExPainterPDF::Abort()
{
    // Nothing has reached disk before EndDoc, so aborting only has to free the document.
    Release();
}

void TExPainterPDF::Release() noexcept
{
    // The page and the font handles belong to the document, so they are cleared with it. The
    // ascents can stay, because FontFor reloads a slot's ascent whenever it reloads that font.
    m_doc.reset();
    m_page = nullptr;
    m_fonts.fill(nullptr);
    m_inText = false;
    m_underlines.clear();
    SetStarted(false);
}

HPDF_Font TExPainterPDF::FontFor(bool named, TFontStyles style, int *ascent)
{
    // Slots 0 to 3 are Courier and slots 4 to 7 are Helvetica. Bold adds 1 and italic adds 2, so a
    // named bold italic font is 4 + 1 + 2 = 7, Helvetica-BoldOblique.
    const std::size_t index = (named ? 4 : 0) + ((style & fsBold) ? 1 : 0) + ((style & fsItalic) ? 2 : 0);
    // Each font is loaded once per document, and its ascent, in thousandths of the size, is cached
    // beside it.
    if (!m_fonts[index]) {
        m_fonts[index] = m_doc->Font(kFontNames[index]);
        m_ascents[index] = HPDF_Font_GetAscent(m_fonts[index]);
    }
    if (ascent)
        *ascent = m_ascents[index];
    return m_fonts[index];
}

void TExPainterPDF::ApplyFont()
{
    // FontKind 1 is a named font, written in Helvetica at its own size clamped to Haru's range.
    // Any other kind is written in the 12-point cell font, scaled to FontSize characters per inch.
    const bool named = FontKind() == 1;
    m_next.Font = FontFor(named, FontStyle(), &m_next.Ascent);
    m_next.Size = named ? std::clamp(FontSize(), 1, int(HPDF_MAX_FONTSIZE)) : kCellFontSize;
    m_next.Scaling = named ? 100 : CellScaling(FontSize());
    // The byte above the RGB bytes is dropped, so later comparisons see only the colour.
    m_next.Color = FontColor() & 0xFFFFFF;
    m_next.Underline = FontStyle() & fsUnderline;
}

void TExPainterPDF::ForgetGraphicState()
{
    // The font, scaling and fill are marked unknown, so the next UseTextStyle or SetFillColor
    // writes them again. Scaling -1 never matches a real style, and an empty fill never equals a
    // colour.
    m_current.Font = nullptr;
    m_current.Scaling = -1;
    m_fillColor.reset();
}

void TExPainterPDF::BeginText()
{
    // Graphics operators cannot appear inside a text object. Every non-text drawing therefore
    // calls EndText first, and text calls reopen the object only when it is closed.
    if (m_inText)
        return;
    HPDF_Page_BeginText(m_page);
    m_inText = true;
}

void TExPainterPDF::EndText()
{
    if (!m_inText)
        return;
    HPDF_Page_EndText(m_page);
    m_inText = false;
    // Underlines are paths, which cannot be drawn inside a text object. TextOut queues them, and
    // here each one is stroked solid in its own colour and thickness.
    for (const TUnderline &u : m_underlines) {
        SetStroke(u.Color, u.Thickness, psSolid);
        HPDF_Page_MoveTo(m_page, HPDF_REAL(u.X), HPDF_REAL(u.Y));
        HPDF_Page_LineTo(m_page, HPDF_REAL(u.X + u.Width), HPDF_REAL(u.Y));
        HPDF_Page_Stroke(m_page);
    }
    m_underlines.clear();
}

void TExPainterPDF::UseTextStyle(const TTextStyle &style)
{
    // Only changes are written. The font and size go out together in one call, and the scaling
    // goes out separately.
    if (m_current.Font != style.Font || m_current.Size != style.Size) {
        HPDF_Page_SetFontAndSize(m_page, style.Font, HPDF_REAL(style.Size));
        m_current.Font = style.Font;
        m_current.Size = style.Size;
    }
    if (m_current.Scaling != style.Scaling) {
        HPDF_Page_SetHorizontalScalling(m_page, HPDF_REAL(style.Scaling));
        m_current.Scaling = style.Scaling;
    }
    SetFillColor(style.Color);
}

void TExPainterPDF::SetFillColor(TColor color)
{
    color &= 0xFFFFFF;
    // After ForgetGraphicState, m_fillColor is empty, so the next call always writes the fill.
    if (m_fillColor == color)
        return;
    HPDF_Page_SetRGBFill(m_page, Red(color), Green(color), Blue(color));
    m_fillColor = color;
}

void TExPainterPDF::SetStroke(TColor color, double width, TPenStyle style)
{
    // Stroke settings are not cached and are written on every call.
    HPDF_Page_SetRGBStroke(m_page, Red(color), Green(color), Blue(color));
    // A negative width is written as 0.
    HPDF_Page_SetLineWidth(m_page, HPDF_REAL(std::max(width, 0.0)));
    // Dash patterns are in points, alternating on and off lengths from phase 0. Solid and every
    // other style clear the dash.
    static const HPDF_UINT16 dash[] = {6, 3};
    static const HPDF_UINT16 dot[] = {1, 2};
    static const HPDF_UINT16 dashDot[] = {6, 2, 1, 2};
    static const HPDF_UINT16 dashDotDot[] = {6, 2, 1, 2, 1, 2};
    switch (style) {
    case psDash: HPDF_Page_SetDash(m_page, dash, 2, 0); break;
    case psDot: HPDF_Page_SetDash(m_page, dot, 2, 0); break;
    case psDashDot: HPDF_Page_SetDash(m_page, dashDot, 4, 0); break;
    case psDashDotDot: HPDF_Page_SetDash(m_page, dashDotDot, 6, 0); break;
    default: HPDF_Page_SetDash(m_page, nullptr, 0, 0); break;
    }
}

void TExPainterPDF::TextOut(double x, double y, const QString &text)
{
    TExPainterGraphic::TextOut(x, y, text);
    const bool cells = FontKind() == 0;
    // For cell text the width handed to AlignX is counted in characters. For named fonts it is
    // measured by TextWidth.
    const double width = cells ? double(StrLengthUTF8(text)) : TextWidth(text);
    const int px = XToDevice(AlignX(x, width, cells));
    const int py = YToDevice(y);
    const QByteArray bytes = WinAnsi(PrepareText(text, RemoveAccents()));

    BeginText();
    UseTextStyle(m_next);
    // Y is the top of the text. The baseline lies Ascent thousandths of the size below it, and
    // PageTop flips the value because the PDF origin is bottom-left. For example, py 100, ascent
    // 750 and size 12 give 109, which on an 842-point page is 733.
    const double baseline = PageTop(py + m_next.Ascent * m_next.Size / 1000);
    HPDF_Page_TextOut(m_page, HPDF_REAL(px), HPDF_REAL(baseline), bytes.constData());
    if (m_next.Underline && !bytes.isEmpty()) {
        const HPDF_TextWidth measured =
            HPDF_Font_TextWidth(m_next.Font, reinterpret_cast<const HPDF_BYTE *>(bytes.constData()), HPDF_UINT(bytes.size()));
        // The measured width is in thousandths of the size and is stretched by the scaling: 10
        // characters of 600 units at size 12 and scaling 83 give 6000 × 12 / 1000 × 0.83 = 59.76
        // points.
        const double length = measured.width * m_next.Size / 1000 * m_next.Scaling / 100;
        // The underline is queued rather than drawn, because the text object is still open.
        m_underlines.push_back({double(px), baseline - kUnderlinePosition * m_next.Size, length,
                                kUnderlineThickness * m_next.Size, m_next.Color});
    }
    m_doc->Check();
}

void TExPainterPDF::TextRect(const TExRect &rect, const QString &text, double x, double y, TAlignment alignment,
                             bool singleLine)
{
    TExPainterGraphic::TextRect(rect, text, x, y, alignment, singleLine);
    const TExRect area = RectToDevice(rect);
    // x and y offset the text from the rectangle's top-left corner in device units.
    const int left = area.Left + WidthToDevice(x);
    const int top = area.Top + HeightToDevice(y);
    const QByteArray bytes = WinAnsi(PrepareText(text, RemoveAccents()));

    if (singleLine) {
        // One line, cut at the rectangle's edges.
        EndText();
        // Clipping is a graphics operation, so the text object is closed, the state saved and the
        // clip set before the text is written in a fresh object. GRestore lifts the clip but also
        // rolls back the font and fill, which is why ForgetGraphicState follows.
        HPDF_Page_GSave(m_page);
        // The clip runs from the text's left to the area's right edge and from the text's top to
        // the area's bottom, with its origin at the flipped bottom, because PDF rectangles start
        // at their lower-left corner.
        HPDF_Page_Rectangle(m_page, HPDF_REAL(left), HPDF_REAL(PageTop(area.Bottom)), HPDF_REAL(area.Right - left),
                            HPDF_REAL(area.Bottom - top));
        HPDF_Page_Clip(m_page);
        // EndPath after Clip makes the clip take effect without painting the rectangle.
        HPDF_Page_EndPath(m_page);
        BeginText();
        UseTextStyle(m_next);
        HPDF_Page_TextOut(m_page, HPDF_REAL(left), HPDF_REAL(PageTop(top + m_next.Ascent * m_next.Size / 1000)),
                          bytes.constData());
        EndText();
        HPDF_Page_GRestore(m_page);
        ForgetGraphicState();
    } else {
        BeginText();
        UseTextStyle(m_next);
        HPDF_UINT written = 0;
        const HPDF_STATUS status =
            HPDF_Page_TextRect(m_page, HPDF_REAL(left), HPDF_REAL(PageTop(top)), HPDF_REAL(area.Right),
                               HPDF_REAL(PageTop(area.Bottom)), bytes.constData(), HPDF_TALIGN_LEFT, &written);
        // A text longer than its rectangle is cut there, as on the other devices.
        if (status == HPDF_PAGE_INSUFFICIENT_SPACE)
            m_doc->ClearError(HPDF_PAGE_INSUFFICIENT_SPACE);
    }
    m_doc->Check();
}

void TExPainterPDF::PathRect(const TExRect &rect, double radius)
{
    const double left = rect.Left;
    const double bottom = PageTop(rect.Bottom);
    const double width = rect.Width();
    const double height = rect.Height();
    // The radius is limited to half the smaller side so that opposite corners cannot overlap. A
    // radius of zero or less draws a plain rectangle.
    radius = std::min({radius, std::abs(width) / 2, std::abs(height) / 2});
    if (radius <= 0) {
        HPDF_Page_Rectangle(m_page, HPDF_REAL(left), HPDF_REAL(bottom), HPDF_REAL(width), HPDF_REAL(height));
        return;
    }
    // Quarter circles as Bézier curves.
    const double k = radius * 0.5523;
    const double right = left + width;
    const double top = bottom + height;
    const auto curve = [this](double x1, double y1, double x2, double y2, double x3, double y3) {
        HPDF_Page_CurveTo(m_page, HPDF_REAL(x1), HPDF_REAL(y1), HPDF_REAL(x2), HPDF_REAL(y2), HPDF_REAL(x3),
                          HPDF_REAL(y3));
    };
    // The path runs counter-clockwise from the bottom edge, taking the corners in the order
    // bottom-right, top-right, top-left, bottom-left, and is then closed.
    HPDF_Page_MoveTo(m_page, HPDF_REAL(left + radius), HPDF_REAL(bottom));
    HPDF_Page_LineTo(m_page, HPDF_REAL(right - radius), HPDF_REAL(bottom));
    curve(right - radius + k, bottom, right, bottom + radius - k, right, bottom + radius);
    HPDF_Page_LineTo(m_page, HPDF_REAL(right), HPDF_REAL(top - radius));
    curve(right, top - radius + k, right - radius + k, top, right - radius, top);
    HPDF_Page_LineTo(m_page, HPDF_REAL(left + radius), HPDF_REAL(top));
    curve(left + radius - k, top, left, top - radius + k, left, top - radius);
    HPDF_Page_LineTo(m_page, HPDF_REAL(left), HPDF_REAL(bottom + radius));
    curve(left, bottom + radius - k, left + radius - k, bottom, left + radius, bottom);
    HPDF_Page_ClosePath(m_page);
}

void TExPainterPDF::Rectangle(const TExRect &rect)
{
    TExPainterGraphic::Rectangle(rect);
    EndText();
    // bsClear means no fill and psClear means no outline. With neither, EndPath discards the path
    // so that it does not carry into the next painting operator.
    const bool fill = BrushStyle() != bsClear;
    const bool stroke = PenStyle() != psClear;
    if (fill)
        SetFillColor(BrushColor());
    if (stroke)
        SetStroke(PenColor(), PenWidth() * 0.2, PenStyle());
    PathRect(RectToDevice(rect), CornerRadius());
    if (fill && stroke)
        HPDF_Page_FillStroke(m_page);
    else if (fill)
        HPDF_Page_Fill(m_page);
    else if (stroke)
        HPDF_Page_Stroke(m_page);
    else
        HPDF_Page_EndPath(m_page);
    m_doc->Check();
}

void TExPainterPDF::Line(double x1, double y1, double x2, double y2)
{
    TExPainterGraphic::Line(x1, y1, x2, y2);
    EndText();
    // A frame one point wide or high along the line.
    TExRect frame;
    // A vertical line becomes a frame one point wide at x1, and any other line a frame spanning
    // its aligned horizontal extent. The same rule gives a horizontal line one point of height.
    if (SameValue(x1, x2)) {
        frame.Left = XToDevice(x1);
        frame.Right = frame.Left + 1;
    } else {
        frame.Left = XToDevice(AlignX(x1, x2 - x1, false));
        frame.Right = frame.Left + WidthToDevice(x2 - x1);
    }
    frame.Top = YToDevice(y1);
    frame.Bottom = frame.Top + (SameValue(y1, y2) ? 1 : HeightToDevice(y2 - y1));
    // With psClear the line draws nothing, though the text object has already been closed.
    if (PenStyle() == psClear)
        return;
    SetStroke(PenColor(), PenWidth(), PenStyle());
    PathRect(frame, 0);
    HPDF_Page_Stroke(m_page);
    m_doc->Check();
}

void TExPainterPDF::DrawImage(const QImage &graphic, int left, int top, int width, int height)
{
    // A null image or a zero width or height draws nothing.
    if (graphic.isNull() || width == 0 || height == 0)
        return;
    // Transparent parts on white paper; rows packed without padding.
    QImage rgb(graphic.size(), QImage::Format_RGB888);
    rgb.fill(Qt::white);
    {
        // The painter is scoped so that it finishes before the pixels are read.
        QPainter onWhite(&rgb);
        onWhite.drawImage(0, 0, graphic);
    }
    // QImage pads each scan line to 4 bytes, while Haru's raw loader reads rows back to back. Only
    // the first width × 3 bytes of each row are copied, so a 5-pixel row gives 15 bytes, not 16.
    const int rowBytes = rgb.width() * 3;
    QByteArray packed;
    packed.reserve(qsizetype(rowBytes) * rgb.height());
    for (int row = 0; row < rgb.height(); ++row)
        packed.append(reinterpret_cast<const char *>(rgb.constScanLine(row)), rowBytes);
    // Every call loads a new image into the document, so drawing the same picture twice stores it
    // twice.
    HPDF_Image image = HPDF_LoadRawImageFromMem(m_doc->Handle(), reinterpret_cast<const HPDF_BYTE *>(packed.constData()),
                                                HPDF_UINT(rgb.width()), HPDF_UINT(rgb.height()), HPDF_CS_DEVICE_RGB, 8);
    m_doc->Check();
    // Haru places an image by its lower-left corner, so the y given is the flipped bottom edge,
    // top + height.
    HPDF_Page_DrawImage(m_page, image, HPDF_REAL(left), HPDF_REAL(PageTop(top + height)), HPDF_REAL(width),
                        HPDF_REAL(height));
    m_doc->Check();
}

void TExPainterPDF::StretchDraw(const TExRect &rect, const QImage &graphic)
{
    TExPainterGraphic::StretchDraw(rect, graphic);
    EndText();
    const TExRect r = RectToDevice(rect);
    DrawImage(graphic, r.Left, r.Top, r.Width(), r.Height());
}

void TExPainterPDF::Draw(double x, double y, const QImage &graphic)
{
    TExPainterGraphic::Draw(x, y, graphic);
    EndText();
    // The image is drawn at its own pixel size, one pixel per point.
    DrawImage(graphic, ImageLeft(x, graphic.width()), YToDevice(y), graphic.width(), graphic.height());
}

double TExPainterPDF::TextWidth(const QString &text)
{
    // Fonts are loaded into the document, so measuring needs a started document.
    CheckStarted();
    const bool named = FontKind() == 1;
    HPDF_Font font = FontFor(named, FontStyle());
    const double size = named ? std::clamp(FontSize(), 1, int(HPDF_MAX_FONTSIZE)) : kCellFontSize;
    const QByteArray bytes = WinAnsi(text);
    const HPDF_TextWidth measured =
        HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE *>(bytes.constData()), HPDF_UINT(bytes.size()));
    // Ten Courier characters at 12 points give 6000 × 12 / 1000 = 72 points, which is 25.4 mm.
    return PointsToMillimetres(measured.width * size / 1000);
}

double TExPainterPDF::TextHeight(const QString &)
{
    CheckStarted();
    const bool named = FontKind() == 1;
    HPDF_Font font = FontFor(named, FontStyle());
    const double size = named ? std::clamp(FontSize(), 1, int(HPDF_MAX_FONTSIZE)) : kCellFontSize;
    // The height is ascent minus descent, the descent being negative in font units, in thousandths
    // of the size. The text itself does not affect the result.
    return PointsToMillimetres((HPDF_Font_GetAscent(font) - HPDF_Font_GetDescent(font)) * size / 1000);
}
