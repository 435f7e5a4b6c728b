/*
 * Runs a modal filter dialog. Execute builds a fresh filter box from the dialog's driver and
 * fields, places OK and Cancel under it, and centres the window. OK first asks the box for its
 * SQL; an error is reported and the window stays open. The condition is stored only when the
 * dialog is accepted.
 */
#include "ExFilterDlg.h"

#include "ExFilterBox.h"
#include "ExGuard.h"
#include "ExSeams.h"
#include "ExVCLUtil.h"

#include <QDialog>
#include <QPushButton>

namespace {

// Asks the box for its condition before closing with OK; an error keeps it open.
class TFilterDlgForm : public QDialog
{
public:
    void accept() override
    {
        try {
            // SQL can throw when a value cannot be read; the condition is then left unset and the
            // window is not accepted.
            Condition = Box->SQL();
        } catch (std::exception &e) {
            ExHandleException(this, e);
            return;
        }
        QDialog::accept();
    }

    TExFilterBox *Box = nullptr;
    QString Condition;
};

} // namespace

TExFilterDlg::TExFilterDlg(QObject *parent) : QObject(parent), m_fields(this)
{
}

bool TExFilterDlg::Execute()
{
    TFilterDlgForm form;
    // The box is a child of the stack form and is freed with it.
    form.Box = new TExFilterBox(&form);
    TExFilterBox *box = form.Box;
    box->setGeometry(10, 10, 600, 150);
    box->SetDriver(m_driver);
    box->Fields().Assign(m_fields);
    auto *ok = new QPushButton(QStringLiteral("OK"), &form);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), &form);
    ok->setDefault(true);
    ok->resize(75, 25);
    cancel->resize(75, 25);
    // Example: the box at x 10 and 600 wide puts OK at 10+600-150-5 = 455 and y 170, and Cancel at
    // 535, so Cancel ends at 610, level with the box's right edge.
    ok->move(box->x() + box->width() - 2 * ok->width() - 5, box->y() + box->height() + 10);
    cancel->move(ok->x() + ok->width() + 5, ok->y());
    QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
    form.setWindowTitle(m_title);
    // The box plus its two 10-pixel margins gives a width of 620, and the height ends 10 pixels
    // below the buttons, at 205.
    form.setFixedSize(box->width() + 20, ok->y() + ok->height() + 10);
    CenterForm(&form);
    const bool accepted = ExExecModal(form) == QDialog::Accepted;
    // On Cancel the previous filter is kept.
    if (accepted)
        m_filter = form.Condition;
    return accepted;
}
