// The grid over the 12-column benchmark table (100,000 rows unless --sizes says
// otherwise) against a bare QTableView over a minimal table model that holds the
// same texts in a vector (the limit), in the same run, offscreen: the time to the
// first paint and the time to page from the first row to the last (one grab per
// page). Then the copy-all command against joining the same texts by hand. With
// more than one size, the growth k of every figure over them. Its targets, printed
// last, at each size: the first paint and the paging within 1.5 times the limit, the
// copy within 2 times joining by hand.
//
//   bench_grid [--sizes 100000,1000000] [--runs 5] [--folder DIR]

#include "BenchTable.h"
#include "BenchTargets.h"
#include "DbField.h"
#include "ExDB.h"
#include "ExDBGrid.h"
#include "ExDBGridCopy.h"
#include "ExDBGridModel.h"
#include "ExDataSet.h"
#include "ExDatabaseLaz.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <cstdio>
#include <vector>

namespace {

const QSize kViewSize(1000, 700);

// The limit: the texts in a vector, nothing else.
class VectorModel : public QAbstractTableModel
{
public:
    VectorModel(std::vector<QString> texts, QStringList titles, int rows)
        : m_texts(std::move(texts)), m_titles(std::move(titles)), m_rows(rows)
    {
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_texts[static_cast<size_t>(index.row()) * m_titles.size() + index.column()];
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return orientation == Qt::Horizontal ? QVariant(m_titles[section]) : QVariant(section + 1);
    }

private:
    std::vector<QString> m_texts;
    QStringList m_titles;
    int m_rows;
};

double Ms(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Milliseconds from showing the view to its first full picture.
template <typename MakeView> double FirstPaint(MakeView makeView)
{
    QElapsedTimer t;
    t.start();
    auto view = makeView();
    view->resize(kViewSize);
    view->show();
    (void)view->grab();
    return Ms(t);
}

// Milliseconds to page from the first row to the last, one grab per page.
double PageThrough(QTableView &view, int &pages)
{
    QScrollBar *bar = view.verticalScrollBar();
    bar->setValue(0);
    (void)view.grab();
    QElapsedTimer t;
    t.start();
    pages = 0;
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        (void)view.grab();
        ++pages;
    }
    return Ms(t);
}

void Row(const char *what, double ours, double limit)
{
    std::printf("%-34s %10.1f ms %10.1f ms %8.2fx\n", what, ours, limit, ours / limit);
}

// The medians of one size, ms: the grid's and the limit's.
struct Figures
{
    double FirstPaint[2] = {};
    double Paging[2] = {};
    double Copy[2] = {};
    bool CopyDiffers = false;  // the grid's copy is not the texts joined by hand
};

Figures Measure(const QString &path, int runs)
{
    TExDatabaseLaz db;
    BenchTable::Connect(db, path);
    TExDataSet ds;
    ds.SetDatabase(&db);
    ds.SetSelectSQL(QString::fromLatin1(BenchTable::kSelect));
    ds.Open();
    TExDataSource source;
    source.SetDataSet(&ds);

    // The same texts, read once, for the limit.
    const int columns = ds.FieldCount();
    std::vector<QString> texts;
    texts.reserve(static_cast<size_t>(ds.RecordCount()) * columns);
    QStringList titles;
    QList<TExDBGridCopyColumn> copyColumns;
    for (int c = 0; c < columns; ++c) {
        titles << ds.Fields(c)->DisplayLabel();
        copyColumns << TExDBGridCopyColumn{titles.last(), ds.Fields(c)};
    }
    for (int r = 0; r < ds.RecordCount(); ++r)
        for (int c = 0; c < columns; ++c)
            texts.push_back(ds.RecordDisplayText(r, ds.Fields(c)));
    VectorModel limitModel(texts, titles, ds.RecordCount());

    // The limit shows the same cells: the grid's row height and column widths.
    TExDBGrid sample;
    sample.SetDataSource(&source);
    const int rowHeight = sample.verticalHeader()->defaultSectionSize();
    auto makeLimitView = [&] {
        auto view = std::make_unique<QTableView>();
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(rowHeight);
        view->setModel(&limitModel);
        for (int c = 0; c < columns; ++c)
            view->setColumnWidth(c, sample.ColumnWidth(c));
        return view;
    };

    std::vector<double> ourFirst, limitFirst, ourPage, limitPage, ourCopy, handCopy;
    int pages = 0;
    bool copyDiffers = false;
    for (int run = 0; run < runs; ++run) {
        ourFirst.push_back(FirstPaint([&] {
            auto grid = std::make_unique<TExDBGrid>();
            grid->SetDataSource(&source);
            return grid;
        }));
        limitFirst.push_back(FirstPaint(makeLimitView));

        TExDBGrid grid;
        grid.SetDataSource(&source);
        grid.resize(kViewSize);
        grid.show();
        ourPage.push_back(PageThrough(grid, pages));
        auto view = makeLimitView();
        view->resize(kViewSize);
        view->show();
        int limitPages = 0;
        limitPage.push_back(PageThrough(*view, limitPages));

        QElapsedTimer t;
        t.start();
        const QString copied = ExDBGridAllText(&ds, copyColumns);
        ourCopy.push_back(Ms(t));
        t.restart();
        QString joined = titles.join(QLatin1Char('\t'));
        for (int r = 0; r < ds.RecordCount(); ++r) {
            joined += QStringLiteral("\r\n");
            for (int c = 0; c < columns; ++c) {
                if (c)
                    joined += QLatin1Char('\t');
                joined += ds.RecordDisplayText(r, ds.Fields(c));
            }
        }
        handCopy.push_back(Ms(t));
        if (copied != joined) {
            std::printf("copy texts differ!\n");
            copyDiffers = true;
        }
    }

    using BenchTable::Median;
    std::printf("%d rows x %d columns, %d runs (medians), %d pages\n", ds.RecordCount(), columns, runs, pages);
    std::printf("%-34s %13s %13s %9s\n", "", "grid", "limit", "ratio");
    Row("first paint", Median(ourFirst), Median(limitFirst));
    Row("page first to last row", Median(ourPage), Median(limitPage));
    std::printf("%-34s %10.3f ms %10.3f ms\n", "  a page", Median(ourPage) / pages, Median(limitPage) / pages);
    Row("copy all vs joining by hand", Median(ourCopy), Median(handCopy));
    Figures figures;
    figures.CopyDiffers = copyDiffers;
    figures.FirstPaint[0] = Median(ourFirst);
    figures.FirstPaint[1] = Median(limitFirst);
    figures.Paging[0] = Median(ourPage);
    figures.Paging[1] = Median(limitPage);
    figures.Copy[0] = Median(ourCopy);
    figures.Copy[1] = Median(handCopy);
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchTable::Options options(5, "Keeps the databases for the next run.");
    options.AddSizes("sizes", "Rows of each table.", "100000");
    options.Process(app);
    const std::vector<qint64> sizes = options.Sizes("sizes");
    const int runs = options.Runs();
    const QString folder = options.Folder();

    std::vector<double> work;
    std::vector<Figures> figures;
    for (const qint64 size : sizes) {
        const QString path = QDir(folder).filePath(QStringLiteral("grid_bench-%1.fdb").arg(size));
        if (!QFileInfo::exists(path)) {
            std::printf("filling %lld rows...\n", static_cast<long long>(size));
            BenchTable::Create(path, static_cast<int>(size));
        }
        figures.push_back(Measure(path, runs));
        work.push_back(static_cast<double>(size));
        std::printf("\n");
    }
    const auto growth = [&](const char *what, double(Figures::*figure)[2], int which) {
        std::vector<double> ms;
        for (const Figures &f : figures)
            ms.push_back((f.*figure)[which]);
        BenchTable::PrintGrowth(what, work, ms);
    };
    std::printf("Over the sizes\n");
    growth("grid first paint", &Figures::FirstPaint, 0);
    growth("limit first paint", &Figures::FirstPaint, 1);
    growth("grid page first to last row", &Figures::Paging, 0);
    growth("limit page first to last row", &Figures::Paging, 1);
    growth("grid copy all", &Figures::Copy, 0);
    growth("joining by hand", &Figures::Copy, 1);

    BenchTable::Targets targets;
    for (size_t i = 0; i < figures.size(); ++i) {
        const Figures &f = figures[i];
        const long long rows = static_cast<long long>(sizes[i]);
        targets.Add(QStringLiteral("grid first paint / limit at %1 rows").arg(rows), f.FirstPaint[0] / f.FirstPaint[1],
                    1.5);
        targets.Add(QStringLiteral("grid paging / limit at %1 rows").arg(rows), f.Paging[0] / f.Paging[1], 1.5);
        targets.Add(QStringLiteral("grid copy all / joining by hand at %1 rows").arg(rows), f.Copy[0] / f.Copy[1], 2.0);
        if (f.CopyDiffers)
            targets.ResultDiffers(QStringLiteral("copy texts differ at %1 rows").arg(rows));
    }
    return targets.Print() ? 0 : 1;
}
