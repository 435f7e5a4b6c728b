#pragma once

#include <QSize>
#include <QString>
#include <Qt>
#include <optional>

// The rules of the preview window apart from its widgets: zoom codes, sizes taken
// from the screen's resolution, the page asked for, the keys and the mouse wheel.

// Zoom codes of the zoom list: 1 "75%", 2 "100%", 3 "125%", 4 "150%".
enum : int { pvZoomMin = 1, pvZoomDefault = 2, pvZoomMax = 4 };
// The factor of a zoom code; any other code acts as 1.0.
double PreviewZoomFactor(int code);
// A stored code as the list can show it: outside 1..4 it is 100%.
int PreviewZoomCode(int stored);

// Whole pixels of N millimetres (N times the rounded millimetre) and of one
// centimetre at PPI pixels per inch: at 96, 1 mm = 4, 12 mm = 48, 1 cm = 38.
int PreviewMillimetres(int n, int ppi);
int PreviewCentimetre(int ppi);

// The resolution a page is drawn at: the screen's times the zoom, rounded.
int PreviewDPI(int screenPPI, double zoom);
// A page of Width x Height millimetres in pixels at that resolution.
QSize PreviewPageSize(int widthMM, int heightMM, int dpiX, int dpiY);
// Millimetres of border in pixels at a resolution.
int PreviewBorderPixels(int millimetres, int dpi);

// The page to show when Requested is asked for while Shown is shown: nothing when it
// is the page shown or lies outside 0 .. Count - 1.
std::optional<int> PreviewPageToShow(int requested, int shown, int count);

// What a key does in the preview window.
enum class TPreviewCommand {
    None,
    FirstPage,
    PriorPage,
    NextPage,
    LastPage,
    Print,
    Save,
    SendMail,
    ZoomIn,
    ZoomOut,
    Close,
    ScrollUp,     // a tenth of the way up
    ScrollDown,   // a tenth of the way down
    PageTop,      // Home
    PageBottom,   // End
    GoToPage,
};
TPreviewCommand PreviewKeyCommand(int key, Qt::KeyboardModifiers modifiers);

// The page list takes digits, ".", backspace and tab; other characters are ignored.
bool PreviewPageListAccepts(int key, const QString &text);

// The wheel turned by Delta (positive away from the user) over the page.
struct TPreviewWheel
{
    enum TAction { Zoom, ShowNext, ShowPrior, Scroll, Nothing } Action = Nothing;
    int ZoomCode = 0;  // Zoom: the new code
    int Position = 0;  // ShowNext, ShowPrior, Scroll: the new vertical position
};
TPreviewWheel PreviewWheel(int delta, bool control, int zoomCode, int position, int maximum, bool hasNext,
                           bool hasPrior);

// The scroll bars reach three quarters of the picture.
int PreviewScrollMaximum(int pictureLength);

// The file a save writes: the name chosen, with "." and the chosen kind's Extension
// added when the name has no extension of its own.
QString PreviewSaveFileName(const QString &chosen, const QString &extension);
