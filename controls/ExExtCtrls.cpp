/*
 * Provides three small framed widgets. The radio group keeps its item texts and rebuilds one
 * button per item whenever the items or the column count change, filling the columns top to
 * bottom. It keeps the checked index across rebuilds where that index still exists. The image
 * centres its picture and reports resizes, and the bevel is a sunken box frame.
 */
#include "ExExtCtrls.h"

#include "ExGuard.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TExRadioGroup::TExRadioGroup(QWidget *parent)
    : QGroupBox(parent), m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    // The group outlives every rebuild, so this one connection serves all the buttons it will ever
    // hold.
    connect(m_group, &QButtonGroup::idClicked, this, [this] {
        if (OnClick)
            ExGuard(this, [this] { OnClick(this); });
    });
}

void TExRadioGroup::SetItems(const QStringList &items)
{
    m_items = items;
    Rebuild();
}

void TExRadioGroup::SetColumns(int columns)
{
    // The column count is kept at 1 or more, so the row calculation in Rebuild never divides by
    // zero.
    m_columns = qMax(1, columns);
    Rebuild();
}

int TExRadioGroup::ItemIndex() const
{
    return m_group->checkedId();
}

void TExRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton *button = m_group->button(index)) {
        button->setChecked(true);
        return;
    }
    if (QAbstractButton *checked = m_group->checkedButton()) {
        // An exclusive group will not let its checked button be unchecked, so exclusivity is
        // lifted for that one step. An index with no button, such as -1, leaves nothing checked.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}

void TExRadioGroup::Rebuild()
{
    // The checked index is restored by id after the rebuild, or cleared when that item is gone.
    const int checked = ItemIndex();
    for (QAbstractButton *button : m_group->buttons()) {
        m_group->removeButton(button);
        delete button;
    }
    // Example: 5 items in 2 columns give 3 rows, so item 3 goes to row 0 of column 1. No items
    // give 0 rows.
    const int rows = (static_cast<int>(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto *button = new QRadioButton(m_items[i], this);
        m_group->addButton(button, i);
        m_layout->addWidget(button, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    SetItemIndex(checked);
}

TExImage::TExImage(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

void TExImage::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    if (OnResize)
        ExGuard(this, [this] { OnResize(this); });
}

TExBevel::TExBevel(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Sunken);
}
