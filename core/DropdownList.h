#pragma once
// An ordered list of labelled choices, for the choice lists of the authoring tools.
#include <any>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tether {

template <typename T>
class DropdownList {
public:
    using Item = std::pair<std::string, T>;  // (display name, value)

    DropdownList() = default;
    // Each value is listed under its text form.
    explicit DropdownList(std::span<const T> values) {
        for (const auto& v : values) Add(TextOf(v), v);
    }
    DropdownList(std::initializer_list<T> values) {
        for (const auto& v : values) Add(TextOf(v), v);
    }

    DropdownList& Add(std::string displayName, T value) {
        _items.emplace_back(std::move(displayName), std::move(value));
        return *this;
    }

    std::size_t Count() const { return _items.size(); }
    const Item& operator[](std::size_t i) const { return _items[i]; }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

    // The same pairs with their values type-erased.
    explicit operator DropdownList<std::any>() const {
        DropdownList<std::any> out;
        for (const auto& [name, value] : _items) out.Add(name, std::any(value));
        return out;
    }

private:
    static std::string TextOf(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string>) {
            return std::string(value);
        } else {
            std::ostringstream s;
            s << value;
            return s.str();
        }
    }

    std::vector<Item> _items;
};

}  // namespace tether
