#include "app/core/exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Not in an anonymous namespace: only exported routines have names in a stack.
[[gnu::noinline]] void raiseConvertError()
{
    throw EConvertError(QStringLiteral("'12x' is not a valid date"));
}

TEST(Exception, KeepsMessageStackAndClassName)
{
    try {
        raiseConvertError();
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), "'12x' is not a valid date");
        EXPECT_STREQ(e.what(), "'12x' is not a valid date");
        EXPECT_EQ(ExceptionClassName(e), "EConvertError");
        const QStringList stack = e.stack();
        ASSERT_FALSE(stack.isEmpty());
        // The test binary is built with symbols: the raising routine is named in the stack.
        EXPECT_TRUE(stack.join('\n').contains("raiseConvertError")) << stack.join('\n').toStdString();
    }
    EXPECT_EQ(ExceptionClassName(std::runtime_error("x")), "std::runtime_error");
}
