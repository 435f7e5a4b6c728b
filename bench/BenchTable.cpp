/*
 * Supplies the pieces of the database benchmarks: creating and filling a produto table, running
 * SQL through statements cached by their text, reading every cell of a model, and measuring time
 * and peak memory. Options wraps a command-line parser whose size lists accept k and m suffixes
 * and end the program with status 2 when malformed. Growth gathers, per size of work, named
 * timings, and fits the exponent k of time against work on log scales, printing or returning it.
 */
#include "BenchTable.h"

#include "ExDataSetModel.h"
#include "ExDatabaseLaz.h"
#include "ExIBConnection.h"
#include "ExIBStatement.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace BenchTable {

namespace {

// Keyed only by SQL text, not by database: a statement made for one connection is reused for any
// other until ForgetStatements clears the cache.
std::map<QString, std::unique_ptr<TExIBStatement>> &Statements()
{
    static std::map<QString, std::unique_ptr<TExIBStatement>> statements;
    return statements;
}

} // namespace

void Execute(TExDatabaseLaz &db, const QString &sql, const QList<TExValue> &values)
{
    // A new text inserts an empty pointer here, which the next line fills with a prepared
    // statement.
    std::unique_ptr<TExIBStatement> &statement = Statements()[sql];
    if (!statement)
        statement = db.CreateStatement(sql);
    // Parameters are set by position; only the first values.size() are set on each call.
    for (int i = 0; i < values.size(); ++i)
        statement->SetParam(i, values[i]);
    statement->Execute();
}

void ForgetStatements()
{
    Statements().clear();
}

// A new statement on every call, not cached; the first row's fields joined by '/', or an empty
// string when no row comes back.
QString Row(TExDatabaseLaz &db, const QString &sql, const QList<TExValue> &values)
{
    auto statement = db.CreateStatement(sql);
    for (int i = 0; i < values.size(); ++i)
        statement->SetParam(i, values[i]);
    statement->Open();
    QStringList texts;
    for (int i = 0; !statement->Eof() && i < statement->FieldCount(); ++i)
        texts << statement->Field(i).AsString();
    return texts.join(QLatin1Char('/'));
}

// The twelve columns in the order Create defines them.
const char *const kSelect =
    "select id, codigo, nome, preco, quantidade, cadastro, alterado, ativo, obs, fator, hora, referencia"
    " from produto order by id";

void Connect(TExDatabaseLaz &db, const QString &path)
{
    db.SetDatabaseName(path);
    db.SetUserName(QStringLiteral("SYSDBA"));
    db.SetCharSet(QStringLiteral("UTF8"));
    db.SetCommitRetain(true);
    db.Open();
}

void Create(const QString &path, int rows)
{
    // The database is created with user SYSDBA and an empty password before Connect opens it.
    TExIBConnection::CreateDatabase(path, QStringLiteral("SYSDBA"), QString());
    TExDatabaseLaz db;
    Connect(db, path);
    db.CreateStatement(QStringLiteral(
                           "create table produto (id integer not null primary key, codigo varchar(20),"
                           " nome varchar(60), preco numeric(15,4), quantidade numeric(15,3), cadastro date,"
                           " alterado timestamp, ativo smallint, obs varchar(100), fator double precision,"
                           " hora time, referencia bigint)"))
        ->Execute();
    auto fill = db.CreateStatement();
    fill->SetParamCheck(false);  // ":i" is the block's own variable
    // One execute block inserts all rows on the server; every value derives from i, so i = 7 gives
    // codigo 'P7' and ativo 1, and each fifth row's obs is null.
    fill->SetSQL(QStringLiteral("execute block as declare i integer = 0; begin"
                                " while (i < %1) do begin"
                                " insert into produto values (:i, 'P' || :i, 'PRODUTO NUMERO ' || :i || ' DA LISTA',"
                                " :i * 1.2345, mod(:i, 1000) * 0.5, dateadd(mod(:i, 3650) day to date '2020-01-01'),"
                                " dateadd(:i second to timestamp '2024-05-06 07:08:09'), mod(:i, 2),"
                                " iif(mod(:i, 5) = 0, null, 'OBSERVACAO ' || :i), :i / 7.0,"
                                " dateadd(mod(:i, 86400) second to time '00:00:00'), :i * 1000003);"
                                " i = i + 1; end end")
                     .arg(rows));
    fill->Execute();
    db.Close();
}

} // namespace BenchTable

namespace {

// Returns the number after key in /proc/self/status, in kB: "VmRSS:   1234 kB" gives 1234; 0 when
// the file cannot be read or the key is absent.
qint64 StatusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

} // namespace

qint64 BenchTable::PeakGrowth(const std::function<void()> &fn)
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");  // the high-water mark back to the resident size now
    reset.close();
    // The resident size after the reset is the base, so the result is how far the peak rose above
    // it while fn ran, converted from kB to bytes.
    const qint64 before = StatusKb("VmRSS:");
    fn();
    return (StatusKb("VmHWM:") - before) * 1024;
}

// Taken by value so sorting leaves the caller's data alone; empty gives 0, and an even count
// averages the middle two: {4,1,3,2} gives 2.5.
double BenchTable::Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

double BenchTable::ReadAllCells(const TExDataSetModel &model, qint64 &chars)
{
    QElapsedTimer timer;
    timer.start();
    chars = 0;
    const int rows = model.rowCount(), columns = model.columnCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            chars += model.data(model.index(r, c)).toString().size();
    // Milliseconds spent; chars totals the string lengths of all cells read.
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// "10k, 2M,5" gives 10000, 2000000 and 5; empty parts are skipped, but any part that is not a
// positive integer makes the whole result empty.
std::vector<qint64> BenchTable::ParseSizes(const QString &text)
{
    std::vector<qint64> sizes;
    for (QString part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        part = part.trimmed().toLower();
        qint64 factor = 1;
        if (part.endsWith(QLatin1Char('k')))
            factor = 1000;
        else if (part.endsWith(QLatin1Char('m')))
            factor = 1000000;
        if (factor > 1)
            part.chop(1);
        bool ok = false;
        const qint64 n = part.toLongLong(&ok);
        if (!ok || n <= 0)
            return {};
        sizes.push_back(n * factor);
    }
    return sizes;
}

BenchTable::Options::Options(int runs, const char *folderHelp)
{
    m_parser.addHelpOption();
    m_parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs at each size (default: %1).").arg(runs),
                        QStringLiteral("n"), QString::number(runs)});
    // The folder option exists only when help for it is given; Kept relies on this flag.
    m_folder = folderHelp != nullptr;
    if (m_folder)
        m_parser.addOption({QStringLiteral("folder"), QString::fromLatin1(folderHelp), QStringLiteral("dir")});
}

void BenchTable::Options::AddSizes(const char *name, const char *help, const char *sizes)
{
    QString text = QString::fromLatin1(help);
    // An empty default adds nothing; otherwise it goes before a final period: "Rows." with
    // "1k,10k" becomes "Rows (default: 1k,10k).".
    if (*sizes) {
        const bool stop = text.endsWith(QLatin1Char('.'));
        text = (stop ? text.chopped(1) : text) + QStringLiteral(" (default: %1)").arg(QString::fromLatin1(sizes));
        if (stop)
            text += QLatin1Char('.');
    }
    m_parser.addOption({QString::fromLatin1(name), text, QStringLiteral("list"), QString::fromLatin1(sizes)});
}

void BenchTable::Options::AddValue(const char *name, const char *help, const char *valueName)
{
    m_parser.addOption({QString::fromLatin1(name), QString::fromLatin1(help), QString::fromLatin1(valueName)});
}

void BenchTable::Options::Process(const QCoreApplication &app)
{
    m_parser.process(app);
    // A folder to keep the databases in is made when it is missing.
    const QString kept = Kept();
    // mkpath also succeeds when the folder already exists.
    if (!kept.isEmpty() && !QDir().mkpath(kept)) {
        std::fprintf(stderr, "--folder: \"%s\" cannot be made\n", qPrintable(kept));
        std::exit(2);
    }
}

std::vector<qint64> BenchTable::Options::Sizes(const char *name, size_t count) const
{
    const QString text = m_parser.value(QString::fromLatin1(name));
    std::vector<qint64> sizes = ParseSizes(text);
    // A single size fills all count places: "5k" with count 3 gives three 5000s; count 0 accepts a
    // list of any nonempty length.
    if (count > 0 && sizes.size() == 1)
        sizes.assign(count, sizes.front());
    if (sizes.empty() || (count > 0 && sizes.size() != count)) {
        std::fprintf(stderr, "--%s: \"%s\" is not a list of %s positive sizes\n", name, qPrintable(text),
                     count > 0 ? qPrintable(QString::number(count)) : "one or more");
        std::exit(2);
    }
    return sizes;
}

// Unless the option is set, each size of of is divided by divisor with a floor of 1: {1000, 10}
// over 100 gives {10, 1}; when set, its list must have as many sizes as of.
std::vector<qint64> BenchTable::Options::SizesOr(const char *name, const std::vector<qint64> &of,
                                                 qint64 divisor) const
{
    if (IsSet(name))
        return Sizes(name, of.size());
    std::vector<qint64> sizes;
    for (const qint64 n : of)
        sizes.push_back(std::max<qint64>(1, n / divisor));
    return sizes;
}

qint64 BenchTable::Options::Number(const char *name) const
{
    const std::vector<qint64> number = ParseSizes(Value(name));
    if (number.size() != 1) {
        std::fprintf(stderr, "--%s: \"%s\" is not a positive number\n", name, qPrintable(Value(name)));
        std::exit(2);
    }
    return number.front();
}

int BenchTable::Options::Runs() const
{
    // Capped so the number fits an int.
    return static_cast<int>(std::min<qint64>(Number("runs"), 1000000));
}

QString BenchTable::Options::Kept() const
{
    return m_folder ? m_parser.value(QStringLiteral("folder")) : QString();
}

// The exponent between consecutive sizes: work 1000 to 10000 with ms 2 to 20 gives 1, with ms 2 to
// 200 gives 2. Equal work yields NaN, since its log ratio is 0; the result has one entry fewer
// than the sizes.
std::vector<double> BenchTable::PairGrowth(const std::vector<double> &work, const std::vector<double> &ms)
{
    std::vector<double> k;
    for (size_t i = 1; i < work.size() && i < ms.size(); ++i)
        k.push_back(work[i] == work[i - 1] ? std::nan("")
                                           : std::log(ms[i] / ms[i - 1]) / std::log(work[i] / work[i - 1]));
    return k;
}

// Least-squares slope of log ms against log work; 0 with fewer than two points or when every work
// is the same (d is then 0).
double BenchTable::FittedGrowth(const std::vector<double> &work, const std::vector<double> &ms)
{
    const size_t n = std::min(work.size(), ms.size());
    if (n < 2)
        return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i) {
        const double x = std::log(work[i]), y = std::log(ms[i]);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double d = static_cast<double>(n) * sxx - sx * sx;
    return d == 0 ? 0 : (static_cast<double>(n) * sxy - sx * sy) / d;
}

void BenchTable::PrintGrowth(const char *what, const std::vector<double> &work, const std::vector<double> &ms)
{
    const size_t n = std::min(work.size(), ms.size());
    bool sameWork = true;
    for (size_t i = 1; i < n; ++i)
        sameWork = sameWork && work[i] == work[0];
    // With equal work everywhere no slope exists, so a note is printed instead of k.
    if (n < 2 || sameWork) {
        std::printf("  %-34s k needs two sizes of different work or more\n", what);
        return;
    }
    std::printf("  %-34s k %5.2f", what, FittedGrowth(work, ms));
    const std::vector<double> pairs = PairGrowth(work, ms);
    // Pairs are shown only from three sizes up, where they differ from the fitted k; NaN pairs
    // print as '-'.
    if (pairs.size() > 1) {
        std::printf("  (pairs");
        for (size_t i = 0; i < pairs.size(); ++i) {
            if (std::isnan(pairs[i]))
                std::printf("%s -", i ? "," : "");
            else
                std::printf("%s %.2f", i ? "," : "", pairs[i]);
        }
        std::printf(")");
    }
    std::printf("\n");
}

// Figures are matched by position, not name: the first call names them, later calls must give them
// in the same order, and a figure first given later has fewer times than there are sizes.
void BenchTable::Growth::Add(double work, std::initializer_list<std::pair<const char *, double>> figures)
{
    m_work.push_back(work);
    size_t i = 0;
    for (const auto &[what, ms] : figures) {
        if (i == m_figures.size())
            m_figures.emplace_back(what, std::vector<double>());
        m_figures[i++].second.push_back(ms);
    }
}

void BenchTable::Growth::Print(const char *title) const
{
    if (title)
        std::printf("%s\n", title);
    for (const auto &[what, ms] : m_figures)
        PrintGrowth(what, m_work, ms);
}

// Unlike FittedGrowth, returns NaN when work never varies, so a caller can tell an unmeasurable
// growth from k = 0.
double BenchTable::TargetGrowth(const std::vector<double> &work, const std::vector<double> &ms)
{
    const size_t n = std::min(work.size(), ms.size());
    for (size_t i = 1; i < n; ++i) {
        if (work[i] != work[0])
            return FittedGrowth(work, ms);
    }
    return std::nan("");
}

// Finds the first figure named what by string content; NaN when none has that name.
double BenchTable::Growth::K(const char *what) const
{
    for (const auto &[name, ms] : m_figures) {
        if (std::strcmp(name, what) == 0)
            return TargetGrowth(m_work, ms);
    }
    return std::nan("");
}
