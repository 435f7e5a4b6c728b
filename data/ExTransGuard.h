#pragma once

#include "ExDatabase.h"

// One counted transaction for the life of a block: begun on construction, rolled
// back on destruction unless Commit was called.
class [[nodiscard]] TExTransGuard
{
public:
    explicit TExTransGuard(TExDatabase &database) : m_database(database) { m_database.BeginTrans(); }
    ~TExTransGuard();
    TExTransGuard(const TExTransGuard &) = delete;
    TExTransGuard &operator=(const TExTransGuard &) = delete;

    void Commit();

private:
    TExDatabase &m_database;
    bool m_done = false;
};
