#include <gtest/gtest.h>

#include <string>

#include "simserver/clangbuilder.h"

namespace {

using ruda::clang::BuilderErr;

TEST(BuilderErrTest, TextHoldsSourceLineAndMessage)
{
    const BuilderErr err("simserver/clangmsgbuilder", 42, "No item on stack.");
    EXPECT_STREQ("simserver/clangmsgbuilder: 42: No item on stack.", err.what());
    const BuilderErr copy(err);
    EXPECT_STREQ(err.what(), copy.what());
}

}  // namespace
