/*
 * Runs the three-box sort dialog. The order, the captions and the expressions are turned into a
 * selection in each box. Chain enables a box only after the one before it has a key. On OK, the
 * chosen keys are turned back into Order. The boxes exist only while Execute runs.
 */
#include "ExOrderDlg.h"

#include "ExCheckedDialog.h"
#include "ExDialogRules.h"
#include "ExDialogs.h"
#include "ExVCLUtil.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

TExOrderDlg::TExOrderDlg(QObject *owner) : QObject(owner)
{ }

QString TExOrderDlg::OrderAsString() const
{
    return ExOrderAsString(m_order, m_separator);
}

void TExOrderDlg::SetOrderAsString(const QString &text)
{
    // Appends rather than replaces, so any existing order stays in front.
    m_order << ExOrderFromString(text, m_separator);
}

bool TExOrderDlg::Execute()
{
    // With no captions there is nothing to choose, so the dialog raises an error naming
    // "<objectName>.Items".
    if (m_items.isEmpty())
        RaiseErrorFmt(QStringLiteral("Propriedade não configurada: %1"),
            (objectName().isEmpty() ? QString() : objectName()) + QStringLiteral(".Items"));
    auto form = std::make_unique<TExCheckedDialog>();
    form->setWindowTitle(QStringLiteral("Classificação"));
    const QString captions[3]
        = {QStringLiteral("Ordenar por"), QStringLiteral("Depois por"), QStringLiteral("Depois por")};
    int top = 15;
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(captions[i], form.get());
        label->move(15, top);
        label->adjustSize();
        m_boxes[i] = new QComboBox(form.get());
        // The empty entry at index 0 means "no key", so caption k sits at box index k+1.
        m_boxes[i]->addItem(QString());
        m_boxes[i]->addItems(m_items);
        m_boxes[i]->setGeometry(15, label->y() + label->height() + 3, 200, m_boxes[i]->sizeHint().height());
        top = m_boxes[i]->y() + m_boxes[i]->height() + 10;
    }
    QPushButton *ok = form->AddButton(mbOK);
    QPushButton *cancel = form->AddButton(mbCancel);
    ok->setGeometry(225, m_boxes[0]->y(), ok->sizeHint().width(), ok->sizeHint().height());
    cancel->setGeometry(225, ok->y() + ok->height() + 5, ok->width(), ok->height());
    form->setFixedSize(ok->width() + 240, m_boxes[2]->y() + m_boxes[2]->height() + 15);
    const QList<int> preselected = ExOrderPreselection(m_order, m_fields, m_items);
    for (int i = 0; i < 3; ++i)
        m_boxes[i]->setCurrentIndex(preselected[i] + 1);
    // Chain runs once before the signals are connected, so the initial selection already disables
    // the boxes after an empty one. Only the first two boxes are connected, because the last one
    // enables nothing.
    Chain();
    for (int i = 0; i < 2; ++i)
        connect(m_boxes[i], &QComboBox::currentIndexChanged, this, [this] { Chain(); });
    CenterForm(form.get());
    const bool accepted = form->Run() == mrOk;
    if (accepted) {
        QList<int> chosen;
        // Empty boxes are skipped, and the rest are mapped back to caption indexes in box order.
        for (QComboBox *box : m_boxes)
            if (box->currentIndex() > 0)
                chosen << box->currentIndex() - 1;
        m_order = ExOrderResult(chosen, m_fields, m_items);
    }
    // The form deletes the boxes when it goes, so the pointers are cleared.
    for (QComboBox *&box : m_boxes)
        box = nullptr;
    return accepted;
}

void TExOrderDlg::Chain()
{
    for (int i = 1; i < 3; ++i) {
        // The boxes are handled in order, so emptying the first disables the second and then, in
        // the same pass, the third.
        const bool enabled = m_boxes[i - 1]->isEnabled() && m_boxes[i - 1]->currentIndex() > 0;
        m_boxes[i]->setEnabled(enabled);
        if (!enabled)
            m_boxes[i]->setCurrentIndex(0);
    }
}
