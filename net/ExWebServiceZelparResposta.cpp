/*
 * Reads pieces of the service's replies: the error text of a failed request and the fixed-position
 * date-time of a listing entry, where DigitsAt checks each field before converting it.
 */
#include "ExWebServiceZelparResposta.h"

#include "ExConvertError.h"
#include "ExJsonPath.h"

#include <nlohmann/json.hpp>

namespace {

// Characters Start..Start+Count-1 (counted from 0) as a number of decimal digits only.
int DigitsAt(const QString &texto, int start, int count)
{
    const QString part = texto.mid(start, count);
    // A text too short for the field yields fewer characters and fails the size test, and a sign
    // fails the digit test, which toInt alone would let through.
    bool digits = part.size() == count;
    for (const QChar c : part)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits)
        throw EConvertError(QStringLiteral("\"%1\" não é uma data e hora válidas").arg(texto));
    return part.toInt();
}

} // namespace

QString WebServiceZelparErro(const QByteArray &body)
{
    QString erro;
    try {
        erro = JsonText(JsonParse(body), QStringLiteral("erro"));
    } catch (const Exception &) {
        // not JSON: the body itself is the message
    }
    // An empty or missing "erro" falls back to the whole body decoded as UTF-8.
    return erro.isEmpty() ? QString::fromUtf8(body) : erro;
}

QDateTime WebServiceZelparDataHora(const QString &texto)
{
    if (texto.isEmpty())
        return {};
    // Year at characters 0-3, month 5-6, day 8-9, hour 11-12, minute 14-15 and second 17-18, so at
    // least 19 characters are needed.
    const QDate date(DigitsAt(texto, 0, 4), DigitsAt(texto, 5, 2), DigitsAt(texto, 8, 2));
    const int hour = DigitsAt(texto, 11, 2);
    const int minute = DigitsAt(texto, 14, 2);
    const int second = DigitsAt(texto, 17, 2);
    const QTime time(hour, minute, second);
    // Digits alone can still make no date or time, such as month 13 or hour 25; those are caught
    // here.
    if (!date.isValid() || !time.isValid())
        throw EConvertError(QStringLiteral("\"%1\" não é uma data e hora válidas").arg(texto));
    return QDateTime(date, time);
}
