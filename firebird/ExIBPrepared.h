#pragma once

#include "ExFbRef.h"
#include "ExValue.h"

#include <QString>
#include <QVector>

// A result column as the engine describes it.
struct TExIBColumn
{
    QString Name;      // the column's own name
    QString Alias;     // the name in the select list; what fields are called
    QString Relation;  // the table, when the column comes from one
    TExFieldType DataType = TExFieldType::ftUnknown;
    int Scale = 0;     // decimals of a scaled integer (0..18)
    int Length = 0;    // bytes in the engine's message
    int CharSetCode = 0;
    int Size = 0;      // text: characters x bytes per character of the connection; BCD: decimals
    int Characters = 0;  // CHAR(n), VARCHAR(n): n (a CHAR's padding is cut to it)
    bool Nullable = true;
    unsigned SqlType = 0;
    int SubType = 0;
    unsigned Offset = 0;
    unsigned NullOffset = 0;
};

// A statement the engine has prepared, with what was read of it once: its kind, the
// descriptions of its input and output and its result columns. It outlives the
// statement object that prepared it when the connection keeps it for the next
// statement of the same text.
struct TExIBPrepared
{
    QString Text;  // as the engine received it
    TExFbRef<Firebird::IStatement> Statement;
    unsigned Type = 0;
    bool Writes = true;  // MayWrite, once
    TExFbRef<Firebird::IMessageMetadata> InMeta;
    TExFbRef<Firebird::IMessageMetadata> OutMeta;
    QVector<TExIBColumn> Columns;
    unsigned RowLength = 0;
    quint64 Generation = 0;  // of the connection's cache when prepared

    TExIBPrepared() = default;
    TExIBPrepared(const TExIBPrepared &) = delete;
    TExIBPrepared &operator=(const TExIBPrepared &) = delete;
    // Frees the engine's statement (a failure only releases it).
    ~TExIBPrepared();

    // Kinds worth keeping: selects, writes of rows and procedure calls. Schema
    // changes and transaction commands are prepared for each use.
    bool Reusable() const;
    // A schema change: every statement prepared before it may be stale.
    bool ChangesSchema() const;
    // Whether Text of kind Type may write: anything but a SELECT. The engine gives a
    // block that returns rows the kind of a SELECT whatever its body does, so a block
    // is known by its first words, after any blanks and comments.
    static bool MayWrite(unsigned type, const QString &text);
};
