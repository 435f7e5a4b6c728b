/*
 * Builds the wizard dialog in code and sets every widget at a fixed pixel position, each placed
 * below or beside the one before. The window's size is then fixed to the last button plus a
 * 15-pixel margin. Build creates the widgets and wires them: a change to a print item or the print
 * master check re-evaluates the print button, each master check ticks or unticks its whole list,
 * and the print button runs OnPrint through ExGuard while the dialog stays open. Reset prepares
 * the dialog for each showing. UpdateControls enables printing only while at least one print field
 * is ticked.
 */
#include "ExReportDataSetForm.h"

#include "ExFieldCheckList.h"
#include "ExFormLayout.h"
#include "ExGuard.h"
#include "ExVCLUtil.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace {

constexpr int kListWidth = 300;
constexpr int kButtonWidth = 100;
constexpr int kItemSpacing = 2;  // between the check items, which otherwise touch

// The height, at least Height, at which a list of check items shows whole rows
// only: no item is cut at the bottom. Two items like those it will hold give the
// first row's place and the step from row to row.
int WholeRowsHeight(QListWidget *list, int height)
{
    // Two probe items shaped like the real ones are needed. The first one's top is the offset of
    // row one, and the gap to the second is the row pitch, including the item spacing.
    // doItemsLayout makes their rectangles valid before the list is ever shown.
    for (int i = 0; i < 2; ++i) {
        auto *probe = new QListWidgetItem(QStringLiteral("Ág"), list);
        probe->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        probe->setCheckState(Qt::Unchecked);
    }
    list->doItemsLayout();
    const int top = list->visualItemRect(list->item(0)).top();
    const int step = list->visualItemRect(list->item(1)).top() - top;
    list->clear();
    const int frame = 2 * list->frameWidth();
    // Rounds up to whole rows, never fewer than one. For example, height 120, frame 2, top 2 and
    // step 20 give (120-2-2+19)/20 = 6 rows, so the list is 2+2+6*20 = 124 pixels high.
    const int rows = qMax(1, (height - frame - top + step - 1) / step);
    return frame + top + rows * step;
}

// A check box as wide as its caption and 20 pixels more.
void PlaceCheck(QCheckBox *check, int x, int y)
{
    check->setGeometry(x, y, check->fontMetrics().horizontalAdvance(check->text()) + 20,
                       check->sizeHint().height());
}

} // namespace

TExReportDataSetForm::TExReportDataSetForm(QWidget *parent) : QDialog(parent)
{
    Build();
    Arrange();
}

void TExReportDataSetForm::Build()
{
    setWindowTitle(QStringLiteral("Assistente de relatório"));
    m_chkPrintFields = new QCheckBox(QStringLiteral("Imprimir campos"), this);
    m_lstPrintFields = new QListWidget(this);
    m_chkSumFields = new QCheckBox(QStringLiteral("Somar campos"), this);
    m_lstSumFields = new QListWidget(this);
    m_lblTitle = new QLabel(QStringLiteral("Título do relatório"), this);
    m_edtTitle = new QLineEdit(this);
    m_lblTitle->setBuddy(m_edtTitle);
    m_lblSpacing = new QLabel(QStringLiteral("Espaçamento"), this);
    m_spnSpacing = new QSpinBox(this);
    m_spnSpacing->setRange(1, 5);
    m_spnSpacing->setValue(1);
    m_lblSpacing->setBuddy(m_spnSpacing);
    m_chkFullFieldName = new QCheckBox(QStringLiteral("Não cortar nome de coluna"), this);
    m_btnPrint = new QPushButton(QStringLiteral("Imprimir"), this);
    m_btnPrint->setDefault(true);
    m_btnClose = new QPushButton(QStringLiteral("Fechar"), this);

    // itemChanged also fires when an item's check state changes, so ticking or unticking a print
    // field updates the print button.
    connect(m_lstPrintFields, &QListWidget::itemChanged, this, [this] { UpdateControls(); });
    connect(m_chkPrintFields, &QCheckBox::clicked, this, [this](bool checked) {
        CheckAllItems(m_lstPrintFields, checked);
        UpdateControls();
    });
    // The ticks in the sum list do not decide whether printing is possible, so this handler skips
    // UpdateControls.
    connect(m_chkSumFields, &QCheckBox::clicked, this,
            [this](bool checked) { CheckAllItems(m_lstSumFields, checked); });
    // Nothing here closes the dialog, so the user can print again with other choices until
    // "Fechar" is pressed.
    connect(m_btnPrint, &QPushButton::clicked, this, [this] {
        if (OnPrint)
            ExGuard(this, OnPrint);
    });
    // reject ends the dialog's modal run.
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TExReportDataSetForm::Arrange()
{
    PlaceCheck(m_chkPrintFields, 15, 15);
    // The spacing is set before WholeRowsHeight so that the probe items measure rows with it.
    for (QListWidget *list : {m_lstPrintFields, m_lstSumFields})
        list->setSpacing(kItemSpacing);
    m_lstPrintFields->setGeometry(15, BottomOf(m_chkPrintFields) + 3, kListWidth, WholeRowsHeight(m_lstPrintFields, 120));
    PlaceCheck(m_chkSumFields, 15, BottomOf(m_lstPrintFields) + 10);
    m_lstSumFields->setGeometry(15, BottomOf(m_chkSumFields) + 3, kListWidth, WholeRowsHeight(m_lstSumFields, 70));
    // The sum list's right edge is the right margin that the spacing box and the buttons line up
    // to.
    const int listsRight = RightOf(m_lstSumFields);

    m_lblTitle->adjustSize();
    m_lblTitle->move(15, BottomOf(m_lstSumFields) + 10);
    m_edtTitle->setGeometry(15, BottomOf(m_lblTitle) + 3, 200, m_edtTitle->sizeHint().height());
    m_lblSpacing->adjustSize();
    m_lblSpacing->move(RightOf(m_edtTitle) + 10, m_lblTitle->y());
    m_spnSpacing->setGeometry(m_lblSpacing->x(), BottomOf(m_lblSpacing) + 3, listsRight - m_lblSpacing->x(),
                              m_edtTitle->height());
    m_chkFullFieldName->setGeometry(15, BottomOf(m_edtTitle) + 10, m_chkFullFieldName->sizeHint().width(),
                                    m_chkFullFieldName->sizeHint().height());

    const int buttonHeight = m_btnPrint->sizeHint().height();
    // 205 is the two 100-pixel buttons plus the 5-pixel gap between them, placed back from the
    // lists' right edge.
    m_btnPrint->setGeometry(listsRight - 205, BottomOf(m_chkFullFieldName) + 10, kButtonWidth, buttonHeight);
    m_btnClose->setGeometry(RightOf(m_btnPrint) + 5, m_btnPrint->y(), kButtonWidth, buttonHeight);
    // The layout is in fixed pixels, so the window is not resizable.
    setFixedSize(RightOf(m_btnClose) + 15, BottomOf(m_btnClose) + 15);
    CenterForm(this);
}

void TExReportDataSetForm::Reset(const QStringList &printLabels, const QStringList &sumLabels)
{
    // The lists are refilled with no item ticked, so both master checks start unticked.
    // UpdateControls comes after the filling so that the print button starts disabled.
    m_chkFullFieldName->setChecked(true);
    m_chkPrintFields->setChecked(false);
    m_chkSumFields->setChecked(false);
    FillCheckList(m_lstPrintFields, printLabels);
    FillCheckList(m_lstSumFields, sumLabels);
    UpdateControls();
    CenterForm(this);
}

void TExReportDataSetForm::UpdateControls()
{
    m_btnPrint->setEnabled(AnyItemChecked(m_lstPrintFields));
}
