// Composes raw dot-matrix documents of full 80-column rows with font changes (66
// rows a page: a bold 10-cpi text, a 12-cpi text, a plain 10-cpi text and a 17-cpi
// text on every row, with accented letters) through the raw printing component
// into a memory device, and compares, in the same run, with a bare loop that
// writes the same bytes from the same texts (the limit): set-up, font commands,
// blanks, the texts in code page 850, backspaces, line ends and form feeds.
// Three sizes by default, so that the cost is seen to grow with the pages and no
// faster: the growth k of both over the pages. Its target, printed last: the
// component within 2 times the limit at each size.
//
//   bench_raw_print [--pages 250,1000,4000] [--runs 5]

#include "BenchTable.h"
#include "BenchTargets.h"
#include "DotPrint.h"
#include "DotPrintUtils.h"
#include "ExString.h"
#include "MemoryFastDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 66;

struct Text
{
    quint8 Col;
    TMatrixFonts Font;
    QString Value;
};

constexpr TMatrixFonts kBold10 = MatrixFontBit(mfBold) | MatrixFontBit(mfCPI10);
constexpr TMatrixFonts k10 = MatrixFontBit(mfCPI10);
constexpr TMatrixFonts k12 = MatrixFontBit(mfCPI12);
constexpr TMatrixFonts k17 = MatrixFontBit(mfCPI17);

// The four texts of one row, filling its 80 columns: 20 + 20 (24 at 12 cpi) + 30 + 10
// (17 at 17 cpi).
std::vector<Text> RowTexts(int page, int row)
{
    const QString n = QString::number(page * kRows + row).rightJustified(6, QLatin1Char('0'));
    return {
        {0, kBold10, QStringLiteral("Pedido ") + n + QStringLiteral(" Ação")},
        {20, k12, QStringLiteral("Item ") + n + QStringLiteral(" coleção pç")},
        {40, k10, QStringLiteral("Descrição do produto ") + n + QStringLiteral("ã")},
        {70, k17, QStringLiteral("R$ 1.234,56 ") + n.left(5)},
    };
}

std::vector<std::vector<Text>> Document(int pages)
{
    std::vector<std::vector<Text>> rows;
    rows.reserve(std::size_t(pages) * kRows);
    for (int page = 0; page < pages; ++page)
        for (int row = 0; row < kRows; ++row)
            rows.push_back(RowTexts(page, row));
    return rows;
}

// The component as the raw report device drives it, printing into memory.
QByteArray Composed(const std::vector<std::vector<Text>> &rows, int pages)
{
    auto device = std::make_shared<MemoryFastDevice>();
    const TFastDeviceFactory previous = SetFastDeviceFactory([&](bool) { return device; });
    TDotPrinter printer;
    printer.SetLinesPerPage(kRows);
    printer.SetPageLength(kRows);
    printer.SetPageSize(pzContinuous);
    printer.BeginDoc();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            printer.NewPage();
        for (int row = 0; row < kRows; ++row)
            for (const Text &t : rows[std::size_t(page) * kRows + row])
                printer.Write(quint8(row), t.Col, t.Font, t.Value);
    }
    printer.PrintAll();
    SetFastDeviceFactory(previous);
    return std::move(device->Bytes);
}

// The limit: the same bytes written straight from the texts.
QByteArray Bare(const std::vector<std::vector<Text>> &rows, int pages)
{
    const auto b = [](std::initializer_list<int> bytes) {
        QByteArray out;
        for (const int x : bytes)
            out.append(char(x));
        return out;
    };
    const auto font = [&](TMatrixFonts f) {
        QByteArray out = b({0x1B, 0x46, 0x1B, 0x35, 0x1B, 0x2D, 0x00});
        out += HasMatrixFont(f, mfBold) ? b({0x1B, 0x45}) : b({0x1B, 0x46});
        out += b({0x1B, 0x35, 0x1B, 0x2D, 0x30, 0x1B, 0x57, 0x30});
        if (HasMatrixFont(f, mfCPI10))
            out += b({0x1B, 0x50, 0x12});
        if (HasMatrixFont(f, mfCPI12))
            out += b({0x1B, 0x4D, 0x12});
        if (HasMatrixFont(f, mfCPI17))
            out += b({0x1B, 0x50, 0x0F});
        return out;
    };
    const QByteArray setUp = b({0x1B, 0x40, 0x1B, 0x32, 0x1B, 0x78, 0x30, 0x1B, 0x43, kRows});
    const QByteArray plain = font(k10);
    const QByteArray bold = font(kBold10);
    const QByteArray at12 = font(k12);
    const QByteArray at17 = font(k17);

    QByteArray out;
    for (int page = 0; page < pages; ++page) {
        out += setUp;
        out += plain;
        for (int row = 0; row < kRows; ++row) {
            const std::vector<Text> &texts = rows[std::size_t(page) * kRows + row];
            // Bold 10 cpi at 0, then the 12-cpi text at 20.
            out += bold;
            out += StrToCodePage(texts[0].Value, CP_850);
            int col = int(StrLengthUTF8(texts[0].Value));
            out.append(20 - col, ' ');
            out += at12;
            const QByteArray t12 = StrToCodePage(texts[1].Value, CP_850);
            out += t12;
            out.append(t12.size(), '\b');
            out += plain;
            col = 20 + CellsAt12(int(t12.size()));
            out.append(col - 20, ' ');
            out.append(40 - col, ' ');
            // Plain 10 cpi at 40, then the 17-cpi text at 70.
            const QByteArray t10 = StrToCodePage(texts[2].Value, CP_850);
            out += t10;
            col = 40 + int(t10.size());
            out.append(70 - col, ' ');
            out += at17;
            const QByteArray t17 = StrToCodePage(texts[3].Value, CP_850);
            out += t17;
            out.append(t17.size(), '\b');
            out += plain;
            out.append(std::min(70 + CellsAt17(int(t17.size())), 80) - 70, ' ');
            if (row != kRows - 1)
                out += '\n';
        }
        out += '\x0C';
    }
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    BenchTable::Options options(5);
    options.AddSizes("pages", "Pages of each document.", "250,1000,4000");
    options.Process(app);
    const std::vector<qint64> sizes = options.Sizes("pages");
    const int runs = options.Runs();

    BenchTable::Growth growth;
    BenchTable::Targets targets;
    std::printf("%8s %12s %12s %10s %8s\n", "pages", "bytes", "limit ms", "raw ms", "ratio");
    for (const qint64 size : sizes) {
        const int pages = static_cast<int>(size);
        const std::vector<std::vector<Text>> rows = Document(pages);
        if (Composed(rows, pages) != Bare(rows, pages)) {
            std::fprintf(stderr, "the component and the limit wrote different bytes at %d pages\n", pages);
            return 1;
        }
        std::vector<double> bare, composed, ratios;
        qsizetype bytes = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            bytes = Bare(rows, pages).size();
            bare.push_back(BenchTable::Ms(timer.nsecsElapsed()));
            timer.restart();
            Composed(rows, pages);
            composed.push_back(BenchTable::Ms(timer.nsecsElapsed()));
            ratios.push_back(composed.back() / bare.back());
        }
        std::printf("%8d %12lld %12.1f %10.1f %8.2f\n", pages, static_cast<long long>(bytes),
                    BenchTable::Median(bare), BenchTable::Median(composed), BenchTable::Median(ratios));
        std::fflush(stdout);
        growth.Add(pages,
                   {{"limit", BenchTable::Median(bare)}, {"raw printing component", BenchTable::Median(composed)}});
        targets.Add(QStringLiteral("raw printing component / limit at %1 pages").arg(pages), BenchTable::Median(ratios),
                    2.0);
    }
    growth.Print("Over the pages (medians)");
    return targets.Print() ? 0 : 1;
}
