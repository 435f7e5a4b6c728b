#pragma once

class QWidget;

// Shift+F10 opens the widget's context menu, as the menu key does (the window system
// turns only the menu key into a request for it): at the current cell of an item
// view, else in the middle of the widget.
void ExContextMenuOnShiftF10(QWidget *widget);
