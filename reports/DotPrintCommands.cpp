/*
 * Fills TPrinterCommands with the Epson ESC/P byte strings, using a local helper that turns byte
 * lists into QByteArray values.
 */
#include "DotPrintCommands.h"

namespace {

// Appends each listed byte as a char, so a 0x00 byte stays in the array rather than ending it as
// it would in a C string.
QByteArray Bytes(std::initializer_list<unsigned char> bytes)
{
    QByteArray out;
    out.reserve(qsizetype(bytes.size()));
    for (const unsigned char b : bytes)
        out.append(char(b));
    return out;
}

} // namespace

void TPrinterCommands::LoadEpson()
{
    Reset = Bytes({0x1B, 0x40});
    // Init is left empty, but ComposePage still sends it, which adds nothing to the stream.
    Init.clear();
    LPI6 = Bytes({0x1B, 0x32});
    LPI8 = Bytes({0x1B, 0x30});
    Draft = Bytes({0x1B, 0x78, 0x30});
    PageLengthPrefix = Bytes({0x1B, 0x43});
    StylesOff = Bytes({0x1B, 0x46, 0x1B, 0x35, 0x1B, 0x2D, 0x00});

    StyleCommands.Bold = {Bytes({0x1B, 0x46}), Bytes({0x1B, 0x45})};
    StyleCommands.Italic = {Bytes({0x1B, 0x35}), Bytes({0x1B, 0x34})};
    StyleCommands.Underline = {Bytes({0x1B, 0x2D, 0x30}), Bytes({0x1B, 0x2D, 0x31})};

    SizeCommands.CPI05 = {Bytes({0x1B, 0x57, 0x30}), Bytes({0x1B, 0x57, 0x31})};
    // The pitches from 10 to 20 cpi have no off command. When SelectFont sends their empty Off,
    // nothing goes out, so such a pitch changes only through another pitch's On.
    SizeCommands.CPI10 = {QByteArray(), Bytes({0x1B, 0x50, 0x12})};
    SizeCommands.CPI12 = {QByteArray(), Bytes({0x1B, 0x4D, 0x12})};
    SizeCommands.CPI17 = {QByteArray(), Bytes({0x1B, 0x50, 0x0F})};
    SizeCommands.CPI20 = {QByteArray(), Bytes({0x1B, 0x21, 0x05})};
}
