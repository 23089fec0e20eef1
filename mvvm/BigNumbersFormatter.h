#pragma once
// Shortens big numbers with K, M and B, using the current locale's separators:
//
//   below 10,000 (and negative values)   the default format       9999
//   10,000 .. 99,999                     thousands, one decimal   12.3 K
//   100,000 .. 9,999,999                 thousands, grouped       1,235 K
//   10,000,000 .. 99,999,999             millions, one decimal    12.3 M
//   100,000,000 .. 9,999,999,999         millions, grouped        123 M
//   10,000,000,000 .. 99,999,999,999     billions, one decimal    12.3 B
//   100,000,000,000 and above            billions, grouped        123 B
//
// The classic "C" locale counts as the invariant one: a point and groups of three with commas.
#include <string>

#include "mvvm/NumbersFormatter.h"

namespace tether {

class BigNumbersFormatter : public NumbersFormatter {
public:
    std::string Format(double value, int maxDigitsAfterPoint) const override;

    // "0.#": at least one integer digit, at most one decimal, rounded half away from zero.
    static std::string FormatOneDecimal(double value);
    // "#,0": a rounded integer with group separators.
    static std::string FormatGrouped(double value);
};

}  // namespace tether
