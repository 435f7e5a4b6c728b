/*
 * Builds the preview window's widgets in code. There is a toolbar of buttons and two drop-down
 * lists, a grey page area holding the picture widget and two scroll bars, a three-panel status
 * bar, and a popup menu that mirrors the buttons. Sizes come from the screen's pixels per inch
 * through PreviewCentimetre and PreviewMillimetres, so the toolbar keeps its physical height on
 * any screen. The owner hands in each rendered page through SetPicture, which sets the scroll
 * ranges and calls Arrange. Arrange chooses between a centred and a horizontally scrolled picture,
 * and MovePicture places the picture from the scroll values. A resize lays out the bars and page
 * area by hand, then arranges again.
 */
#include "ExReportPreviewForm.h"

#include "ExReportPreviewGlyphs.h"
#include "ExReportPreviewRules.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

namespace {

const QColor kGrey(0x80, 0x80, 0x80);
constexpr int kStatusPanelWidth = 150;

QWidget *Separator(QWidget *parent, int width)
{
    auto *separator = new QWidget(parent);
    separator->setFixedWidth(width);
    return separator;
}

QToolButton *Button(QWidget *parent, const char *name, const QString &hint, const QString &glyph, int width,
                    int height)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setIcon(PreviewGlyph(glyph));
    // The icon is two thirds of the button height: a 36-pixel button gets a 24-pixel icon.
    button->setIconSize(QSize(height * 2 / 3, height * 2 / 3));
    button->setFixedSize(width, height);
    // Buttons take no focus, so a click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A borderless panel Width wide holding a drop-down list Indent pixels from its left,
// narrower by twice that, vertically centred.
QComboBox *ListInPanel(QWidget *toolBar, const char *name, const QString &hint, int width, int height, int indent)
{
    auto *panel = new QWidget(toolBar);
    panel->setFixedSize(width, height);
    auto *list = new QComboBox(panel);
    list->setObjectName(QString::fromLatin1(name));
    list->setToolTip(hint);
    const int listHeight = list->sizeHint().height();
    // The list is as tall as it wants and centred in the panel. In a 38-pixel panel with a
    // 22-pixel list, it sits at y 8; a 5-pixel indent in a 60-pixel panel leaves it 50 wide.
    list->setGeometry(indent, (height - listHeight) / 2, width - 2 * indent, listHeight);
    return list;
}

QAction *Item(QMenu *menu, const QString &caption, const QKeySequence &shortcut = QKeySequence())
{
    QAction *action = menu->addAction(caption);
    // Shown beside the caption; the keys act through the window's key handling.
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetShortcut);
    return action;
}

void PaintBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Without automatic fill, the palette's Window colour would not paint a plain child widget.
    widget->setAutoFillBackground(true);
}

} // namespace

void TExPreviewPicture::SetImage(const QImage &image)
{
    m_image = image;
    // Fixing the widget to the image's size lets scrolling be done by moving the widget alone.
    setFixedSize(image.size());
    update();
}

void TExPreviewPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The image is drawn at the widget's own origin; MovePicture scrolls it by moving the widget.
    painter.drawImage(0, 0, m_image);
}

TExReportPreviewForm::TExReportPreviewForm(int ppi, QWidget *parent) : QDialog(parent), m_ppi(ppi)
{
    setObjectName(QStringLiteral("ExReportPreview"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);
    setMinimumSize(360, 300);
    PaintBackground(this, kGrey);
    // The menu is built last. The context-menu connection in BuildPageArea reads m_mnuPopup only
    // when a menu is requested, so this order holds.
    BuildToolBar();
    BuildPageArea();
    BuildStatusBar();
    BuildMenu();
    resize(800, 600);
}

void TExReportPreviewForm::BuildToolBar()
{
    const int height = PreviewCentimetre(m_ppi);
    const int button = PreviewCentimetre(m_ppi);
    const int separator = PreviewMillimetres(1, m_ppi);
    m_toolBar = new QWidget(this);
    m_toolBar->setObjectName(QStringLiteral("pnlToolBar"));
    PaintBackground(m_toolBar, palette().color(QPalette::Button));
    m_btnPrint = Button(m_toolBar, "btnPrint", QStringLiteral("Imprimir"), QStringLiteral("ExPrintOut"),
                        PreviewMillimetres(12, m_ppi), height);
    m_btnSave = Button(m_toolBar, "btnSave", QStringLiteral("Salvar para arquivo"), QStringLiteral("ExSave"), button,
                       height);
    m_btnSendMail = Button(m_toolBar, "btnSendMail", QStringLiteral("Enviar por E-Mail"),
                           QStringLiteral("ExSendMail"), button, height);
    m_btnFirstPage = Button(m_toolBar, "btnFirstPage", QStringLiteral("Ir para a primeira página"),
                            QStringLiteral("ExFirstPage"), button, height);
    m_btnPriorPage = Button(m_toolBar, "btnPriorPage", QStringLiteral("Ir para a página anterior"),
                            QStringLiteral("ExPriorPage"), button, height);
    m_cbPages = ListInPanel(m_toolBar, "cbPages", QStringLiteral("Selecione a página"),
                            PreviewMillimetres(12, m_ppi), height, 0);
    m_btnNextPage = Button(m_toolBar, "btnNextPage", QStringLiteral("Ir para a próxima página"),
                           QStringLiteral("ExNextPage"), button, height);
    m_btnLastPage = Button(m_toolBar, "btnLastPage", QStringLiteral("Ir para a última página"),
                           QStringLiteral("ExLastPage"), button, height);
    m_cbZoom = ListInPanel(m_toolBar, "cbZoom", QStringLiteral("Zoom"), PreviewMillimetres(20, m_ppi), height, 5);
    // The row order has to match zoom codes 1 to 4, since the preview maps a row to row + 1.
    for (const QString &zoom : {QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("125%"),
                                QStringLiteral("150%")})
        m_cbZoom->addItem(zoom);
    m_btnClose = Button(m_toolBar, "btnClose", QStringLiteral("Fechar"), QStringLiteral("ExClose"), button, height);

    auto *layout = new QHBoxLayout(m_toolBar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto add = [layout](QWidget *widget) { layout->addWidget(widget, 0, Qt::AlignLeft | Qt::AlignVCenter); };
    const auto gap = [&] { add(Separator(m_toolBar, separator)); };
    gap();
    add(m_btnPrint);
    gap();
    add(m_btnSave);
    gap();
    add(m_btnSendMail);
    // This gap is kept in its own member, so ShowSendMail can hide it together with the button and
    // menu item.
    m_gapSendMail = Separator(m_toolBar, separator);
    add(m_gapSendMail);
    add(m_btnFirstPage);
    add(m_btnPriorPage);
    // ListInPanel returns the list, so the layout gets its holding panel.
    add(m_cbPages->parentWidget());
    add(m_btnNextPage);
    add(m_btnLastPage);
    gap();
    add(m_cbZoom->parentWidget());
    gap();
    add(m_btnClose);
    gap();
    // The stretch takes the spare width, keeping the controls packed to the left.
    layout->addStretch(1);
}

void TExReportPreviewForm::BuildPageArea()
{
    m_pnlPage = new QWidget(this);
    m_pnlPage->setObjectName(QStringLiteral("pnlPage"));
    PaintBackground(m_pnlPage, kGrey);
    m_imgPage = new TExPreviewPicture(m_pnlPage);
    m_imgPage->setObjectName(QStringLiteral("imgPage"));
    m_imgPage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_imgPage, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_mnuPopup->popup(m_imgPage->mapToGlobal(at)); });
    m_sbVertical = new QScrollBar(Qt::Vertical, m_pnlPage);
    m_sbVertical->setObjectName(QStringLiteral("sbVertical"));
    m_sbHorizontal = new QScrollBar(Qt::Horizontal, m_pnlPage);
    m_sbHorizontal->setObjectName(QStringLiteral("sbHorizontal"));
    // The horizontal bar stays hidden until Arrange finds the picture wider than the room.
    m_sbHorizontal->hide();
    for (QScrollBar *bar : {m_sbVertical, m_sbHorizontal})
        connect(bar, &QScrollBar::valueChanged, this, [this] { MovePicture(); });
}

void TExReportPreviewForm::BuildStatusBar()
{
    m_statusBar = new QWidget(this);
    m_statusBar->setObjectName(QStringLiteral("pnlStatus"));
    PaintBackground(m_statusBar, palette().color(QPalette::Button));
    auto *layout = new QHBoxLayout(m_statusBar);
    layout->setContentsMargins(0, 1, 0, 1);
    layout->setSpacing(2);
    QFont font(QStringLiteral("Courier New"), 10);
    // The first two panels are 150 pixels wide; the third gets stretch factor 1 and takes the
    // rest.
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(m_statusBar);
        m_status[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_status[i]->setFont(font);
        QPalette palette = m_status[i]->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        m_status[i]->setPalette(palette);
        if (i < 2)
            m_status[i]->setFixedWidth(kStatusPanelWidth);
        layout->addWidget(m_status[i], i < 2 ? 0 : 1);
    }
}

void TExReportPreviewForm::BuildMenu()
{
    m_mnuPopup = new QMenu(this);
    m_mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    m_mniPrint = Item(m_mnuPopup, QStringLiteral("Imprimir"), QKeySequence(Qt::CTRL | Qt::Key_P));
    m_mniSave = Item(m_mnuPopup, QStringLiteral("Salvar para arquivo"), QKeySequence(Qt::CTRL | Qt::Key_S));
    m_mniSendMail = Item(m_mnuPopup, QStringLiteral("Enviar por E-Mail"), QKeySequence(Qt::CTRL | Qt::Key_E));
    m_mnuPopup->addSeparator();
    m_mniFirstPage = Item(m_mnuPopup, QStringLiteral("Ir para a primeira página"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left));
    m_mniPriorPage =
        Item(m_mnuPopup, QStringLiteral("Ir para a página anterior"), QKeySequence(Qt::CTRL | Qt::Key_Left));
    m_mniNextPage =
        Item(m_mnuPopup, QStringLiteral("Ir para a próxima página"), QKeySequence(Qt::CTRL | Qt::Key_Right));
    m_mniLastPage = Item(m_mnuPopup, QStringLiteral("Ir para a última página"),
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right));
    m_mnuPopup->addSeparator();
    m_mniPageTop = Item(m_mnuPopup, QStringLiteral("Ir para o início da página"), QKeySequence(Qt::Key_Home));
    m_mniPageBottom = Item(m_mnuPopup, QStringLiteral("Ir para o final da página"), QKeySequence(Qt::Key_End));
    m_mniScrollUp = Item(m_mnuPopup, QStringLiteral("Rolar para cima"), QKeySequence(Qt::Key_PageUp));
    m_mniScrollDown = Item(m_mnuPopup, QStringLiteral("Rolar para baixo"), QKeySequence(Qt::Key_PageDown));
    m_mniGoToPage = Item(m_mnuPopup, QStringLiteral("Ir para a página"), QKeySequence(Qt::Key_Insert));
    m_mniMarginsSeparator = m_mnuPopup->addSeparator();
    m_mniMarginLeft = Item(m_mnuPopup, QStringLiteral("Alterar margem esquerda"));
    m_mniMarginRight = Item(m_mnuPopup, QStringLiteral("Alterar margem direita"));
    m_mnuPopup->addSeparator();
    m_mniClose = Item(m_mnuPopup, QStringLiteral("Fechar"), QKeySequence(Qt::Key_Escape));
}

void TExReportPreviewForm::ShowSendMail(bool visible)
{
    m_btnSendMail->setVisible(visible);
    m_gapSendMail->setVisible(visible);
    m_mniSendMail->setVisible(visible);
}

void TExReportPreviewForm::SetPicture(const QImage &image)
{
    m_imgPage->SetImage(image);
    m_sbVertical->setMaximum(PreviewScrollMaximum(image.height()));
    m_sbHorizontal->setMaximum(PreviewScrollMaximum(image.width()));
    for (QScrollBar *bar : {m_sbVertical, m_sbHorizontal}) {
        // Steps are a hundredth and a tenth of the maximum, and at least 1: a maximum of 1000
        // gives 10 and 100.
        bar->setSingleStep(std::max(1, bar->maximum() / 100));
        bar->setPageStep(std::max(1, bar->maximum() / 10));
    }
    Arrange();
}

void TExReportPreviewForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The page area is placed first, because Arrange reads its size.
    PlaceWidgets();
    Arrange();
}

void TExReportPreviewForm::PlaceWidgets()
{
    const int toolBar = PreviewCentimetre(m_ppi);
    const int status = PreviewMillimetres(6, m_ppi);
    m_toolBar->setGeometry(0, 0, width(), toolBar);
    m_statusBar->setGeometry(0, height() - status, width(), status);
    // The page area fills the height between the toolbar and the status bar, never less than 0.
    m_pnlPage->setGeometry(0, toolBar, width(), std::max(0, height() - toolBar - status));
}

void TExReportPreviewForm::Arrange()
{
    const int bar = PreviewMillimetres(5, m_ppi);
    const int areaWidth = m_pnlPage->width();
    const int areaHeight = m_pnlPage->height();
    // The vertical bar is always shown, so its width is always taken from the room.
    const int room = areaWidth - bar;
    // With 800 pixels of area and a 19-pixel bar, the room is 781. A 900-pixel picture is wide, so
    // the horizontal bar appears and the vertical bar is shortened by its height.
    const bool wide = m_imgPage->width() > room;
    m_sbHorizontal->setVisible(wide);
    m_sbVertical->setGeometry(room, 0, bar, areaHeight - (wide ? bar : 0));
    m_sbHorizontal->setGeometry(0, areaHeight - bar, room, bar);
    m_centred = !wide;
    if (wide)
        m_sbHorizontal->setValue(m_sbHorizontal->minimum());
    MovePicture();
}

void TExReportPreviewForm::MovePicture()
{
    const int room = m_pnlPage->width() - PreviewMillimetres(5, m_ppi);
    // A centred picture of 600 pixels in 781 of room starts at x 90. A wide one starts at minus
    // the horizontal scroll value.
    const int left = m_centred ? (room - m_imgPage->width()) / 2 : -m_sbHorizontal->value();
    // The vertical position always follows the bar: a value of 120 puts the picture's top 120
    // pixels above the area.
    m_imgPage->move(left, -m_sbVertical->value());
}
