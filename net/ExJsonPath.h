#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <vector>

// Replies of web services read as JSON, with the members of an object kept in the
// order of the document. Members are named by dotted paths: "origem.nome" is member
// "nome" of member "origem".

using TExJson = nlohmann::ordered_json;

// The deepest nesting of objects and arrays a reply may have.
inline constexpr int kJsonMaxDepth = 64;

// The UTF-8 text parsed; a malformed text, a number beyond a double or a nesting
// deeper than kJsonMaxDepth raises "JSON inválido..." in Portuguese.
TExJson JsonParse(const QByteArray &utf8);
// The text of the member at Path, trimmed; empty when it is missing, null, an object
// or an array (only plain values are read).
QString JsonText(const TExJson &root, const QString &path);
// JsonText, raising "O campo '%s' não pode ficar em branco." when it is empty.
QString JsonTextRequired(const TExJson &root, const QString &path);
// The required member at Path as a whole number; any other text raises EConvertError.
qint64 JsonIntegerRequired(const TExJson &root, const QString &path);
// The items of an array, or the member values of an object in document order; a
// plain value has none.
std::vector<const TExJson *> JsonElements(const TExJson &root);
