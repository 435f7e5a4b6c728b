#pragma once

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdio>
#include <vector>

namespace BenchTable {

// The targets of a benchmark: each figure (the median over its runs, or a growth k)
// against the limit it must not pass, printed last so that the end of the output
// says at a glance what holds:
//   target <what>: <figure> (limit <limit>) met
//   target <what>: <figure> (limit <limit>) missed
// A benchmark whose own check of its result failed meets none of them, whatever its
// figures: the times of a wrong result say nothing.
class Targets
{
public:
    // A figure that cannot be had (NaN: a growth k over one size only) gives no line.
    void Add(const QString &what, double figure, double limit)
    {
        if (!std::isnan(figure))
            m_targets.push_back({what, figure, limit});
    }

    // The benchmark's check of its result failed (what, e.g. "rows differ at 20000
    // rows"): every target is printed missed.
    void ResultDiffers(const QString &what) { m_differs.push_back(what); }
    bool Differs() const { return !m_differs.empty(); }

    // One line a target, in the order they were added, after a note for each check
    // that failed; true when all are met.
    bool Print() const
    {
        for (const QString &what : m_differs)
            std::printf("note: the result is wrong (%s): every target is missed\n", what.toUtf8().constData());
        bool all = m_differs.empty();
        for (const Target &t : m_targets) {
            const bool met = m_differs.empty() && t.Figure <= t.Limit;
            all = all && met;
            std::printf("target %s: %.2f (limit %.2f) %s\n", t.What.toUtf8().constData(), t.Figure, t.Limit,
                        met ? "met" : "missed");
        }
        std::fflush(stdout);
        return all;
    }

private:
    struct Target
    {
        QString What;
        double Figure;
        double Limit;
    };
    std::vector<Target> m_targets;
    std::vector<QString> m_differs;
};

} // namespace BenchTable
