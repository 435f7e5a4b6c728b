#pragma once

#include "ExCurrency.h"
#include "ExFieldErrorTarget.h"

#include <QString>

class TField;

// What the validation routines need of a field: its value as text or amount, its
// label for messages, and the hook that puts the focus on its control. The
// routines work on this, so they can be checked without any window.
class ICampoValidacao : public IExFieldErrorTarget
{
public:
    virtual bool IsNull() const = 0;
    virtual QString AsString() const = 0;
    virtual void SetAsString(const QString &valor) = 0;
    virtual Currency AsCurrency() const = 0;
    virtual void SetAsCurrency(Currency valor) = 0;
    virtual void Clear() = 0;
    virtual QString DisplayLabel() const = 0;
};

// A data-set field seen through ICampoValidacao.
class TCampoField final : public ICampoValidacao
{
public:
    explicit TCampoField(TField *campo) : m_campo(campo) {}

    bool IsNull() const override;
    QString AsString() const override;
    void SetAsString(const QString &valor) override;
    Currency AsCurrency() const override;
    void SetAsCurrency(Currency valor) override;
    void Clear() override;
    QString DisplayLabel() const override;
    void FocusControl() override;
    void SetValidationSuspended(bool suspended) override;

private:
    TField *m_campo;
};
