#pragma once

#include <QLocale>
#include <QString>
#include <clocale>
#include <string>

// Puts the process under a locale (the C library's and Qt's default) while it lives:
// the regional format must not follow it.
class LocaleScope
{
public:
    explicit LocaleScope(const char *name) : m_previousQt(QLocale())
    {
        const char *current = std::setlocale(LC_ALL, nullptr);
        m_previousC = current ? current : "C";
        m_applied = std::setlocale(LC_ALL, name) != nullptr;
        QLocale::setDefault(QLocale(QString::fromLatin1(name).section(QLatin1Char('.'), 0, 0)));
    }
    ~LocaleScope()
    {
        std::setlocale(LC_ALL, m_previousC.c_str());
        QLocale::setDefault(m_previousQt);
    }
    LocaleScope(const LocaleScope &) = delete;
    LocaleScope &operator=(const LocaleScope &) = delete;

    // False when the C library does not know the locale (not installed).
    bool Applied() const { return m_applied; }

private:
    std::string m_previousC;
    QLocale m_previousQt;
    bool m_applied;
};

// The locales the tests run under.
inline const char *const kTestLocales[] = {"C", "pt_BR.UTF-8"};
