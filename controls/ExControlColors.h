#pragma once

#include <QColor>

class QWidget;

// The background colours of the kit's edits: one while enabled and writable, one while
// disabled or read-only. An invalid colour is the platform's default (clDefault).
struct TExControlColors
{
    QColor Disabled = BtnFace();
    QColor Enabled;

    static QColor BtnFace();  // the colour of buttons and dialogs
    static QColor Window();   // the colour of an edit's background
    // Paints the background of Control in Disabled or Enabled.
    void Apply(QWidget *control, bool grey) const;
};

// The background (base) colour of an edit, list or memo; invalid restores the default.
void ExSetBaseColor(QWidget *control, const QColor &color);
QColor ExBaseColor(const QWidget *control);
