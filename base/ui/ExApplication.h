#pragma once

#include <QString>
#include <exception>

// Application-wide state that the platform's application object kept and Qt does not:
// the title shown on message boxes and the request to terminate.

// The title names the program on message boxes and follows every window's own title
// (" — " and the title) unless that title already holds it.
void ExSetApplicationTitle(const QString &title);
QString ExApplicationTitle();
// A window's title as the desktop shows it.
QString ExFullWindowTitle(const QString &title);
// How wide a window must be for the desktop to show that title whole in its title
// bar, beside the bar's icon and buttons. A dialog narrower than its title widens to
// it when shown; controls it placed by hand stay centred.
int ExTitleBarWidth(const QString &fullTitle);

// Asks the application to end: modal loops that check it close at once, and the
// start-up creates no further window.
void ExApplicationTerminate();
bool ExApplicationTerminated();
void ExResetApplicationTerminated();  // for tests that start the program more than once

// The application's own exception display: a box titled with the application
// title, the message with a full stop added when it does not end with one, and OK.
void ExShowApplicationException(const std::exception &e);

// The message of any exception as the user sees it.
QString ExExceptionMessage(const std::exception &e);
