#pragma once

#include <QString>

// The Portuguese text of a failed transfer: the common failures of the HTTP library
// (name not found, connection refused or unreachable, time-out, certificate not
// verified, secure connection failed, connection lost, reply too large) in the user's
// language, naming the server of Url; any other failure says that the exchange with
// that server failed, followed by the library's code. Code is the library's result
// code, OsErrno the system error of the connection.
QString HTTPErrorText(int code, long osErrno, const QString &url);

// True when the failure happened before any connection to the server existed (the
// name was not found, the connection was refused or unreachable, or connecting timed
// out) and Connected says no connection was ever established: nothing was sent and
// no secure channel was refused.
bool HTTPCouldNotConnect(int code, bool connected);

// Raises "O servidor respondeu com o código de status N." unless Status is 2xx: an
// error page is never taken for the content asked for.
void HTTPCheckSuccess(int status);
