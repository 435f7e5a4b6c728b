#pragma once

#include "ExLabel.h"

#include <QColor>
#include <QFont>
#include <QLabel>

// A label that looks and acts like a link: HotFont and HotColor while the mouse is
// over it, and a click (or its accelerator) performs OnClick and opens URL.
class TExLinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TExLinkLabel(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption);
    QColor NormalColor() const { return m_normalColor; }
    void SetNormalColor(const QColor &color);
    QColor HotColor() const { return m_hotColor; }
    void SetHotColor(const QColor &color);
    QFont NormalFont() const { return m_normalFont; }
    void SetNormalFont(const QFont &font);
    QFont HotFont() const { return m_hotFont; }
    void SetHotFont(const QFont &font);
    QString URL() const { return m_url; }
    void SetURL(const QString &url) { m_url = url; }
    bool Hot() const { return m_hot; }

    void Click();

    TExNotifyEvent OnClick;

protected:
    bool event(QEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void ApplyState();

    bool m_hot = false;
    QColor m_normalColor, m_hotColor;
    QFont m_normalFont, m_hotFont;
    QString m_url;
    int m_shortcutId = 0;
};
