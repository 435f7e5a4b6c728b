#pragma once

// Synthesised press / release of a Qt key to the focused widget; -1 does
// nothing. Shift, Control and Alt held down apply to the keys that follow.
void SimulateKeyDown(int key);
void SimulateKeyUp(int key);
