#pragma once

#include <QByteArray>
#include <QString>

// What every libcurl session of the program shares: the library's one-time start
// and the certificate authorities it trusts.

// Starts libcurl once per process; raises when it cannot start.
void ExCurlGlobalInit();

// The certificate authorities trusted by every HTTP and SMTP connection: the system's
// store, or the bundle file set here (tests trust their own authority). Empty restores
// the system's.
void ExSetTrustedCAFile(const QString &fileName);

// The bundle file in the form libcurl takes it; empty for the system's store.
QByteArray ExTrustedCAFile();
