#pragma once

#include "ExException.h"
#include "QtPrinters.h"

#include <QString>
#include <exception>
#include <gtest/gtest.h>
#include <source_location>
#include <utility>

namespace test_support {

// Runs action and gives read(e) for the E it throws, or a default value when it
// throws nothing. Anything else it throws fails the test at the caller's line.
template <typename E, typename Action, typename Read>
auto Caught(Action &&action, Read read, const std::source_location &where)
    -> decltype(read(std::declval<const E &>()))
{
    try {
        std::forward<Action>(action)();
    } catch (const E &e) {
        return read(e);
    } catch (const std::exception &e) {
        ADD_FAILURE_AT(where.file_name(), where.line()) << "unexpected exception: " << e.what();
    } catch (...) {
        ADD_FAILURE_AT(where.file_name(), where.line()) << "unexpected exception of an unknown type";
    }
    return {};
}

} // namespace test_support

// The message of the E (the program's exception unless told) that action throws;
// empty when it throws none, so a test compares the message in one line.
template <typename E = Exception, typename Action>
QString ErrorOf(Action &&action, const std::source_location where = std::source_location::current())
{
    return test_support::Caught<E>(std::forward<Action>(action), [](const E &e) { return e.Message(); }, where);
}
