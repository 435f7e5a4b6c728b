#pragma once

class QGroupBox;
class QSpinBox;
class QWidget;

// Pixel layout of the windows built in code: edges of a control, the client area
// of a group below its caption, centring one control on another.

int RightOf(const QWidget *w);
int BottomOf(const QWidget *w);

// The area of a group below its caption and inside its frame, where its controls
// are placed.
QWidget *NewGroupClient(QGroupBox *group);
// Sizes the group so that its client area is Width x Height.
void SetGroupClientSize(QGroupBox *group, QWidget *client, int width, int height);
// The group as wide as Width, its client area following.
void SetGroupWidth(QGroupBox *group, QWidget *client, int width);
// Centres W vertically on Other.
void CentreOn(QWidget *w, const QWidget *other);
// A spin box Width pixels wide at its natural height.
QSpinBox *NewSpin(QWidget *parent, int width);

