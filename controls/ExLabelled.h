#pragma once

#include "ExLabel.h"

#include <QFont>
#include <QPointer>
#include <memory>

// The caption label that every labelled control of the kit creates, owns and keeps
// beside itself: placed by LabelPos and LabelSpace on every move and resize, shown
// only while the control is visible (and LabelVisible is set), moved with the
// control to its parent. A labelled control derives from its widget and from this.
class TExLabelled
{
public:
    // FocusControl is what the label's accelerator focuses (the control itself when null).
    TExLabelled(QWidget *control, TExPosition defaultPos, QWidget *focusControl = nullptr);
    virtual ~TExLabelled();
    TExLabelled(const TExLabelled &) = delete;
    TExLabelled &operator=(const TExLabelled &) = delete;

    TExLabel *Label() const { return m_label; }
    QString LabelCaption() const;
    void SetLabelCaption(const QString &caption);
    QFont LabelFont() const;
    void SetLabelFont(const QFont &font);
    bool LabelParentFont() const;
    void SetLabelParentFont(bool value);
    TExPosition LabelPos() const { return m_pos; }
    void SetLabelPos(TExPosition pos);
    int LabelSpace() const { return m_space; }
    void SetLabelSpace(int space);
    bool LabelVisible() const { return m_visible; }
    void SetLabelVisible(bool value);
    // 0 while the label sizes itself.
    int LabelWidth() const;
    void SetLabelWidth(int width);

    void UpdateLabelPos();
    void UpdateLabelVisible();
    // The caption that names the field in messages: the label's caption (without its
    // accelerator mark) while the label is shown, else empty.
    QString LabelFieldCaption() const;

private:
    QWidget *m_control;
    QPointer<TExLabel> m_label;
    std::unique_ptr<QObject> m_watcher;
    TExPosition m_pos;
    int m_space = 2;
    bool m_visible = true;
};
