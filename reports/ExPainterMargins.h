#pragma once

// Margins of graphic output in whole millimetres, with the resolution that turns
// them into device pixels. A value of 5 mm or less never replaces the one held,
// so settings loaded first survive a builder's defaults copied after them.
class TExPainterMargins
{
public:
    int DPIX() const { return m_dpiX; }
    void SetDPIX(int value) { m_dpiX = value; }
    int DPIY() const { return m_dpiY; }
    void SetDPIY(int value) { m_dpiY = value; }

    int Top() const { return m_top; }
    void SetTop(int value) { Store(m_top, value); }
    int Left() const { return m_left; }
    void SetLeft(int value) { Store(m_left, value); }
    int Right() const { return m_right; }
    void SetRight(int value) { Store(m_right, value); }
    int Bottom() const { return m_bottom; }
    void SetBottom(int value) { Store(m_bottom, value); }

    int TopPixels() const;
    int LeftPixels() const;
    int RightPixels() const;
    int BottomPixels() const;

private:
    static void Store(int &field, int value)
    {
        if (value > 5)
            field = value;
    }

    int m_dpiX = 72;
    int m_dpiY = 72;
    int m_top = 5;
    int m_left = 5;
    int m_right = 5;
    int m_bottom = 5;
};
