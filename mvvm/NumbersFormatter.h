#pragma once
// How the text applicator writes numbers.
#include <string>

namespace tether {

class NumbersFormatter {
public:
    virtual ~NumbersFormatter() = default;

    virtual std::string Format(double value, int maxDigitsAfterPoint) const {
        return FormatDefault(value, maxDigitsAfterPoint);
    }

    // Rounded to maxDigitsAfterPoint decimals, ties to even, and written with a point, no digit
    // grouping and no trailing zeros, whatever the locale ("2.2", "3", "-0.5").
    static std::string FormatDefault(double value, int maxDigitsAfterPoint);
};

}  // namespace tether
