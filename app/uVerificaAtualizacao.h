#pragma once

// The program update check, called by the data module's update timer (silent) and
// by the main window's menu. It does nothing until the HTTP client lands.
void VerificarAtualizacao(bool silencioso);
