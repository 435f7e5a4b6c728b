#pragma once

#include "ExReport.h"
#include "ExReportPreviewRules.h"

#include <QSize>
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>

class TExReportPreviewForm;

// Shows a report page by page before it is printed, in a maximised window: print
// (through the print dialog), save as PDF or text, send by e-mail (the report's
// OnSendMail), go through the pages, zoom from 75 % to 150 % (remembered under
// "Report|Zoom" of the report's store) and change the stored left and right
// margins of the reports made afterwards. The report stays its builder's; it may be
// printed, saved and e-mailed any number of times while the window is open.
class TExReportPreview : public QObject
{
    Q_OBJECT
public:
    explicit TExReportPreview(TExReport &report);
    // Writes the zoom to the report's store, when it has one.
    ~TExReportPreview() override;

    // The report model's preview entry: shows the window modally until it closes.
    static void Run(TExReport &report);

    // Fills the lists, shows the first page and runs the window modally.
    int Execute();

    TExReportPreviewForm &Form() const { return *m_form; }
    TExReport &Report() const { return m_report; }
    // The index of the page shown (0-based).
    int PageIndex() const { return m_pageIndex; }
    int ZoomCode() const { return m_zoomCode; }
    // The screen's resolution the pages are drawn at.
    QPoint ScreenPPI() const { return m_ppi; }

    // Every way to another page: the page shown when it is asked for again or
    // does not exist.
    void RequestPage(int index);
    void SetZoomCode(int code);
    void RunCommand(TPreviewCommand command);
    // Draws the page shown at the zoom, with its border and dotted frame.
    void RenderPage();
    // The page in pixels at the zoom, without its border.
    QSize PageSize() const;

    void Print();
    void Save();
    void SendMail();
    void GoToPage();
    // "Relatorio|MarginLeft" or "Relatorio|MarginRight", 5 to 20 millimetres.
    void ChangeMargin(const QString &name, const QString &title);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Connect();
    void WatchKeysAndWheel();
    bool Wheel(int delta, bool control);
    void ShowStatus();
    void Scroll(int position);

    TExReport &m_report;
    std::unique_ptr<TExReportPreviewForm> m_form;
    QPoint m_ppi;
    TExRawMargins m_rawMargins;
    int m_pageIndex = 0;
    int m_zoomCode = pvZoomDefault;
};

// The screen's logical pixels per inch (x, y) that the preview draws at: the
// primary screen's unless replaced (tests). Returns the previous function.
using TExScreenPPIFunc = std::function<QPoint()>;
TExScreenPPIFunc SetPreviewScreenPPISeam(TExScreenPPIFunc func);
QPoint PreviewScreenPPI();

// Makes the report model preview through this window.
void ExInstallReportPreview();
