/*
 * Declares a dialog whose properties are set before Execute; each call builds a new fixed-size
 * window from them.
 */
#pragma once

#include <QObject>
#include <QStringList>

class QPlainTextEdit;

// A multi-line text editor in a dialog (the lists' free SQL filter).
class TExMemoDlg : public QObject
{
    Q_OBJECT
public:
    explicit TExMemoDlg(QObject *owner = nullptr);

    int CharCase() const { return m_charCase; } // 0 normal, 1 upper, 2 lower
    void SetCharCase(int v) { m_charCase = v; }
    int Height() const { return m_height; }
    void SetHeight(int v) { m_height = v; }
    int Width() const { return m_width; }
    void SetWidth(int v) { m_width = v; }
    QStringList Lines() const { return m_lines; }
    void SetLines(const QStringList &v) { m_lines = v; }
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int v) { m_maxLength = v; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &v) { m_title = v; }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool v) { m_wordWrap = v; }
    bool ShowCancelButton() const { return m_showCancel; }
    void SetShowCancelButton(bool v) { m_showCancel = v; }
    // Non-null only while Execute runs.
    QPlainTextEdit *Editor() const { return m_editor; }

    bool Execute();
    // The edited text, each line followed by a line break.
    static bool ExecuteText(const QString &title, QString &text);

private:
    // By default the window is 600x300, the text has normal case, and the maximum length passed to
    // the editor is 0.
    int m_charCase = 0, m_height = 300, m_width = 600, m_maxLength = 0;
    QStringList m_lines;
    // By default the text is editable, wraps at the widget's width, and Cancel is shown.
    bool m_readOnly = false, m_wordWrap = true, m_showCancel = true;
    QString m_title;
    QPlainTextEdit *m_editor = nullptr;
};
