#pragma once

#include <QString>

class QWidget;

// Registers Alt and the letter after "&" in Caption as the widget's shortcut,
// releasing the one it held (OldId); returns the new id (0: none).
int ExGrabMnemonic(QWidget *widget, int oldId, const QString &caption);
