#include "uConfigNuvem.h"

#include "ExValidate.h"

bool TokenEmpresaValido(const QString &token)
{
    // "$" also matches before a final line break: the length keeps one out.
    return token.size() == 32 && RegExMatch(token, QStringLiteral("^[0-9a-f]{32}$"), false);
}
