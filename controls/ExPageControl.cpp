#include "ExPageControl.h"

#include "ExGuard.h"

#include <QScopedValueRollback>

TExPageControl::TExPageControl(QWidget *parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, &TExPageControl::PageChanged);
}

void TExPageControl::SetActivePage(QWidget *page)
{
    const QScopedValueRollback restoring(m_restoring, true);
    setCurrentWidget(page);
    m_page = currentWidget();
}

void TExPageControl::PageChanged(int index)
{
    QWidget *newPage = widget(index);
    if (m_restoring || newPage == m_page)
        return;
    QWidget *oldPage = m_page;
    try {
        if (BeforeChange)
            BeforeChange(this, oldPage, newPage);
    } catch (std::exception &e) {
        {
            const QScopedValueRollback restoring(m_restoring, true);
            if (oldPage)
                setCurrentWidget(oldPage);
        }
        ExHandleException(this, e);
        return;
    }
    m_page = newPage;
    if (AfterChange)
        ExGuard(this, [&] { AfterChange(this, oldPage, newPage); });
}
