#pragma once

#include <initializer_list>

// A set of the members of an enum whose values run from 0 upward (at most 32).
template <typename E> class TExEnumSet
{
public:
    constexpr TExEnumSet() = default;
    constexpr TExEnumSet(std::initializer_list<E> members)
    {
        for (E m : members)
            m_bits |= Bit(m);
    }
    // Every member below Count.
    static constexpr TExEnumSet All(int count)
    {
        TExEnumSet s;
        s.m_bits = count >= 32 ? ~0u : (1u << count) - 1u;
        return s;
    }

    constexpr bool Has(E m) const { return (m_bits & Bit(m)) != 0; }
    constexpr bool IsEmpty() const { return m_bits == 0; }
    constexpr void Include(E m) { m_bits |= Bit(m); }
    constexpr void Exclude(E m) { m_bits &= ~Bit(m); }
    constexpr void Set(E m, bool on) { on ? Include(m) : Exclude(m); }
    constexpr bool operator==(const TExEnumSet &) const = default;

private:
    static constexpr unsigned Bit(E m) { return 1u << static_cast<unsigned>(m); }
    unsigned m_bits = 0;
};
