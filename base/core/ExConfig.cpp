/*
 * Typed settings reads and writes, all reduced to text passed through six optional std::function
 * hooks. Each protected Do method calls its hook when one is set and otherwise does nothing, so a
 * read's value stays empty. The public reads fetch text through DoRead, convert it, and fall back
 * to the caller's default whenever conversion fails; the writes turn the value into text and hand
 * it to DoWrite.
 */
#include "ExConfig.h"

#include "ExFormatFloat.h"

TExConfig::TExConfig(QObject *owner) : QObject(owner) {}

void TExConfig::DoRead(const QString &name, const QString &defaultValue, QString &value)
{
    if (OnRead)
        OnRead(this, name, defaultValue, value);
}

void TExConfig::DoReadMemo(const QString &name, const QString &defaultValue, QString &value)
{
    if (OnReadMemo)
        OnReadMemo(this, name, defaultValue, value);
}

void TExConfig::DoReadStream(const QString &name, QIODevice &stream)
{
    if (OnReadStream)
        OnReadStream(this, name, stream);
}

void TExConfig::DoWrite(const QString &name, const QString &value)
{
    if (OnWrite)
        OnWrite(this, name, value);
}

void TExConfig::DoWriteMemo(const QString &name, const QString &value)
{
    if (OnWriteMemo)
        OnWriteMemo(this, name, value);
}

void TExConfig::DoWriteStream(const QString &name, QIODevice &stream)
{
    if (OnWriteStream)
        OnWriteStream(this, name, stream);
}

QString TExConfig::ReadStringDef(const QString &name, const QString &defaultValue)
{
    QString value;
    DoRead(name, defaultValue, value);
    return value;
}

QString TExConfig::ReadString(const QString &name)
{
    return ReadStringDef(name, QString());
}

int TExConfig::ReadIntegerDef(const QString &name, int defaultValue)
{
    QString value;
    // The default goes down as text, so a store that echoes it back yields the same number; empty
    // or non-integer text such as "12abc" fails toInt and returns defaultValue.
    DoRead(name, QString::number(defaultValue), value);
    bool ok = false;
    const int number = value.trimmed().toInt(&ok, 10);
    return ok ? number : defaultValue;
}

int TExConfig::ReadInteger(const QString &name)
{
    return ReadIntegerDef(name, 0);
}

double TExConfig::ReadFloat(const QString &name, double defaultValue)
{
    double value = defaultValue;
    // value is used only when the text parses with a "." separator; the store is offered the
    // default in the general float text form.
    return TryStrToFloatDot(ReadStringDef(name, FloatToStrGeneral(defaultValue)), value) ? value : defaultValue;
}

bool TExConfig::ReadBoolDef(const QString &name, bool defaultValue)
{
    bool value = defaultValue;
    // The store is offered an empty default here, not the text of defaultValue; defaultValue is
    // returned whenever TryStrToBool rejects the text.
    return TryStrToBool(ReadString(name), value) ? value : defaultValue;
}

bool TExConfig::ReadBool(const QString &name)
{
    return ReadBoolDef(name, false);
}

void TExConfig::WriteString(const QString &name, const QString &value)
{
    DoWrite(name, value);
}

void TExConfig::WriteInteger(const QString &name, int value)
{
    WriteString(name, QString::number(value));
}

void TExConfig::WriteFloat(const QString &name, double value)
{
    WriteString(name, FloatToStrGeneral(value));
}

void TExConfig::WriteBool(const QString &name, bool value)
{
    // Both read back through TryStrToBool as numbers, -1 being non-zero and so true.
    WriteString(name, value ? QStringLiteral("-1") : QStringLiteral("0"));
}

bool TryStrToBool(const QString &text, bool &value)
{
    const QString t = text.trimmed();
    double number = 0;
    // Numbers are tried first, so "0", "-1" and "2.5" all convert; text that is neither a number
    // nor true/false leaves value untouched and returns false.
    if (TryStrToFloatDot(t, number)) {
        value = number != 0;
        return true;
    }
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    return false;
}
