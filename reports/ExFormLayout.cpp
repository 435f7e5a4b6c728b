/*
 * Pixel helpers for the dialogs built in code. A group's client widget sits at the group's content
 * margins, and the group's size is the client's size plus those margins.
 */
#include "ExFormLayout.h"

#include <QGroupBox>
#include <QSpinBox>

int RightOf(const QWidget *w)
{
    return w->x() + w->width();
}

int BottomOf(const QWidget *w)
{
    return w->y() + w->height();
}

QWidget *NewGroupClient(QGroupBox *group)
{
    // Polished first so that the style has set the content margins used to place the client.
    group->ensurePolished();
    auto *client = new QWidget(group);
    client->move(group->contentsMargins().left(), group->contentsMargins().top());
    return client;
}

void SetGroupClientSize(QGroupBox *group, QWidget *client, int width, int height)
{
    const QMargins m = group->contentsMargins();
    client->setGeometry(m.left(), m.top(), width, height);
    // For example, margins of 9, 20, 9, 9 around a 225x250 client give a 243x279 group.
    group->resize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void SetGroupWidth(QGroupBox *group, QWidget *client, int width)
{
    const QMargins m = group->contentsMargins();
    group->resize(width, group->height());
    client->resize(width - m.left() - m.right(), client->height());
}

void CentreOn(QWidget *w, const QWidget *other)
{
    // Integer halving: a 30-pixel box centred on a 21-pixel radio moves to 4 pixels above the
    // radio's top.
    w->move(w->x(), other->y() + (other->height() - w->height()) / 2);
}

QSpinBox *NewSpin(QWidget *parent, int width)
{
    auto *spin = new QSpinBox(parent);
    spin->resize(width, spin->sizeHint().height());
    return spin;
}
