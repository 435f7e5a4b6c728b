#pragma once

#include <QtGlobal>

// The interval of the received-files check in milliseconds. The cloud service gives
// it in seconds; a value outside one minute to one day (0 would poll the service
// without pause) gives the default half hour.
int IntervaloVerificacaoMs(qint64 segundos);
