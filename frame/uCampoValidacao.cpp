/*
 * TCampoField forwards every ICampoValidacao call unchanged to the wrapped TField, including the
 * focus and validation-suspension hooks. It checks for no null and keeps no state other than the
 * pointer.
 */
#include "uCampoValidacao.h"

#include "DbField.h"

bool TCampoField::IsNull() const
{
    return m_campo->IsNull();
}

QString TCampoField::AsString() const
{
    return m_campo->AsString();
}

void TCampoField::SetAsString(const QString &valor)
{
    m_campo->SetAsString(valor);
}

Currency TCampoField::AsCurrency() const
{
    return m_campo->AsCurrency();
}

void TCampoField::SetAsCurrency(Currency valor)
{
    m_campo->SetAsCurrency(valor);
}

void TCampoField::Clear()
{
    m_campo->Clear();
}

QString TCampoField::DisplayLabel() const
{
    return m_campo->DisplayLabel();
}

void TCampoField::FocusControl()
{
    m_campo->FocusControl();
}

void TCampoField::SetValidationSuspended(bool suspended)
{
    m_campo->SetValidationSuspended(suspended);
}
