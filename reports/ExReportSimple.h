#pragma once

#include "ExPainterMargins.h"
#include "ExReportPartBands.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TExConfig;
class TExReport;
class TExWaitDlg;

// Where a builder of a plain columnar report puts its lines.
class TExReportLineSink
{
public:
    virtual ~TExReportLineSink() = default;
    virtual void AddTitle(const QString &text) = 0;
    virtual void AddHeader(const QString &text) = 0;
    virtual void AddLine(const QString &text) = 0;
    // The pitch code (rpCPI05 ... rpCPI20) of the lines.
    virtual void SetPitch(quint8 value) = 0;
};

// Text as report lines: CR LF and LF become CR, characters outside code page 1252
// are folded as that code page does, and the text is cut at each CR. An empty text
// is one empty line; a CR at the very end adds none.
QStringList SplitReportText(const QString &text);

// Lists of text lines laid out on the pages of a character-grid report: the page
// number on every page, the title lines on the first page, the header lines on
// every page, the body, and the footer lines at the foot of every page. Execute
// runs the print dialog and then the report's output (preview, printer, PDF or
// text file). A wait window with a Cancel button shows while lines are added.
class TExReportSimple : public TExReportLineSink
{
public:
    TExReportSimple();
    ~TExReportSimple() override;
    TExReportSimple(const TExReportSimple &) = delete;
    TExReportSimple &operator=(const TExReportSimple &) = delete;

    TExReport &Report() const { return *m_report; }
    TExWaitDlg &WaitDlg() const { return *m_waitDlg; }
    TExPainterMargins &Margins() { return m_margins; }
    TExConfig *Config() const { return m_config; }
    void SetConfig(TExConfig *value) { m_config = value; }
    QStringList &TitleLines() { return m_titleLines; }
    QStringList &HeaderLines() { return m_headerLines; }
    QStringList &BodyLines() { return m_bodyLines; }
    QStringList &FooterLines() { return m_footerLines; }
    quint8 Rows() const { return m_rows; }
    void SetRows(quint8 value) { m_rows = value; }
    // Character columns at 10 characters per inch.
    quint8 Columns() const { return m_columns; }
    void SetColumns(quint8 value) { m_columns = value; }
    // First row used on each page (rows are 0-based).
    quint8 TopLines() const { return m_topLines; }
    void SetTopLines(quint8 value) { m_topLines = value; }
    // Rows left free at the bottom of each page.
    quint8 BottomLines() const { return m_bottomLines; }
    void SetBottomLines(quint8 value) { m_bottomLines = value; }
    quint8 LeftColumn() const { return m_leftColumn; }
    void SetLeftColumn(quint8 value) { m_leftColumn = value; }
    bool RemoveAccents() const { return m_removeAccents; }
    void SetRemoveAccents(bool value) { m_removeAccents = value; }
    quint8 Pitch() const { return m_pitch; }
    void SetPitch(quint8 value) override { m_pitch = value; }
    bool EightLinesPerInch() const { return m_eightLinesPerInch; }
    void SetEightLinesPerInch(bool value) { m_eightLinesPerInch = value; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &value) { m_title = value; }
    // The report's settings section when not empty.
    QString ConfigSection() const { return m_configSection; }
    void SetConfigSection(const QString &value) { m_configSection = value; }
    bool PreviewStripes() const { return m_previewStripes; }
    void SetPreviewStripes(bool value) { m_previewStripes = value; }

    // The preview's e-mail button, with this object as sender; a report without it
    // shows no e-mail button.
    std::function<void(TExReportSimple *Sender)> OnSendMail;

    // Append the text's lines (SplitReportText); the user's Cancel in the wait
    // window raises the silent abort.
    void AddTitle(const QString &text) override;
    void AddHeader(const QString &text) override;
    void AddLine(const QString &text) override;

    // Checks the rows, runs the print dialog, lays the pages out and runs the
    // report; nothing more when the dialog is cancelled. Meant to run once.
    void Execute();
    // The rows the lists need: "Este relatório precisa de pelo menos %d linhas
    // por página." when Rows is below them.
    void CheckRows() const;
    // Copies the page and the options onto the report; raises for no rows or
    // columns.
    void Prepare();
    // Lays the lines out on the report's pages.
    void BuildPages();

private:
    struct TLayout;
    void Add(QStringList &lines, const QString &text);
    void StartPage(TLayout &layout);
    void PlaceLine(TLayout &layout, const QString &text, quint8 pitch);
    void PlaceSeparator(TLayout &layout);
    void PlaceFooter(TLayout &layout);

    std::unique_ptr<TExReport> m_report;
    std::unique_ptr<TExWaitDlg> m_waitDlg;
    QElapsedTimer m_sinceMessages;  // pending window messages are processed now and then
    TExPainterMargins m_margins;
    TExConfig *m_config = nullptr;
    QStringList m_titleLines;
    QStringList m_headerLines;
    QStringList m_bodyLines;
    QStringList m_footerLines;
    quint8 m_rows = 66;
    quint8 m_columns = 80;
    quint8 m_topLines = 0;
    quint8 m_bottomLines = 3;
    quint8 m_leftColumn = 0;
    bool m_removeAccents = false;
    quint8 m_pitch = rpCPI10;
    bool m_eightLinesPerInch = false;
    QString m_title;
    QString m_configSection;
    bool m_previewStripes = false;
};
