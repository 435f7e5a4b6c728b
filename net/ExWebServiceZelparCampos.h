#pragma once

#include <QString>
#include <QStringList>

// The form fields of one request, in the order they were added. A field goes in
// only when its name and its value are not blank; both are sent trimmed.
class TExWebServiceZelparCampos
{
public:
    void Add(const QString &nome, const QString &valor);

    // "name=value" lines as they are, for a multipart body (each value is a part).
    const QStringList &Linhas() const { return m_linhas; }
    // The same lines with name and value percent-encoded, for a form body: a value
    // holding "&", "=" or "+" reaches the service whole.
    QStringList LinhasCodificadas() const;

private:
    QStringList m_linhas;
    QStringList m_codificadas;
};
