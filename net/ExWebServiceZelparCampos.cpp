/*
 * Add trims each field and drops blank ones, then keeps the field twice, plain and
 * percent-encoded, at the same index in both lists.
 */
#include "ExWebServiceZelparCampos.h"

#include "ExURLParams.h"

void TExWebServiceZelparCampos::Add(const QString &nome, const QString &valor)
{
    const QString n = nome.trimmed();
    const QString v = valor.trimmed();
    // A name or value of only spaces counts as blank.
    if (n.isEmpty() || v.isEmpty())
        return;
    m_linhas.append(n + QLatin1Char('=') + v);
    m_codificadas.append(URLEncode(n) + QLatin1Char('=') + URLEncode(v));
}

QStringList TExWebServiceZelparCampos::LinhasCodificadas() const
{
    return m_codificadas;
}
