#pragma once

#include <QtGlobal>

// The binary file of the buffered in-memory data set, as the update file uses it:
//   "BinBufDataSet", a version byte (20);
//   field count (uint16); per field: name and display name (int32 length + UTF-8
//   bytes each), size (uint16), field type (uint16), read-only flag (byte);
//   the next auto-increment value (int32; 1 in a data set that never used one);
//   per record: the marker 0xFE, the row state (byte, RowState bits; when not 0 an
//   int32 update order follows), the null mask (one bit per field, set when NULL,
//   low bit first), then each field that is not NULL (a NULL field has no bytes):
//   fixed-size types as their little-endian bytes, strings and blobs as a 32-bit
//   length and their bytes. An empty memo or blob is stored as NULL.
// The file ends where no further marker follows.
namespace ExBinBuf {

inline constexpr char Ident[] = "BinBufDataSet";
inline constexpr int IdentSize = 13;
inline constexpr quint8 Version = 20;
inline constexpr quint8 RecordMarker = 0xFE;
inline constexpr qint32 FirstAutoIncValue = 1;

// Row state bits. The change log keeps the old values of an edited row (Original,
// followed by its Updated row) and deleted rows in the file; neither is a row of
// the data set.
enum RowState : quint8 {
    rsOriginal = 1,
    rsDeleted = 2,
    rsInserted = 4,
    rsUpdated = 8,
};

inline constexpr bool IsLiveRow(quint32 state)
{
    return (state & (rsOriginal | rsDeleted)) == 0;
}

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
