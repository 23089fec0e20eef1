#pragma once
// A numeric attribute (speed, damage, health) with a base value and a list of modifiers. The
// final value is computed on read and cached until a modifier or the base value changes.
#include <span>
#include <vector>

#include "core/StatModifier.h"
#include "engine/core/CallbackList.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

// Authored and saved as its base value and last final value; modifiers are added at run time.
class Stat {
    TETHER_VALUE_TYPE(Stat)

public:
    Stat() = default;
    explicit Stat(float baseValue) : baseValue(baseValue) {}
    Stat(float baseValue, std::span<const StatModifier> initialModifiers);
    Stat(float baseValue, std::initializer_list<StatModifier> initialModifiers)
        : Stat(baseValue, std::span<const StatModifier>(initialModifiers.begin(), initialModifiers.size())) {}
    virtual ~Stat() = default;
    // Copies carry the value and the modifiers, not the listeners of the original.
    Stat(const Stat& other);
    Stat& operator=(const Stat& other);

    // The value before any modifier. Writing it does not notify; the next read recomputes.
    float baseValue = 0.0f;

    // The final value; recomputed only when something changed since the last read.
    virtual float Value();
    operator float() { return Value(); }

    // Told the new final value whenever the modifiers change.
    CallbackSink<float>& OnValueChanged() { return _onValueChanged; }

    // Appends a modifier and returns it (a copy: every read sorts the list, so no element
    // keeps its place).
    virtual StatModifier AddModifier(const StatModifier& mod);
    // Removes one modifier equal to `mod`; false when there is none.
    virtual bool RemoveModifier(const StatModifier& mod);
    // False when there was nothing to remove.
    virtual bool RemoveAllModifiers();
    // Removes every modifier added with this source; false when none was.
    virtual bool RemoveAllModifiersFromSource(const void* source);

    const std::vector<StatModifier>& StatModifiers() const { return _statModifiers; }

    // -1, 0 or 1 by order, ascending.
    static int CompareModifierOrder(const StatModifier& a, const StatModifier& b);

protected:
    // Sorts the modifiers by order, applies them to the base value and rounds the result to four
    // decimals (halves to even), so that the same modifiers give the same value on every device.
    virtual float CalculateFinalValue();

private:
    void Changed();

    float _value = 0.0f;
    bool _isDirty = true;
    float _lastBaseValue = 0.0f;
    CallbackList<float> _onValueChanged;
    std::vector<StatModifier> _statModifiers;
};

}  // namespace tether
