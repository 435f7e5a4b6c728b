#pragma once

#include <QColor>
#include <memory>

class QObject;
class QWidget;

// The background (base) colour of an edit, list or memo; invalid restores the default.
void ExSetBaseColor(QWidget *control, const QColor &color);
QColor ExBaseColor(const QWidget *control);

// The background colours of the kit's edits: EnabledColor while enabled and writable,
// DisabledColor while disabled or read-only (the colour rule), applied again on every
// change of the enabled or read-only state. An invalid colour is the platform's
// default (clDefault). A control derives from its widget and from this.
class TExColored
{
public:
    static QColor BtnFace();  // the colour of buttons and dialogs
    static QColor Window();   // the colour of an edit's background

    TExColored(QWidget *control, const QColor &enabledColor);
    virtual ~TExColored();
    TExColored(const TExColored &) = delete;
    TExColored &operator=(const TExColored &) = delete;

    QColor Color() const { return ExBaseColor(m_control); }
    // Lasts until the colour rule runs again.
    void SetColor(const QColor &color) { ExSetBaseColor(m_control, color); }
    QColor DisabledColor() const { return m_disabled; }
    void SetDisabledColor(const QColor &color);
    QColor EnabledColor() const { return m_enabled; }
    void SetEnabledColor(const QColor &color);
    void UpdateColor();

protected:
    // When the control shows DisabledColor: disabled, or read-only.
    virtual bool ColorGreyed() const;

private:
    QWidget *m_control;
    QColor m_disabled = BtnFace();
    QColor m_enabled;
    std::unique_ptr<QObject> m_watcher;
};
