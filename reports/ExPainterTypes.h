#pragma once

#include <QtGlobal>
#include <cmath>
#include <limits>

// Font style bits of the painters and report items.
using TFontStyles = quint8;
enum : TFontStyles { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

enum TPenStyle : quint8 { psSolid, psDash, psDot, psDashDot, psDashDotDot, psInsideFrame, psPattern, psClear };

enum TBrushStyle : quint8 {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross,
};

// Units of measure of report positions.
enum : quint8 { umMillimeters = 0, umCentimeters = 1, umInches = 2, umCharacters = 3 };

// An integer rectangle whose right and bottom edges lie just outside it (width =
// Right - Left), in report units or device pixels.
struct TExRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TExRect &, const TExRect &) = default;
};

// A whole double held within int.
inline int ClampToInt(double whole)
{
    if (!(whole > double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (whole >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(whole);
}

// Half to even, held within int.
inline int RoundHalfEven(double value)
{
    return ClampToInt(std::nearbyint(value));
}

// Toward zero, held within int.
inline int TruncInt(double value)
{
    return ClampToInt(std::trunc(value));
}
