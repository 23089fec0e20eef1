/*
 * Turns a double into a short text by choosing a divisor and suffix from its size, then rounding
 * the quotient to one decimal or to a grouped whole number. Both ways round before they look at
 * the sign, so a value that rounds to zero shows no minus. Separators are read from the global C++
 * locale at each call, so a locale change shows at the next format.
 */
#include "mvvm/BigNumbersFormatter.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <locale>

namespace tether {

namespace {

struct Separators {
    char decimalPoint = '.';
    char thousands = ',';
    std::string grouping = "\3";
};

// The classic locale reports no grouping of its own, so the struct's defaults stand in for it.
Separators CurrentSeparators() {
    const std::locale current;
    if (current == std::locale::classic()) return {};
    const auto& punct = std::use_facet<std::numpunct<char>>(current);
    return {punct.decimal_point(), punct.thousands_sep(), punct.grouping()};
}

// Inserts group separators into a run of digits, following the locale's grouping (sizes from
// the right; the last size repeats; a size of 0 or CHAR_MAX ends grouping).
std::string Group(const std::string& digits, const Separators& s) {
    if (s.grouping.empty()) return digits;
    std::string out;
    std::size_t groupIndex = 0;
    int inGroup = 0;
    int size = static_cast<unsigned char>(s.grouping[0]);
    // A separator goes in only when one more digit follows a full group: with "\3", 567 stays bare
    // and 1234567 becomes 1,234,567.
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (size > 0 && size != CHAR_MAX && inGroup == size) {
            out.insert(out.begin(), s.thousands);
            inGroup = 0;
            if (groupIndex + 1 < s.grouping.size()) size = static_cast<unsigned char>(s.grouping[++groupIndex]);
        }
        out.insert(out.begin(), digits[i]);
        ++inGroup;
    }
    return out;
}

std::string Digits(double wholeNumber) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(wholeNumber));
    return buffer;
}

}  // namespace

std::string BigNumbersFormatter::FormatOneDecimal(double value) {
    const Separators s = CurrentSeparators();
    // Rounding to whole tenths first lets the carry reach the integer part: 99.999 becomes 1000
    // tenths, so whole is 100, decimal is 0 and the text is "100".
    const double tenths = std::round(value * 10.0);
    const bool negative = tenths < 0;
    const double whole = std::floor(std::fabs(tenths) / 10.0);
    const int decimal = static_cast<int>(std::fabs(tenths) - whole * 10.0);
    std::string out = negative ? "-" : "";
    out += Digits(whole);
    if (decimal != 0) {
        out += s.decimalPoint;
        out += static_cast<char>('0' + decimal);
    }
    return out;
}

std::string BigNumbersFormatter::FormatGrouped(double value) {
    const double rounded = std::round(value);
    return std::string(rounded < 0 ? "-" : "") + Group(Digits(rounded), CurrentSeparators());
}

std::string BigNumbersFormatter::Format(double value, int maxDigitsAfterPoint) const {
    // NaN and infinities have no short form.
    if (!(value >= 1e4) || std::isinf(value)) return FormatDefault(value, maxDigitsAfterPoint);
    if (value < 1e5) return FormatOneDecimal(value / 1e3) + " K";
    // The limits test the unrounded value, so 9,999,999 still counts as thousands and gives 10,000
    // K.
    if (value < 1e7) return FormatGrouped(value / 1e3) + " K";
    if (value < 1e8) return FormatOneDecimal(value / 1e6) + " M";
    if (value < 1e10) return FormatGrouped(value / 1e6) + " M";
    if (value < 1e11) return FormatOneDecimal(value / 1e9) + " B";
    return FormatGrouped(value / 1e9) + " B";
}

}  // namespace tether
