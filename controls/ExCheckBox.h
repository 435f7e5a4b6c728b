#pragma once

#include <QCheckBox>

// The platform's check box under the kit's name (local settings window).
class TExCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
};
