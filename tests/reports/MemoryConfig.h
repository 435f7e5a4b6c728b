#pragma once

#include "ExConfig.h"

#include <QMap>

// A settings store in memory, keys kept exactly as written.
class MemoryConfig : public TExConfig
{
public:
    QMap<QString, QString> Values;

protected:
    void DoRead(const QString &name, const QString &defaultValue, QString &value) override
    {
        value = Values.value(name, defaultValue);
    }
    void DoWrite(const QString &name, const QString &value) override { Values[name] = value; }
};
