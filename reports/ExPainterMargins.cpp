/*
 * Converts each whole-millimetre margin to device pixels at its own axis's resolution (25.4 mm per
 * inch), rounding half to even: 10 mm at 72 dpi gives 28.35, so 28.
 */
#include "ExPainterMargins.h"

#include "ExPainterTypes.h"

int TExPainterMargins::TopPixels() const
{
    return RoundHalfEven(m_top * m_dpiY / 25.4);
}

int TExPainterMargins::LeftPixels() const
{
    return RoundHalfEven(m_left * m_dpiX / 25.4);
}

int TExPainterMargins::RightPixels() const
{
    return RoundHalfEven(m_right * m_dpiX / 25.4);
}

int TExPainterMargins::BottomPixels() const
{
    return RoundHalfEven(m_bottom * m_dpiY / 25.4);
}
