/*
 * Parses replies with a nesting limit, turning each of the library's exceptions into a Portuguese
 * error, and reads plain members by dotted path through MemberAt. The text, required-text and
 * integer readers build on one another in that order.
 */
#include "ExJsonPath.h"

#include "ExConvertError.h"
#include "ExDialogs.h"

#include <nlohmann/json.hpp>

namespace {

// Each dotted name steps one level down; a step into a value that is not an object, or a missing
// name, gives null, so "a.b" on {"a":[1]} finds nothing.
const TExJson *MemberAt(const TExJson &root, const QString &path)
{
    const TExJson *node = &root;
    for (const QString &name : path.split(QLatin1Char('.'))) {
        if (!node->is_object())
            return nullptr;
        const auto found = node->find(name.toStdString());
        if (found == node->end())
            return nullptr;
        node = &*found;
    }
    return node;
}

// Thrown by the parser's callback when a value lies deeper than kJsonMaxDepth.
struct EJsonDepth
{
};

} // namespace

TExJson JsonParse(const QByteArray &utf8)
{
    // Called for each parse event with its nesting depth; throwing stops the parse at the first
    // value deeper than the limit.
    const auto limitDepth = [](int depth, TExJson::parse_event_t, TExJson &) {
        if (depth > kJsonMaxDepth)
            throw EJsonDepth();
        return true;
    };
    try {
        // parse_error derives from the library's general exception, so its handler comes first and
        // reports the byte offset.
        return TExJson::parse(utf8.cbegin(), utf8.cend(), limitDepth);
    } catch (const nlohmann::json::parse_error &e) {
        RaiseErrorFmt(QStringLiteral("JSON inválido na posição %1."), QString::number(e.byte));
    } catch (const nlohmann::json::exception &) {
        // A number beyond the range of a double ("1e400"), among others.
        RaiseError(QStringLiteral("JSON inválido: valor fora dos limites."));
    } catch (const EJsonDepth &) {
        RaiseErrorFmt(QStringLiteral("JSON inválido: mais de %1 níveis de aninhamento."), QString::number(kJsonMaxDepth));
    }
}

QString JsonText(const TExJson &root, const QString &path)
{
    const TExJson *member = MemberAt(root, path);
    // Only a plain value is a text: an object or array where a value is expected
    // counts as none (and is never written out).
    if (member == nullptr || member->is_null() || member->is_structured())
        return {};
    // A string is taken as it is; a number or boolean as its JSON text, so true gives "true" and 7
    // gives "7".
    const std::string text = member->is_string() ? member->get_ref<const std::string &>() : member->dump();
    return QString::fromStdString(text).trimmed();
}

QString JsonTextRequired(const TExJson &root, const QString &path)
{
    QString text = JsonText(root, path);
    if (text.isEmpty())
        RaiseErrorFmt(QStringLiteral("O campo '%1' não pode ficar em branco."), path);
    return text;
}

qint64 JsonIntegerRequired(const TExJson &root, const QString &path)
{
    const QString text = JsonTextRequired(root, path);
    bool ok = false;
    // Base 10 on the already trimmed text: "12.5" or "1e3" fail and raise EConvertError.
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("\"%1\" não é um número inteiro válido").arg(text));
    return value;
}

std::vector<const TExJson *> JsonElements(const TExJson &root)
{
    std::vector<const TExJson *> elements;
    if (root.is_array() || root.is_object()) {
        for (const TExJson &element : root)
            elements.push_back(&element);
    }
    return elements;
}
