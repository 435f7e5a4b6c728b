/*
 * Stateless helpers for the preview window: zoom codes and their factors, pixel sizes from
 * millimetres and resolutions, the page to show, and the key, wheel and save-name rules. Each one
 * turns its arguments into a value for the preview to act on. All rounding goes through
 * RoundHalfEven.
 */
#include "ExReportPreviewRules.h"

#include "ExPainterTypes.h"

#include <QFileInfo>
#include <QString>

double PreviewZoomFactor(int code)
{
    // Code 2 and any unknown code both fall to the default of 1.0.
    switch (code) {
    case 1: return 0.75;
    case 3: return 1.25;
    case 4: return 1.5;
    default: return 1.0;
    }
}

int PreviewZoomCode(int stored)
{
    return stored >= pvZoomMin && stored <= pvZoomMax ? stored : pvZoomDefault;
}

int PreviewMillimetres(int n, int ppi)
{
    // The millimetre is rounded before it is multiplied, so the result is always a multiple of
    // that whole number. At 96 ppi, 96/25.4 = 3.78 rounds to 4, so 12 mm gives 48 rather than the
    // 45 from 12 x 3.78.
    return n * RoundHalfEven(ppi / 25.4);
}

int PreviewCentimetre(int ppi)
{
    // At 96 ppi, 96/2.54 = 37.8 rounds to 38.
    return RoundHalfEven(ppi / 2.54);
}

int PreviewDPI(int screenPPI, double zoom)
{
    return RoundHalfEven(zoom * screenPPI);
}

QSize PreviewPageSize(int widthMM, int heightMM, int dpiX, int dpiY)
{
    // Example: a 210 mm width at 96 dpi is 210/25.4 x 96 = 793.7, rounded to 794.
    return {RoundHalfEven(widthMM / 25.4 * dpiX), RoundHalfEven(heightMM / 25.4 * dpiY)};
}

int PreviewBorderPixels(int millimetres, int dpi)
{
    // Multiplies before dividing: 5 mm at 96 dpi is 480/25.4 = 18.9, so 19.
    return RoundHalfEven(millimetres * dpi / 25.4);
}

std::optional<int> PreviewPageToShow(int requested, int shown, int count)
{
    // Asking for the page already shown gives nothing, and a count of 0 rejects every request.
    if (requested == shown || requested < 0 || requested >= count)
        return std::nullopt;
    return requested;
}

TPreviewCommand PreviewKeyCommand(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Only Ctrl, Shift and Alt are compared. The keypad flag is read separately so that keypad
    // keys still match the exact combinations below.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Left: return TPreviewCommand::PriorPage;
        case Qt::Key_Right: return TPreviewCommand::NextPage;
        case Qt::Key_E: return TPreviewCommand::SendMail;
        case Qt::Key_P: return TPreviewCommand::Print;
        // The context menu shows Ctrl+S beside "Salvar para arquivo".
        case Qt::Key_S: return TPreviewCommand::Save;
        // Only the keypad's plus and minus zoom; those on the main keyboard give None.
        case Qt::Key_Plus: return keypad ? TPreviewCommand::ZoomIn : TPreviewCommand::None;
        case Qt::Key_Minus: return keypad ? TPreviewCommand::ZoomOut : TPreviewCommand::None;
        default: return TPreviewCommand::None;
        }
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        switch (key) {
        case Qt::Key_Left: return TPreviewCommand::FirstPage;
        case Qt::Key_Right: return TPreviewCommand::LastPage;
        // Ctrl+Shift+P also saves, in addition to Ctrl+S.
        case Qt::Key_P: return TPreviewCommand::Save;
        default: return TPreviewCommand::None;
        }
    }
    // Any other combination, Alt included, does nothing. The keys below act only with no modifier
    // at all.
    if (mods != Qt::NoModifier)
        return TPreviewCommand::None;
    switch (key) {
    case Qt::Key_Escape: return TPreviewCommand::Close;
    case Qt::Key_PageUp: return TPreviewCommand::ScrollUp;
    case Qt::Key_PageDown: return TPreviewCommand::ScrollDown;
    case Qt::Key_End: return TPreviewCommand::PageBottom;
    case Qt::Key_Home: return TPreviewCommand::PageTop;
    case Qt::Key_Insert: return TPreviewCommand::GoToPage;
    default: return TPreviewCommand::None;
    }
}

bool PreviewPageListAccepts(int key, const QString &text)
{
    if (key == Qt::Key_Backspace || key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return true;
    if (text.isEmpty() || !text.at(0).isPrint())
        return true;  // not a character: arrows, Enter and the like work as in any list
    // A printable key is accepted only as a single digit or '.', so letters and multi-character
    // text are refused.
    return text.size() == 1 && (text.at(0).isDigit() || text.at(0) == QLatin1Char('.'));
}

TPreviewWheel PreviewWheel(int delta, bool control, int zoomCode, int position, int maximum, bool hasNext,
                           bool hasPrior)
{
    TPreviewWheel wheel;
    if (control) {
        // With Ctrl held, turning toward the user (negative delta) raises the zoom code and
        // turning away lowers it, within 1..4. At either limit the default Nothing is returned.
        if (delta < 0 && zoomCode < pvZoomMax)
            wheel = {TPreviewWheel::Zoom, zoomCode + 1, position};
        else if (delta > 0 && zoomCode > pvZoomMin)
            wheel = {TPreviewWheel::Zoom, zoomCode - 1, position};
        return wheel;
    }
    // At the bottom, turning down shows the next page at position 1. At or near the top, turning
    // up shows the prior page at its maximum position.
    if (position == maximum && delta < 0 && hasNext)
        return {TPreviewWheel::ShowNext, zoomCode, 1};
    if (position <= 1 && delta > 0 && hasPrior)
        return {TPreviewWheel::ShowPrior, zoomCode, maximum};
    // Otherwise the page scrolls by a third of the delta: a step of -120 moves the position 40
    // down.
    return {TPreviewWheel::Scroll, zoomCode, position - delta / 3};
}

int PreviewScrollMaximum(int pictureLength)
{
    // For example, 1123 pixels give 842.25, which rounds to 842.
    return RoundHalfEven(pictureLength * 0.75);
}

QString PreviewSaveFileName(const QString &chosen, const QString &extension)
{
    // Only the file-name part is checked, so a dot in a folder name does not count. Any dot in the
    // name, even a trailing one, keeps the name as chosen.
    if (QFileInfo(chosen).fileName().contains(QLatin1Char('.')))
        return chosen;
    return chosen + QLatin1Char('.') + extension;
}
