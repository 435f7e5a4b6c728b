/*
 * Builds an owned TExCheckedDialog holding a message label, a group box of radio buttons and
 * OK/Cancel. Each item becomes a radio button whose button-group id is its index, so the group's
 * checkedId is ItemIndex (-1 when nothing is checked). Execute refuses an empty item list, sets
 * the starting choice from the current one and which options are enabled, places every widget at
 * fixed pixel positions in Layout, then runs the form. An event filter on the group and on each
 * radio button turns digit keys into a choice.
 */
#include "ExRadioDlg.h"

#include "ExCheckedDialog.h"
#include "ExDialogRules.h"
#include "ExDialogs.h"
#include "ExVCLUtil.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace {
constexpr int kFirstRadioTop = 20; // the group's title space
constexpr int kFirstRadioLeft = 8;
} // namespace

TExRadioDlg::TExRadioDlg() : m_form(std::make_unique<TExCheckedDialog>())
{
    m_form->setWindowTitle(QStringLiteral("Opções"));
    m_label = new QLabel(m_form.get());
    m_label->setObjectName(QStringLiteral("MsgLabel"));
    m_group = new QGroupBox(m_form.get());
    m_buttons = new QButtonGroup(m_group);
    m_ok = m_form->AddButton(mbOK);
    m_cancel = m_form->AddButton(mbCancel);
    m_group->installEventFilter(this);
}

TExRadioDlg::~TExRadioDlg() = default;

void TExRadioDlg::SetItems(const QStringList &items)
{
    // Read before the old buttons go, so the choice survives when its index still exists in the
    // new list; otherwise nothing is checked.
    const int keep = ItemIndex();
    for (QAbstractButton *b : m_buttons->buttons())
        delete b;
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], m_group);
        radio->installEventFilter(this);
        // The id ties the button to its item's index, so Option(i) and checkedId both speak in
        // item indexes.
        m_buttons->addButton(radio, i);
    }
    SetItemIndex(keep);
}

QRadioButton *TExRadioDlg::Option(int index) const
{
    return qobject_cast<QRadioButton *>(m_buttons->button(index));
}

int TExRadioDlg::ItemIndex() const
{
    return m_buttons->checkedId();
}

void TExRadioDlg::SetItemIndex(int index)
{
    if (QRadioButton *radio = Option(index)) {
        radio->setChecked(true);
    } else if (QAbstractButton *checked = m_buttons->checkedButton()) {
        // An exclusive group keeps its checked button checked, so exclusivity is lifted just long
        // enough to clear it.
        m_buttons->setExclusive(false);
        checked->setChecked(false);
        m_buttons->setExclusive(true);
    }
}

QString TExRadioDlg::SelectedItem() const
{
    const int i = ItemIndex();
    return i >= 0 ? m_items[i] : QString();
}

void TExRadioDlg::SetSelectedItem(const QString &item)
{
    // An item not in the list gives -1, which clears the choice.
    SetItemIndex(static_cast<int>(m_items.indexOf(item)));
}

QString TExRadioDlg::Title() const
{
    return m_form->windowTitle();
}

void TExRadioDlg::SetTitle(const QString &title)
{
    m_form->setWindowTitle(title);
}

bool TExRadioDlg::Execute()
{
    if (m_items.isEmpty())
        RaiseErrorFmt(QStringLiteral("Propriedade não configurada: %1"), QStringLiteral("Items"));
    QList<bool> enabled;
    for (int i = 0; i < m_items.size(); ++i)
        enabled << Option(i)->isEnabled();
    // Done before Layout so the starting choice takes the enabled state of each option into
    // account.
    SetItemIndex(ExRadioDlgSelection(ItemIndex(), enabled));
    Layout();
    return m_form->Run() == mrOk;
}

void TExRadioDlg::Layout()
{
    const QFontMetrics fm = m_form->fontMetrics();
    int w = m_width;
    // With no width set, it fits the widest item: with an indicator of 13 px and a widest item of
    // 150 px, 13 + 150 + 16 + 40 = 219, so the 235 minimum wins.
    if (w < 1) {
        int widest = 0;
        for (const QString &item : m_items)
            widest = qMax(widest, fm.horizontalAdvance(item));
        const int check = m_form->style()->pixelMetric(QStyle::PM_IndicatorWidth);
        w = qMax(235, check + widest + 2 * kFirstRadioLeft + 40);
    }
    m_label->setVisible(!m_msg.isEmpty());
    int groupTop = 15;
    if (!m_msg.isEmpty()) {
        m_label->setText(MsgDlgText(m_msg));
        m_label->move(15, 15);
        SizeToText(m_label, w - 30);
        groupTop = m_label->y() + m_label->height() + 10;
    }
    // Rows are the text height plus 10: at 16 px, rows of 26, and four items give a group 4 × 26 +
    // 40 = 144 high.
    const int rowHeight = fm.boundingRect(QStringLiteral("Tg")).height() + 10;
    m_group->setGeometry(15, groupTop, w - 30, static_cast<int>(m_items.size()) * rowHeight + 2 * kFirstRadioTop);
    for (int i = 0; i < m_items.size(); ++i)
        Option(i)->setGeometry(
            kFirstRadioLeft, kFirstRadioTop + i * rowHeight, w - 30 - 2 * kFirstRadioLeft, rowHeight);
    const int buttonsTop = m_group->y() + m_group->height() + 15;
    // Both buttons are 100 wide and right-aligned to the group's edge, 5 px apart: OK at right −
    // 205, Cancel at right − 100.
    m_ok->setGeometry(m_group->x() + m_group->width() - 205, buttonsTop, 100, 25);
    m_cancel->setGeometry(m_group->x() + m_group->width() - 100, buttonsTop, 100, 25);
    // The form is the group plus its 15 px margins wide, and ends 15 px below the buttons.
    m_form->setFixedSize(m_group->width() + 30, buttonsTop + 25 + 15);
    CenterForm(m_form.get());
}

bool TExRadioDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int option = ExRadioDlgDigitOption(
            key->key(), key->modifiers().testFlag(Qt::KeypadModifier), static_cast<int>(m_items.size()));
        // The filter sits on the group and on each radio button, so a digit chooses whichever of
        // them holds the focus; returning true keeps the key from the button.
        if (option >= 0) {
            SetItemIndex(option);
            Option(option)->setFocus();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TExRadioDlg::ExecuteIndex(const QString &title, const QStringList &items, int &index)
{
    TExRadioDlg dlg;
    dlg.SetTitle(title);
    dlg.SetItems(items);
    // Index is both the starting choice and the result; it stays as it was when the user cancels.
    dlg.SetItemIndex(index);
    if (!dlg.Execute())
        return false;
    index = dlg.ItemIndex();
    return true;
}

bool TExRadioDlg::ExecuteItem(const QString &title, const QStringList &items, QString &value)
{
    int index = ExRadioDlgItemIndex(items, value);
    if (!ExecuteIndex(title, items, index))
        return false;
    // QList::value gives an empty string for an index outside the list, such as -1 when nothing
    // was chosen.
    value = items.value(index);
    return true;
}
