#include "ExPageControl.h"

#include "ExGuard.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QShortcut>

TExPageControl::TExPageControl(QWidget *parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, &TExPageControl::PageChanged);
    // The window's keys: the tab widget hears Ctrl+Tab only from a control on its
    // pages that leaves the key alone (a combo box takes it for its search).
    // Ctrl+Shift+Tab arrives as Backtab, which the shortcut also matches.
    for (const auto &[keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] { StepPage(step); });
        // With more page controls in the window the key is theirs too: the one that
        // holds the focus turns (the innermost, when one lies on another's page).
        connect(shortcut, &QShortcut::activatedAmbiguously, this, [this, step] {
            for (QWidget *w = QApplication::focusWidget(); w && w->window() == window(); w = w->parentWidget())
                if (auto *pages = qobject_cast<TExPageControl *>(w)) {
                    pages->StepPage(step);
                    return;
                }
        });
    }
}

void TExPageControl::StepPage(int step)
{
    const int pages = count();
    int index = currentIndex();
    for (int n = 0; n < pages; ++n) {
        index = (index + step + pages) % pages;
        if (isTabVisible(index) && isTabEnabled(index)) {
            setCurrentIndex(index);
            return;
        }
    }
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
