#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

// Puts the process under a time zone (the TZ variable) while it lives; the C library,
// and Qt through it, read the local time from it at every conversion.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const char *zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope &) = delete;
    TimeZoneScope &operator=(const TimeZoneScope &) = delete;

private:
    bool m_had;
    QByteArray m_previous;
};

// Zones whose days hold every kind of change: none, daylight time starting and ending
// at midnight (a missing 00:00), at 02:00, by half an hour, and a whole missing day.
inline const char *const kTestTimeZones[] = {"UTC", "America/Sao_Paulo", "Europe/Berlin", "Australia/Lord_Howe",
                                             "Pacific/Apia"};
