/*
 * Pads byte strings with blanks and converts character counts at other pitches into 10-cpi cells,
 * using long double division for 12 and 17 cpi.
 */
#include "DotPrintUtils.h"

#include <cmath>
#include <limits>

// The quotients depend on the 64-bit mantissa of x86-64's extended format: a
// 53-bit double gives 15 for 18 / 1.2.
static_assert(std::numeric_limits<long double>::digits == 64, "80-bit long double required");

void TUtils::FillSpaces(QByteArray &s, quint8 length)
{
    // Nothing is cut: a string already at or past length is left as it is.
    if (s.size() < length)
        s.append(QByteArray(length - s.size(), ' '));
}

int CellsAt12(int n)
{
    // The quotient is truncated toward zero, so 7 characters give 5.83, which becomes 5 cells.
    const long double q = static_cast<long double>(n) / 1.2L;
    return static_cast<int>(std::trunc(q));
}

int CellsAt17(int n)
{
    const long double q = static_cast<long double>(n) / 1.7L;
    return static_cast<int>(std::trunc(q));
}

int LeadingBlankCells(int n, TMatrixFonts font)
{
    if (HasMatrixFont(font, mfCPI05))
        return n * 2;
    if (HasMatrixFont(font, mfCPI12))
        return CellsAt12(n);
    if (HasMatrixFont(font, mfCPI17))
        return CellsAt17(n);
    if (HasMatrixFont(font, mfCPI20))
        return n / 2;
    return n;
}
