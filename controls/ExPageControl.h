#pragma once

#include <QPointer>
#include <QTabWidget>
#include <functional>

// (control, page being left (null when none), page being shown)
using TExPageChangeEvent = std::function<void(QObject *Sender, QWidget *OldPage, QWidget *NewPage)>;

// Pages whose change the window can veto: BeforeChange raising (a silent abort)
// keeps the old page; AfterChange follows a change that took place. Ctrl+Tab and
// Ctrl+Shift+Tab move to the next and previous page from anywhere in the window; in a
// window with more page controls, those of the one that holds the focus.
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
    // To the next (+1) or previous (-1) visible and enabled page, round the ends.
    void StepPage(int step);

    QPointer<QWidget> m_page;
    bool m_restoring = false;
};
