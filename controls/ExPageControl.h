#pragma once

#include <QPointer>
#include <QTabWidget>
#include <functional>

// (control, page being left (null when none), page being shown)
using TExPageChangeEvent = std::function<void(QObject *Sender, QWidget *OldPage, QWidget *NewPage)>;

// Pages whose change the window can veto: BeforeChange raising (a silent abort)
// keeps the old page; AfterChange follows a change that took place. Ctrl+Tab and
// Ctrl+Shift+Tab move between pages (the tab widget's own keys).
class TExPageControl : public QTabWidget
{
    Q_OBJECT
public:
    explicit TExPageControl(QWidget *parent = nullptr);

    QWidget *ActivePage() const { return currentWidget(); }
    // A change made by code: no event.
    void SetActivePage(QWidget *page);

    TExPageChangeEvent BeforeChange;
    TExPageChangeEvent AfterChange;

private:
    void PageChanged(int index);

    QPointer<QWidget> m_page;
    bool m_restoring = false;
};
