/*
 * Writes the export as delimited text. WriteDataSetExport walks the data set inside
 * KeepingPosition, builds each line by joining the field texts with the separator and quoting a
 * value only when needed, then hands the line to TLineWriter. TLineWriter encodes it to UTF-8 into
 * a buffer that goes to the device once 64 KiB gather and again at the end. SaveDataSetExport
 * wraps this in a QSaveFile, so the target is replaced only on commit.
 */
#include "ExDataSetExportWriter.h"

#include "DbField.h"
#include "DbRecordWalk.h"
#include "ExDialogs.h"

#include <QSaveFile>
#include <QStringEncoder>

namespace {

// Bytes gathered before each write.
constexpr qsizetype kFlushBytes = 64 * 1024;

const QChar kQuote = QLatin1Char('"');

bool NeedsQuotes(const QString &value, const QString &separator)
{
    for (const QChar c : value)
        if (c == kQuote || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return true;
    // The separator test comes last and is skipped when the separator is empty, since every string
    // contains the empty string; with "; " the value "a; b" gets quoted.
    return !separator.isEmpty() && value.contains(separator);
}

void AppendValue(QString &line, const QString &value, const QString &separator)
{
    if (!NeedsQuotes(value, separator)) {
        line.append(value);
        return;
    }
    line.append(kQuote);
    for (const QChar c : value) {
        // Each double quote is doubled, so a"b is written as "a""b".
        if (c == kQuote)
            line.append(kQuote);
        line.append(c);
    }
    line.append(kQuote);
}

// Lines encoded as UTF-8 into a buffer that goes to the device in large writes.
class TLineWriter
{
public:
    explicit TLineWriter(QIODevice &out) : m_out(out), m_encoder(QStringEncoder::Utf8) {}

    void Write(QString &line)
    {
        // CR LF is appended to the caller's own string; writeLine clears it before the next row.
        line.append(QStringLiteral("\r\n"));
        const qsizetype used = m_buffer.size();
        // Reserves the encoder's worst case, then truncates to the bytes it actually produced.
        m_buffer.resize(used + m_encoder.requiredSpace(line.size()));
        char *end = m_encoder.appendToBuffer(m_buffer.data() + used, line);
        m_buffer.truncate(end - m_buffer.constData());
        if (m_buffer.size() >= kFlushBytes)
            Flush();
    }

    void Flush()
    {
        // Any write shorter than the buffer counts as failure; the file name is shown only when
        // the device is a file.
        if (!m_buffer.isEmpty() && m_out.write(m_buffer) != m_buffer.size()) {
            const auto *file = qobject_cast<const QFileDevice *>(&m_out);
            RaiseErrorFmt(QStringLiteral("Não foi possível gravar o arquivo:\r%1\r\r%2"),
                          file ? file->fileName() : QString(), m_out.errorString());
        }
        m_buffer.resize(0);
    }

private:
    QIODevice &m_out;
    QStringEncoder m_encoder;
    QByteArray m_buffer;
};

} // namespace

QString ExportValueText(const QString &value, const QString &separator)
{
    QString text;
    AppendValue(text, value, separator);
    return text;
}

void WriteDataSetExport(TDataSet &dataSet, const TExDataSetExportOptions &options, QIODevice &out)
{
    const QList<TField *> &fields = options.Fields;
    const QString &separator = options.Separator;
    TLineWriter writer(out);
    QString line;
    // One routine serves both the header and the records: textOf picks each field's text, and the
    // shared line keeps its capacity from row to row.
    const auto writeLine = [&](auto textOf) {
        line.resize(0);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                line.append(separator);
            AppendValue(line, textOf(fields[i]), separator);
        }
        writer.Write(line);
    };
    KeepingPosition(dataSet, [&] {
        if (options.Header)
            writeLine([&](TField *field) { return options.DisplayNames ? field->DisplayLabel() : field->FieldName(); });
        // Starts from the first record wherever the data set stood; KeepingPosition brings it back
        // afterwards.
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            writeLine([&](TField *field) { return options.DisplayTexts ? field->DisplayText() : field->Text(); });
    });
    // Writes the remainder below 64 KiB; without this call the last lines would never reach the
    // device.
    writer.Flush();
}

void SaveDataSetExport(TDataSet &dataSet, const TExDataSetExportOptions &options, const QString &fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        RaiseErrorFmt(QStringLiteral("Não foi possível gravar o arquivo:\r%1\r\r%2"), fileName, file.errorString());
    WriteDataSetExport(dataSet, options, file);
    // Only commit moves the complete content into place; if writing raised, commit is never
    // reached and the old file stays as it was.
    if (!file.commit())
        RaiseErrorFmt(QStringLiteral("Não foi possível gravar o arquivo:\r%1\r\r%2"), fileName, file.errorString());
}
