#pragma once

// The program's start-up after the application object exists: title, data module,
// and (when the database opened) the rest of the program. Returns the exit code.
int RunMainBlock();

// The application title shown on message boxes.
extern const char *const kApplicationTitle;
