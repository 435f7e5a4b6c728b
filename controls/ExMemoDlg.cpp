/*
 * Shows the text lines in a fixed-size dialog with an editor and the OK and Cancel buttons. The
 * text is written back to Lines only when the user confirms. ExecuteText wraps a single string,
 * turning it into lines and back.
 */
#include "ExMemoDlg.h"

#include "ExCaseMemo.h"
#include "ExCheckedDialog.h"
#include "ExString.h"
#include "ExVCLUtil.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

TExMemoDlg::TExMemoDlg(QObject *owner) : QObject(owner)
{ }

bool TExMemoDlg::Execute()
{
    auto form = std::make_unique<TExCheckedDialog>();
    form->setWindowTitle(m_title);
    form->setFixedSize(m_width, m_height);
    auto *editor = new TExCaseMemo(form.get());
    editor->SetCharCase(TExCharCase(m_charCase));
    editor->SetMaxLength(m_maxLength);
    // The editor is reachable through Editor only while Execute runs; the form deletes it on
    // return, which is why m_editor is cleared below.
    m_editor = editor;
    m_editor->setFont(QFont(QStringLiteral("Courier New"), 10));
    m_editor->setLineWrapMode(m_wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    m_editor->setReadOnly(m_readOnly);
    m_editor->setPlainText(StrChangeCase(m_lines.join(QLatin1Char('\n')), m_charCase));
    QPushButton *ok = form->AddButton(mbOK);
    ok->resize(ok->sizeHint());
    // Buttons sit 15 px from the bottom. With width 600 and an 80 px OK: Cancel at x=505, OK at
    // x=600-160-20=420.
    const int buttonTop = m_height - ok->height() - 15;
    if (m_showCancel) {
        QPushButton *cancel = form->AddButton(mbCancel);
        cancel->setGeometry(m_width - ok->width() - 15, buttonTop, ok->width(), ok->height());
        ok->move(m_width - 2 * ok->width() - 20, buttonTop);
    } else {
        ok->move(m_width - ok->width() - 15, buttonTop);
    }
    // With height 300 and a 30 px OK, buttonTop is 255, and the editor runs from 15 to 240,
    // leaving 15 px above the buttons.
    m_editor->setGeometry(15, 15, m_width - 30, m_height - ok->height() - 45);
    CenterForm(form.get());
    const bool accepted = form->Run() == mrOk;
    if (accepted)
        m_lines = m_editor->toPlainText().split(QLatin1Char('\n'));
    m_editor = nullptr;
    return accepted;
}

bool TExMemoDlg::ExecuteText(const QString &title, QString &text)
{
    TExMemoDlg dlg;
    dlg.SetTitle(title);
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break would add an empty last line, so "a\nb\n" becomes ["a","b"] and returns
    // as "a\nb\n".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    dlg.SetLines(lines);
    if (!dlg.Execute())
        return false;
    text.clear();
    for (const QString &line : dlg.Lines())
        text += line + QLatin1Char('\n');
    return true;
}
