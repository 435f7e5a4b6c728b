#include "ExControlColors.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

QColor TExControlColors::BtnFace()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

QColor TExControlColors::Window()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

void TExControlColors::Apply(QWidget *control, bool grey) const
{
    ExSetBaseColor(control, grey ? Disabled : Enabled);
}

void ExSetBaseColor(QWidget *control, const QColor &color)
{
    QPalette pal = control->palette();
    if (color.isValid()) {
        pal.setColor(QPalette::Base, color);
    } else {
        const QPalette platform = QApplication::palette(control);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(group, QPalette::Base, platform.color(group, QPalette::Base));
    }
    control->setPalette(pal);
}

QColor ExBaseColor(const QWidget *control)
{
    return control->palette().color(QPalette::Base);
}
