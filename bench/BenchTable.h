#pragma once

#include <QList>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class TExDatabaseLaz;
class TExDataSetModel;
class TExValue;

// The benchmark's table: rows of 12 mixed columns (texts with a NULL in every
// fifth row, scaled numbers, dates, timestamps, times, floats, integers).
namespace BenchTable {

extern const char *const kSelect;
constexpr int kColumns = 12;

// Creates the database file and fills the table.
void Create(const QString &path, int rows);
// Opens a connection as the program does (UTF8, commit retaining).
void Connect(TExDatabaseLaz &db, const QString &path);

// Runs Sql on Db with Values as its parameters, through a statement prepared the
// first time that text runs and kept for the next times. The statements belong to
// one database: ForgetStatements before the next one.
void Execute(TExDatabaseLaz &db, const QString &sql, const QList<TExValue> &values = {});
void ForgetStatements();
// The first row of a query as its texts joined by "/": what a benchmark compares of
// the work its program and its limit did.
QString Row(TExDatabaseLaz &db, const QString &sql, const QList<TExValue> &values = {});

// The middle of the figures (the mean of the two middle ones for an even count).
double Median(std::vector<double> values);
// Nanoseconds as milliseconds.
inline double Ms(qint64 ns)
{
    return static_cast<double>(ns) / 1e6;
}
// How much the process's peak resident memory grew over what it held while Fn ran,
// in bytes (the kernel's high-water mark, started again first).
qint64 PeakGrowth(const std::function<void()> &fn);
// Milliseconds to read every cell of the model as text, as a grid reads it; the
// characters read go to chars.
double ReadAllCells(const TExDataSetModel &model, qint64 &chars);

// Sizes given on the command line as "20000,40000,80000" ("k" after a number
// multiplies it by 1,000, "m" by 1,000,000); empty when one is not a positive number.
std::vector<qint64> ParseSizes(const QString &text);

// The command line of a benchmark: its lists of sizes, --runs, --folder (without
// folderHelp, none) and --help.
class Options
{
public:
    Options(int runs, const char *folderHelp = nullptr);
    void AddSizes(const char *name, const char *help, const char *sizes);
    // An option of one value, e.g. a file to write or a mode of the benchmark.
    void AddValue(const char *name, const char *help, const char *valueName);
    // Prints the help or why the command line is wrong and exits when it is.
    void Process(const QCoreApplication &app);

    // The sizes of a list; with count, a single size stands for each of count sizes.
    // Prints why and exits when the list does not fit.
    std::vector<qint64> Sizes(const char *name, size_t count = 0) const;
    // The sizes of the longer of two lists that pair up.
    size_t Longer(const char *name, const char *other) const
    {
        return std::max(Sizes(name).size(), Sizes(other).size());
    }
    // The sizes of a list paired with of; when it is not given, each of of divided by
    // divisor (at least 1).
    std::vector<qint64> SizesOr(const char *name, const std::vector<qint64> &of, qint64 divisor) const;
    // The positive number an option gives; prints why and exits when it is not one.
    qint64 Number(const char *name) const;
    QString Value(const char *name) const { return m_parser.value(QString::fromLatin1(name)); }
    bool IsSet(const char *name) const { return m_parser.isSet(QString::fromLatin1(name)); }
    int Runs() const;
    // The folder given; empty when none was.
    QString Kept() const;
    // The folder given, or a temporary one that lives as long as the options.
    QString Folder() const { return Kept().isEmpty() ? m_temp.path() : Kept(); }

private:
    QCommandLineParser m_parser;
    QTemporaryDir m_temp;
    bool m_folder = false;
};

// The exponent k of a time that grows as work^k: between each pair of sizes (NaN
// where both did the same work) and fitted (least squares on the logarithms) over all
// of them. With one size, or the same work at every size, 0.
std::vector<double> PairGrowth(const std::vector<double> &work, const std::vector<double> &ms);
double FittedGrowth(const std::vector<double> &work, const std::vector<double> &ms);
// The fitted k where it can be had, to judge against a target; NaN without two sizes
// of different work.
double TargetGrowth(const std::vector<double> &work, const std::vector<double> &ms);
// One line: "what: k 1.02 over the sizes (pairs 1.01, 1.03)"; "-" for a pair of the
// same work.
void PrintGrowth(const char *what, const std::vector<double> &work, const std::vector<double> &ms);

// A benchmark's figures (milliseconds) at each size with the work done there, to
// print the growth k of each over the work.
class Growth
{
public:
    // The figures of the next size, in the order they are printed.
    void Add(double work, std::initializer_list<std::pair<const char *, double>> figures);
    // The title (if any), then one PrintGrowth line a figure.
    void Print(const char *title = nullptr) const;
    // The fitted k of a figure; NaN without two sizes of different work.
    double K(const char *what) const;

private:
    std::vector<double> m_work;
    std::vector<std::pair<const char *, std::vector<double>>> m_figures;
};

} // namespace BenchTable
