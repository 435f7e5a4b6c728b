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
class Targets
{
public:
    // A figure that cannot be had (NaN: a growth k over one size only) gives no line.
    void Add(const QString &what, double figure, double limit)
    {
        if (!std::isnan(figure))
            m_targets.push_back({what, figure, limit});
    }

    // One line a target, in the order they were added; true when all are met.
    bool Print() const
    {
        bool all = true;
        for (const Target &t : m_targets) {
            const bool met = t.Figure <= t.Limit;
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
};

} // namespace BenchTable
