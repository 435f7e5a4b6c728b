/*
 * Moves statement parameter and result column values to and from streams and data-set fields,
 * always through the wrapper's Value or SetValue. Writing into a stream replaces its whole
 * content.
 */
#include "ExQueryVar.h"

#include "DbField.h"
#include "ExException.h"

#include <QBuffer>
#include <QFileDevice>

namespace {

[[noreturn]] void RaiseNotAllowed()
{
    throw Exception(QStringLiteral("Operação não permitida."));
}

// Empties the stream, then writes the bytes into it.
void WriteAll(QIODevice &stream, const QByteArray &bytes)
{
    if (!stream.isWritable())
        RaiseNotAllowed();
    // Buffers and file devices are truncated first, so no old bytes are left past the end of the
    // new content; other devices are only rewound.
    if (auto *buffer = qobject_cast<QBuffer *>(&stream))
        buffer->buffer().clear();
    else if (auto *file = qobject_cast<QFileDevice *>(&stream))
        file->resize(0);
    if (!stream.isSequential())
        stream.seek(0);
    // A short write raises an error instead of leaving a partial value in the stream.
    if (stream.write(bytes) != bytes.size())
        throw Exception(QStringLiteral("Erro ao gravar o conteúdo do campo."));
}

} // namespace

void TExQueryVar::AssignTo(TField &dest) const
{
    dest.ForceValue(Value());
}

void TExQueryField::SaveToStream(QIODevice &stream) const
{
    const TExFieldType type = DataType();
    if (type != TExFieldType::ftBlob && type != TExFieldType::ftMemo)
        RaiseNotAllowed();
    WriteAll(stream, AsBytes());
}

void TExQueryParam::LoadFromStream(QIODevice &stream)
{
    // A random-access stream is read from its start, whatever its current position.
    if (!stream.isSequential())
        stream.seek(0);
    SetValue(stream.readAll());
}

void TExQueryParam::SaveToStream(QIODevice &stream) const
{
    WriteAll(stream, AsBytes());
}

void TExQueryParam::Assign(const TField &source)
{
    SetValue(source.Value());
}
