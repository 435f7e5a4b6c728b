#pragma once

#include <QtGlobal>

// The binary file of the buffered in-memory data set, as the update file uses it:
//   "BinBufDataSet", a version byte (20);
//   field count (uint16); per field: name and display name (int32 length + UTF-8
//   bytes each), size (uint16), field type (uint16), read-only flag (byte);
//   the auto-increment value (int32);
//   per record: the marker 0xFE, the row state (byte; when not 0 an int32 update
//   order follows), the null mask (one bit per field, set when NULL, low bit first),
//   then each field: fixed-size types as their little-endian bytes, strings and
//   blobs as a uint32 length and their bytes.
// The file ends where no further marker follows.
namespace ExBinBuf {

inline constexpr char Ident[] = "BinBufDataSet";
inline constexpr int IdentSize = 13;
inline constexpr quint8 Version = 20;
inline constexpr quint8 RecordMarker = 0xFE;

// Field type codes of the data-set framework.
enum FieldType : quint16 {
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftFixedChar = 23,
    ftWideString = 24,
    ftLargeint = 25,
};

} // namespace ExBinBuf
