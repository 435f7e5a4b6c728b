/*
 * Shows a chain of filter rows in a scrolling area whose inner widget holds the rows' controls.
 * Arranging is put off until the first show, when the rows are refreshed and placed. After that,
 * every resize or spacing change places them again and sizes the inner widget to the last row. SQL
 * comes from the first row.
 */
#include "ExFilterBox.h"

#include "ExFilterComboBox.h"
#include "ExFilterItem.h"

#include <QFocusEvent>

TExFilterBox::TExFilterBox(QWidget *parent) : QScrollArea(parent), m_fields(this)
{
    resize(500, 200);
    setWidget(new QWidget);
    setFocusPolicy(Qt::StrongFocus);
    m_first = std::make_unique<TExFilterItem>(this, widget());
}

TExFilterBox::~TExFilterBox()
{
    // The rows' boxes live on the inner widget: free them before it goes.
    m_first.reset();
}

void TExFilterBox::SetMargin(int v)
{
    m_margin = v;
    ArrangeRows();
}

void TExFilterBox::SetHorzSpace(int v)
{
    m_horzSpace = v;
    ArrangeRows();
}

void TExFilterBox::SetVertSpace(int v)
{
    m_vertSpace = v;
    ArrangeRows();
}

QString TExFilterBox::SQL() const
{
    return m_first->SQL();
}

void TExFilterBox::ArrangeRows()
{
    // Before the first show the setters only store their values.
    if (!m_shown)
        return;
    const int width = viewport()->width();
    // Example: a 500-wide viewport with a margin of 10 places the rows from (10,10) at a width of
    // 480.
    m_first->Arrange(m_margin, m_margin, width - 2 * m_margin);
    const TExFilterItem *last = m_first.get();
    while (last->Next())
        last = last->Next();
    // The inner widget ends one margin below the last row, so the scroll range covers every row.
    widget()->resize(width, last->Bottom() + m_margin);
}

void TExFilterBox::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    ArrangeRows();
}

void TExFilterBox::showEvent(QShowEvent *e)
{
    QScrollArea::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        m_first->RefreshAll();
        ArrangeRows();
    }
}

void TExFilterBox::focusInEvent(QFocusEvent *e)
{
    QScrollArea::focusInEvent(e);
    // When the focus lands on the scroll area itself rather than on a row's control, it passes to
    // the first row's field box.
    if (!widget()->isAncestorOf(QWidget::focusWidget()))
        m_first->FieldBox()->setFocus();
}
