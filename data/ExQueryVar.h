#pragma once

#include "ExValue.h"

#include <QString>

class QIODevice;
class TField;

// A parameter or result column of a statement, by its index in the statement.
// Wrappers belong to their statement's lists, which give out references: they must
// not be kept across a new SQL text, Open or ExecSQL.
class TExQueryVar
{
public:
    explicit TExQueryVar(int index) : m_index(index) {}
    virtual ~TExQueryVar() = default;
    TExQueryVar(const TExQueryVar &) = delete;
    TExQueryVar &operator=(const TExQueryVar &) = delete;

    int Index() const { return m_index; }
    virtual QString Name() const = 0;
    virtual TExFieldType DataType() const = 0;
    virtual int Size() const = 0;
    virtual TExValue Value() const = 0;

    bool IsNull() const { return Value().IsNull(); }
    QString AsString() const { return Value().AsString(); }
    int AsInteger() const { return Value().AsInteger(); }
    qint64 AsLargeInt() const { return Value().AsLargeInt(); }
    double AsFloat() const { return Value().AsFloat(); }
    Currency AsCurrency() const { return Value().AsCurrency(); }
    QDateTime AsDateTime() const { return Value().AsDateTime(); }
    QDate AsDate() const { return Value().AsDateTime().date(); }
    QTime AsTime() const { return Value().AsDateTime().time(); }
    bool AsBoolean() const { return Value().AsBoolean(); }
    QByteArray AsBytes() const { return Value().AsBytes(); }

    // Copies the value into a data-set field, its read-only flag lifted for the copy.
    void AssignTo(TField &dest) const;

private:
    int m_index;
};

// A result column: read only.
class TExQueryField : public TExQueryVar
{
public:
    using TExQueryVar::TExQueryVar;
    virtual QString DisplayLabel() const { return Name(); }
    // Blob columns only, else "Operação não permitida.".
    void SaveToStream(QIODevice &stream) const;
};

// A parameter of the statement's text.
class TExQueryParam : public TExQueryVar
{
public:
    using TExQueryVar::TExQueryVar;
    virtual void SetValue(const TExValue &value) = 0;

    void Clear() { SetValue(TExValue()); }
    void SetAsString(const QString &v) { SetValue(v); }
    void SetAsInteger(int v) { SetValue(v); }
    void SetAsLargeInt(qint64 v) { SetValue(v); }
    void SetAsFloat(double v) { SetValue(v); }
    void SetAsCurrency(Currency v) { SetValue(v); }
    void SetAsDateTime(const QDateTime &v) { SetValue(v); }
    void SetAsDate(const QDate &v) { SetValue(v); }
    void SetAsTime(const QTime &v) { SetValue(v); }
    void SetAsBoolean(bool v) { SetValue(v); }

    // The whole stream becomes the binary value / the stream is emptied and receives it.
    void LoadFromStream(QIODevice &stream);
    void SaveToStream(QIODevice &stream) const;

    void Assign(const TField &source);
    void Assign(const TExQueryVar &source) { SetValue(source.Value()); }
};
