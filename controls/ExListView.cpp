/*
 * Draws the list view's optional background picture under its items. Setting a picture tells the
 * owner, which switches the viewport's fill and repaints it.
 */
#include "ExListView.h"

#include <QPainter>

void TExListViewBackground::SetPicture(const QPixmap &picture)
{
    m_picture = picture;
    m_owner->BackgroundChanged();
}

TExListView::TExListView(QWidget *parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
}

void TExListView::BackgroundChanged()
{
    // While a picture is set, the viewport is not filled with the palette color.
    viewport()->setAutoFillBackground(m_background.Picture().isNull());
    viewport()->update();
}

void TExListView::paintEvent(QPaintEvent *e)
{
    if (!m_background.Picture().isNull()) {
        QPainter painter(viewport());
        // The picture is stretched to the whole viewport, and the items are then painted over it.
        painter.drawPixmap(viewport()->rect(), m_background.Picture());
    }
    QListWidget::paintEvent(e);
}
