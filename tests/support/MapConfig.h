#pragma once

#include "ExConfig.h"

#include <QMap>

// A store over a map, as the real stores keep names in a file or a table; names
// are kept exactly as written.
class MapConfig : public TExConfig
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
