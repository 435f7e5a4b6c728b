#pragma once

#include <QIODevice>
#include <QObject>
#include <QString>
#include <functional>

// Base of the settings stores: typed reads and writes (text, integer, decimal number,
// yes/no) passed as text through two virtual operations by name, which each store
// overrides to keep the names where it likes (an INI section, a table row).
class TExConfig : public QObject
{
    Q_OBJECT
public:
    using TReadEvent = std::function<void(QObject *sender, const QString &name, const QString &defaultValue,
                                          QString &value)>;
    using TStreamEvent = std::function<void(QObject *sender, const QString &name, QIODevice &stream)>;
    using TWriteEvent = std::function<void(QObject *sender, const QString &name, const QString &value)>;

    explicit TExConfig(QObject *owner = nullptr);

    TReadEvent OnRead;
    TReadEvent OnReadMemo;
    TStreamEvent OnReadStream;
    TWriteEvent OnWrite;
    TWriteEvent OnWriteMemo;
    TStreamEvent OnWriteStream;

    // The base class alone returns the empty text, not the default; the stores
    // return the default for a missing name.
    QString ReadStringDef(const QString &name, const QString &defaultValue);
    QString ReadString(const QString &name);
    int ReadIntegerDef(const QString &name, int defaultValue);
    int ReadInteger(const QString &name);
    // "." as the decimal separator whatever the regional settings; unparsable text
    // gives the default.
    double ReadFloat(const QString &name, double defaultValue);
    // A number (0 = no, any other = yes) or "True"/"False" in any case; empty or
    // anything else gives the default.
    bool ReadBoolDef(const QString &name, bool defaultValue);
    bool ReadBool(const QString &name);

    void WriteString(const QString &name, const QString &value);
    void WriteInteger(const QString &name, int value);
    void WriteFloat(const QString &name, double value);
    void WriteBool(const QString &name, bool value);  // "-1" / "0"

protected:
    virtual void DoRead(const QString &name, const QString &defaultValue, QString &value);
    virtual void DoReadMemo(const QString &name, const QString &defaultValue, QString &value);
    virtual void DoReadStream(const QString &name, QIODevice &stream);
    virtual void DoWrite(const QString &name, const QString &value);
    virtual void DoWriteMemo(const QString &name, const QString &value);
    virtual void DoWriteStream(const QString &name, QIODevice &stream);
};

// The platform's text-to-boolean conversion: a number or "True"/"False" in any case.
bool TryStrToBool(const QString &text, bool &value);
