/*
 * Builds and runs, on each Execute, a modal window with an optional icon, an optional wrapped
 * message, a read-only grid over the data set, and a row of buttons. Execute creates the widgets
 * and keeps pointers in members so that Layout can place them again on each layout event. Those
 * pointers are cleared when Run returns. Which buttons appear, and which is the default and which
 * the cancel, comes from the ExDataSetDlg helpers. Esc and the close box map onto the cancel
 * button's result.
 */
#include "ExDataSetDlg.h"

#include "DbDataSet.h"
#include "ExApplication.h"
#include "ExCheckedDialog.h"
#include "ExDB.h"
#include "ExDialogRules.h"
#include "ExDialogs.h"
#include "ExException.h"
#include "ExLayoutFilter.h"
#include "ExMessageBox.h"
#include "ExSeams.h"
#include "ExVCLUtil.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <memory>

namespace {

constexpr int kMargin = 15;

QStyle::StandardPixmap IconOf(TMsgDlgType type)
{
    switch (type) {
    case mtError: return QStyle::SP_MessageBoxCritical;
    case mtInformation: return QStyle::SP_MessageBoxInformation;
    case mtConfirmation: return QStyle::SP_MessageBoxQuestion;
    // mtWarning and any other type not listed, mtCustom included, use the warning icon.
    default: return QStyle::SP_MessageBoxWarning;
    }
}

} // namespace

TExDataSetDlg::TExDataSetDlg(QObject *owner) : QObject(owner)
{ }

int TExDataSetDlg::Execute()
{
    // The window lives only for this call. m_form is a borrowed pointer, valid until it is reset
    // after Run.
    auto form = std::make_unique<TExCheckedDialog>();
    m_form = form.get();
    // mtCustom, or a non-empty title, uses m_title as given. Otherwise the title is the type's
    // standard caption.
    m_form->setWindowTitle(m_dlgType == mtCustom || !m_title.isEmpty() ? m_title : MsgDlgTypeCaption(m_dlgType));
    const QRect work = ExWorkArea();
    m_form->resize(qMin(m_width, work.width()), qMin(m_height, work.height()));
    m_image = nullptr;
    // An icon needs a message, and mtCustom also needs a picture. This check is on the untrimmed
    // text, so a whitespace-only message gets an icon but no label.
    if (!m_msg.isEmpty() && (m_dlgType != mtCustom || !m_picture.isNull())) {
        m_image = new QLabel(m_form);
        m_image->setObjectName(QStringLiteral("Image"));
        const int size = m_form->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
        m_image->setPixmap(
            m_dlgType == mtCustom ? m_picture : m_form->style()->standardIcon(IconOf(m_dlgType)).pixmap(size, size));
        m_image->adjustSize();
    }
    m_label = nullptr;
    if (!m_msg.trimmed().isEmpty()) {
        m_label = new QLabel(MsgDlgText(m_msg), m_form);
        m_label->setObjectName(QStringLiteral("MsgLabel"));
        m_label->setWordWrap(true);
    }
    // The data source is parented to the form, so it goes away with the form.
    auto *source = new TExDataSource(m_form);
    source->SetDataSet(m_dataSet);
    m_grid = new TExDBGrid(m_form);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->SetReadOnly(true);
    m_grid->SetOptions({dgTitles, dgColumnResize, dgColLines, dgRowLines});
    m_grid->SetCommands(m_commands);
    m_grid->OnGetColor = OnGetColor;
    m_grid->OnDrawColumnCell = OnDrawColumnCell;
    m_grid->SetDataSource(source);
    // A width below 1 means fit the grid. With a required width of 700 and a work area of 1000,
    // the width is min(730, 900)=730.
    if (m_width < 1)
        m_form->resize(qMin(m_grid->GetRequiredWidth() + 2 * kMargin, work.width() * 9 / 10), m_form->height());
    // As wide as its title from the start, so that it is laid out once, at the size it
    // shows at, and nothing is widened or moved while the desktop draws it.
    const int titleWidth = qMin(ExTitleBarWidth(ExFullWindowTitle(m_form->windowTitle())), work.width());
    if (m_form->width() < titleWidth)
        m_form->resize(titleWidth, m_form->height());
    m_grid->resize(m_form->width() - 2 * kMargin, m_grid->height());
    // Its client area is measured once it is laid out on the screen; its width with
    // a scroll bar tells the same now.
    m_gridHadFreeWidth = m_grid->GetRequiredWidth() < m_grid->width();

    // The data is empty when there is no data set, it is inactive, or it has no records.
    const bool empty = !m_dataSet || !m_dataSet->Active() || m_dataSet->IsEmpty();
    const TMsgDlgBtn defaultKind = ExDataSetDlgDefault(m_buttons, m_defaultButton);
    const TMsgDlgBtn cancelKind = ExDataSetDlgCancel(m_buttons);
    const QList<TMsgDlgBtn> kinds = ExDataSetDlgButtons(m_buttons);
    m_buttonList.clear();
    QPushButton *defaultButton = nullptr;
    for (TMsgDlgBtn kind : kinds) {
        QPushButton *button = m_form->AddButton(kind);
        button->setObjectName(MsgDlgButtonCaption(kind).remove(QLatin1Char('&')));
        button->setDefault(kind == defaultKind);
        if (kind == defaultKind)
            defaultButton = button;
        // With no records, Yes and OK are disabled whenever another button exists, so only the
        // remaining buttons can close. A lone OK stays enabled.
        if (empty && (kind == mbYes || kind == mbOK) && kinds.size() > 1)
            button->setEnabled(false);
        m_buttonList << button;
    }
    // Esc (and the close box) presses the cancel button, No or Cancel; without
    // either the window closes as cancelled.
    const int escResult
        = m_buttons.testFlag(mbCancel) || m_buttons.testFlag(mbNo) ? MsgDlgButtonResult(cancelKind) : int(mrCancel);
    // A rejection (Esc or close box) is turned into the cancel button's result before Abort. The
    // user's OnCloseQuery then receives the original result.
    m_form->OnCloseQuery = [this, escResult](int result) {
        if (result == QDialog::Rejected) {
            m_form->done(escResult);
            Abort();
        }
        if (OnCloseQuery)
            OnCloseQuery(result);
    };
    // A double-click on the grid presses the default button only while it is enabled. So on empty
    // data it does nothing when Yes or OK is the default.
    auto clickDefault = [defaultButton] {
        if (defaultButton && defaultButton->isEnabled())
            defaultButton->click();
    };
    connect(m_grid, &QAbstractItemView::doubleClicked, m_form, clickDefault);
    // The filter re-runs Layout on later layout events. The direct call places everything before
    // the window is centred.
    m_form->installEventFilter(new TExLayoutFilter(m_form, [this] { Layout(); }));
    Layout();
    CenterForm(m_form);
    const int result = m_form->Run();
    m_form = nullptr;
    m_grid = nullptr;
    m_buttonList.clear();
    return result;
}

void TExDataSetDlg::Layout()
{
    // The whole form size is used as the client area.
    const int clientWidth = m_form->width(), clientHeight = m_form->height();
    if (m_image)
        m_image->move(kMargin, kMargin);
    int bottom = 0;
    if (m_label) {
        const int left = m_image ? m_image->x() + m_image->width() + kMargin : kMargin;
        const int width = clientWidth - left - kMargin;
        m_label->setGeometry(left, kMargin, width, m_label->heightForWidth(width));
        bottom = m_label->y() + m_label->height();
    }
    if (m_image)
        bottom = qMax(bottom, m_image->y() + m_image->height());
    const int gridTop = bottom > 0 ? bottom + kMargin : kMargin;
    // Every button shares one size: at least 75×25, grown to fit the widest caption plus 12.
    int buttonWidth = 75, buttonHeight = 25;
    for (QPushButton *b : m_buttonList) {
        const QSize text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
        buttonWidth = qMax(buttonWidth, text.width() + 12);
        buttonHeight = qMax(buttonHeight, text.height() + 12);
    }
    int right = clientWidth - kMargin;
    // Buttons are placed from right to left with 5-pixel gaps, so the last one touches the right
    // margin.
    for (qsizetype i = m_buttonList.size() - 1; i >= 0; --i) {
        m_buttonList[i]->setGeometry(
            right - buttonWidth, clientHeight - kMargin - buttonHeight, buttonWidth, buttonHeight);
        right -= buttonWidth + 5;
    }
    m_grid->move(kMargin, gridTop);
    const int gridHeight
        = m_buttonList.isEmpty() ? clientHeight - kMargin - gridTop : clientHeight - buttonHeight - 30 - gridTop;
    m_grid->resize(clientWidth - 2 * kMargin, gridHeight);
    // Columns are stretched only once the grid is visible and had spare width when created.
    if (m_gridHadFreeWidth && m_grid->isVisible())
        m_grid->StretchColumns();
}
