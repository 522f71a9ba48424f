/*
 * Checks the exact text trace_line makes of two numbers, leading line break included, from 0 to
 * the ten digits of the largest 32-bit value.
 */
#include "trace.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace aleatorio {
namespace {

TEST(TraceTest, FormatsBothNumbersInPlainDecimal) {
    TraceBuffer buffer;
    EXPECT_EQ(trace_line(buffer, 0, 6), "\nIteracion: 0   Numero: 6");
    EXPECT_EQ(trace_line(buffer, 10, 0), "\nIteracion: 10   Numero: 0");
    EXPECT_EQ(trace_line(buffer, 4294967295U, 4294967295U),
              "\nIteracion: 4294967295   Numero: 4294967295");
}

}  // namespace
}  // namespace aleatorio
