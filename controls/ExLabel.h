#pragma once

#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

// Where a caption label stands: the side of the control, then its alignment along it.
enum TExPosition : quint8 {
    poLeftTop,
    poLeftCenter,
    poLeftBottom,
    poRightTop,
    poRightCenter,
    poRightBottom,
    poTopLeft,
    poTopCenter,
    poTopRight,
    poBottomLeft,
    poBottomCenter,
    poBottomRight,
};

// The label's top-left corner for a control at Control (both in the parent's
// coordinates) and a label of size Label, Space pixels apart.
QPoint ExLabelPlacement(TExPosition pos, const QRect &control, const QSize &label, int space);

using TExNotifyEvent = std::function<void(QObject *Sender)>;

// The caption label of the kit's controls: tells its owner when its font changed and
// performs its click on its accelerator (Alt and the letter after "&").
class TExLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TExLabel(QWidget *parent = nullptr);

    // Sizes itself to its text (the default); off keeps the width given.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    QString Caption() const { return text(); }
    void SetCaption(const QString &caption);

    TExNotifyEvent OnClick;
    TExNotifyEvent OnFontChanged;

protected:
    bool event(QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void FitSize();
    bool m_autoSize = true;
};
