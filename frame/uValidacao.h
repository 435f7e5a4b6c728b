#pragma once

#include "ExCurrency.h"

#include <QString>

class ICampoValidacao;

// Tests and normalises what the user types into the document, postal-code and phone
// fields, and checks the ranges of the order items' numbers. The rules follow the
// region of the database (ConfigGlobal().RegiaoBrasil()): Brazil checks CPF and CNPJ
// digits, eight-digit CEPs and formats phones; elsewhere the document is a NIF and
// only its character pattern is tested. Failures raise Exception.

void ValidarTelefone(const QString &texto, QString &resultado);
void ValidarCPF(const QString &texto, QString &resultado);
void ValidarCNPJ(const QString &texto, QString &resultado);
void ValidarCPF_CNPJ(const QString &texto, QString &resultado);
void ValidarCEP(const QString &texto, QString &resultado);

// The document as shown: with its CPF or CNPJ punctuation in Brazil, as stored elsewhere.
QString DocumentoExibido(const QString &documento);

// A field that is not null goes through ValidarCPF (ValidarCNPJ) and gets the result
// back, NULL when empty; a failure focuses the field's control and is raised again.
void ValidarCampoCPF(ICampoValidacao &campo);
void ValidarCampoCNPJ(ICampoValidacao &campo);

// Null fails; the value is rounded (half to even) to decimais, then must lie
// within [minimo, maximo]. Both failures are field errors.
void ValidarCampoValor(ICampoValidacao &campo, int decimais, Currency minimo, Currency maximo);

void ValidarQtd(ICampoValidacao &campo);
void ValidarPrecoVenda(ICampoValidacao &campo);
void ValidarPercDescto(ICampoValidacao &campo);
void ValidarTotalVenda(ICampoValidacao &campo);
