// Writes character-grid reports to PDF through the report model (the report part's
// bands poured into the report's pages, the print dialog confirmed, the pages
// painted by the PDF device and the file saved) and compares, in the same run,
// with a bare loop of libharu calls that writes the same text items at the same
// points in the same fonts (the limit). A page has 66 rows of 80 columns: the
// page number, a two-row letterhead, 61 item rows of four texts in four fonts (bold
// 10 cpi, 12 cpi, 10 cpi and a right-aligned 17 cpi amount, with accented letters)
// and a two-row footer. Three sizes by default, so that the cost is seen to grow
// with the pages and no faster: the growth k of both over the pages. Also prints the
// memory the report holds per page. Its target, printed last: the report within 1.5
// times the limit at each size.
//
//   bench_report_pdf [--pages 250,1000,4000] [--runs 5]
//   bench_report_pdf --sample <file.pdf>   (two pages of the report, to look at)

#include "BareHaru.h"
#include "BenchTable.h"
#include "BenchTargets.h"
#include "ExPrinter.h"
#include "ExReport.h"
#include "ExReportPart.h"
#include "ExSeams.h"
#include "ExString.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {

constexpr int kItemRows = 61;  // 66 rows less the page number, the letterhead and the footer

// One row of items: what the report part puts in a detail band.
struct RowTexts
{
    QString Order, Item, Description, Amount;
};

RowTexts Row(int index)
{
    const QString n = QString::number(index).rightJustified(6, QLatin1Char('0'));
    return {QStringLiteral("Pedido ") + n + QStringLiteral(" Ação"),
            QStringLiteral("Item ") + n + QStringLiteral(" coleção pç"),
            QStringLiteral("Descrição do produto ") + n + QStringLiteral("ã"),
            QStringLiteral("R$ 1.234,56 ") + n.left(5)};
}

void Fill(TExReportPart &part, int pages)
{
    TExReportPageBand &letterhead = part.PageHeaders().Add();
    letterhead.AddLine(QStringLiteral("ZELPAR COMÉRCIO DE PEÇAS"), rpCPI05, fsBold);
    letterhead.AddLine(QStringLiteral("Rua das Acácias, 100 - São João"), rpCPI10, fsBold);
    TExReportPageBand &footer = part.PageFooters().Add();
    footer.AddLine(QString(80, QLatin1Char('-')));
    footer.AddLine(QStringLiteral("Gerado pelo Zelpar"), rpCPI17, fsItalic);
    for (int i = 0; i < pages * kItemRows; ++i) {
        const RowTexts texts = Row(i);
        TExReportDetailBand &band = part.Details().Add();
        band.AddText(1, 1, texts.Order, rpCPI10, fsBold);
        band.AddText(1, 21, texts.Item, rpCPI12);
        band.AddText(1, 41, texts.Description, rpCPI10);
        band.AddText(1, 80, texts.Amount, rpCPI17, 0, taRightJustify);
    }
}

// The report model's road: bands, pages, print dialog (confirmed), PDF device, file.
void ThroughTheReport(TExReportPart &part, const QString &file)
{
    part.SaveToPDF(file);
}

// --- The limit: the same texts at the same points, straight through libharu ---

using BareHaru::Item;

// The page of 216 x 279 mm (612 x 791 points) with 5 mm margins (14 points): 80
// cells of 7.2 points, 66 rows of 763 / 66 points.
std::vector<std::vector<Item>> BareItems(int pages)
{
    const double rowHeight = 763.0 / 66;
    const auto x = [](double column) { return float(14 + std::trunc(column * 7.2)); };
    const auto y = [&](int row) { return float(791 - (14 + std::nearbyint(row * rowHeight) + 629 * 12 / 1000.0)); };
    const auto scaling = [](int cpi) { return int(std::nearbyint(1000.0 / cpi)); };
    std::vector<std::vector<Item>> out(static_cast<std::size_t>(pages));
    for (int page = 0; page < pages; ++page) {
        std::vector<Item> &items = out[std::size_t(page)];
        const QString number = QStringLiteral("Página: %1").arg(page + 1);
        items.push_back({x(79 - (StrLengthUTF8(number) - 1)), y(0), 0, 12, 100, number});
        items.push_back({x(0), y(1), 1, 12, 200, QStringLiteral("ZELPAR COMÉRCIO DE PEÇAS")});
        items.push_back({x(0), y(2), 1, 12, 100, QStringLiteral("Rua das Acácias, 100 - São João")});
        for (int r = 0; r < kItemRows; ++r) {
            const RowTexts texts = Row(page * kItemRows + r);
            const int row = 3 + r;
            items.push_back({x(0), y(row), 1, 12, 100, texts.Order});
            items.push_back({x(20), y(row), 0, 12, scaling(12), texts.Item});
            items.push_back({x(40), y(row), 0, 12, 100, texts.Description});
            const double start = 79 - 10.0 / 17 * (StrLengthUTF8(texts.Amount) - 1);
            items.push_back({x(start), y(row), 0, 12, scaling(17), texts.Amount});
        }
        items.push_back({x(0), y(64), 0, 12, 100, QString(80, QLatin1Char('-'))});
        items.push_back({x(0), y(65), 2, 12, scaling(17), QStringLiteral("Gerado pelo Zelpar")});
    }
    return out;
}

// Bytes the report's pages hold, per page, their texts included: the report is
// built from a part of its own, which is then freed.
double ReportBytesPerPage(int pages)
{
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    auto report = std::make_unique<TExReport>();
    {
        TExReportPart part;
        Fill(part, pages);
        part.Prepare(*report);
        part.BuildPages(*report);
    }
    malloc_trim(0);
    const std::size_t after = mallinfo2().uordblks;
    if (report->Pages().Count() != pages)
        std::fprintf(stderr, "the report has %d pages, not %d\n", report->Pages().Count(), pages);
    return double(after - before) / pages;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchTable::Options options(5);
    options.AddSizes("pages", "Pages of each report.", "250,1000,4000");
    options.AddValue("sample", "Writes two pages of the report to <file.pdf> to look at, and nothing else.",
                     "file.pdf");
    options.Process(app);
    ExSetModalSeam([](QDialog &) { return int(QDialog::Accepted); });  // the print dialog, confirmed
    ExPrinter();
    if (options.IsSet("sample")) {
        TExReportPart part;
        part.SetTitle(QStringLiteral("Relatório de exemplo"));
        Fill(part, 2);
        ThroughTheReport(part, options.Value("sample"));
        return 0;
    }
    const std::vector<qint64> sizes = options.Sizes("pages");
    const int runs = options.Runs();
    QTemporaryDir dir;

    BenchTable::Growth growth;
    BenchTable::Targets targets;
    std::printf("%8s %10s %12s %12s %8s %14s\n", "pages", "items", "limit ms", "report ms", "ratio", "bytes/page");
    for (const qint64 size : sizes) {
        const int pages = static_cast<int>(size);
        TExReportPart part;
        Fill(part, pages);
        const std::vector<std::vector<Item>> items = BareItems(pages);
        const QString reportFile = dir.filePath(QStringLiteral("relatorio.pdf"));
        const QString bareFile = dir.filePath(QStringLiteral("limite.pdf"));
        ThroughTheReport(part, reportFile);
        BareHaru::Write(items, 612, 791, bareFile);
        if (BareHaru::PdfText(reportFile) != BareHaru::PdfText(bareFile)) {
            std::fprintf(stderr, "the report and the limit wrote different texts at %d pages\n", pages);
            return 1;
        }
        std::vector<double> bare, report, ratios;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            BareHaru::Write(items, 612, 791, bareFile);
            bare.push_back(BenchTable::Ms(timer.nsecsElapsed()));
            timer.restart();
            ThroughTheReport(part, reportFile);
            report.push_back(BenchTable::Ms(timer.nsecsElapsed()));
            ratios.push_back(report.back() / bare.back());
        }
        std::size_t count = 0;
        for (const auto &page : items)
            count += page.size();
        std::printf("%8d %10zu %12.1f %12.1f %8.2f %14.0f\n", pages, count, BenchTable::Median(bare),
                    BenchTable::Median(report), BenchTable::Median(ratios), ReportBytesPerPage(pages));
        std::fflush(stdout);
        growth.Add(pages, {{"limit", BenchTable::Median(bare)}, {"report", BenchTable::Median(report)}});
        targets.Add(QStringLiteral("report / limit at %1 pages").arg(pages), BenchTable::Median(ratios), 1.5);
    }
    growth.Print("Over the pages (medians)");
    return targets.Print() ? 0 : 1;
}
