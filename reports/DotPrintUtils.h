#pragma once

#include "DotPrintTypes.h"

#include <QByteArray>

class TUtils
{
public:
    static int Min(int a, int b) { return a < b ? a : b; }
    // Appends blanks to S until it holds at least Length bytes.
    static void FillSpaces(QByteArray &s, quint8 length);
};

// Cells of 10 characters per inch that N characters take at 12 and 17 cpi:
// trunc(N / 1.2) and trunc(N / 1.7) computed as the printers' own firmware
// tables were made, in 80-bit extended precision with 1.2 and 1.7 held as their
// nearest extended values (18 characters at 12 cpi count 14 cells, not 15).
int CellsAt12(int n);
int CellsAt17(int n);

// The 10-cpi column offset of N leading blanks written in Font: by the first pitch
// bit set among 5, 12, 17 and 20 cpi; N itself for 10 cpi or no pitch.
int LeadingBlankCells(int n, TMatrixFonts font);
