#pragma once

// The code page a dot-matrix printer receives its texts in: the per-computer
// setting "CodePageOEM" of "Config/Zelpar.ini" (850 unless set; 850, 1252 and
// 20127 are known, anything else gives 850).
int RawPrinterCodePage();
