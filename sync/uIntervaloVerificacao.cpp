/*
 * Converts the service's interval from seconds to milliseconds, replacing anything outside 60 to
 * 86400 with 1800.
 */
#include "uIntervaloVerificacao.h"

int IntervaloVerificacaoMs(qint64 segundos)
{
    constexpr qint64 kMinimo = 60;
    constexpr qint64 kMaximo = 86400;
    constexpr qint64 kPadrao = 1800;
    if (segundos < kMinimo || segundos > kMaximo)
        segundos = kPadrao;
    return static_cast<int>(segundos * 1000);
}
