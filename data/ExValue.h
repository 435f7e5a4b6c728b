#pragma once

#include "ExCurrency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <type_traits>
#include <utility>
#include <variant>

// Data types of columns, parameters and fields.
enum class TExFieldType {
    ftUnknown,
    ftString,     // VARCHAR
    ftFixedChar,  // CHAR
    ftBytes,      // CHAR of character set OCTETS
    ftVarBytes,   // VARCHAR of character set OCTETS
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftBCD,        // scaled integer with up to four decimals: Currency
    ftFloat,      // FLOAT, DOUBLE PRECISION, scaled integers with more than four decimals
    ftDate,
    ftTime,
    ftDateTime,
    ftBoolean,
    ftMemo,       // text blob
    ftBlob,       // binary blob
};

const char *FieldTypeName(TExFieldType type);

// A typed value with NULL. Integers of every width travel as qint64; scaled
// integers as Currency; text blobs as QString and binary ones as QByteArray.
class TExValue
{
public:
    using Variant = std::variant<std::monostate, QString, qint64, double, Currency, QDate, QTime, QDateTime,
                                 bool, QByteArray>;

    TExValue() = default;
    TExValue(const QString &v) : m_value(v) {}
    TExValue(QString &&v) : m_value(std::move(v)) {}
    TExValue(const char *v) : m_value(QString::fromUtf8(v)) {}
    TExValue(int v) : m_value(qint64(v)) {}
    TExValue(qint64 v) : m_value(v) {}
    TExValue(double v) : m_value(v) {}
    TExValue(Currency v) : m_value(v) {}
    TExValue(const QDate &v) : m_value(v) {}
    TExValue(const QTime &v) : m_value(v) {}
    TExValue(const QDateTime &v) : m_value(v) {}
    TExValue(bool v) : m_value(v) {}
    TExValue(const QByteArray &v) : m_value(v) {}
    TExValue(QByteArray &&v) : m_value(std::move(v)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(m_value); }
    const Variant &Value() const { return m_value; }

    template <typename T> bool Holds() const { return std::holds_alternative<T>(m_value); }
    template <typename T> const T &Get() const { return std::get<T>(m_value); }
    // Replaces the value in place, without a temporary TExValue (T is one of the kinds held).
    template <typename T> void Set(T &&v) { m_value.template emplace<std::decay_t<T>>(std::forward<T>(v)); }
    void SetNull() { m_value.template emplace<std::monostate>(); }

    // Conversions for readers that want one kind; NULL gives the empty value.
    QString AsString() const;
    qint64 AsLargeInt() const;
    int AsInteger() const { return static_cast<int>(AsLargeInt()); }
    double AsFloat() const;
    Currency AsCurrency() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;
    QByteArray AsBytes() const;

    friend bool operator==(const TExValue &a, const TExValue &b) { return a.m_value == b.m_value; }

private:
    Variant m_value;
};

// Where a result column goes when a whole row is read at once: the value of column
// Source into slot Dest of the row's values.
struct TExRowSlot
{
    int Source;
    int Dest;
};
