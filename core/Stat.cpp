/*
 * Computes a stat's final value from its base value and ordered modifiers, and caches it. The
 * methods that edit the modifier list end in Changed, which marks the cache stale. With
 * subscribers present the value is recomputed at once and sent to them; otherwise the work waits
 * for the next Value call.
 */
#include "core/Stat.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Serializer.h"

namespace tether {

Stat::Stat(float baseValue_, std::span<const StatModifier> initialModifiers) : baseValue(baseValue_) {
    _statModifiers.assign(initialModifiers.begin(), initialModifiers.end());
}

Stat::Stat(const Stat& other)
    : baseValue(other.baseValue),
      _value(other._value),
      _isDirty(other._isDirty),
      _lastBaseValue(other._lastBaseValue),
      _statModifiers(other._statModifiers) {}

// Listeners already subscribed to this stat stay subscribed, but assignment does not notify them.
Stat& Stat::operator=(const Stat& other) {
    if (this == &other) return *this;
    baseValue = other.baseValue;
    _value = other._value;
    _isDirty = other._isDirty;
    _lastBaseValue = other._lastBaseValue;
    _statModifiers = other._statModifiers;
    return *this;
}

float Stat::Value() {
    // baseValue is a public field, so writing it cannot raise the flag; comparing it with the base
    // last used catches the change.
    if (_isDirty || baseValue != _lastBaseValue) {
        _lastBaseValue = baseValue;
        _value = CalculateFinalValue();
        _isDirty = false;
    }
    return _value;
}

StatModifier Stat::AddModifier(const StatModifier& mod) {
    const StatModifier added = mod;  // `mod` may be one of ours, which the push and sort move
    _statModifiers.push_back(added);
    Changed();
    return added;
}

bool Stat::RemoveModifier(const StatModifier& mod) {
    auto it = std::find(_statModifiers.begin(), _statModifiers.end(), mod);
    if (it == _statModifiers.end()) return false;
    _statModifiers.erase(it);
    Changed();
    return true;
}

bool Stat::RemoveAllModifiers() {
    if (_statModifiers.empty()) return false;
    _statModifiers.clear();
    Changed();
    return true;
}

bool Stat::RemoveAllModifiersFromSource(const void* source) {
    // Sources match by address, so passing null removes the modifiers whose source is null.
    const auto removed = std::erase_if(_statModifiers, [source](const StatModifier& m) { return m.Source() == source; });
    if (removed == 0) return false;
    Changed();
    return true;
}

int Stat::CompareModifierOrder(const StatModifier& a, const StatModifier& b) {
    if (a.Order() < b.Order()) return -1;
    if (a.Order() > b.Order()) return 1;
    return 0;
}

// Modifiers apply in sorted order, each to the running result. Base 10 with Flat 5, then
// PercentAdd 0.1 and 0.2, then PercentMult 0.5 gives 15, 19.5 and finally 29.25.
float Stat::CalculateFinalValue() {
    // Insertion sort: stable, in place and allocation-free for the handful of modifiers a stat has.
    for (std::size_t i = 1; i < _statModifiers.size(); ++i)
        for (std::size_t j = i; j > 0 && CompareModifierOrder(_statModifiers[j - 1], _statModifiers[j]) > 0; --j)
            std::swap(_statModifiers[j - 1], _statModifiers[j]);

    float x = baseValue;
    float sum = 0.0f;
    const std::size_t count = _statModifiers.size();
    for (std::size_t i = 0; i < count; ++i) {
        const StatModifier& mod = _statModifiers[i];
        switch (mod.GetType()) {
            case StatModifier::Type::Flat:
                x += mod.Value();
                break;
            case StatModifier::Type::PercentAdd:
                sum += mod.Value();
                // Adjacent PercentAdd modifiers form one factor, applied at the end of their run:
                // 0.1 and 0.2 multiply by 1.3, not by 1.1 * 1.2 = 1.32. Another type sorted
                // between them splits the run into separate factors.
                if (i + 1 == count || _statModifiers[i + 1].GetType() != StatModifier::Type::PercentAdd) {
                    x *= 1.0f + sum;
                    sum = 0.0f;
                }
                break;
            case StatModifier::Type::PercentMult:
                x *= 1.0f + mod.Value();
                break;
        }
    }
    // Four decimals, halves to even (the default rounding mode), in double precision.
    return static_cast<float>(std::nearbyint(static_cast<double>(x) * 10000.0) / 10000.0);
}

void Stat::Changed() {
    _isDirty = true;
    if (_onValueChanged.HasSubscribers()) _onValueChanged.Invoke(Value());
}

// A loaded value does not outlast the first read of a newly made stat, which starts dirty and
// recomputes from baseValue.
TETHER_REGISTER(Stat) {
    type.Field("baseValue", &Stat::baseValue);
    type.Field("value", &Stat::_value);
}

}  // namespace tether
