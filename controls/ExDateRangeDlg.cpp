#include "ExDateRangeDlg.h"

#include "ExCheckedDialog.h"
#include "ExClock.h"
#include "ExDateText.h"
#include "ExDialogRules.h"
#include "ExDialogs.h"
#include "ExFormatDateTime.h"
#include "ExVCLUtil.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {

QString DateText(const QDate &date)
{
    return FormatDateTime(QStringLiteral("ddddd"), QDateTime(date, QTime()));
}

} // namespace

TExDateRangeDlg::TExDateRangeDlg(QObject *owner) : QObject(owner)
{ }

bool TExDateRangeDlg::Execute()
{
    auto form = std::make_unique<TExCheckedDialog>();
    form->setWindowTitle(m_title);
    auto *fromLabel = new QLabel(QStringLiteral("Data inicial"), form.get());
    auto *toLabel = new QLabel(QStringLiteral("Data final"), form.get());
    fromLabel->adjustSize();
    toLabel->adjustSize();
    m_fromEdit = new QLineEdit(m_fromIsNull ? QString() : DateText(m_from), form.get());
    m_toEdit = new QLineEdit(m_toIsNull ? QString() : DateText(m_to), form.get());
    const int clientWidth = qMax(185, qMax(fromLabel->width(), toLabel->width()) + 135);
    const int editHeight = m_fromEdit->sizeHint().height();
    m_fromEdit->setGeometry(clientWidth - 115, 15, 100, editHeight);
    m_toEdit->setGeometry(clientWidth - 115, 15 + editHeight + 5, 100, editHeight);
    fromLabel->move(15, m_fromEdit->y() + (editHeight - fromLabel->height()) / 2);
    toLabel->move(15, m_toEdit->y() + (editHeight - toLabel->height()) / 2);
    for (QLineEdit *edit : {m_fromEdit, m_toEdit}) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::editingFinished, this, [edit] {
            const QDate date = StrToDateEntry(edit->text());
            if (date.isValid())
                edit->setText(DateText(date));
        });
    }
    QPushButton *ok = form->AddButton(mbOK);
    QPushButton *cancel = form->AddButton(mbCancel);
    const int buttonsTop = m_toEdit->y() + editHeight + 15;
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
    m_fromEdit = m_toEdit = nullptr;
    return accepted;
}

bool TExDateRangeDlg::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        edit->setText(DateText(ExNow().date()));
        edit->deselect();
        edit->setCursorPosition(static_cast<int>(edit->text().size()));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TExDateRangeDlg::ExecuteRangeTitle(const QString &title, QDate &from, QDate &to)
{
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
