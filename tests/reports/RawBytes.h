#pragma once

#include "DotPrintTypes.h"
#include "DotPrintFastDeviceFile.h"
#include "MemoryFastDevice.h"

#include <QByteArray>
#include <memory>
#include <vector>

// The ESC/P bytes the composer is expected to send, written out by hand.
namespace raw {

inline constexpr TMatrixFonts k05 = MatrixFontBit(mfCPI05);
inline constexpr TMatrixFonts k10 = MatrixFontBit(mfCPI10);
inline constexpr TMatrixFonts k12 = MatrixFontBit(mfCPI12);
inline constexpr TMatrixFonts k17 = MatrixFontBit(mfCPI17);

inline QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (const int b : bytes)
        out.append(char(b));
    return out;
}

// Reset, line spacing, draft and page length.
inline QByteArray PageSetUp(int pageLength, bool eightLpi = false)
{
    return B({0x1B, 0x40}) + (eightLpi ? B({0x1B, 0x30}) : B({0x1B, 0x32})) + B({0x1B, 0x78, 0x30}) +
           B({0x1B, 0x43, pageLength});
}

// StylesOff and the eight style and pitch commands of a font byte.
inline QByteArray Font(TMatrixFonts f)
{
    const auto has = [f](TMatrixFont m) { return HasMatrixFont(f, m); };
    QByteArray out = B({0x1B, 0x46, 0x1B, 0x35, 0x1B, 0x2D, 0x00});
    out += has(mfBold) ? B({0x1B, 0x45}) : B({0x1B, 0x46});
    out += has(mfItalic) ? B({0x1B, 0x34}) : B({0x1B, 0x35});
    out += has(mfUnderline) ? B({0x1B, 0x2D, 0x31}) : B({0x1B, 0x2D, 0x30});
    out += has(mfCPI05) ? B({0x1B, 0x57, 0x31}) : B({0x1B, 0x57, 0x30});
    if (has(mfCPI10))
        out += B({0x1B, 0x50, 0x12});
    if (has(mfCPI12))
        out += B({0x1B, 0x4D, 0x12});
    if (has(mfCPI17))
        out += B({0x1B, 0x50, 0x0F});
    if (has(mfCPI20))
        out += B({0x1B, 0x21, 0x05});
    return out;
}

inline QByteArray Blanks(int n)
{
    return QByteArray(n, ' ');
}

inline const QByteArray FF = B({0x0C});
inline const QByteArray LF = B({0x0A});

} // namespace raw

// While it lives, raw prints go to memory devices (text files still to real files).
class MemoryDevices
{
public:
    MemoryDevices()
        : m_previous(SetFastDeviceFactory([this](bool toFile) -> std::shared_ptr<IFastDevice> {
              if (toFile)
                  return std::make_shared<TFastDeviceFile>();
              Made.push_back(std::make_shared<MemoryFastDevice>());
              return Made.back();
          }))
    {
    }
    ~MemoryDevices() { SetFastDeviceFactory(m_previous); }
    MemoryDevices(const MemoryDevices &) = delete;
    MemoryDevices &operator=(const MemoryDevices &) = delete;

    // What the last device received.
    QByteArray Bytes() const { return Made.empty() ? QByteArray() : Made.back()->Bytes; }

    std::vector<std::shared_ptr<MemoryFastDevice>> Made;

private:
    TFastDeviceFactory m_previous;
};
