/*
 * Checks the text formatGeneral gives for a double: up to fifteen significant digits, no sign on
 * zero, and an exponent of at least two digits for very large or small values.
 */
#include "platform/workbook/core/GeneralFormat.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(GeneralFormat, Table)
{
    // The switch to an exponent lies between 999999999999999 and 1e15, where a sixteenth digit
    // would be needed.
    const std::pair<double, const char *> cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1250, "1250"},
        {-1.5, "-1.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456789012.0, "123456789012"},
        {0.0001, "0.0001"},
        {1e20, "1E+20"},
        {-1.5e20, "-1.5E+20"},
        {1e-10, "1E-10"},
        {2.5e-7, "2.5E-07"},
        {1e15, "1E+15"},
        {999999999999999.0, "999999999999999"},
        {12.5, "12.5"},
    };
    for (const auto &[v, text] : cases)
        EXPECT_EQ(wb::formatGeneral(v).toStdString(), text) << v;
    EXPECT_EQ(wb::formatGeneral(std::nan("")), QStringLiteral("#NUM!"));
}
