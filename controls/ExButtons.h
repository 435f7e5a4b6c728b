#pragma once

#include "ExLabel.h"

#include <QPushButton>
#include <QToolButton>

// The OK and Cancel buttons of the window templates.
class TExBitBtn : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

// A flat toolbar button. OnClick, when assigned, runs on every click.
class TExSpeedButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TExSpeedButton(QWidget *parent = nullptr);

    // Visible, with a parent, and that parent being shown.
    bool Showing() const;

    TExNotifyEvent OnClick;

protected:
    // The click after OnClick; descendants perform their action here.
    virtual void Clicked() {}
};
