#pragma once

#include <functional>

class TFormPrincipal;

// The program's start-up after the application object exists: title, data module,
// login and, when the login succeeds, the main window and its event loop. Returns
// the exit code.
int RunMainBlock();

// Gives the libraries below the shell what they call above themselves (uGanchos.h).
void LigarCamadas();

// Runs the event loop of the main window; tests install their own to drive the
// window and close it.
using TMainLoopFunc = std::function<int(TFormPrincipal &)>;
TMainLoopFunc SetMainLoopSeam(TMainLoopFunc loop);

// The application title shown on message boxes.
extern const char *const kApplicationTitle;
