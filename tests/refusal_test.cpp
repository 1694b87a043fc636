// The result code and the file that every reason of the table gives, and a
// number that is no reason of the table.

#include <gtest/gtest.h>

#include <climits>

#include "naldrix.h"
#include "tests/support/refusal_name.h"

namespace naldrix {
namespace {

struct TableRow {
  Refusal refusal;
  ResultCode code;
  bool concerns_output;
};

// The lines of naldrix_refusals.def as the table states them.
constexpr TableRow kTable[] = {
#define NALDRIX_RESULT_CODE(name, value)
#define NALDRIX_REFUSAL(name, number, result_code, concerns_output) {Refusal::name, result_code, concerns_output},
#include "naldrix_refusals.def"
#undef NALDRIX_REFUSAL
#undef NALDRIX_RESULT_CODE
};

// Only `none` is 0; every reason gives the -3 or -6 of its line, and tells
// whether it concerns the output as its line says.
TEST(Refusal, EveryReasonGivesTheResultCodeOfItsLine) {
  ASSERT_EQ(std::size(kTable), static_cast<std::size_t>(kRefusalCount));
  for (const TableRow& row : kTable) {
    const ResultCode code = result_code_of(row.refusal);
    EXPECT_EQ(code, row.code) << refusal_name(row.refusal);
    EXPECT_EQ(code == kResultOk, row.refusal == Refusal::none) << refusal_name(row.refusal);
    EXPECT_TRUE(code == kResultOk || code == kResultFileError || code == kResultNotConvertible)
        << refusal_name(row.refusal);
    EXPECT_EQ(concerns_output(row.refusal), row.concerns_output) << refusal_name(row.refusal);
  }
}

// A number outside the table, which a caller made up, is never taken for
// success: it gives a failure's code.
TEST(Refusal, ANumberOutsideTheTableNeverGivesZero) {
  for (const int number : {kRefusalCount, kRefusalCount + 1, 255, 256, INT_MAX, -1, -2, INT_MIN}) {
    const ResultCode code = result_code_of(static_cast<Refusal>(number));
    EXPECT_NE(code, kResultOk) << number;
    EXPECT_TRUE(code == kResultFileError || code == kResultNotConvertible) << number;
  }
}

}  // namespace
}  // namespace naldrix
