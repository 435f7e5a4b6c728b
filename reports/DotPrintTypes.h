#pragma once

#include <QtGlobal>

// The types of the raw dot-matrix printing component: printer models, line
// spacing, the font byte of a text and the paper sizes.

enum TPrinterModel : quint8 {
    Cannon_F60,
    Cannon_Laser,
    Epson_FX,
    Epson_LX,
    Epson_Stylus,
    HP_Deskjet,
    HP_Laserjet,
    HP_Thinkjet,
    IBM_Color_Jet,
    IBM_PC_Graphics,
    IBM_Proprinter,
    NEC_3500,
    NEC_Pinwriter,
    Mp20Mi,
};

enum TLineSpace : quint8 { lsLPI6, lsLPI8 };

enum TMatrixFont : quint8 { mfBold, mfItalic, mfUnderline, mfCPI05, mfCPI10, mfCPI12, mfCPI17, mfCPI20 };

// A set of TMatrixFont in one byte: bit n is member n (bit 0 bold ... bit 7 20 cpi).
using TMatrixFonts = quint8;

constexpr TMatrixFonts MatrixFontBit(TMatrixFont font) { return TMatrixFonts(1u << font); }
constexpr bool HasMatrixFont(TMatrixFonts fonts, TMatrixFont font) { return (fonts & MatrixFontBit(font)) != 0; }

// The font of a text written without one: 10 characters per inch, no style.
inline constexpr TMatrixFonts DefaultMatrixFont = MatrixFontBit(mfCPI10);

// Only pzContinuous changes what is printed.
enum TPageSize : quint8 {
    pzDefault,
    pzContinuous,
    pzLetter,
    pzLegal,
    pzA4,
    pzLetterSmall,
    pzTabloid,
    pzLedger,
    pzStatement,
    pzExecutive,
    pzA3,
    pzA4small,
    pzA5,
    pzB4,
    pzB5,
    pzFolio,
    pzQuarto,
    pz10x14,
    pz11x17,
    pzNote,
    pzEnv9,
    pzEnv10,
    pzEnv11,
    pzEnv12,
    pzEnv14,
    pzEnvDl,
    pzEnvC5,
    pzEnvC3,
    pzEnvC4,
    pzEnvC6,
    pzEnvC65,
    pzEnvB4,
    pzEnvB5,
    pzEnvB6,
    pzEnvItaly,
    pzEnvMonarch,
    pzEnvPersonal,
    pzFanfoldUS,
    pzFanfoldStd,
    pzFanfoldLgl,
};
