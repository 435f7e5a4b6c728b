/*
 * Runs a modal prompt for one value. Execute builds a fresh checked dialog holding the captioned
 * edit and OK and Cancel buttons, lays it out, lets the descendant fill the edit, runs it, and
 * then drops its pointers to the parts. Closing goes through CloseQuery, where a descendant checks
 * the text and Refuse raises to keep the window open. Leaving the edit calls EditExit, where the
 * number dialogs reformat what was typed. The text, integer and real dialogs differ only in those
 * three hooks and in their title and edit width.
 */
#include "ExEditDlg.h"

#include "ExCheckedDialog.h"
#include "ExDialogRules.h"
#include "ExDialogs.h"
#include "ExEdit.h"
#include "ExFormatFloat.h"
#include "ExRegional.h"
#include "ExRound.h"
#include "ExVCLUtil.h"

#include <QPushButton>
#include <memory>

TExCustomEditDlg::TExCustomEditDlg(QObject *owner) : QObject(owner)
{ }

bool TExCustomEditDlg::Execute()
{
    // The form owns the edit and the buttons as its children, so all of them are freed when this
    // pointer goes out of scope at the end of Execute.
    auto form = std::make_unique<TExCheckedDialog>();
    m_form = form.get();
    m_form->setWindowTitle(m_title);
    m_edit = new TExEdit(m_form);
    // The caption stands 5 pixels left of the edit; the text stays as typed on leaving
    // (the dialogs check and trim it themselves).
    m_edit->SetLabelSpace(5);
    m_edit->SetLabelCaption(m_caption);
    // With no caption the label stays hidden, and Layout then gives it no width either.
    m_edit->SetLabelVisible(!m_caption.isEmpty());
    m_edit->SetTrimText(false);
    m_ok = m_form->AddButton(mbOK);
    m_cancel = m_form->AddButton(mbCancel);
    // Any result other than mrOk, such as Cancel or closing the window, reaches CloseQuery as
    // false.
    m_form->OnCloseQuery = [this](int result) { CloseQuery(result == mrOk); };
    m_edit->OnExit = [this](QObject *) { EditExit(); };
    // Layout reads the label's width and the sizes of the edit and buttons, so it runs only after
    // all of them exist and the caption is set.
    Layout();
    FillEdit();
    const bool ok = m_form->Run() == mrOk;
    // The parts die with the form at return, so these pointers are cleared first; Form, Edit and
    // Label then return null.
    m_form = nullptr;
    m_edit = nullptr;
    m_ok = m_cancel = nullptr;
    return ok;
}

TExLabel *TExCustomEditDlg::Label() const
{
    return m_edit ? m_edit->Label() : nullptr;
}

// The label keeps itself 10 from the left and centred on the edit (LabelPos
// poLeftCenter, LabelSpace 5) once the edit stands 10 + its width + 5 from the left.
void TExCustomEditDlg::Layout()
{
    // Example: a 60-wide label and EditWidth 100 put the edit at 10+60+5 = 75; with no caption it
    // starts at 10.
    const int labelWidth = m_caption.isEmpty() ? 0 : Label()->width();
    const int editLeft = labelWidth > 0 ? 10 + labelWidth + 5 : 10;
    const int editWidth = m_editWidth > 0 ? m_editWidth : m_edit->sizeHint().width();
    m_edit->setGeometry(editLeft, 10, editWidth, m_edit->sizeHint().height());
    const int buttonsTop = m_edit->y() + m_edit->height() + 10;
    m_ok->resize(m_ok->sizeHint());
    m_cancel->resize(m_cancel->sizeHint());
    // The 25 is the 10-pixel left margin, the 5-pixel gap and the 10-pixel right margin. Example:
    // label 60 and edit 100 give 185; two 80-wide buttons also give 80+80+25 = 185.
    const int clientWidth = qMax(labelWidth + m_edit->width() + 25, m_ok->width() + m_cancel->width() + 25);
    const int clientHeight = buttonsTop + m_ok->height() + 10;
    // When the buttons need more width than the label and edit, the edit stretches to end 10
    // pixels from the right edge.
    m_edit->resize(clientWidth - m_edit->x() - 10, m_edit->height());
    m_cancel->move(clientWidth - m_cancel->width() - 10, buttonsTop);
    // Cancel sits at the right margin and OK 5 pixels to its left; with a 185-wide window and
    // 80-wide buttons they land at x 95 and x 10.
    m_ok->move(m_cancel->x() - m_ok->width() - 5, buttonsTop);
    m_form->setFixedSize(clientWidth, clientHeight);
    CenterForm(m_form);
}

// The base checks only the regular expression, whichever way the window closes.
void TExCustomEditDlg::CloseQuery(bool)
{
    CheckRegex();
}

void TExCustomEditDlg::CheckRegex()
{
    // An empty message means the text passed; any other message is raised through Refuse.
    const QString error = ExEditDlgRegexCheck(m_edit->text(), m_regex, m_caption);
    if (!error.isEmpty())
        Refuse(error);
}

void TExCustomEditDlg::Refuse(const QString &message)
{
    RaiseControlError(m_edit, message);
}

// --- Text ---

TExEditDlg::TExEditDlg(QObject *owner) : TExCustomEditDlg(owner)
{
    SetTitle(QStringLiteral("Texto"));
}

bool TExEditDlg::ExecuteText(const QString &title, const QString &caption, QString &value)
{
    // The stack dialog has no owner, and value is written only when the user closes with OK.
    TExEditDlg dlg;
    dlg.SetTitle(title);
    dlg.SetCaption(caption);
    dlg.SetValue(value);
    if (!dlg.Execute())
        return false;
    value = dlg.Value();
    return true;
}

void TExEditDlg::FillEdit()
{
    Edit()->setText(m_value);
    Edit()->SetCharCase(m_charCase);
    // A MaxLength of 0 leaves the edit's own length limit untouched.
    if (m_maxLength > 0)
        Edit()->setMaxLength(m_maxLength);
    if (m_password)
        Edit()->setEchoMode(QLineEdit::Password);
}

void TExEditDlg::CloseQuery(bool ok)
{
    // Cancel closes the text dialog without any check.
    if (!ok)
        return;
    // The trimmed text is written back into the edit before the checks, so the regular expression
    // sees it and the user sees it if the value is refused.
    if (m_trimText)
        Edit()->setText(Edit()->text().trimmed());
    CheckRegex();
    // Value takes the edit's text before the required check, which may still refuse it.
    m_value = Edit()->text();
    const QString error = ExEditDlgCheck(m_value, m_required, QString(), Caption());
    if (!error.isEmpty())
        Refuse(error);
}

// --- Integer ---

TExIntDlg::TExIntDlg(QObject *owner) : TExCustomEditDlg(owner)
{
    SetTitle(QStringLiteral("Valor"));
    SetEditWidth(60);
}

void TExIntDlg::FillEdit()
{
    Edit()->setText(QString::number(m_value));
}

void TExIntDlg::EditExit()
{
    bool ok = false;
    // A readable integer is shown again in plain form, so " 007" becomes "7"; unreadable text is
    // left for CloseQuery to report.
    const int v = Edit()->text().trimmed().toInt(&ok);
    if (ok)
        Edit()->setText(QString::number(v));
}

void TExIntDlg::CloseQuery(bool ok)
{
    // The regular expression is checked before the result is looked at, so it runs on Cancel as
    // well.
    CheckRegex();
    if (!ok)
        return;
    const QString error
        = ExIntDlgCheck(Edit()->text(), CheckMin(), m_minValue, CheckMax(), m_maxValue, Caption(), m_value);
    if (!error.isEmpty())
        Refuse(error);
}

// --- Real ---

TExFloatDlg::TExFloatDlg(QObject *owner) : TExCustomEditDlg(owner)
{
    SetTitle(QStringLiteral("Valor"));
    SetEditWidth(80);
}

void TExFloatDlg::FillEdit()
{
    Edit()->setText(ExGeneralFloatText(m_value));
}

void TExFloatDlg::EditExit()
{
    long double v = 0;
    // Unreadable text is left as typed for CloseQuery to report.
    if (!ExParseFloatEntry(Edit()->text(), v))
        return;
    // Decimals is narrowed to 8 bits for RoundDecimal.
    v = RoundDecimal(v, static_cast<std::int8_t>(m_decimals));
    // The rounded value is shown in the general form, or in DisplayFormat when one is set.
    Edit()->setText(m_displayFormat.isEmpty() ? ExGeneralFloatText(v) : FormatFloat(m_displayFormat, v));
}

void TExFloatDlg::CloseQuery(bool ok)
{
    CheckRegex();
    if (!ok)
        return;
    const QString error = ExFloatDlgCheck(
        Edit()->text(), m_decimals, CheckMin(), m_minValue, CheckMax(), m_maxValue, Caption(), m_value);
    if (!error.isEmpty())
        Refuse(error);
}
