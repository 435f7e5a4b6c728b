// The list windows' report wizard and delimited export on an in-memory data set of
// 10 mixed columns (codes, names with accented letters, a city, a state, a price and
// a weight with display formats, a quantity, a date, a note that now and then holds
// the separator or a quote), at three sizes by default, against bare loops in the
// same run, with the growth k of each over the rows:
//
// - export: the program's writer (all 10 columns, ";" separator, header, display
//   texts) into a file, against a bare loop over the same data set that joins the
//   same display texts, quotes the same values and writes the same bytes;
// - wizard lines: the wizard's line building into the simple report (widths, title,
//   header, one padded line per record, totals, count; the lines as the report
//   holds them), against a bare loop over the same data set that measures the same
//   widths and builds the same record lines into a list.
//
// Both outputs are compared before anything is timed. Memory: the data set's own heap
// bytes, and the peak resident growth of each operation (the kernel's high-water mark,
// reset before it) as a share of them; for the wizard also the heap its lines keep,
// and the time and heap of laying them out on the report's pages (no limit; shown
// so that the whole report's cost is known). Its targets, printed last, at each size:
// the export and the wizard's lines within 1.5 times their limits, and the peak of
// each within 2 times the data set's heap.
//
//   bench_list_report [--rows 50000,100000,200000] [--runs 5]

#include "BenchTable.h"
#include "BenchTargets.h"
#include "DbField.h"
#include "DbRecordWalk.h"
#include "ExDBClient.h"
#include "ExDataSetExportWriter.h"
#include "ExReportDataSetLines.h"
#include "ExReportSimple.h"
#include "ExString.h"
#include "ExValueBlock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>
#include <vector>

namespace {

const QDateTime kNow(QDate(2025, 3, 7), QTime(14, 5, 9));

std::unique_ptr<TExClientDataSet> MakeDataSet(int rows)
{
    auto ds = std::make_unique<TExClientDataSet>();
    ds->SetOptions({});
    const struct
    {
        const char *Name;
        TExFieldType Type;
        int Size;
        const char *Label;
    } columns[] = {
        {"Id", TExFieldType::ftInteger, 0, "Id"},
        {"Codigo", TExFieldType::ftString, 10, "Código"},
        {"Nome", TExFieldType::ftString, 40, "Nome"},
        {"Cidade", TExFieldType::ftString, 20, "Cidade"},
        {"UF", TExFieldType::ftString, 2, "UF"},
        {"Preco", TExFieldType::ftBCD, 4, "Preço"},
        {"Qtd", TExFieldType::ftInteger, 0, "Qtd"},
        {"Peso", TExFieldType::ftFloat, 0, "Peso"},
        {"Cadastro", TExFieldType::ftDate, 0, "Cadastro"},
        {"Obs", TExFieldType::ftString, 30, "Observação"},
    };
    for (const auto &c : columns)
        ds->FieldDefs().Add(QString::fromLatin1(c.Name), c.Type, c.Size);
    ds->Open();
    for (int i = 0; i < ds->FieldCount(); ++i)
        ds->Fields(i)->SetDisplayLabel(QString::fromUtf8(columns[i].Label));
    ds->FieldByName(QStringLiteral("Preco"))->SetDisplayFormat(QStringLiteral("#,##0.00"));
    ds->FieldByName(QStringLiteral("Peso"))->SetDisplayFormat(QStringLiteral("#,##0.000"));
    const QStringList cities{QStringLiteral("São Paulo"), QStringLiteral("Maringá"), QStringLiteral("Osasco"),
                             QStringLiteral("Ribeirão Preto")};
    const QStringList states{QStringLiteral("SP"), QStringLiteral("PR"), QStringLiteral("MG"), QStringLiteral("RJ")};
    for (int i = 1; i <= rows; ++i) {
        ds->Append();
        ds->Fields(0)->SetValue(i);
        ds->Fields(1)->SetValue(QStringLiteral("P%1").arg(i, 7, 10, QLatin1Char('0')));
        ds->Fields(2)->SetValue(QStringLiteral("Comércio de Peças Ação %1 Ltda").arg(i % 9973));
        ds->Fields(3)->SetValue(cities[i % cities.size()]);
        ds->Fields(4)->SetValue(states[i % states.size()]);
        ds->Fields(5)->SetValue(Currency::FromRaw(qint64(i % 100000) * 12345));
        ds->Fields(6)->SetValue(i % 500);
        ds->Fields(7)->SetValue(double(i % 1000) / 7.0);
        ds->Fields(8)->SetValue(QDate(2020, 1, 1).addDays(i % 1500));
        if (i % 97 == 0)
            ds->Fields(9)->SetValue(QStringLiteral("entregar; \"urgente\""));
        else if (i % 3 == 0)
            ds->Fields(9)->SetValue(QStringLiteral("cliente desde %1").arg(2000 + i % 25));
        ds->Post();
    }
    ds->First();
    return ds;
}

QList<TField *> AllFields(TDataSet &ds)
{
    QList<TField *> fields;
    for (int i = 0; i < ds.FieldCount(); ++i)
        fields << ds.Fields(i);
    return fields;
}

// --- export ---

TExDataSetExportOptions ExportOptions(TDataSet &ds)
{
    TExDataSetExportOptions options;
    options.Fields = AllFields(ds);
    options.Separator = QStringLiteral(";");
    return options;
}

void ProgramExport(TDataSet &ds, const QString &file)
{
    SaveDataSetExport(ds, ExportOptions(ds), file);
}

void AppendBareValue(QString &line, const QString &value)
{
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\r')) ||
        value.contains(QLatin1Char('\n'))) {
        QString quoted = value;
        quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        line += QLatin1Char('"') + quoted + QLatin1Char('"');
    } else {
        line += value;
    }
}

void BareExport(TDataSet &ds, const QString &file)
{
    QFile out(file);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const QList<TField *> fields = AllFields(ds);
    QByteArray buffer;
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(';');
        AppendBareValue(line, fields[i]->DisplayLabel());
    }
    buffer += line.toUtf8() + "\r\n";
    for (ds.First(); !ds.Eof(); ds.Next()) {
        line.resize(0);
        for (int i = 0; i < fields.size(); ++i) {
            if (i > 0)
                line += QLatin1Char(';');
            AppendBareValue(line, fields[i]->DisplayText());
        }
        buffer += line.toUtf8();
        buffer += "\r\n";
        if (buffer.size() >= 64 * 1024) {
            out.write(buffer);
            buffer.resize(0);
        }
    }
    out.write(buffer);
}

// --- wizard lines ---

TExReportDataSetChoice WizardChoice(TDataSet &ds)
{
    TExReportDataSetChoice choice;
    choice.PrintFields = AllFields(ds);
    choice.SumFields = {ds.FieldByName(QStringLiteral("Preco")), ds.FieldByName(QStringLiteral("Qtd"))};
    choice.Title = QStringLiteral("Clientes");
    choice.Now = kNow;
    return choice;
}

void ProgramLines(TDataSet &ds, TExReportSimple &report)
{
    BuildReportDataSetLines(ds, WizardChoice(ds), report);
}

// The record lines alone, as the report holds them.
QStringList BareLines(TDataSet &ds)
{
    const QList<TField *> fields = AllFields(ds);
    std::vector<int> widths;
    for (TField *f : fields)
        widths.push_back(int(StrLengthUTF8(f->DisplayLabel())));
    for (ds.First(); !ds.Eof(); ds.Next())
        for (int i = 0; i < fields.size(); ++i)
            widths[std::size_t(i)] = std::max(widths[std::size_t(i)], int(StrLengthUTF8(fields[i]->DisplayText())));
    QStringList lines;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QString line;
        for (int i = 0; i < fields.size(); ++i) {
            if (i > 0)
                line += QLatin1Char(' ');
            const QString text = fields[i]->DisplayText();
            const int pad = widths[std::size_t(i)] - int(StrLengthUTF8(text));
            if (fields[i]->Alignment() == taRightJustify)
                line += QString(pad, QLatin1Char(' ')) + text;
            else
                line += text + QString(pad, QLatin1Char(' '));
        }
        lines << line;
    }
    return lines;
}

// --- memory ---

std::size_t HeapBytes()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// The peak resident growth while Fn runs, in bytes, from a trimmed heap.
template <typename Fn> qint64 PeakGrowth(Fn &&fn)
{
    malloc_trim(0);
    return BenchTable::PeakGrowth(fn);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ExKeepFreedHeap();
    BenchTable::Options options(5);
    options.AddSizes("rows", "Rows of each data set.", "50000,100000,200000");
    options.Process(app);
    const std::vector<qint64> sizes = options.Sizes("rows");
    const int runs = options.Runs();
    QTemporaryDir dir;
    const QString programFile = dir.filePath(QStringLiteral("programa.txt"));
    const QString bareFile = dir.filePath(QStringLiteral("limite.txt"));

    std::printf("%8s %11s | %10s %10s %6s %8s | %10s %10s %6s %8s %8s | %9s %9s\n", "rows", "dataset MB",
                "export ms", "limit ms", "ratio", "peak/ds", "lines ms", "limit ms", "ratio", "peak/ds", "kept/ds",
                "pages ms", "pages/ds");
    BenchTable::Growth growth;
    BenchTable::Targets targets;
    for (const qint64 size : sizes) {
        const int rows = static_cast<int>(size);
        const std::size_t heapBefore = HeapBytes();
        std::unique_ptr<TExClientDataSet> ds = MakeDataSet(rows);
        const double dataSetBytes = double(HeapBytes() - heapBefore);

        // The same bytes and the same lines before anything is timed.
        ProgramExport(*ds, programFile);
        BareExport(*ds, bareFile);
        QFile a(programFile), b(bareFile);
        a.open(QIODevice::ReadOnly);
        b.open(QIODevice::ReadOnly);
        if (a.readAll() != b.readAll()) {
            std::fprintf(stderr, "the export and the limit wrote different bytes at %d rows\n", rows);
            return 1;
        }
        {
            TExReportSimple report;
            ProgramLines(*ds, report);
            if (report.BodyLines().mid(0, rows) != BareLines(*ds)) {
                std::fprintf(stderr, "the wizard and the limit built different lines at %d rows\n", rows);
                return 1;
            }
        }

        std::vector<double> exportMs, exportLimit, exportRatio, linesMs, linesLimit, linesRatio;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            BareExport(*ds, bareFile);
            exportLimit.push_back(BenchTable::Ms(timer.nsecsElapsed()));
            timer.restart();
            ProgramExport(*ds, programFile);
            exportMs.push_back(BenchTable::Ms(timer.nsecsElapsed()));
            exportRatio.push_back(exportMs.back() / exportLimit.back());

            timer.restart();
            const QStringList bare = BareLines(*ds);
            linesLimit.push_back(BenchTable::Ms(timer.nsecsElapsed()));
            TExReportSimple report;
            timer.restart();
            ProgramLines(*ds, report);
            linesMs.push_back(BenchTable::Ms(timer.nsecsElapsed()));
            linesRatio.push_back(linesMs.back() / linesLimit.back());
        }

        const qint64 exportPeak = PeakGrowth([&] { ProgramExport(*ds, programFile); });
        double keptBytes = 0, pagesBytes = 0, pagesMs = 0;
        qint64 linesPeak = 0;
        {
            auto report = std::make_unique<TExReportSimple>();
            const std::size_t before = HeapBytes();
            linesPeak = PeakGrowth([&] { ProgramLines(*ds, *report); });
            keptBytes = double(HeapBytes() - before);
            QElapsedTimer timer;
            timer.start();
            report->Prepare();
            report->BuildPages();
            pagesMs = BenchTable::Ms(timer.nsecsElapsed());
            pagesBytes = double(HeapBytes() - before);
        }
        std::printf("%8d %11.1f | %10.1f %10.1f %6.2f %8.2f | %10.1f %10.1f %6.2f %8.2f %8.2f | %9.1f %9.2f\n", rows,
                    dataSetBytes / 1e6, BenchTable::Median(exportMs), BenchTable::Median(exportLimit),
                    BenchTable::Median(exportRatio), double(exportPeak) / dataSetBytes, BenchTable::Median(linesMs),
                    BenchTable::Median(linesLimit), BenchTable::Median(linesRatio), double(linesPeak) / dataSetBytes,
                    keptBytes / dataSetBytes, pagesMs, pagesBytes / dataSetBytes);
        std::fflush(stdout);
        growth.Add(rows, {{"export limit", BenchTable::Median(exportLimit)},
                          {"export", BenchTable::Median(exportMs)},
                          {"wizard lines limit", BenchTable::Median(linesLimit)},
                          {"wizard lines", BenchTable::Median(linesMs)},
                          {"lines laid out on pages", pagesMs}});
        targets.Add(QStringLiteral("export / limit at %1 rows").arg(rows), BenchTable::Median(exportRatio), 1.5);
        targets.Add(QStringLiteral("wizard lines / limit at %1 rows").arg(rows), BenchTable::Median(linesRatio), 1.5);
        targets.Add(QStringLiteral("export peak / data set at %1 rows").arg(rows), double(exportPeak) / dataSetBytes,
                    2.0);
        targets.Add(QStringLiteral("wizard lines peak / data set at %1 rows").arg(rows), double(linesPeak) / dataSetBytes,
                    2.0);
    }
    growth.Print("Over the rows (medians)");
    return targets.Print() ? 0 : 1;
}
