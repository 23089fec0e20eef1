#pragma once
// One change to a Stat: a flat amount, or a percentage that adds up with its neighbours before
// it applies, or a percentage that multiplies on its own.
#include <cstdint>

namespace tether {

class StatModifier {
public:
    enum class Type : std::int32_t {
        Flat = 100,
        PercentAdd = 200,
        PercentMult = 300,
    };

    // Percentages are fractions (0.1 is 10 %). Without an order the type's number is the order,
    // so by default every Flat applies before every PercentAdd, and those before PercentMult.
    StatModifier(float value, Type type) : StatModifier(value, type, DefaultOrder(type), nullptr) {}
    StatModifier(float value, Type type, int order) : StatModifier(value, type, order, nullptr) {}
    StatModifier(float value, Type type, const void* source) : StatModifier(value, type, DefaultOrder(type), source) {}
    StatModifier(float value, Type type, int order, const void* source)
        : _value(value), _type(type), _order(order), _source(source) {}

    float Value() const { return _value; }
    Type GetType() const { return _type; }
    // Position in the evaluation; lower applies first.
    int Order() const { return _order; }
    // Who added it (identity only, never dereferenced); null when nobody said.
    const void* Source() const { return _source; }

    // Modifiers are values: two with the same fields are interchangeable.
    bool operator==(const StatModifier&) const = default;

    static constexpr int DefaultOrder(Type type) { return static_cast<int>(type); }

private:
    float _value;
    Type _type;
    int _order;
    const void* _source;
};

}  // namespace tether
