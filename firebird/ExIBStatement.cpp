/*
 * Runs one SQL statement on a Firebird connection: it prepares the text or takes a prepared one
 * from the connection's statement cache, binds parameter values into an input message shaped to
 * the values, executes, and decodes rows from the engine's message layout into TExValue. Work done
 * on the connection's thread is packed into small call objects that are handed to the connection's
 * Run or Post; each call moves its references in and leaves its results to be read back. Methods
 * share m_prepared (statement, metadata, columns), m_row (the current row, RowLength bytes),
 * m_cursor with its fetch-ahead buffer, and flags for the active row, end, a cursor closed under
 * the statement and the rows-affected state. Prepare must come before BuildInput and the execute
 * step, and every run first closes any open cursor.
 */
#include "ExIBStatement.h"

#include "ExDatabaseError.h"
#include "ExFirebirdApi.h"
#include "ExIBConnection.h"
#include "ExIBStatementCache.h"
#include "ExRowShare.h"

#include <cstring>

namespace {

// ISC_DATE counts days from this zero: adding it to a stored date gives a QDate Julian day, and
// subtracting it converts back, so Julian day 2400011 is stored as 10.
constexpr int kJulianDayOfIscDateZero = 2400001;  // 1858-11-17
// The most rows fetched ahead in one call on the connection's own thread.
constexpr int kMaxFetchAhead = 256;
// Blobs are written in chunks of at most this size and read into a stack buffer of it: a
// 70000-byte value goes out as 32768, 32768 and 4464 bytes.
constexpr unsigned kBlobSegment = 32 * 1024;
// The most bytes a VARCHAR value can hold; its length travels as 16 bits.
constexpr qsizetype kMaxVarCharBytes = 32765;

// The first n code points of s.
QString LeftCodePoints(const QString &s, int n)
{
    // i counts UTF-16 units and count counts code points: a surrogate pair moves i by two but
    // count by one, so "a😀b" with n 2 ends at i 3; a lone surrogate counts as one.
    qsizetype i = 0;
    for (int count = 0; i < s.size() && count < n; ++count)
        i += (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
    return s.left(i);
}

// Without an early exit, so that the compiler can test many bytes at a time.
bool IsAscii(const char *data, int n)
{
    // All bytes are ORed together, and any byte with its top bit set leaves bits at 0x80 or more;
    // n of 0 gives true.
    unsigned char bits = 0;
    for (int i = 0; i < n; ++i)
        bits |= static_cast<unsigned char>(data[i]);
    return bits < 0x80;
}

// Plain repeated multiplication with no overflow check: callers cap n at 18, and 10^18 fits in
// qint64. n of 0 or less gives 1.
qint64 Pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Reads through memcpy, so the pointer into the byte buffer needs no alignment for T and no
// aliasing rule applies.
template <typename T> T ReadAt(const char *data)
{
    T value;
    std::memcpy(&value, data, sizeof(T));
    return value;
}

template <typename T> void WriteAt(char *data, T value)
{
    std::memcpy(data, &value, sizeof(T));
}

// Both kinds return rows, so SELECT ... FOR UPDATE is handled as a select throughout.
bool IsSelectType(unsigned type)
{
    return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
}

// The name and bytes per character of the character sets a declaration may name.
struct TCharSetName
{
    unsigned Id;
    const char *Name;
    // Turns a text's byte length into characters: 40 bytes in UTF8 is 10 characters.
    int BytesPerChar;
};
// TypeText can name only these sets and throws for any other; ParamMaxChars counts any other set
// as one byte per character.
constexpr TCharSetName kCharSetNames[] = {
    {0, "NONE", 1}, {1, "OCTETS", 1}, {2, "ASCII", 1}, {3, "UNICODE_FSS", 3}, {4, "UTF8", 4}, {21, "ISO8859_1", 1},
};

// Builds the SQL declaration of one parameter or column from the metadata, such as VARCHAR(10)
// CHARACTER SET UTF8 or NUMERIC(9, 2), and throws EDatabaseError carrying sql for a type or
// character set it cannot name.
QString TypeText(Firebird::IMessageMetadata *meta, unsigned index, const QString &sql)
{
    ExFb::Status status;
    // The low bit of a type code marks a nullable value; clearing it leaves the plain type.
    const unsigned type = meta->getType(&status, index) & ~1u;
    // The engine gives scale as zero or negative; negating it gives the count of decimals, so -2
    // becomes 2.
    const int scale = -meta->getScale(&status, index);
    const unsigned length = meta->getLength(&status, index);
    const auto unsupported = [&] {
        return EDatabaseError(QStringLiteral("Tipo de parâmetro não suportado em bloco: %1").arg(type), sql);
    };
    const auto charSet = [&](unsigned id) -> const TCharSetName & {
        for (const TCharSetName &c : kCharSetNames)
            if (c.Id == (id & 0xFF))
                return c;
        throw unsupported();
    };
    // Scale 0 keeps the integer's name; otherwise the integer's largest precision is used, so an
    // INTEGER with scale 2 becomes NUMERIC(9, 2).
    const auto numeric = [scale](const char *integer, int precision) {
        return scale == 0 ? QString::fromLatin1(integer) : QStringLiteral("NUMERIC(%1, %2)").arg(precision).arg(scale);
    };
    switch (type) {
    case SQL_VARYING:
    case SQL_TEXT: {
        const TCharSetName &c = charSet(meta->getCharSet(&status, index));
        return QStringLiteral("%1(%2) CHARACTER SET %3")
            .arg(type == SQL_TEXT ? QLatin1String("CHAR") : QLatin1String("VARCHAR"))
            .arg(std::max(1u, length / static_cast<unsigned>(c.BytesPerChar)))
            .arg(QLatin1String(c.Name));
    }
    case SQL_SHORT: return numeric("SMALLINT", 4);
    case SQL_LONG: return numeric("INTEGER", 9);
    case SQL_INT64: return numeric("BIGINT", 18);
    case SQL_FLOAT: return QStringLiteral("FLOAT");
    case SQL_DOUBLE: return QStringLiteral("DOUBLE PRECISION");
    case SQL_TYPE_DATE: return QStringLiteral("DATE");
    case SQL_TYPE_TIME: return QStringLiteral("TIME");
    case SQL_TIMESTAMP: return QStringLiteral("TIMESTAMP");
    case SQL_BOOLEAN: return QStringLiteral("BOOLEAN");
    case SQL_BLOB: {
        const int subType = meta->getSubType(&status, index);
        // Only subtype 1, text, carries a character set; any other subtype is named by its number
        // alone.
        if (subType != 1)
            return QStringLiteral("BLOB SUB_TYPE %1").arg(subType);
        return QStringLiteral("BLOB SUB_TYPE 1 CHARACTER SET %1")
            .arg(QLatin1String(charSet(meta->getCharSet(&status, index)).Name));
    }
    default: throw unsupported();
    }
}

} // namespace

// Carries what a prepare needs to the connection's thread and brings the prepared statement back
// in Result.
struct TExIBStatement::TPrepareCall
{
    TExFbRef<Firebird::IAttachment> Attachment;
    TExFbRef<Firebird::ITransaction> Transaction;
    QByteArray Text;
    TExFbRef<Firebird::IStatement> Result;

    static void Run(TPrepareCall &s)
    {
        // Moved into locals, the references are released when Run returns, so the call object does
        // not hold them until its next use.
        const TExFbRef<Firebird::IAttachment> attachment = std::move(s.Attachment);
        const TExFbRef<Firebird::ITransaction> transaction = std::move(s.Transaction);
        ExFb::Status status;
        // Dialect 3 text, with the statement's metadata asked for as part of the prepare.
        s.Result.Reset(attachment->prepare(&status, transaction.Get(), static_cast<unsigned>(s.Text.size()),
                                           s.Text.constData(), SQL_DIALECT_V6,
                                           Firebird::IStatement::PREPARE_PREFETCH_METADATA));
    }
};

// An execution: a singleton's row or a returned row comes back in Row, a result set
// as Cursor.
struct TExIBStatement::TExecuteCall
{
    // True opens a result set into Cursor; false runs execute, which fills Row when OutMeta is
    // given.
    bool OpenCursor = false;
    TExFbRef<Firebird::IStatement> Statement;
    TExFbRef<Firebird::ITransaction> Transaction;
    TExFbRef<Firebird::IMessageMetadata> InMeta;
    TExFbRef<Firebird::IMessageMetadata> OutMeta;  // none when no row comes back
    QByteArray Input;
    QByteArray Row;
    TExFbRef<Firebird::IResultSet> Cursor;

    static void Run(TExecuteCall &s)
    {
        const TExFbRef<Firebird::IStatement> statement = std::move(s.Statement);
        const TExFbRef<Firebird::ITransaction> transaction = std::move(s.Transaction);
        const TExFbRef<Firebird::IMessageMetadata> inMeta = std::move(s.InMeta);
        const TExFbRef<Firebird::IMessageMetadata> outMeta = std::move(s.OutMeta);
        ExFb::Status status;
        // With no OutMeta, execute gets a null output buffer, as for a statement that returns
        // nothing.
        if (s.OpenCursor)
            s.Cursor.Reset(
                statement->openCursor(&status, transaction.Get(), inMeta.Get(), s.Input.data(), outMeta.Get(), 0));
        else
            statement->execute(&status, transaction.Get(), inMeta.Get(), s.Input.data(), outMeta.Get(),
                               outMeta ? s.Row.data() : nullptr);
    }
};

// A run of rows, whole and one after another in the engine's layout; End once the
// result set has no more.
struct TExIBStatement::TFetchCall
{
    TExFbRef<Firebird::IResultSet> Cursor;
    int Batch = 0;
    qsizetype RowLength = 0;
    std::unique_ptr<ExFb::Status> Status;  // kept: a status is an allocation in the client
    QByteArray Rows;
    bool End = false;

    static void Run(TFetchCall &s)
    {
        const TExFbRef<Firebird::IResultSet> cursor = std::move(s.Cursor);
        if (!s.Status)
            s.Status = std::make_unique<ExFb::Status>();
        s.Rows.resize(0);
        // Room for the whole batch up front so the per-row resizes do not reallocate: a batch of 8
        // rows of 100 bytes reserves 800.
        s.Rows.reserve(s.Batch * s.RowLength);
        s.End = false;
        for (int i = 0; i < s.Batch; ++i) {
            const qsizetype at = s.Rows.size();
            // Each row is fetched straight into a slot added at the end of Rows.
            s.Rows.resize(at + s.RowLength);
            int result = Firebird::IStatus::RESULT_ERROR;
            try {
                result = cursor->fetchNext(s.Status.get(), s.Rows.data() + at);
            } catch (...) {
                s.Rows.resize(at);  // the rows before it stay
                throw;
            }
            // Any result but RESULT_OK ends the set: the slot made for the missing row is dropped
            // and End tells Next to fetch no more.
            if (result != Firebird::IStatus::RESULT_OK) {
                s.Rows.resize(at);
                s.End = true;
                return;
            }
        }
    }
};

// Asks the engine for the count of records the statement's last execution affected.
struct TExIBStatement::TRowsCall
{
    TExFbRef<Firebird::IStatement> Statement;
    qint64 Count = 0;

    static void Run(TRowsCall &s)
    {
        const TExFbRef<Firebird::IStatement> statement = std::move(s.Statement);
        ExFb::Status status;
        s.Count = static_cast<qint64>(statement->getAffectedRecords(&status));
    }
};

// A blob written from Bytes, which gives its Id, or read by its Id into Bytes.
struct TExIBStatement::TBlobCall
{
    TExFbRef<Firebird::IAttachment> Attachment;
    TExFbRef<Firebird::ITransaction> Transaction;
    ISC_QUAD Id{};
    QByteArray Bytes;

    // createBlob fills Id, which WriteBlob copies into the parameter's slot; empty Bytes still
    // create and close an empty blob.
    static void Write(TBlobCall &s)
    {
        const TExFbRef<Firebird::IAttachment> attachment = std::move(s.Attachment);
        const TExFbRef<Firebird::ITransaction> transaction = std::move(s.Transaction);
        // Taken out of the call so it does not keep a copy of a large value once the write is
        // done.
        const QByteArray bytes = std::exchange(s.Bytes, QByteArray());
        ExFb::Status status;
        TExFbRef<Firebird::IBlob> blob(attachment->createBlob(&status, transaction.Get(), &s.Id, 0, nullptr));
        for (qsizetype pos = 0; pos < bytes.size(); pos += kBlobSegment) {
            const auto chunk = static_cast<unsigned>(std::min<qsizetype>(kBlobSegment, bytes.size() - pos));
            blob->putSegment(&status, chunk, bytes.constData() + pos);
        }
        blob.Finish([&status](Firebird::IBlob *b) { b->close(&status); });
    }

    static void Read(TBlobCall &s)
    {
        const TExFbRef<Firebird::IAttachment> attachment = std::move(s.Attachment);
        const TExFbRef<Firebird::ITransaction> transaction = std::move(s.Transaction);
        // Cleared first so a read never starts with bytes left in the call from an earlier read.
        s.Bytes.resize(0);
        ExFb::Status status;
        TExFbRef<Firebird::IBlob> blob(attachment->openBlob(&status, transaction.Get(), &s.Id, 0, nullptr));
        char chunk[kBlobSegment];
        for (;;) {
            unsigned got = 0;
            const int result = blob->getSegment(&status, sizeof(chunk), chunk, &got);
            // RESULT_SEGMENT means only part of a segment fit the buffer; both it and RESULT_OK
            // carry bytes, and any other result, such as the end of the blob, stops the loop.
            if (result != Firebird::IStatus::RESULT_OK && result != Firebird::IStatus::RESULT_SEGMENT)
                break;
            s.Bytes.append(chunk, got);
        }
        blob.Finish([&status](Firebird::IBlob *b) { b->close(&status); });
    }
};

TExIBStatement::TExIBStatement(TExIBConnection &connection, TExStatementHost *host)
    : m_connection(&connection), m_host(host)
{
    // The connection keeps a record of this statement until the destructor unregisters it.
    m_connection->Register(this);
}

TExIBStatement::~TExIBStatement()
{
    // With no connection there is neither a handle to release nor a registration to remove.
    if (m_connection) {
        ReleaseHandles();
        m_connection->Unregister(this);
    }
}

void TExIBStatement::SetSQL(const QString &sql)
{
    // The same text keeps the prepared statement and the values already set.
    if (sql == m_sql)
        return;
    ReleaseHandles();
    m_closedUnder = false;
    m_sql = sql;
    // With the check, the parameter names are parsed from the text; without it the text goes as is
    // with no names, and Prepare sizes m_params from the engine's count.
    m_parsed = m_paramCheck ? ParseSQLParams(sql) : TExParsedSQL{sql, {}, {}};
    m_params = QVector<TExValue>(m_parsed.Names.size());
}

// Changing the mode reparses the current text and releases its prepared statement; the parameter
// values are lost.
void TExIBStatement::SetParamCheck(bool value)
{
    if (value == m_paramCheck)
        return;
    m_paramCheck = value;
    const QString sql = m_sql;
    // Cleared so that SetSQL sees a new text instead of returning early.
    m_sql.clear();
    SetSQL(sql);
}

TExIBTransaction &TExIBStatement::Transaction() const
{
    // A statement without its own transaction uses the connection's default one.
    return m_transaction ? *m_transaction : m_connection->Transaction();
}

void TExIBStatement::CheckConnection() const
{
    // A connection that reports not connected first gets a chance to raise its own error through
    // CheckNotLost, before the generic one below.
    if (m_connection && !m_connection->Connected())
        m_connection->CheckNotLost(QStringLiteral("Prepare"));
    if (!m_connection || !m_connection->Connected())
        throw EDatabaseError(QStringLiteral("O banco de dados não está conectado."));
}

void TExIBStatement::Prepare()
{
    // Prepared once per text: SetSQL and ReleaseHandles drop m_prepared to force a new prepare.
    if (m_prepared)
        return;
    CheckConnection();
    // With the check, the engine receives the text ParseSQLParams produced, otherwise the text
    // unchanged.
    const QString text = m_paramCheck ? m_parsed.Text : m_sql;
    // Id 21 is ISO8859_1 in kCharSetNames: with it texts go to and from the engine as Latin-1,
    // otherwise as UTF-8. Obtain relies on this being set first.
    m_latin1 = CharSetId(m_connection->CharSet()) == 21;
    std::unique_ptr<TExIBPrepared> prepared = Obtain(text);
    // One that does not fit is freed through the connection's calls, as any other.
    auto release = qScopeGuard([&] {
        if (prepared)
            m_connection->FreePrepared(*prepared);
    });
    ExFb::Status status;
    const int inputs = static_cast<int>(prepared->InMeta->getCount(&status));
    // The engine's count must match the parsed names, or values would bind to the wrong places:
    // with 3 names and 2 markers this throws and the guard frees the statement.
    if (m_paramCheck && inputs != m_parsed.Names.size())
        throw EDatabaseError(QStringLiteral("O número de parâmetros do comando (%1) não confere com o do banco de dados (%2).")
                                 .arg(m_parsed.Names.size())
                                 .arg(inputs),
                             m_sql);
    // Without the check the values are resized to the engine's count, losing those already set
    // when it differs.
    if (!m_paramCheck && m_params.size() != inputs)
        m_params = QVector<TExValue>(inputs);
    // The current-row buffer has the output message's length; every fetch and singleton execution
    // writes a whole row into it.
    m_row = QByteArray(static_cast<qsizetype>(prepared->RowLength), '\0');
    // Moved out, prepared is null and the guard frees nothing.
    m_prepared = std::move(prepared);
}

// A statement of the same text kept by the cache is reused without a call to the engine; otherwise
// the text is prepared on the connection's thread and described once.
std::unique_ptr<TExIBPrepared> TExIBStatement::Obtain(const QString &text)
{
    TExIBStatementCache &cache = m_connection->StatementCache();
    if (std::unique_ptr<TExIBPrepared> kept = cache.Take(text))
        return kept;
    TExIBTransaction &transaction = Transaction();
    // The prepare runs inside a transaction, so one is started when none is active.
    if (!transaction.Active())
        transaction.StartTransaction();
    m_connection->LogEvent(detPrepare, m_sql);
    if (m_paramCheck && text != m_sql)
        m_connection->LogEvent(detActualSQL, text);
    const QByteArray bytes = m_latin1 ? text.toLatin1() : text.toUtf8();
    auto prepared = std::make_unique<TExIBPrepared>();
    prepared->Text = text;
    prepared->Generation = cache.Generation();
    // A statement half prepared is no statement.
    auto release = qScopeGuard([&] { m_connection->FreePrepared(*prepared); });
    ExFb::Status status;
    try {
        TPrepareCall &call = m_prepareCall.Next();
        call.Attachment = m_connection->ShareAttachment();
        call.Transaction = transaction.ShareHandle();
        call.Text = bytes;
        // An engine error from any step in this block becomes the connection's database error
        // through RaiseStatus, and the guard frees the half-made statement.
        m_connection->Run(QStringLiteral("Prepare"), m_prepareCall.Call(&TPrepareCall::Run), m_sql);
        prepared->Statement = std::move(call.Result);
        prepared->Type = prepared->Statement->getType(&status);
        // Computed once here and kept with the statement in the cache, so each later run reads it
        // from Prepare at no cost.
        prepared->Writes = TExIBPrepared::MayWrite(prepared->Type, text);
        prepared->InMeta.Reset(prepared->Statement->getInputMetadata(&status));
        prepared->OutMeta.Reset(prepared->Statement->getOutputMetadata(&status));
        DescribeOutput(*prepared);
    } catch (const Firebird::FbException &e) {
        ExFb::RaiseStatus(m_connection->SourceName(), QStringLiteral("Prepare"), e.getStatus(), m_sql);
    }
    release.dismiss();
    return prepared;
}

// Reads each output field's names, type, scale, length, character set and offsets into Columns and
// chooses the field type it decodes as.
void TExIBStatement::DescribeOutput(TExIBPrepared &prepared) const
{
    ExFb::Status status;
    Firebird::IMessageMetadata *out = prepared.OutMeta.Get();
    const unsigned count = out->getCount(&status);
    prepared.Columns.resize(static_cast<int>(count));
    const QString charSet = m_connection->CharSet();
    for (unsigned i = 0; i < count; ++i) {
        TExIBColumn &c = prepared.Columns[static_cast<int>(i)];
        c.Name = QString::fromUtf8(out->getField(&status, i));
        c.Alias = QString::fromUtf8(out->getAlias(&status, i));
        c.Relation = QString::fromUtf8(out->getRelation(&status, i));
        c.SqlType = out->getType(&status, i) & ~1u;
        c.SubType = out->getSubType(&status, i);
        // Negated as in TypeText: the engine's -2 is stored as 2 decimals.
        c.Scale = -out->getScale(&status, i);
        c.Length = static_cast<int>(out->getLength(&status, i));
        c.CharSetCode = static_cast<int>(out->getCharSet(&status, i));
        c.Nullable = out->isNullable(&status, i);
        c.Offset = out->getOffset(&status, i);
        c.NullOffset = out->getNullOffset(&status, i);
        c.Size = 0;
        switch (c.SqlType) {
        case SQL_TEXT:
        case SQL_VARYING: {
            // Character set 1 is OCTETS in kCharSetNames: such text is raw bytes rather than
            // characters.
            const bool octets = c.CharSetCode == 1;
            c.DataType = c.SqlType == SQL_TEXT ? (octets ? TExFieldType::ftBytes : TExFieldType::ftFixedChar)
                                               : (octets ? TExFieldType::ftVarBytes : TExFieldType::ftString);
            // Characters is bytes over bytes per character: a CHAR(5) whose set takes 4 bytes a
            // character arrives as 20 bytes and gives 5, which DecodeText uses to cut the padding.
            c.Size = TextColumnSize(c.Length, c.CharSetCode, charSet);
            if (!octets)
                c.Characters = c.Length / CharSetCodeBytesPerChar(c.CharSetCode, charSet);
            break;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // Scale 0 is a plain integer; a scale up to Currency::Decimals fits Currency and is
            // BCD; a larger scale is decoded as a double.
            if (c.Scale == 0)
                c.DataType = c.SqlType == SQL_SHORT  ? TExFieldType::ftSmallint
                             : c.SqlType == SQL_LONG ? TExFieldType::ftInteger
                                                     : TExFieldType::ftLargeint;
            else
                c.DataType = c.Scale <= Currency::Decimals ? TExFieldType::ftBCD : TExFieldType::ftFloat;
            // Size holds the decimals for BCD only; every other numeric keeps 0.
            if (c.DataType == TExFieldType::ftBCD)
                c.Size = c.Scale;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: c.DataType = TExFieldType::ftFloat; break;
        case SQL_TYPE_DATE: c.DataType = TExFieldType::ftDate; break;
        case SQL_TYPE_TIME: c.DataType = TExFieldType::ftTime; break;
        case SQL_TIMESTAMP: c.DataType = TExFieldType::ftDateTime; break;
        case SQL_BOOLEAN: c.DataType = TExFieldType::ftBoolean; break;
        // Subtype 1 is text and read as a memo; any other subtype as bytes.
        case SQL_BLOB: c.DataType = c.SubType == 1 ? TExFieldType::ftMemo : TExFieldType::ftBlob; break;
        default: c.DataType = TExFieldType::ftUnknown; break;
        }
    }
    // RowLength sizes m_row and each row in the fetch-ahead buffer.
    prepared.RowLength = out->getMessageLength(&status);
}

int TExIBStatement::ParamCount()
{
    return m_params.size();
}

QString TExIBStatement::ParamName(int index)
{
    // Names exist only with the parameter check; without it every index gives an empty name.
    return index < m_parsed.Names.size() ? m_parsed.Names[index] : QString();
}

int TExIBStatement::ParamIndex(const QString &name)
{
    // The first match in any letter case; a name used twice gives its first position.
    for (int i = 0; i < m_parsed.Names.size(); ++i)
        if (m_parsed.Names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TExValue TExIBStatement::Param(int index)
{
    // QVector::value gives an empty TExValue for an index out of range instead of failing.
    return m_params.value(index);
}

void TExIBStatement::SetParam(int index, const TExValue &value)
{
    if (index < 0 || index >= m_params.size())
        throw EDatabaseError(QStringLiteral("Índice de parâmetro inválido: %1").arg(index));
    m_params[index] = value;
}

void TExIBStatement::SetParamByName(const QString &name, const TExValue &value)
{
    // A name that appears several times in the text has one slot for each place, and all of them
    // get the value.
    bool found = false;
    for (int i = 0; i < m_parsed.Names.size(); ++i) {
        // Names are identifiers: of another length they differ without comparing.
        const QString &candidate = m_parsed.Names[i];
        if (candidate.size() == name.size() && candidate.compare(name, Qt::CaseInsensitive) == 0) {
            m_params[i] = value;
            found = true;
        }
    }
    if (!found)
        throw EDatabaseError(QStringLiteral("Parâmetro não encontrado: %1").arg(name));
}

void TExIBStatement::ClearParams()
{
    for (TExValue &v : m_params)
        v = TExValue();
}

QString TExIBStatement::ParamTypeText(int index)
{
    // Prepares first: the types come from the engine's input metadata.
    Prepare();
    if (index < 0 || index >= m_params.size())
        throw EDatabaseError(QStringLiteral("Índice de parâmetro inválido: %1").arg(index));
    return TypeText(m_prepared->InMeta.Get(), static_cast<unsigned>(index), m_sql);
}

int TExIBStatement::ParamMaxChars(int index)
{
    Prepare();
    if (index < 0 || index >= m_params.size())
        throw EDatabaseError(QStringLiteral("Índice de parâmetro inválido: %1").arg(index));
    ExFb::Status status;
    const auto i = static_cast<unsigned>(index);
    const unsigned type = m_prepared->InMeta->getType(&status, i) & ~1u;
    if (type != SQL_VARYING && type != SQL_TEXT)
        return 0;
    // A set not in the table counts as one byte per character, so its byte length is returned as
    // is.
    const unsigned charSet = m_prepared->InMeta->getCharSet(&status, i) & 0xFF;
    int bytesPerChar = 1;
    for (const TCharSetName &c : kCharSetNames)
        if (c.Id == charSet)
            bytesPerChar = c.BytesPerChar;
    // Length is in bytes: a VARCHAR(10) in UTF8 reports 40 and gives 10.
    return static_cast<int>(m_prepared->InMeta->getLength(&status, i)) / bytesPerChar;
}

QString TExIBStatement::ColumnTypeText(int index)
{
    Prepare();
    Column(index);  // checks the index
    return TypeText(m_prepared->OutMeta.Get(), static_cast<unsigned>(index), m_sql);
}

bool TExIBStatement::IsSelect()
{
    Prepare();
    return IsSelectType(Type());
}

QString TExIBStatement::Plan()
{
    Prepare();
    struct TPlanCall
    {
        TExFbRef<Firebird::IStatement> Statement;
        QByteArray Text;

        static void Run(TPlanCall &s)
        {
            const TExFbRef<Firebird::IStatement> statement = std::move(s.Statement);
            ExFb::Status status;
            // false asks for the plan in its short form, not the detailed one.
            s.Text = QByteArray(statement->getPlan(&status, false));
        }
    };
    // Held by shared_ptr so the connection can keep the call alive while it runs.
    const auto plan = std::make_shared<TPlanCall>();
    plan->Statement = m_prepared->Statement.Share();
    try {
        m_connection->Run(QStringLiteral("Plan"), {plan, &TPlanCall::Run}, m_sql);
        return QString::fromUtf8(plan->Text).trimmed();
    } catch (const Firebird::FbException &e) {
        ExFb::RaiseStatus(m_connection->SourceName(), QStringLiteral("Plan"), e.getStatus(), m_sql);
    }
}

// Builds an input message shaped to the values themselves rather than to the engine's types: each
// value sets its own type, length and scale through a metadata builder, and a second pass writes
// the values at the new offsets. With no parameters it returns no metadata and leaves the buffer
// empty.
TExFbRef<Firebird::IMessageMetadata> TExIBStatement::BuildInput(QByteArray &buffer)
{
    buffer.clear();
    ExFb::Status status;
    Firebird::IMessageMetadata *in = m_prepared->InMeta.Get();
    const unsigned count = in->getCount(&status);
    // An empty reference, which the execute calls pass as the input metadata.
    if (count == 0)
        return {};
    const int charSetId = CharSetId(m_connection->CharSet());
    // Same choice as m_latin1: Latin-1 for character set 21, UTF-8 otherwise.
    auto encode = [charSetId](const QString &s) { return charSetId == 21 ? s.toLatin1() : s.toUtf8(); };

    const TExFbRef<Firebird::IMetadataBuilder> builder(in->getBuilder(&status));
    // Encoded bytes are kept by index so the second pass writes exactly the bytes whose length the
    // first pass declared.
    QVector<QByteArray> texts(static_cast<int>(count));
    // A longer value would have its 16-bit length wrapped; texts of any length go to
    // BLOB parameters instead.
    auto checkVarChar = [this](unsigned index, const QByteArray &bytes) {
        if (bytes.size() > kMaxVarCharBytes)
            throw EDatabaseError(QStringLiteral("O valor do parâmetro %1 tem %2 bytes e excede o limite de %3 bytes "
                                                "de um texto (VARCHAR).")
                                     .arg(ParamName(static_cast<int>(index)).isEmpty()
                                              ? QString::number(index + 1)
                                              : ParamName(static_cast<int>(index)))
                                     .arg(bytes.size())
                                     .arg(kMaxVarCharBytes),
                                 m_sql);
    };
    {
        for (unsigned i = 0; i < count; ++i) {
            const TExValue &v = m_params[static_cast<int>(i)];
            const unsigned original = in->getType(&status, i) & ~1u;
            if (v.IsNull()) {
                // A null keeps the engine's type with the null bit set; a type the engine left as
                // SQL_NULL becomes VARCHAR so the message has a real type.
                builder->setType(&status, i, (original == SQL_NULL ? SQL_VARYING : original) | 1u);
                continue;
            }
            // A blob parameter stays a blob whatever the value holds; the second pass writes the
            // value as a new blob and puts its id in the slot.
            if (original == SQL_BLOB) {
                builder->setType(&status, i, SQL_BLOB | 1u);
                continue;
            }
            auto setType = [&](unsigned type, unsigned length, int scale = 0) {
                builder->setType(&status, i, type | 1u);
                builder->setLength(&status, i, length);
                builder->setScale(&status, i, scale);
            };
            const auto &value = v.Value();
            if (const auto *s = std::get_if<QString>(&value)) {
                texts[static_cast<int>(i)] = encode(*s);
                checkVarChar(i, texts[static_cast<int>(i)]);
                setType(SQL_VARYING, static_cast<unsigned>(texts[static_cast<int>(i)].size()));
                builder->setCharSet(&status, i, static_cast<unsigned>(charSetId));
            } else if (const auto *b = std::get_if<QByteArray>(&value)) {
                texts[static_cast<int>(i)] = *b;
                checkVarChar(i, *b);
                setType(SQL_VARYING, static_cast<unsigned>(b->size()));
                // Bytes go as character set 1, OCTETS, so no character conversion applies to them.
                builder->setCharSet(&status, i, 1);
            } else if (std::holds_alternative<qint64>(value)) {
                setType(SQL_INT64, 8);
            } else if (std::holds_alternative<Currency>(value)) {
                // A Currency travels as its raw scaled integer with scale -Currency::Decimals, the
                // same form Decode reads back through FromScaled.
                setType(SQL_INT64, 8, -Currency::Decimals);
            } else if (std::holds_alternative<double>(value)) {
                setType(SQL_DOUBLE, 8);
            } else if (std::holds_alternative<QDate>(value)) {
                setType(SQL_TYPE_DATE, 4);
            } else if (std::holds_alternative<QTime>(value)) {
                setType(SQL_TYPE_TIME, 4);
            } else if (std::holds_alternative<QDateTime>(value)) {
                setType(SQL_TIMESTAMP, 8);
            } else if (std::holds_alternative<bool>(value)) {
                // A bool goes as BOOLEAN only where the engine expects one; elsewhere as a
                // SMALLINT 0 or 1.
                if (original == SQL_BOOLEAN)
                    setType(SQL_BOOLEAN, 1);
                else
                    setType(SQL_SHORT, 2);
            }
        }
    }
    // This metadata describes the values as set; its offsets can differ from InMeta's, so the
    // second pass reads them from meta.
    TExFbRef<Firebird::IMessageMetadata> meta(builder->getMetadata(&status));

    buffer = QByteArray(static_cast<qsizetype>(meta->getMessageLength(&status)), '\0');
    char *base = buffer.data();
    for (unsigned i = 0; i < count; ++i) {
        const TExValue &v = m_params[static_cast<int>(i)];
        // Every parameter gets its null indicator: -1 for null, 0 otherwise.
        WriteAt<short>(base + meta->getNullOffset(&status, i), v.IsNull() ? -1 : 0);
        if (v.IsNull())
            continue;
        char *data = base + meta->getOffset(&status, i);
        const auto &value = v.Value();
        if ((in->getType(&status, i) & ~1u) == SQL_BLOB) {
            // A blob parameter takes bytes as they are and any other value as its text in the
            // connection's encoding.
            const QByteArray bytes = v.Holds<QByteArray>() ? v.Get<QByteArray>() : encode(v.AsString());
            WriteBlob(bytes, data);
        } else if (std::holds_alternative<QString>(value) || std::holds_alternative<QByteArray>(value)) {
            const QByteArray &bytes = texts[static_cast<int>(i)];
            // VARCHAR layout: a 16-bit length, then the bytes; checkVarChar has kept the length
            // within it.
            WriteAt<unsigned short>(data, static_cast<unsigned short>(bytes.size()));
            std::memcpy(data + 2, bytes.constData(), static_cast<size_t>(bytes.size()));
        } else if (const auto *n = std::get_if<qint64>(&value)) {
            WriteAt<qint64>(data, *n);
        } else if (const auto *c = std::get_if<Currency>(&value)) {
            WriteAt<qint64>(data, c->Raw());
        } else if (const auto *d = std::get_if<double>(&value)) {
            WriteAt<double>(data, *d);
        } else if (const auto *date = std::get_if<QDate>(&value)) {
            // Days since the ISC zero date: QDate Julian day 2400011 is written as 10.
            WriteAt<ISC_DATE>(data, static_cast<ISC_DATE>(date->toJulianDay() - kJulianDayOfIscDateZero));
        } else if (const auto *time = std::get_if<QTime>(&value)) {
            // ISC_TIME counts ten-thousandths of a second: 1.5 seconds past midnight, 1500 ms, is
            // written as 15000.
            WriteAt<ISC_TIME>(data, static_cast<ISC_TIME>(time->msecsSinceStartOfDay()) * 10);
        } else if (const auto *dt = std::get_if<QDateTime>(&value)) {
            ISC_TIMESTAMP ts;
            ts.timestamp_date = static_cast<ISC_DATE>(dt->date().toJulianDay() - kJulianDayOfIscDateZero);
            ts.timestamp_time = static_cast<ISC_TIME>(dt->time().msecsSinceStartOfDay()) * 10;
            WriteAt<ISC_TIMESTAMP>(data, ts);
        } else if (const auto *flag = std::get_if<bool>(&value)) {
            // Tests meta, the type the first pass chose, so the write matches the width declared.
            if ((meta->getType(&status, i) & ~1u) == SQL_BOOLEAN)
                WriteAt<unsigned char>(data, *flag ? 1 : 0);
            else
                WriteAt<short>(data, *flag ? 1 : 0);
        }
    }
    return meta;
}

// Creates the blob on the connection's thread in the statement's transaction and copies the id the
// engine gave into the parameter's slot.
void TExIBStatement::WriteBlob(const QByteArray &bytes, void *quad)
{
    TBlobCall &call = m_blobCall.Next();
    call.Attachment = m_connection->ShareAttachment();
    call.Transaction = Transaction().ShareHandle();
    call.Bytes = bytes;
    m_connection->Run(QStringLiteral("Execute"), m_blobCall.Call(&TBlobCall::Write), m_sql);
    std::memcpy(quad, &call.Id, sizeof(call.Id));
}

QByteArray TExIBStatement::ReadBlob(const void *quad)
{
    TBlobCall &call = m_blobCall.Next();
    call.Attachment = m_connection->ShareAttachment();
    call.Transaction = Transaction().ShareHandle();
    std::memcpy(&call.Id, quad, sizeof(call.Id));
    m_connection->Run(QStringLiteral("Fetch"), m_blobCall.Call(&TBlobCall::Read), m_sql);
    // Taken out so the call object keeps no copy of the blob's bytes.
    return std::exchange(call.Bytes, QByteArray());
}

// Splits a run into a prepare step, which answers whether the statement may write, and an execute
// step, both handed to RunHosted.
void TExIBStatement::Run(TRunMode mode)
{
    auto prepare = [this] {
        Prepare();
        return m_prepared->Writes;
    };
    auto execute = [this, mode] {
        // Reset before anything can fail, so a failed run leaves no count from an earlier one.
        m_rowsAffected = 0;
        m_rowsAffectedPending = false;
        m_rowsAffectedUnknown = false;
        try {
            TExecuteCall &call = m_executeCall.Next();
            call.InMeta = BuildInput(call.Input);
            m_connection->LogEvent(detExecute, m_sql);
            if (m_connection->LogEvents() & detParamValue) {
                for (int i = 0; i < m_params.size(); ++i)
                    m_connection->LogEvent(detParamValue,
                                           QStringLiteral("%1 = %2").arg(ParamName(i), m_params[i].AsString()));
            }
            const bool select = IsSelectType(Type());
            const bool returnsRow = !Columns().isEmpty();
            // A select opens a cursor except in OneRow mode, where execute brings the single row
            // back with its answer.
            call.OpenCursor = select && mode != TRunMode::OneRow;
            call.Statement = m_prepared->Statement.Share();
            call.Transaction = Transaction().ShareHandle();
            // A singleton: the engine sends the row with its answer to the execution.
            call.OutMeta = select || returnsRow ? m_prepared->OutMeta.Share() : TExFbRef<Firebird::IMessageMetadata>();
            if (call.OutMeta && !call.OpenCursor)
                call.Row.resize(m_row.size());
            // Statements kept prepared may hold the objects a schema change alters.
            if (!select && m_prepared->ChangesSchema())
                m_connection->ForgetPreparedStatements();
            m_connection->Run(QStringLiteral("Execute"), m_executeCall.Call(&TExecuteCall::Run), m_sql);
            // Answered: what the execution gave is the statement's.
            if (call.OpenCursor) {
                m_cursor = std::move(call.Cursor);
                m_active = true;
                // The first row is fetched at once so Eof is right straight after Open; in Execute
                // mode the cursor is then closed, which also sets the end.
                Next();
                if (mode != TRunMode::Open)
                    CloseCursor();
            } else if (select) {
                // The singleton row becomes current by swapping buffers instead of copying; the
                // old buffer goes back to the call.
                m_row.swap(call.Row);
                m_active = true;
                m_eof = false;
            } else {
                if (returnsRow)
                    m_row.swap(call.Row);
                // The count is asked of the engine only when RowsAffected is called.
                m_rowsAffectedPending = true;
                // A statement that returns values leaves them as the current row; one that returns
                // none is at its end.
                m_active = returnsRow;
                m_eof = !returnsRow;
            }
        } catch (const Firebird::FbException &e) {
            // A failed execution leaves no current row.
            m_active = false;
            ExFb::RaiseStatus(m_connection->SourceName(), QStringLiteral("Execute"), e.getStatus(), m_sql);
        }
    };

    RunHosted(prepare, execute);
}

// Closes any open cursor first. With a host, the host decides how prepare and execute run; without
// one the connection is checked and both run here in order, prepare's answer unused.
void TExIBStatement::RunHosted(const std::function<bool()> &prepare, const std::function<void()> &execute)
{
    Close();
    if (m_host) {
        m_host->RunStatement(prepare, execute);
    } else {
        CheckConnection();
        prepare();
        execute();
    }
}

// Asks the engine once after an execution and keeps the answer; a posted execution has no count to
// give.
qint64 TExIBStatement::RowsAffected()
{
    if (m_rowsAffectedUnknown)
        throw EDatabaseError(QStringLiteral("A contagem de linhas de uma execução adiada não é conhecida."), m_sql);
    if (!m_rowsAffectedPending)
        return m_rowsAffected;
    // Asking needs the prepared statement on a live connection.
    if (!m_prepared || !m_connection || !m_connection->Connected())
        throw EDatabaseError(QStringLiteral("A contagem de linhas da execução não está mais disponível."), m_sql);
    try {
        TRowsCall &call = m_rowsCall.Next();
        call.Statement = m_prepared->Statement.Share();
        m_connection->Run(QStringLiteral("Execute"), m_rowsCall.Call(&TRowsCall::Run), m_sql);
        m_rowsAffected = call.Count;
    } catch (const Firebird::FbException &e) {
        ExFb::RaiseStatus(m_connection->SourceName(), QStringLiteral("Execute"), e.getStatus(), m_sql);
    }
    // Cleared only after a successful ask, so a failure leaves the count pending for another try.
    m_rowsAffectedPending = false;
    return m_rowsAffected;
}

void TExIBStatement::Execute()
{
    Run(TRunMode::Execute);
}

void TExIBStatement::ExecuteOneRow()
{
    Run(TRunMode::OneRow);
}

void TExIBStatement::ExecutePosted()
{
    // Falls back to a normal Execute whenever the execution cannot be posted.
    if (!Post(nullptr))
        Execute();
}

// Gives either a posted execution's row, filled once that execution has run, or a copy of a row
// read now; both come as a shared buffer so RowField reads them alike.
TExIBPostedRow TExIBStatement::ExecutePostedRow()
{
    std::shared_ptr<QByteArray> posted;
    if (Post(&posted))
        return posted;
    ExecuteOneRow();
    // Raises when the execution gave no row.
    CheckCurrentRow();
    auto row = std::make_shared<QByteArray>(m_row);
    // Closed so the statement keeps no current row; the copy belongs to the caller.
    Close();
    return row;
}

TExValue TExIBStatement::RowField(const QByteArray &row, int index)
{
    const TExIBColumn &c = Column(index);
    // A posted row stays empty when its execution never ran, so a size other than m_row's means it
    // cannot be read.
    if (row.size() != m_row.size())
        throw EDatabaseError(QStringLiteral("A execução enviada adiante não deu sua linha: uma execução anterior "
                                            "falhou."),
                             m_sql);
    TExValue value;
    Decode(c, row.constData(), value);
    return value;
}

// Posts the execution without waiting when the connection allows it and the statement fits, and
// returns whether it did; the prepare step runs either way once RunHosted is reached.
bool TExIBStatement::Post(std::shared_ptr<QByteArray> *row)
{
    if (!m_connection || !m_connection->CanPost())
        return false;
    // The call owns what it uses: the statement and the transaction stay alive however
    // the caller goes on, the values are its own copy, and the row it gives back is
    // written into a buffer it shares with the caller, read only once it has ended.
    struct TPosted
    {
        TExFbRef<Firebird::IStatement> Statement;
        TExFbRef<Firebird::ITransaction> Transaction;
        TExFbRef<Firebird::IMessageMetadata> InMeta;
        TExFbRef<Firebird::IMessageMetadata> OutMeta;  // none when no row comes back
        QByteArray Input;
        std::shared_ptr<QByteArray> Row;
        QString SourceName, SQL;

        qsizetype RowLength = 0;

        static void Run(TPosted &s)
        {
            ExFb::Status status;
            try {
                // The row is given only whole: one that did not run stays empty.
                QByteArray row(s.RowLength, '\0');
                s.Statement->execute(&status, s.Transaction.Get(), s.InMeta.Get(), s.Input.data(), s.OutMeta.Get(),
                                     s.Row ? row.data() : nullptr);
                // Filled only after execute succeeds; a failure leaves the shared buffer empty,
                // which RowField detects by its size.
                if (s.Row)
                    *s.Row = std::move(row);
            } catch (const Firebird::FbException &e) {
                // SourceName and SQL are copies, so the error can be raised whatever has become of
                // the statement.
                ExFb::RaiseStatus(s.SourceName, QStringLiteral("Execute"), e.getStatus(), s.SQL);
            }
        }
    };
    bool posted = false;
    const bool returnsRow = row != nullptr;
    auto prepare = [this] {
        Prepare();
        return m_prepared->Writes;
    };
    // Posts only when the request for a row matches the statement: asking a row of a statement
    // with no columns, or none of one that has columns, leaves it to the normal run.
    auto execute = [this, returnsRow, row, &posted] {
        // A posted execution gives back at most one row, which the caller asked for.
        if (Columns().isEmpty() == returnsRow || m_prepared->ChangesSchema() || !Transaction().Handle())
            return;
        auto call = std::make_shared<TPosted>();
        try {
            // Built now on the caller's side: blob parameters are written through the connection's
            // Run before the execution is posted.
            call->InMeta = BuildInput(call->Input);
        } catch (const Firebird::FbException &e) {
            ExFb::RaiseStatus(m_connection->SourceName(), QStringLiteral("Execute"), e.getStatus(), m_sql);
        }
        m_connection->LogEvent(detExecute, m_sql);
        call->Statement = m_prepared->Statement.Share();
        call->Transaction = Transaction().ShareHandle();
        if (returnsRow) {
            call->OutMeta = m_prepared->OutMeta.Share();
            call->Row = std::make_shared<QByteArray>();
            call->RowLength = m_row.size();
            *row = call->Row;
        }
        call->SourceName = m_connection->SourceName();
        call->SQL = m_sql;
        m_rowsAffected = 0;
        m_rowsAffectedPending = false;
        // No count can be asked of a posted execution: RowsAffected raises until a later run
        // resets this.
        m_rowsAffectedUnknown = true;
        m_connection->Post(QStringLiteral("Execute"), {call, &TPosted::Run}, m_sql);
        posted = true;
    };
    RunHosted(prepare, execute);
    return posted;
}

void TExIBStatement::Open()
{
    Run(TRunMode::Open);
}

bool TExIBStatement::Eof() const
{
    CheckNotClosedUnder();
    return m_eof;
}

void TExIBStatement::CheckNotClosedUnder() const
{
    if (m_closedUnder)
        throw EDatabaseError(QStringLiteral("O cursor foi fechado pelo fim da transação ou da conexão antes do fim "
                                            "da leitura."),
                             m_sql);
}

// Without a request timeout each row comes from one fetchNext on the calling thread; with one,
// rows come from the fetch-ahead buffer, filled by calls on the connection's thread.
void TExIBStatement::Next()
{
    CheckNotClosedUnder();
    // No cursor, as after a singleton or a close, reads as the end.
    if (!m_cursor) {
        m_eof = true;
        return;
    }
    if (!m_fetchStatus)
        m_fetchStatus = std::make_unique<ExFb::Status>();
    try {
        if (m_connection->RequestTimeout().count() <= 0) {
            m_eof = m_cursor->fetchNext(m_fetchStatus.get(), m_row.data()) != Firebird::IStatus::RESULT_OK;
            return;
        }
        // A new run is fetched only when the buffer is spent and the set has neither ended nor
        // failed.
        if (m_ahead.Pos >= m_ahead.Rows.size() && !m_ahead.End && !m_ahead.Error)
            FetchAhead();
        if (m_ahead.Pos < m_ahead.Rows.size()) {
            // Rows sit back to back, a row's length each: with 100-byte rows the third starts at
            // Pos 200.
            std::memcpy(m_row.data(), m_ahead.Rows.constData() + m_ahead.Pos, static_cast<size_t>(m_row.size()));
            m_ahead.Pos += m_row.size();
            m_eof = false;
            return;
        }
        m_eof = true;
        // After the buffered rows, a saved error is thrown once and taken out of m_ahead.
        if (m_ahead.Error)
            std::rethrow_exception(std::exchange(m_ahead.Error, nullptr));
    } catch (const Firebird::FbException &e) {
        ExFb::RaiseStatus(m_connection->SourceName(), QStringLiteral("Fetch"), e.getStatus(), m_sql);
    }
}

void TExIBStatement::FetchAhead()
{
    // A call to the connection's thread costs far more than a row taken from the
    // client's buffer: rows are fetched there in runs, one for the first row (a
    // single value read costs no row more) and twice as many each time after.
    m_ahead.Batch = m_ahead.Batch == 0 ? 1 : std::min(m_ahead.Batch * 2, kMaxFetchAhead);
    m_ahead.Pos = 0;
    TFetchCall &call = m_fetchCall.Next();
    call.Cursor = m_cursor.Share();
    call.Batch = m_ahead.Batch;
    call.RowLength = m_row.size();
    try {
        m_connection->Run(QStringLiteral("Fetch"), m_fetchCall.Call(&TFetchCall::Run), m_sql);
    } catch (const Firebird::FbException &) {
        // The fetch ended with the engine's error: the rows before it are read first,
        // and the error where reading one by one meets it.
        m_ahead.Rows.swap(call.Rows);
        // No row came before the error, so it is thrown at once.
        if (m_ahead.Rows.isEmpty())
            throw;
        m_ahead.Error = std::current_exception();
        return;
    }
    m_ahead.Rows.swap(call.Rows);
    // End stays set so Next stops fetching once the buffer is read.
    m_ahead.End = call.End;
}

// Unlike CloseCursorUnder, a close by the caller forgets that a cursor was closed under the
// statement.
void TExIBStatement::Close()
{
    CloseCursor();
    m_closedUnder = false;
}

void TExIBStatement::CloseCursor()
{
    if (m_connection)
        m_connection->FinishOrRelease(m_cursor, ExFb::Close);
    m_cursor.Reset();
    // A fresh buffer starts the next cursor's batches again at one row.
    m_ahead = TFetchAhead();
    m_active = false;
    m_eof = true;
}

void TExIBStatement::CloseCursorUnder()
{
    // A row returned by an execution holds no cursor and outlives the transaction.
    if (!m_cursor)
        return;
    // Eof, Next and row reads then raise rather than report a quiet end, until Close or a new text
    // clears the mark.
    m_closedUnder = true;
    CloseCursor();
}

void TExIBStatement::ReleaseHandles()
{
    CloseCursor();
    if (!m_prepared)
        return;
    // Kept by the connection for the next statement of the text, or freed.
    if (m_connection && m_connection->Connected() && !m_connection->Lost())
        m_connection->StatementCache().Give(std::move(m_prepared));
    else if (m_connection)
        m_connection->FreePrepared(*m_prepared);
    // Cleared either way; after Give it has already been moved out.
    m_prepared.reset();
}

const QVector<TExIBColumn> &TExIBStatement::Columns() const
{
    // An unprepared statement reports no columns through one shared empty list.
    static const QVector<TExIBColumn> none;
    return m_prepared ? m_prepared->Columns : none;
}

int TExIBStatement::FieldCount()
{
    return Columns().size();
}

const TExIBColumn &TExIBStatement::Column(int index)
{
    const QVector<TExIBColumn> &columns = Columns();
    if (index < 0 || index >= columns.size())
        throw EDatabaseError(QStringLiteral("Índice de campo inválido: %1").arg(index));
    return columns[index];
}

int TExIBStatement::FieldIndex(const QString &name)
{
    const QVector<TExIBColumn> &columns = Columns();
    // Fields are matched by alias, the name in the select list, in any case; the first match wins.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].Alias.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TExIBStatement::CheckCurrentRow() const
{
    CheckNotClosedUnder();
    // A current row needs an active result that is not at its end.
    if (!m_active || m_eof)
        throw EDatabaseError(QStringLiteral("Não há registro corrente."));
}

TExValue TExIBStatement::Field(int index)
{
    const TExIBColumn &c = Column(index);
    CheckCurrentRow();
    TExValue value;
    Decode(c, m_row.constData(), value);
    return value;
}

void TExIBStatement::ReadRow(std::span<const TExRowSlot> targets, TExValue *dest, TExRowShare *share)
{
    CheckCurrentRow();
    const QVector<TExIBColumn> &columns = Columns();
    // Every source index is checked before any decoding, so a bad slot raises before dest is
    // partly filled.
    for (const TExRowSlot &slot : targets) {
        if (slot.Source < 0 || slot.Source >= columns.size())
            Column(slot.Source);  // raises for a column the statement has not
    }
    const char *row = m_row.constData();
    for (const TExRowSlot &slot : targets)
        Decode(columns[slot.Source], row, dest[slot.Dest], share);
}

TExValue TExIBStatement::FieldByName(const QString &name)
{
    const int index = FieldIndex(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Campo não encontrado: %1").arg(name));
    return Field(index);
}

QString TExIBStatement::DecodeText(const TExIBColumn &c, const char *data, int length, TExRowShare *share) const
{
    // Plain ASCII, the usual case, is the same in UTF-8 and Latin-1: one byte a
    // character, written into the shared blocks when there are some.
    const auto latin1 = [share](const char *bytes, int n) {
        return share ? share->Texts.Latin1(bytes, n) : QString::fromLatin1(bytes, n);
    };
    if (c.SqlType == SQL_TEXT) {
        // A CHAR(n) arrives padded to n x bytes per character: keep n characters.
        // Plain ASCII is cut on the bytes before decoding.
        const int n = std::min(c.Characters, length);
        if (IsAscii(data, n))
            return latin1(data, n);
        // Non-ASCII CHAR: the whole padded text is decoded and cut to Characters code points,
        // since in UTF-8 a character can take several bytes.
        return LeftCodePoints(m_latin1 ? QString::fromLatin1(data, length) : QString::fromUtf8(data, length),
                              c.Characters);
    }
    // With Latin-1, or bytes that are all ASCII, each byte is one character.
    if (m_latin1 || IsAscii(data, length))
        return latin1(data, length);
    return QString::fromUtf8(data, length);
}

void TExIBStatement::Decode(const TExIBColumn &c, const char *row, TExValue &dest, TExRowShare *share)
{
    // The null indicator is a short at NullOffset; any non-zero value means null.
    if (ReadAt<short>(row + c.NullOffset) != 0) {
        dest.SetNull();
        return;
    }
    const char *data = row + c.Offset;
    switch (c.SqlType) {
    case SQL_TEXT:
    case SQL_VARYING: {
        int length = c.Length;
        if (c.SqlType == SQL_VARYING) {
            // VARCHAR data begins with its 16-bit length; the bytes follow.
            length = ReadAt<unsigned short>(data);
            data += 2;
        }
        // OCTETS text is given as bytes, not decoded.
        if (c.CharSetCode == 1)
            dest.Set(QByteArray(data, length));
        else
            dest.Set(DecodeText(c, data, length, share));
        return;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        const qint64 n = c.SqlType == SQL_SHORT  ? ReadAt<short>(data)
                         : c.SqlType == SQL_LONG ? ReadAt<ISC_LONG>(data)
                                                 : ReadAt<ISC_INT64>(data);
        // Scale 2 and raw 12345 give 123.45: as a Currency within Currency::Decimals, otherwise as
        // a double of the raw value over 10^scale, the power capped at 10^18.
        if (c.Scale == 0)
            dest.Set(n);
        else if (c.Scale <= Currency::Decimals)
            dest.Set(Currency::FromScaled(n, c.Scale));
        else
            dest.Set(static_cast<double>(static_cast<long double>(n) / Pow10(std::min(c.Scale, 18))));
        return;
    }
    case SQL_FLOAT: dest.Set(static_cast<double>(ReadAt<float>(data))); return;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: dest.Set(ReadAt<double>(data)); return;
    case SQL_TYPE_DATE: dest.Set(QDate::fromJulianDay(ReadAt<ISC_DATE>(data) + kJulianDayOfIscDateZero)); return;
    case SQL_TYPE_TIME:
        // Ten-thousandths down to milliseconds: 15000 gives 1500 ms, and any finer digit is
        // dropped.
        dest.Set(QTime::fromMSecsSinceStartOfDay(static_cast<int>(ReadAt<ISC_TIME>(data) / 10)));
        return;
    case SQL_TIMESTAMP: {
        const auto ts = ReadAt<ISC_TIMESTAMP>(data);
        const QDate date = QDate::fromJulianDay(ts.timestamp_date + kJulianDayOfIscDateZero);
        const int msecs = static_cast<int>(ts.timestamp_time / 10);
        if (share)
            dest.Set(share->Stamps.Make(date, msecs));
        else
            dest.Set(QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecs)));
        return;
    }
    case SQL_BOOLEAN: dest.Set(ReadAt<unsigned char>(data) != 0); return;
    case SQL_BLOB: {
        try {
            // The row holds only the blob's id; its bytes are read now, one call on the connection
            // for each blob field decoded.
            QByteArray bytes = ReadBlob(data);
            if (c.SubType == 1)
                dest.Set(DecodeText(c, bytes.constData(), static_cast<int>(bytes.size())));
            else
                dest.Set(std::move(bytes));
        } catch (const Firebird::FbException &e) {
            ExFb::RaiseStatus(m_connection->SourceName(), QStringLiteral("Blob"), e.getStatus(), m_sql);
        }
        return;
    }
    // Types not decoded here read as null.
    default: dest.SetNull(); return;
    }
}
