#pragma once

#include <QByteArray>

// The printer command language of the raw component: pairs of (off, on) byte
// strings for the styles and pitches, and the page set-up commands.

struct TCommandPair
{
    QByteArray Off;
    QByteArray On;
};

class TFontStyleCommands
{
public:
    TCommandPair Bold;
    TCommandPair Italic;
    TCommandPair Underline;
};

class TFontSizeCommands
{
public:
    TCommandPair CPI05;
    TCommandPair CPI10;
    TCommandPair CPI12;
    TCommandPair CPI17;
    TCommandPair CPI20;
};

class TPrinterCommands
{
public:
    TFontStyleCommands StyleCommands;
    TFontSizeCommands SizeCommands;
    QByteArray Draft;
    QByteArray LPI6;
    QByteArray LPI8;
    QByteArray Init;
    QByteArray Reset;
    QByteArray StylesOff;
    QByteArray PageLengthPrefix;  // followed by one byte, the page length in lines

    // The Epson ESC/P set, the one every model uses.
    void LoadEpson();
};
