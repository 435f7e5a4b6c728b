#pragma once

#include <QDialog>
#include <QImage>
#include <utility>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QScrollBar;
class QToolButton;

// The page picture: draws its image at its own size.
class TExPreviewPicture : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    const QImage &Image() const { return m_image; }
    void SetImage(const QImage &image);
    // Hands the image over, leaving none: drawn into while no one else holds it, it
    // is not copied.
    QImage TakeImage() { return std::exchange(m_image, QImage()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

// The preview window's widgets, built in code and laid out in pixels taken from
// the screen's resolution: the toolbar, the page area with the picture and its
// scroll bars, the status bar and the picture's context menu. What they do is
// the preview's (TExReportPreview).
class TExReportPreviewForm : public QDialog
{
    Q_OBJECT
public:
    // PPI: the screen's pixels per inch.
    explicit TExReportPreviewForm(int ppi, QWidget *parent = nullptr);

    QWidget *pnlToolBar() const { return m_toolBar; }
    QToolButton *btnPrint() const { return m_btnPrint; }
    QToolButton *btnSave() const { return m_btnSave; }
    QToolButton *btnSendMail() const { return m_btnSendMail; }
    // The e-mail button with its gap and the e-mail item of the menu, shown or not.
    void ShowSendMail(bool visible);
    QToolButton *btnFirstPage() const { return m_btnFirstPage; }
    QToolButton *btnPriorPage() const { return m_btnPriorPage; }
    QComboBox *cbPages() const { return m_cbPages; }
    QToolButton *btnNextPage() const { return m_btnNextPage; }
    QToolButton *btnLastPage() const { return m_btnLastPage; }
    QComboBox *cbZoom() const { return m_cbZoom; }
    QToolButton *btnClose() const { return m_btnClose; }
    QWidget *pnlPage() const { return m_pnlPage; }
    TExPreviewPicture *imgPage() const { return m_imgPage; }
    QScrollBar *sbVertical() const { return m_sbVertical; }
    QScrollBar *sbHorizontal() const { return m_sbHorizontal; }
    QLabel *StatusPanel(int index) const { return m_status[index]; }
    QMenu *mnuPopup() const { return m_mnuPopup; }
    QAction *mniPrint() const { return m_mniPrint; }
    QAction *mniSave() const { return m_mniSave; }
    QAction *mniSendMail() const { return m_mniSendMail; }
    QAction *mniFirstPage() const { return m_mniFirstPage; }
    QAction *mniPriorPage() const { return m_mniPriorPage; }
    QAction *mniNextPage() const { return m_mniNextPage; }
    QAction *mniLastPage() const { return m_mniLastPage; }
    QAction *mniPageTop() const { return m_mniPageTop; }
    QAction *mniPageBottom() const { return m_mniPageBottom; }
    QAction *mniScrollUp() const { return m_mniScrollUp; }
    QAction *mniScrollDown() const { return m_mniScrollDown; }
    QAction *mniGoToPage() const { return m_mniGoToPage; }
    QAction *mniMarginsSeparator() const { return m_mniMarginsSeparator; }
    QAction *mniMarginLeft() const { return m_mniMarginLeft; }
    QAction *mniMarginRight() const { return m_mniMarginRight; }
    QAction *mniClose() const { return m_mniClose; }

    // The picture with its border: the scroll bars reach three quarters of it, and
    // it is placed again.
    void SetPicture(const QImage &image);
    // The horizontal bar only for a picture wider than the room beside the vertical
    // one; a narrower picture is centred, a wider one starts at the left edge with
    // the bar at its start. The picture follows the scroll positions.
    void Arrange();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildToolBar();
    void BuildPageArea();
    void BuildStatusBar();
    void BuildMenu();
    void PlaceWidgets();
    void MovePicture();

    int m_ppi;
    QWidget *m_toolBar;
    QToolButton *m_btnPrint;
    QToolButton *m_btnSave;
    QToolButton *m_btnSendMail;
    QWidget *m_gapSendMail = nullptr;  // the gap after the e-mail button
    QToolButton *m_btnFirstPage;
    QToolButton *m_btnPriorPage;
    QComboBox *m_cbPages;
    QToolButton *m_btnNextPage;
    QToolButton *m_btnLastPage;
    QComboBox *m_cbZoom;
    QToolButton *m_btnClose;
    QWidget *m_pnlPage;
    TExPreviewPicture *m_imgPage;
    QScrollBar *m_sbVertical;
    QScrollBar *m_sbHorizontal;
    QWidget *m_statusBar;
    QLabel *m_status[3];
    QMenu *m_mnuPopup;
    QAction *m_mniPrint;
    QAction *m_mniSave;
    QAction *m_mniSendMail;
    QAction *m_mniFirstPage;
    QAction *m_mniPriorPage;
    QAction *m_mniNextPage;
    QAction *m_mniLastPage;
    QAction *m_mniPageTop;
    QAction *m_mniPageBottom;
    QAction *m_mniScrollUp;
    QAction *m_mniScrollDown;
    QAction *m_mniGoToPage;
    QAction *m_mniMarginsSeparator;
    QAction *m_mniMarginLeft;
    QAction *m_mniMarginRight;
    QAction *m_mniClose;
    bool m_centred = false;  // the picture is narrower than the room: centred
};
