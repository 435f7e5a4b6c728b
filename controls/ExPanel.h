#pragma once

#include "ExLabel.h"

#include <QFrame>

// A raised panel with a caption (footers and status panels); the accelerator of its
// caption and a mouse click perform OnClick.
class TExCustomPanel : public QFrame
{
    Q_OBJECT
public:
    explicit TExCustomPanel(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);

    TExNotifyEvent OnClick;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void Click();

    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    int m_shortcutId = 0;
};

class TExPanel : public TExCustomPanel
{
    Q_OBJECT
public:
    using TExCustomPanel::TExCustomPanel;
};
