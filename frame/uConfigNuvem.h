#pragma once

#include <QString>

// A company token of the cloud service: exactly 32 lower-case hexadecimal digits.
bool TokenEmpresaValido(const QString &token);
