#pragma once
// The value comparison of every observable value: ordinary equality of T, with a NaN equal to
// a NaN (so writing NaN twice notifies once), texts by content and engine objects by identity.
#include <cmath>
#include <type_traits>
#include <vector>

namespace tether {

template <typename T>
class EqualityComparer {
public:
    static const EqualityComparer Default;

    bool Equals(const T& a, const T& b) const {
        if constexpr (std::is_floating_point_v<T>) {
            return a == b || (std::isnan(a) && std::isnan(b));
        } else {
            return a == b;
        }
    }
};

template <typename T>
inline const EqualityComparer<T> EqualityComparer<T>::Default{};

// Same items in the same order under the item comparer.
template <typename T>
bool SequenceEquals(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!EqualityComparer<T>::Default.Equals(a[i], b[i])) return false;
    return true;
}

}  // namespace tether
