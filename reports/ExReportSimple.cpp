/*
 * Collects a plain-text report line by line and lays it out as character-grid pages of a
 * TExReport. The Add methods store title, header and body lines; the first call shows a
 * cancellable wait dialog, and later calls poll it while lines arrive. Execute then checks the row
 * count, hands settings and margins to the report, builds the pages and runs the report.
 * BuildPages moves a TLayout cursor through the body lines. Each page starts with a page number,
 * the title (first page only) and the header, and ends with the footer placed below the body.
 */
#include "ExReportSimple.h"

#include "ExDialogs.h"
#include "ExException.h"
#include "ExReport.h"
#include "ExString.h"
#include "ExWaitDlg.h"

#include <algorithm>

namespace {

// Window messages are processed this often while lines are added: often enough for
// the Cancel button, seldom enough to cost nothing per line.
constexpr qint64 kMessagesEveryMs = 50;

const QChar kCR = QLatin1Char('\r');
const QChar kLF = QLatin1Char('\n');

// Whether every character comes back unchanged from code page 1252: ASCII and the
// Latin-1 letters and signs that the code page keeps at the same numbers.
bool KeptByCodePage1252(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // 0x80..0x9F is excluded because code page 1252 puts other characters at those numbers.
        if (u >= 0x80 && (u < 0xA0 || u > 0xFF))
            return false;
    }
    return true;
}

void AppendReportText(QStringList &lines, const QString &text)
{
    // Only text with a character outside that range goes through the round trip via code page
    // 1252.
    const QString folded =
        KeptByCodePage1252(text) ? text : CodePageToStr(StrToCodePage(text, CP_1252), CP_1252);
    if (!folded.contains(kCR) && !folded.contains(kLF)) {
        lines.append(folded);
        return;
    }
    QString plain = folded;
    // CRLF is replaced first so that each pair makes one break, not two. Lone LFs then become CR,
    // leaving a single separator.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    plain.replace(kLF, kCR);
    QStringList pieces = plain.split(kCR);
    // A trailing break adds no empty line: "a\r\nb\r\n" gives "a" and "b", and a lone "\n" gives
    // one empty line.
    if (pieces.size() > 1 && pieces.last().isEmpty())
        pieces.removeLast();
    lines.append(pieces);
}

} // namespace

QStringList SplitReportText(const QString &text)
{
    // Applies the same folding and splitting as Add, but without the wait dialog.
    QStringList lines;
    AppendReportText(lines, text);
    return lines;
}

struct TExReportSimple::TLayout
{
    TExReportPage *Page;
    int Row;     // the next row, 0-based
    int Number;  // of the current page, from 1
    int Last;    // the last row of the body
};

TExReportSimple::TExReportSimple() : m_report(std::make_unique<TExReport>()), m_waitDlg(std::make_unique<TExWaitDlg>())
{
}

TExReportSimple::~TExReportSimple() = default;

void TExReportSimple::AddTitle(const QString &text)
{
    Add(m_titleLines, text);
}

void TExReportSimple::AddHeader(const QString &text)
{
    Add(m_headerLines, text);
}

void TExReportSimple::AddLine(const QString &text)
{
    Add(m_bodyLines, text);
}

void TExReportSimple::Add(QStringList &lines, const QString &text)
{
    TExWaitDlg &wait = *m_waitDlg;
    // The dialog is shown and the clock started only while the dialog is hidden and not cancelled.
    if (!wait.Showing() && !wait.Canceled()) {
        wait.SetCancelButton(true);
        wait.ShowMsg(QStringLiteral("Aguarde enquanto o sistema prepara o relatório..."));
        m_sinceMessages.start();
    } else if (m_sinceMessages.elapsed() >= kMessagesEveryMs) {
        wait.ProcessMessages();
        m_sinceMessages.restart();
    }
    // Checked on every call, before the text is stored.
    if (wait.Canceled())
        Abort();
    AppendReportText(lines, text);
}

void TExReportSimple::Execute()
{
    // The dialog is hidden before print setup. When SetupPrint returns false, nothing is built.
    m_waitDlg->Hide();
    CheckRows();
    if (!m_configSection.isEmpty())
        m_report->SetConfigSection(m_configSection);
    m_report->SetConfig(m_config);
    if (!m_report->SetupPrint())
        return;
    Prepare();
    BuildPages();
    m_report->SetRawMargins(5, 5, 5, 5);
    m_report->Execute();
}

void TExReportSimple::CheckRows() const
{
    // Example: with no top or bottom lines, a 2-line header and a 1-line footer, the report needs
    // 2 + (2 + 1) + (1 + 1) = 7 rows.
    int needed = m_topLines + m_bottomLines + 2;
    for (const QStringList *lines : {&m_titleLines, &m_headerLines, &m_footerLines})
        if (!lines->isEmpty())
            needed += int(lines->size()) + 1;
    if (m_rows < needed)
        RaiseErrorFmt(QStringLiteral("Este relatório precisa de pelo menos %1 linhas por página."), needed);
}

void TExReportSimple::Prepare()
{
    TExReport &report = *m_report;
    report.SetTitle(m_title);
    // The report's setters keep margins loaded from the settings over small ones.
    report.Margins().SetLeft(m_margins.Left());
    report.Margins().SetTop(m_margins.Top());
    report.Margins().SetRight(m_margins.Right());
    report.Margins().SetBottom(m_margins.Bottom());
    // Zero columns or rows are refused here, after the margins are already set.
    if (m_columns == 0 || m_rows == 0)
        RaiseError(QStringLiteral("Tamanho informado para página é inválido"));
    report.SetPageWidth(210);
    report.SetPageHeight(297);
    report.SetColumns(m_columns);
    report.SetRows(m_rows);
    report.SetRemoveAccents(m_removeAccents);
    report.SetUnitOfMeasure(umCharacters);
    report.SetPreviewStripes(m_previewStripes);
    report.SetEightLinesPerInch(m_eightLinesPerInch);
    // The preview offers the e-mail only where somebody sends it.
    report.OnSendMail = nullptr;
    if (OnSendMail)
        report.OnSendMail = [this](TExReport *) {
            if (OnSendMail)
                OnSendMail(this);
        };
}

void TExReportSimple::BuildPages()
{
    TExReportPages &pages = m_report->Pages();
    // The body stops where the bottom rows begin, and never below the page's last
    // row (with no bottom rows the last one), leaving room for the footer block.
    int last = std::min(m_rows - m_bottomLines, m_rows - 1);
    if (!m_footerLines.isEmpty())
        last -= int(m_footerLines.size()) + 1;
    TLayout layout{&pages.Add(), m_topLines, 1, last};
    bool pageStart = true;
    // A page is started only when a body line arrives for it, so with no body lines there is one
    // page with no items.
    for (qsizetype i = 0; i < m_bodyLines.size(); ++i) {
        if (pageStart)
            StartPage(layout);
        pageStart = false;
        PlaceLine(layout, m_bodyLines[i], m_pitch);
        // The last line always gets the footer. Any other line that pushes Row past Last closes
        // the page, and the next line opens a new one below the top rows.
        if (i == m_bodyLines.size() - 1) {
            PlaceFooter(layout);
        } else if (layout.Row > layout.Last) {
            PlaceFooter(layout);
            layout.Page = &pages.Add();
            layout.Row = m_topLines;
            layout.Number += 1;
            pageStart = true;
        }
    }
}

void TExReportSimple::StartPage(TLayout &layout)
{
    TExReportItemText &number = layout.Page->Items().Add();
    // The number is right-aligned at the last column, on the first row after the top lines.
    number.X = m_columns - 1;
    number.Y = layout.Row;
    number.Alignment = taRightJustify;
    number.Text = QStringLiteral("Página: %1").arg(layout.Number);
    number.FontKind = 0;
    number.Font.Size = PitchCPI(m_pitch);
    layout.Row += 1;
    if (layout.Number == 1 && !m_titleLines.isEmpty()) {
        for (const QString &line : std::as_const(m_titleLines))
            PlaceLine(layout, line, m_pitch);
        PlaceSeparator(layout);
    }
    if (!m_headerLines.isEmpty()) {
        for (const QString &line : std::as_const(m_headerLines))
            PlaceLine(layout, line, m_pitch);
        PlaceSeparator(layout);
    }
}

void TExReportSimple::PlaceLine(TLayout &layout, const QString &text, quint8 pitch)
{
    TExReportItemText &item = layout.Page->Items().Add();
    item.X = m_leftColumn;
    item.Y = layout.Row;
    item.Alignment = taLeftJustify;
    item.Text = text;
    item.FontKind = 0;
    item.Font.Size = PitchCPI(pitch);
    layout.Row += 1;
}

void TExReportSimple::PlaceSeparator(TLayout &layout)
{
    // Separators are always at 10 cpi and one dash per column, whatever the report's pitch.
    PlaceLine(layout, QString(m_columns, QLatin1Char('-')), rpCPI10);
}

void TExReportSimple::PlaceFooter(TLayout &layout)
{
    if (m_footerLines.isEmpty())
        return;
    // The footer starts just below the body's last row, so it sits in the same place on every page
    // however full the body is.
    layout.Row = layout.Last + 1;
    PlaceSeparator(layout);
    for (const QString &line : std::as_const(m_footerLines))
        PlaceLine(layout, line, m_pitch);
}
