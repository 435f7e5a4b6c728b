/*
 * Runs a modal dialog that asks for a start and an end date. Each Execute builds a new checked
 * dialog with two free-text date edits and lays them out from the caption widths. It filters their
 * keys so that Space enters today's date. On OK, the close query runs ExDateRangeCheck on both
 * texts and only then copies the dates and their null flags into the object. The edit pointers are
 * cleared again when the dialog ends.
 */
#include "ExDateRangeDlg.h"

#include "ExCheckedDialog.h"
#include "ExClock.h"
#include "ExConvertError.h"
#include "ExDateText.h"
#include "ExDialogRules.h"
#include "ExDialogs.h"
#include "ExDataType.h"
#include "ExEdit.h"
#include "ExVCLUtil.h"

#include <QKeyEvent>
#include <QPushButton>
#include <memory>

namespace {

// A date edit of the period: a kit edit of free text, because a text that does not
// convert (an empty one too) must stay as typed when the user leaves it, where the
// kit's date type would refuse it. The dialog keeps its own leave and Space rules.
TExEdit *NewDateEdit(const QString &caption, bool isNull, const QDate &date, QWidget *form)
{
    auto *edit = new TExEdit(form);
    edit->SetLabelCaption(caption);
    edit->SetTrimText(false);
    edit->setText(isNull ? QString() : ExDateToStr(date));
    // On leaving, the text is rewritten in normal form only when it reads as a valid date.
    edit->OnExit = [edit](QObject *) {
        try {
            const QDate entered = StrToDateEntry(edit->text());
            if (entered.isValid())
                edit->setText(ExDateToStr(entered));
        } catch (const EConvertError &) {
            // Not a date yet: the close check reports it.
        }
    };
    return edit;
}

} // namespace

TExDateRangeDlg::TExDateRangeDlg(QObject *owner) : QObject(owner)
{ }

bool TExDateRangeDlg::Execute()
{
    auto form = std::make_unique<TExCheckedDialog>();
    form->setWindowTitle(m_title);
    m_fromEdit = NewDateEdit(QStringLiteral("Data inicial"), m_fromIsNull, m_from, form.get());
    m_toEdit = NewDateEdit(QStringLiteral("Data final"), m_toIsNull, m_to, form.get());
    const int labelWidth = qMax(m_fromEdit->Label()->width(), m_toEdit->Label()->width());
    // The edits are 100 wide with a 15-pixel right margin, and the width leaves 15 before the
    // captions plus at least a 5 gap. For example, captions 60 wide give a width of 195 and put
    // the edits at 80.
    const int clientWidth = qMax(185, labelWidth + 135);
    const int editHeight = m_fromEdit->sizeHint().height();
    m_fromEdit->setGeometry(clientWidth - 115, 15, 100, editHeight);
    m_toEdit->setGeometry(clientWidth - 115, 15 + editHeight + 5, 100, editHeight);
    for (TExEdit *edit : {m_fromEdit, m_toEdit}) {
        // Both captions stand at Left 15, centred on their edits.
        edit->SetLabelSpace(edit->x() - 15 - edit->Label()->width());
        // Routes the edit's key presses through eventFilter for the Space rule.
        edit->installEventFilter(this);
    }
    QPushButton *ok = form->AddButton(mbOK);
    QPushButton *cancel = form->AddButton(mbCancel);
    const int buttonsTop = m_toEdit->y() + editHeight + 15;
    // Two 75-wide buttons, 5 apart, ending 15 from the right edge.
    ok->setGeometry(clientWidth - 170, buttonsTop, 75, ok->sizeHint().height());
    cancel->setGeometry(ok->x() + 80, buttonsTop, 75, ok->height());
    form->setFixedSize(clientWidth, buttonsTop + ok->height() + 15);
    form->OnCloseQuery = [this](int result) {
        if (result != mrOk)
            return;
        QDate from, to;
        const QString error = ExDateRangeCheck(m_fromEdit->text(), m_toEdit->text(), m_acceptNull, from, to);
        if (!error.isEmpty())
            RaiseError(error);
        m_from = from;
        m_to = to;
        m_fromIsNull = !from.isValid();
        m_toIsNull = !to.isValid();
    };
    CenterForm(form.get());
    const bool accepted = form->Run() == mrOk;
    // The form and its edits are destroyed when the unique pointer leaves scope, so the accessors
    // return nullptr outside Execute.
    m_fromEdit = m_toEdit = nullptr;
    return accepted;
}

bool TExDateRangeDlg::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<TExEdit *>(watched);
    // Space replaces the whole text with today's date and puts the cursor at its end. The key is
    // consumed, so no space is typed.
    if (edit && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        edit->setText(ExDateToStr(ExNow().date()));
        edit->deselect();
        edit->setCursorPosition(static_cast<int>(edit->text().size()));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TExDateRangeDlg::ExecuteRangeTitle(const QString &title, QDate &from, QDate &to)
{
    // Dates are required here, and both edits open filled with the given dates. An empty title
    // keeps the default one, and from and to change only when the user confirms.
    TExDateRangeDlg dlg;
    dlg.SetAcceptNull(false);
    dlg.SetFromDate(from);
    dlg.SetToDate(to);
    dlg.SetFromIsNull(false);
    dlg.SetToIsNull(false);
    if (!title.isEmpty())
        dlg.SetTitle(title);
    if (!dlg.Execute())
        return false;
    from = dlg.FromDate();
    to = dlg.ToDate();
    return true;
}
