/*
 * Runs the report preview window. One TExReportPreview wraps one report and builds its form. It
 * turns every button, menu item, key and wheel turn into RunCommand, RequestPage or SetZoomCode,
 * and RenderPage redraws the shown page into a single image. RequestPage and SetZoomCode set the
 * drop-down lists with their signals blocked, so the lists never call back into them. The screen
 * resolution comes from a replaceable function. The last page picture outlives the window in a
 * static, so the next preview can draw over it. Construct, then call Execute, which fills the
 * lists and draws the first page before the modal loop; the destructor keeps the picture and
 * stores the zoom.
 */
#include "ExReportPreview.h"

#include "ExConfig.h"
#include "ExDialogs.h"
#include "ExEditDlg.h"
#include "ExFileDialog.h"
#include "ExGuard.h"
#include "ExPainterCanvas.h"
#include "ExPrinter.h"
#include "ExReportPreviewForm.h"
#include "ExSeams.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Read in Execute and written by the destructor. ChangeMargin stores its values under the
// "Relatorio|" section instead.
const QString kZoomKey = QStringLiteral("Report|Zoom");
const QColor kFrameColor(0x80, 0x80, 0x80);

TExScreenPPIFunc &ScreenPPIFunc()
{
    // Empty until SetPreviewScreenPPISeam installs a function; while it is empty, PreviewScreenPPI
    // measures the primary screen.
    static TExScreenPPIFunc func;
    return func;
}

QPoint RealScreenPPI()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the preview assumes 96 pixels per inch on both axes.
    if (!screen)
        return {96, 96};
    return {RoundHalfEven(screen->logicalDotsPerInchX()), RoundHalfEven(screen->logicalDotsPerInchY())};
}

// The picture of the last preview closed, for the next one's first page: the pages
// of a session's reports share a size, and a picture made anew is a fresh mapping
// to fault in and clear.
QImage &KeptPicture()
{
    static QImage picture;
    return picture;
}

// An image that Qt measures at PPI pixels per inch, as the screen is.
void SetImagePPI(QImage &image, QPoint ppi)
{
    // There are 0.0254 metres in an inch: 96 ppi gives 96 / 0.0254 ≈ 3779.5, which rounds to 3780
    // dots per metre.
    image.setDotsPerMeterX(RoundHalfEven(ppi.x() / 0.0254));
    image.setDotsPerMeterY(RoundHalfEven(ppi.y() / 0.0254));
}

} // namespace

TExScreenPPIFunc SetPreviewScreenPPISeam(TExScreenPPIFunc func)
{
    // Hands back the old function so a caller can put it back. Installing an empty function
    // returns to the real screen.
    return std::exchange(ScreenPPIFunc(), std::move(func));
}

QPoint PreviewScreenPPI()
{
    return ScreenPPIFunc() ? ScreenPPIFunc()() : RealScreenPPI();
}

void ExInstallReportPreview()
{
    SetReportPreviewFunc(&TExReportPreview::Run);
}

TExReportPreview::TExReportPreview(TExReport &report)
    : m_report(report), m_ppi(PreviewScreenPPI()), m_rawMargins(report.RawMargins())
{
    // The form sizes its toolbar and bars from the vertical resolution.
    m_form = std::make_unique<TExReportPreviewForm>(m_ppi.y());
    m_form->setWindowTitle(report.Title());
    Connect();
    WatchKeysAndWheel();
}

TExReportPreview::~TExReportPreview()
{
    // The shown picture goes to KeptPicture, so the next preview's first RenderPage can reuse it.
    KeptPicture() = m_form->imgPage()->TakeImage();
    if (TExConfig *config = m_report.Config()) {
        // The write happens in a destructor, so any exception is swallowed here.
        try {
            config->WriteInteger(kZoomKey, m_zoomCode);
        } catch (...) {
            // A settings file that cannot be written forgets the zoom; nothing else.
        }
    }
}

void TExReportPreview::Run(TExReport &report)
{
    // The preview lives on the stack. Its destructor, which keeps the picture and the zoom, runs
    // as soon as the modal loop ends.
    TExReportPreview preview(report);
    preview.Execute();
}

void TExReportPreview::Connect()
{
    TExReportPreviewForm &form = *m_form;
    // Ties one signal of a toolbar button or menu item to one command. Each command is reachable
    // from both the toolbar and the popup menu, and each runs inside ExGuard with the form.
    const auto on = [this, &form](auto *sender, auto signal, TPreviewCommand command) {
        connect(sender, signal, this, [this, &form, command] { ExGuard(&form, [&] { RunCommand(command); }); });
    };
    on(form.btnPrint(), &QToolButton::clicked, TPreviewCommand::Print);
    on(form.btnSave(), &QToolButton::clicked, TPreviewCommand::Save);
    on(form.btnSendMail(), &QToolButton::clicked, TPreviewCommand::SendMail);
    on(form.btnFirstPage(), &QToolButton::clicked, TPreviewCommand::FirstPage);
    on(form.btnPriorPage(), &QToolButton::clicked, TPreviewCommand::PriorPage);
    on(form.btnNextPage(), &QToolButton::clicked, TPreviewCommand::NextPage);
    on(form.btnLastPage(), &QToolButton::clicked, TPreviewCommand::LastPage);
    on(form.btnClose(), &QToolButton::clicked, TPreviewCommand::Close);
    on(form.mniPrint(), &QAction::triggered, TPreviewCommand::Print);
    on(form.mniSave(), &QAction::triggered, TPreviewCommand::Save);
    on(form.mniSendMail(), &QAction::triggered, TPreviewCommand::SendMail);
    on(form.mniFirstPage(), &QAction::triggered, TPreviewCommand::FirstPage);
    on(form.mniPriorPage(), &QAction::triggered, TPreviewCommand::PriorPage);
    on(form.mniNextPage(), &QAction::triggered, TPreviewCommand::NextPage);
    on(form.mniLastPage(), &QAction::triggered, TPreviewCommand::LastPage);
    on(form.mniPageTop(), &QAction::triggered, TPreviewCommand::PageTop);
    on(form.mniPageBottom(), &QAction::triggered, TPreviewCommand::PageBottom);
    on(form.mniScrollUp(), &QAction::triggered, TPreviewCommand::ScrollUp);
    on(form.mniScrollDown(), &QAction::triggered, TPreviewCommand::ScrollDown);
    on(form.mniGoToPage(), &QAction::triggered, TPreviewCommand::GoToPage);
    on(form.mniClose(), &QAction::triggered, TPreviewCommand::Close);
    // The menu item's caption becomes the margin dialog's title.
    connect(form.mniMarginLeft(), &QAction::triggered, this, [this, &form] {
        ExGuard(&form, [&] { ChangeMargin(QStringLiteral("MarginLeft"), form.mniMarginLeft()->text()); });
    });
    connect(form.mniMarginRight(), &QAction::triggered, this, [this, &form] {
        ExGuard(&form, [&] { ChangeMargin(QStringLiteral("MarginRight"), form.mniMarginRight()->text()); });
    });
    connect(form.cbPages(), &QComboBox::currentIndexChanged, this,
            [this, &form](int index) { ExGuard(&form, [&] { RequestPage(index); }); });
    // Zoom list rows 0 to 3 become zoom codes 1 to 4. Execute and SetZoomCode subtract 1 to go the
    // other way.
    connect(form.cbZoom(), &QComboBox::currentIndexChanged, this,
            [this, &form](int index) { ExGuard(&form, [&] { SetZoomCode(index + 1); }); });
}

// The window sees every key and turn of the wheel before the control under it.
void TExReportPreview::WatchKeysAndWheel()
{
    m_form->installEventFilter(this);
    // Popup menus get no filter, so keys pressed while the menu is open reach the menu and not
    // RunCommand.
    for (QWidget *widget : m_form->findChildren<QWidget *>()) {
        if (!qobject_cast<QMenu *>(widget))
            widget->installEventFilter(this);
    }
}

bool TExReportPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const TPreviewCommand command = PreviewKeyCommand(key->key(), key->modifiers());
        if (command != TPreviewCommand::None) {
            ExGuard(m_form.get(), [&] { RunCommand(command); });
            return true;
        }
        // A mapped key is handled above on any widget. Otherwise, only on the page list does a
        // refused key get swallowed (returning true drops it); other widgets receive their keys
        // normally.
        return watched == m_form->cbPages() && !PreviewPageListAccepts(key->key(), key->text());
    }
    // Drop-down lists keep their own wheel behaviour. Any other widget's wheel turn is handled
    // here and consumed when Wheel returns true.
    if (event->type() == QEvent::Wheel && !qobject_cast<QComboBox *>(watched)) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        bool handled = false;
        ExGuard(m_form.get(), [&] {
            handled = Wheel(wheel->angleDelta().y(), wheel->modifiers().testFlag(Qt::ControlModifier));
        });
        return handled;
    }
    return QObject::eventFilter(watched, event);
}

bool TExReportPreview::Wheel(int delta, bool control)
{
    // A turn without vertical movement is passed on untouched.
    if (delta == 0)
        return false;
    QScrollBar *bar = m_form->sbVertical();
    // PreviewWheel decides from the delta, the Control key, the zoom, the scroll position, and
    // whether a next or prior page exists.
    const TPreviewWheel wheel = PreviewWheel(delta, control, m_zoomCode, bar->value(), bar->maximum(),
                                             m_pageIndex < m_report.Pages().Count() - 1, m_pageIndex > 0);
    switch (wheel.Action) {
    case TPreviewWheel::Zoom:
        SetZoomCode(wheel.ZoomCode);
        break;
    case TPreviewWheel::ShowNext:
        RequestPage(m_pageIndex + 1);
        Scroll(1);
        break;
    case TPreviewWheel::ShowPrior:
        RequestPage(m_pageIndex - 1);
        // The maximum is read after RequestPage has rendered the prior page, so it is that page's
        // own bottom.
        Scroll(bar->maximum());
        break;
    case TPreviewWheel::Scroll:
        Scroll(wheel.Position);
        break;
    case TPreviewWheel::Nothing:
        break;
    }
    // Every vertical turn is consumed, even one that does nothing, so the wheel never reaches the
    // control underneath.
    return true;
}

int TExReportPreview::Execute()
{
    TExReportPreviewForm &form = *m_form;
    {
        // The lists are filled with their signals blocked, so addItems and setCurrentIndex do not
        // trigger RequestPage or SetZoomCode before anything is drawn.
        const QSignalBlocker blockPages(form.cbPages());
        const QSignalBlocker blockZoom(form.cbZoom());
        QStringList numbers;
        for (int n = 1; n <= m_report.Pages().Count(); ++n)
            numbers << QString::number(n);
        form.cbPages()->addItems(numbers);
        form.cbPages()->setCurrentIndex(0);
        m_pageIndex = 0;
        if (TExConfig *config = m_report.Config())
            m_zoomCode = PreviewZoomCode(config->ReadIntegerDef(kZoomKey, pvZoomDefault));
        form.cbZoom()->setCurrentIndex(m_zoomCode - 1);
    }
    // A report without a sender (the lists) offers no e-mail.
    form.ShowSendMail(bool(m_report.OnSendMail));
    // The margin items show only when the report has a store, because ChangeMargin writes into it.
    const bool margins = m_report.Config() != nullptr;
    form.mniMarginsSeparator()->setVisible(margins);
    form.mniMarginLeft()->setVisible(margins);
    form.mniMarginRight()->setVisible(margins);
    RenderPage();
    return ExExecModal(form);
}

void TExReportPreview::RequestPage(int index)
{
    // PreviewPageToShow returns no value when the shown page should stay. The list is reset either
    // way, so with 3 pages on the last one, asking for index 3 snaps the list back to index 2 and
    // skips the redraw.
    const std::optional<int> page = PreviewPageToShow(index, m_pageIndex, m_report.Pages().Count());
    {
        const QSignalBlocker block(m_form->cbPages());
        m_form->cbPages()->setCurrentIndex(page.value_or(m_pageIndex));
    }
    if (!page)
        return;
    m_pageIndex = *page;
    RenderPage();
}

void TExReportPreview::SetZoomCode(int code)
{
    {
        const QSignalBlocker block(m_form->cbZoom());
        // The list is set even when the code is unchanged, keeping it in step after a wheel or key
        // zoom.
        m_form->cbZoom()->setCurrentIndex(PreviewZoomCode(code) - 1);
    }
    if (code == m_zoomCode)
        return;
    m_zoomCode = code;
    RenderPage();
}

void TExReportPreview::Scroll(int position)
{
    m_form->sbVertical()->setValue(position);
}

void TExReportPreview::RunCommand(TPreviewCommand command)
{
    QScrollBar *bar = m_form->sbVertical();
    switch (command) {
    case TPreviewCommand::FirstPage: RequestPage(0); break;
    case TPreviewCommand::PriorPage: RequestPage(m_pageIndex - 1); break;
    case TPreviewCommand::NextPage: RequestPage(m_pageIndex + 1); break;
    case TPreviewCommand::LastPage: RequestPage(m_report.Pages().Count() - 1); break;
    case TPreviewCommand::Print: Print(); break;
    case TPreviewCommand::Save: Save(); break;
    case TPreviewCommand::SendMail: SendMail(); break;
    // Zooming in and out stops at the ends of the zoom range.
    case TPreviewCommand::ZoomIn: SetZoomCode(std::min(m_zoomCode + 1, int(pvZoomMax))); break;
    case TPreviewCommand::ZoomOut: SetZoomCode(std::max(m_zoomCode - 1, int(pvZoomMin))); break;
    case TPreviewCommand::Close: m_form->reject(); break;
    // One step moves a tenth of the bar's maximum; QScrollBar keeps the value within its range.
    case TPreviewCommand::ScrollUp: Scroll(bar->value() - bar->maximum() / 10); break;
    case TPreviewCommand::ScrollDown: Scroll(bar->value() + bar->maximum() / 10); break;
    case TPreviewCommand::PageTop: Scroll(1); break;
    case TPreviewCommand::PageBottom: Scroll(bar->maximum()); break;
    case TPreviewCommand::GoToPage: GoToPage(); break;
    case TPreviewCommand::None: break;
    }
}

QSize TExReportPreview::PageSize() const
{
    const double zoom = PreviewZoomFactor(m_zoomCode);
    // The report's page size, converted at the zoomed resolution on each axis.
    return PreviewPageSize(m_report.PageWidth(), m_report.PageHeight(), PreviewDPI(m_ppi.x(), zoom),
                           PreviewDPI(m_ppi.y(), zoom));
}

void TExReportPreview::RenderPage()
{
    const double zoom = PreviewZoomFactor(m_zoomCode);
    const int dpiX = PreviewDPI(m_ppi.x(), zoom);
    const int dpiY = PreviewDPI(m_ppi.y(), zoom);
    const int left = PreviewBorderPixels(m_rawMargins.Left, dpiX);
    const int right = PreviewBorderPixels(m_rawMargins.Right, dpiX);
    const int top = PreviewBorderPixels(m_rawMargins.Top, dpiY);
    const int bottom = PreviewBorderPixels(m_rawMargins.Bottom, dpiY);
    const QSize page = PageSize();
    // The picture is the page plus the four margins as a border, in pixels at the zoomed
    // resolution.
    const QSize size(page.width() + left + right, page.height() + top + bottom);

    // One picture: the white border, the dotted frame, and the page drawn in place.
    // The page before's picture is drawn over when it has the size (the pages of a
    // report do), so that turning a page does not make and fill a picture anew.
    QImage picture = m_form->imgPage()->TakeImage();
    // The picture is reused in this order: the form's current picture, then the one kept from the
    // last preview, then a new one when the size or format differ. The exchange empties
    // KeptPicture, so two previews never share it.
    if (picture.isNull())
        picture = std::exchange(KeptPicture(), QImage());
    if (picture.size() != size || picture.format() != QImage::Format_RGB32)
        picture = QImage(size, QImage::Format_RGB32);
    SetImagePPI(picture, m_ppi);
    try {
        QPainter canvas(&picture);
        // The border; the page clears its own area (TExPainterCanvas::BeginDoc).
        const QRect pageArea(QPoint(left, top), page);
        // Four strips make up the border: top and bottom at full width, then left and right
        // between them at page height. The page area itself is not filled here.
        for (const QRect &strip : {QRect(0, 0, size.width(), top), QRect(0, pageArea.bottom() + 1, size.width(), bottom),
                                   QRect(0, top, left, page.height()),
                                   QRect(pageArea.right() + 1, top, right, page.height())})
            canvas.fillRect(strip, Qt::white);
        canvas.setPen(QPen(kFrameColor, 1, Qt::DotLine));
        // The frame sits at 90 % of each margin from the outer edge: with a left margin of 50, it
        // runs at x 45, 5 pixels outside the page.
        const QPoint from(RoundHalfEven(0.9 * left), RoundHalfEven(0.9 * top));
        const QPoint to(picture.width() - RoundHalfEven(0.9 * right), picture.height() - RoundHalfEven(0.9 * bottom));
        canvas.drawRect(QRect(from, to));
        // After the translate the page is drawn from the origin, and the clip keeps it out of the
        // border and frame.
        canvas.translate(left, top);
        canvas.setClipRect(QRect(QPoint(0, 0), page));
        TExPainterCanvas painter(&canvas);
        painter.SetZoom(zoom);
        painter.SetPreviewStripes(m_report.PreviewStripes());
        // A report without pages is refused with the report's own message.
        m_report.PaintPages(painter, m_report.Pages().Count() > 0 ? QList<int>{m_pageIndex} : QList<int>{});
    } catch (...) {
        // The window keeps a picture of its size, whatever was drawn of the page.
        m_form->SetPicture(picture);
        throw;
    }
    m_form->SetPicture(picture);
    ShowStatus();
    m_form->pnlPage()->update();
}

void TExReportPreview::ShowStatus()
{
    m_form->StatusPanel(0)->setText(
        QStringLiteral("Página %1 de %2").arg(m_pageIndex + 1).arg(m_report.Pages().Count()));
    TExPrinter &printers = ExPrinter();
    m_form->StatusPanel(1)->setText(printers.RawMode() ? QStringLiteral("Rascunho") : QStringLiteral("Gráfico"));
    m_form->StatusPanel(2)->setText(printers.PrinterName());
}

void TExReportPreview::Print()
{
    // The print dialog offers no second preview: its check box stays unticked.
    struct TRestore
    {
        TExReport &Report;
        bool ShowPreview;
        // The destructor restores the report's setting even when SetupPrint or Execute throws.
        ~TRestore() { Report.SetShowPreview(ShowPreview); }
    } restore{m_report, m_report.ShowPreview()};
    m_report.SetShowPreview(false);
    if (m_report.SetupPrint())
        m_report.Execute();
    // The print dialog may change the printer or the mode, which the status panels show.
    ShowStatus();
}

void TExReportPreview::Save()
{
    const QString pdfFilter = QStringLiteral("Arquivo PDF (*.pdf)");
    TExFileDialog dialog(m_form.get());
    dialog.setWindowTitle(QStringLiteral("Salvar relatório"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The question is the program's own, asked once, about the file that is written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters({pdfFilter, QStringLiteral("Arquivo de texto (*.txt)")});
    QString fileName;
    bool pdf = true;
    for (;;) {
        // Each pass starts again from the report's title, including after an overwrite is
        // declined.
        dialog.selectFile(m_report.Title());
        if (ExExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        // The format follows the chosen filter, and PreviewSaveFileName is given the matching
        // extension.
        pdf = dialog.selectedNameFilter() == pdfFilter;
        fileName = PreviewSaveFileName(dialog.selectedFiles().first(), pdf ? QStringLiteral("pdf") : QStringLiteral("txt"));
        // Declining to replace an existing file reopens the dialog.
        if (!QFileInfo::exists(fileName) ||
            Confirm(QStringLiteral("Já existe um arquivo de mesmo nome, deseja substituir?")))
            break;
    }
    if (pdf)
        m_report.SaveToPDF(fileName);
    else
        m_report.SaveToText(fileName);
}

void TExReportPreview::SendMail()
{
    if (m_report.OnSendMail)
        m_report.OnSendMail(&m_report);
}

void TExReportPreview::GoToPage()
{
    QString text;
    if (!TExEditDlg::ExecuteText(m_form->windowTitle(), QStringLiteral("Ir para a página"), text))
        return;
    bool number = false;
    // Text that is not a number is ignored. The typed page is 1-based, and RequestPage refuses
    // pages that do not exist.
    const int page = text.toInt(&number);
    if (number)
        RequestPage(page - 1);
}

void TExReportPreview::ChangeMargin(const QString &name, const QString &title)
{
    TExConfig *config = m_report.Config();
    if (!config)
        return;
    // The margins of every report, whatever the section of this one.
    const QString key = QStringLiteral("Relatorio|") + name;
    TExIntDlg dialog;
    dialog.SetTitle(title);
    dialog.SetCaption(QStringLiteral("Valor em milimetros"));
    // The dialog allows 5 to 20 millimetres and starts at 5 when nothing is stored.
    dialog.SetMinValue(5);
    dialog.SetMaxValue(20);
    dialog.SetCheckMin(true);
    dialog.SetCheckMax(true);
    dialog.SetValue(config->ReadIntegerDef(key, 5));
    // The value is written only when the dialog is accepted. It affects reports built afterwards,
    // not this window's border.
    if (dialog.Execute())
        config->WriteInteger(key, dialog.Value());
}
