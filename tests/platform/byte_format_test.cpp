/*
 * Checks ByteFormat::format on a table of byte counts, in English with a decimal point and in
 * Spanish with a decimal comma.
 */
#include "platform/byte_format.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    qint64 bytes;
    const char* english;
    const char* spanish;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.bytes << " bytes"; }

class ByteFormatTest : public ::testing::TestWithParam<Case> {};

TEST_P(ByteFormatTest, readsAsFileSizesInBothLanguages)
{
    const Case& c = GetParam();
    EXPECT_EQ(ByteFormat::format(c.bytes, false), QString::fromUtf8(c.english));
    EXPECT_EQ(ByteFormat::format(c.bytes, true), QString::fromUtf8(c.spanish));
}

// Units step by 1000 with at most two decimals and trailing zeros dropped; KB shows none. So 1
// byte gives 1 KB, 1,499 gives 1 KB, 999,999 rounds up to 1 MB, and negatives give 0 KB.
INSTANTIATE_TEST_SUITE_P(Amounts, ByteFormatTest, ::testing::Values(
    Case{-5, "0 KB", "0 KB"},
    Case{0, "0 KB", "0 KB"},
    Case{1, "1 KB", "1 KB"},
    Case{999, "1 KB", "1 KB"},
    Case{1000, "1 KB", "1 KB"},
    Case{1499, "1 KB", "1 KB"},
    Case{12'345, "12 KB", "12 KB"},
    Case{999'999, "1 MB", "1 MB"},
    Case{1'000'000, "1 MB", "1 MB"},
    Case{1'500'000, "1.5 MB", "1,5 MB"},
    Case{2'340'000'000, "2.34 GB", "2,34 GB"},
    Case{2'300'000'000, "2.3 GB", "2,3 GB"},
    Case{5'000'000'000'000, "5 TB", "5 TB"},
    Case{1'234'567'000'000, "1.23 TB", "1,23 TB"}));

} // namespace
