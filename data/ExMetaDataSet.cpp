/*
 * Drives a client data set from one TExMetadata description. On opening it builds the select from
 * the description plus a master condition, or, with structure-only on, fills the field definitions
 * from the description and runs no select. After opening, each field takes its flags, labels,
 * formats, range, handlers and position from its description; new rows get expanded defaults, and
 * each post first applies the character rules. Refresh, delete and post set their statement from
 * the description just before the base class runs it, and Post wraps the base post with handling
 * of commits of unknown outcome and of duplicate-key refusals.
 */
#include "ExMetaDataSet.h"

#include "DbDataSource.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include "DbField.h"
#include "ExDatabaseError.h"
#include "ExFormatDateTime.h"
#include "ExQuery.h"
#include "ExRegional.h"
#include "ExSeams.h"
#include "ExSessionInfo.h"
#include "ExString.h"

#include <QRegularExpression>

namespace {

bool IsTextType(TExFieldType type)
{
    return type == TExFieldType::ftString || type == TExFieldType::ftMemo || type == TExFieldType::ftFixedChar;
}

// The metadata range in the field's own kind: integers, floats, or fixed-point
// rounded to four decimals.
TExValue RangeValue(long double v, TExFieldType type)
{
    switch (type) {
    case TExFieldType::ftSmallint:
    case TExFieldType::ftInteger:
    // Integer kinds truncate toward zero, so a metadata minimum of 1.9 becomes 1.
    case TExFieldType::ftLargeint: return static_cast<qint64>(v);
    case TExFieldType::ftBCD: return Currency::FromLongDouble(v);
    default: return static_cast<double>(v);
    }
}

} // namespace

TExMetaDataSet::TExMetaDataSet(QObject *owner) : TExCustomDataSet(owner), m_metadata(new TExMetadata(this))
{
    m_metadata->setObjectName(QStringLiteral("Metadata"));
}

TExMetaDataSet::~TExMetaDataSet() = default;

void TExMetaDataSet::OpenEmpty()
{
    // The rollback restores the flag when Open returns or throws, so later opens run the select
    // again.
    const QScopedValueRollback structure(m_structureOnly, true);
    Open();
}

void TExMetaDataSet::SetActive(bool value)
{
    // Closing, or activating an already open set, needs none of the setup below.
    if (!value || Active()) {
        TExCustomDataSet::SetActive(value);
        return;
    }
    // Calculated fields are created only when no field of that name exists yet, so a second open
    // adds none twice.
    AddCalculatedFields();
    if (m_structureOnly) {
        // The in-memory table alone: fields from the description, no statement.
        TExCustomClientDataSet::SetActive(true);
        return;
    }
    // The select is rebuilt at each open, so a changed filter, order or master condition counts
    // from the next open on.
    SetSelectSQL(m_metadata->BuildSelect(MasterCondition()));
    TExCustomDataSet::SetActive(true);
}

void TExMetaDataSet::InternalInitFieldDefs()
{
    // With structure-only on, the definitions are every non-calculated description with its name,
    // type and size; calculated ones come from AddCalculatedFields.
    if (!m_structureOnly) {
        TExCustomDataSet::InternalInitFieldDefs();
        return;
    }
    FieldDefs().Clear();
    for (int i = 0; i < m_metadata->FieldCount(); ++i) {
        const TExMetaField &meta = m_metadata->Field(i);
        if (!(meta.Flags() & ffCalc))
            FieldDefs().Add(meta.FieldName(), meta.DataType(), meta.Size());
    }
}

void TExMetaDataSet::AddCalculatedFields()
{
    for (int i = 0; i < m_metadata->FieldCount(); ++i) {
        const TExMetaField &meta = m_metadata->Field(i);
        if ((meta.Flags() & ffCalc) && !FindField(meta.FieldName()))
            AddField(meta.FieldName(), meta.DataType(), meta.Size(), fkCalculated);
    }
}

void TExMetaDataSet::DoAfterOpen()
{
    // Runs before the base after-open handlers, so those already see fields labelled, flagged and
    // ordered by the description.
    ApplyMetadataToFields();
    TExCustomDataSet::DoAfterOpen();
}

void TExMetaDataSet::ApplyMetadataToFields()
{
    for (int i = 0; i < m_metadata->FieldCount(); ++i) {
        const TExMetaField &meta = m_metadata->Field(i);
        TField *field = FindField(meta.FieldName());
        if (!field)
            continue;
        field->SetRequired(meta.Flags() & ffRequired);
        field->SetReadOnly(meta.Flags() & ffReadOnly);
        field->SetVisible(!(meta.Flags() & ffHide));
        field->SetAlignment(ExAlignmentOf(meta.Alignment(), field->Alignment()));
        field->SetDisplayLabel(meta.DisplayName());
        field->SetDisplayWidth(meta.DisplayWidth());
        field->SetEditMask(meta.EditMask());
        // An empty list of valid characters leaves the field's own setting.
        if (!meta.ValidChars().isEmpty())
            field->SetValidChars(meta.ValidChars());
        // Display formats reach only numeric and date-time fields.
        if (field->IsNumeric() || field->IsDateTime())
            field->SetDisplayFormat(meta.DisplayFormat());
        // Both bounds zero leaves the field's range untouched.
        if (field->IsNumeric() && (meta.MinValue() != 0 || meta.MaxValue() != 0))
            field->SetRange(RangeValue(meta.MinValue(), field->DataType()),
                            RangeValue(meta.MaxValue(), field->DataType()));
        field->OnChange = meta.OnChange;
        field->OnGetText = meta.OnGetText;
        field->OnSetText = meta.OnSetText;
    }
    // Fields take the positions of their descriptions, rows not loaded yet.
    int position = 0;
    // Positions count only descriptions that have a field: with descriptions A, B, C and no field
    // B, A takes position 0 and C position 1.
    for (int i = 0; i < m_metadata->FieldCount(); ++i)
        if (TField *field = FindField(m_metadata->Field(i).FieldName()))
            SetFieldIndex(field, position++);
}

void TExMetaDataSet::DoBeforePost()
{
    // The rules run before the base before-post handlers, so those see the filtered and cased
    // text.
    ApplyCharacterRules();
    TExCustomDataSet::DoBeforePost();
}

void TExMetaDataSet::ApplyCharacterRules()
{
    for (int i = 0; i < FieldCount(); ++i) {
        TField *field = Fields(i);
        // Only editable, non-null text data fields are touched; a null stays null.
        if (!field->IsData() || field->ReadOnly() || !IsTextType(field->DataType()) || field->IsNull())
            continue;
        const TExMetaField *meta = m_metadata->FindField(field->FieldName());
        if (!meta)
            continue;
        QString text = field->AsString();
        // Filtering runs first, then the case change.
        if (!meta->ValidChars().isEmpty() || !meta->IgnoreChars().isEmpty())
            text = StrFilterUTF8(text, meta->ValidChars(), meta->IgnoreChars());
        // ecUpperCase is the description's default, so text is upper-cased unless the description
        // says otherwise.
        if (meta->CharCase() == ecUpperCase)
            text = text.toUpper();
        else if (meta->CharCase() == ecLowerCase)
            text = text.toLower();
        // The field is written only when the text changed.
        if (text != field->AsString())
            field->SetAsString(text);
    }
}

QString TExMetaDataSet::ExpandDefault(const QString &text)
{
    const TExFormatSettings &format = RegionalFormat();
    const QDateTime now = ExNow();
    QString result = text;
    // All three placeholders use the same moment, so a default holding both {Date} and {Time}
    // agrees with itself.
    result.replace(QStringLiteral("{DateTime}"),
                   FormatDateTime(format.ShortDateFormat + QLatin1Char(' ') + format.LongTimeFormat, now),
                   Qt::CaseInsensitive);
    result.replace(QStringLiteral("{Date}"), FormatDateTime(format.ShortDateFormat, now), Qt::CaseInsensitive);
    result.replace(QStringLiteral("{Time}"), FormatDateTime(format.LongTimeFormat, now), Qt::CaseInsensitive);
    TExSession *session = Session();
    // Session values are name=value lines; the line USER=ANA gives the name USER, and
    // {Session.USER} in any case becomes GetValue of USER.
    for (const QString &line : std::as_const(session->Values())) {
        const QString name = line.section(QLatin1Char('='), 0, 0);
        result.replace(QStringLiteral("{Session.%1}").arg(name), session->GetValue(name), Qt::CaseInsensitive);
    }
    return result;
}

void TExMetaDataSet::DoOnNewRecord()
{
    for (int i = 0; i < m_metadata->FieldCount(); ++i) {
        const TExMetaField &meta = m_metadata->Field(i);
        const auto &defaultValue = meta.DefaultValue();
        TField *field = FindField(meta.FieldName());
        // A field without a default, or with a null one, keeps what the new row gave it.
        if (!field || !defaultValue || defaultValue->IsNull())
            continue;
        // Only text defaults are expanded; other kinds are forced as they are.
        if (defaultValue->Holds<QString>())
            field->ForceValue(ExpandDefault(defaultValue->Get<QString>()));
        else
            field->ForceValue(*defaultValue);
    }
    // Defaults are set before the base handler, so whatever it sets afterwards wins over them.
    TExCustomDataSet::DoOnNewRecord();
}

bool TExMetaDataSet::MasterHasRows() const
{
    TDataSource *source = MasterSource();
    TDataSet *master = source ? source->DataSet() : nullptr;
    return master && master->Active() && !master->IsEmpty();
}

QString TExMetaDataSet::MasterCondition() const
{
    // Whenever the master is open: an empty master gives NULL parameters, so no row.
    TDataSource *source = MasterSource();
    if (!source || !source->DataSet() || !source->DataSet()->Active())
        return QString();
    QStringList conditions;
    // Each detail field with a description adds its origin equal to a parameter of its name:
    // ID_CLI with origin C.ID_CLI gives "C.ID_CLI = :ID_CLI"; names without a description are
    // dropped.
    for (const QString &name : DetailFields().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (const TExMetaField *meta = m_metadata->FindField(name.trimmed()))
            conditions << meta->Origin() + QStringLiteral(" = :") + meta->FieldName();
    return conditions.join(QStringLiteral(" AND "));
}

void TExMetaDataSet::InternalRefresh()
{
    // Without a master, or with a master that has rows, the refresh queries the database; in
    // record mode its single-row select is rebuilt first.
    if (!MasterSource() || MasterHasRows()) {
        if (RefreshMode() == rmRecord)
            SetRefreshSQL(m_metadata->BuildRefreshSelect());
        TExCustomDataSet::InternalRefresh();
        return;
    }
    // A master without rows: keep the fields, show no rows.
    if (!IsEmpty()) {
        // Structure-only holds only while ResetData runs and is restored after, so later refreshes
        // query again.
        const QScopedValueRollback structure(m_structureOnly, true);
        ResetData();
    }
}

void TExMetaDataSet::InternalDelete()
{
    // Built at each delete, so it follows the current key fields.
    SetDeleteSQL(m_metadata->BuildDelete());
    TExCustomDataSet::InternalDelete();
}

void TExMetaDataSet::InternalPost()
{
    if (State() == dsInsert) {
        // An insert writes every field flagged ffInsert.
        SetInsertSQL(m_metadata->BuildInsert());
    } else {
        // Every description is marked modified first, so the update writes every ffModify column,
        // not only the edited ones.
        m_metadata->SetModified(true);
        SetModifySQL(m_metadata->BuildUpdate());
    }
    TExCustomDataSet::InternalPost();
}

void TExMetaDataSet::Post()
{
    // A row still in doubt is read back first; found stored as posted, the post ends there with
    // nothing written.
    if (m_rowInDoubt && (State() == dsEdit || State() == dsInsert) && ReadRowInDoubt())
        return;
    // A value taken by another connection is taken again at most so many times.
    constexpr int kAttempts = 20;
    // Retries run only while attempt is below kAttempts, so at most 20 posts are made.
    for (int attempt = 1;; ++attempt) {
        try {
            PostOnce();
            return;
        } catch (const EIBDatabaseError &e) {
            // Inside a caller's transaction the failure has spoilt the whole of it.
            const bool again = attempt < kAttempts && e.IsDuplicateKey() && OnValueTaken &&
                               CheckDatabase().TransCount() == 0 && (State() == dsEdit || State() == dsInsert) &&
                               OnValueTaken(this, e);
            if (!again)
                throw;
        }
    }
}

void TExMetaDataSet::PostOnce()
{
    try {
        TExCustomDataSet::Post();
    } catch (const EIBDatabaseError &e) {
        // Only the unknown-commit outcome is handled here; every other error passes on at once.
        if (!e.CommitOutcomeUnknown())
            throw;
        // Set before reading, so if the read throws the next Post still reads the row first.
        m_rowInDoubt = true;
        try {
            ReadRowInDoubt();
        } catch (const std::exception &) {
            // Still no connection: the next post reads the row first.
        }
        // The error passes on even when the row was found stored.
        throw;
    }
    // Reached only on success, clearing any doubt left by an earlier attempt.
    m_rowInDoubt = false;
}

bool TExMetaDataSet::ReadRowInDoubt()
{
    // Inserting compares the ffInsert columns, editing the ffModify ones: the columns the post
    // would write.
    const bool inserting = State() == dsInsert;
    SetRefreshSQL(m_metadata->BuildRefreshSelect());
    TExQuery &query = OpenRefreshStatement();
    // The guard closes the statement on every return and on a throw.
    const auto close = qScopeGuard([&query] { query.Close(); });
    // No row under the key: nothing stored, so the row stays as typed.
    if (query.Eof())
        return false;
    // Stored as posted: every column the post writes holds the value posted.
    for (int i = 0; i < m_metadata->FieldCount(); ++i) {
        const TExMetaField &meta = m_metadata->Field(i);
        if (!(meta.Flags() & (inserting ? ffInsert : ffModify)))
            continue;
        TField *field = FindField(meta.FieldName());
        const TExQueryField *stored = query.FindField(meta.FieldName());
        // One differing column means the stored row is not this post's, so the row stays in edit
        // or insert.
        if (field && stored && field->Coerce(stored->Value()) != field->Value())
            return false;
    }
    // Doubt is cleared before the row is taken, so a later Post does not read it again.
    m_rowInDoubt = false;
    TakeStoredRow(query);
    DoAfterPost();
    return true;
}

void TExMetaDataSet::DoAfterCancel()
{
    // Cancelling drops the doubt, so a new row is never checked against the old one's key.
    m_rowInDoubt = false;
    TExCustomDataSet::DoAfterCancel();
}
