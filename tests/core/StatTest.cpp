/*
 * Checks a number built from a base value and a list of modifiers: how they combine, in which
 * order, how the result is rounded, and when it is recomputed or announced. Most tests build a
 * Stat, change it and read Value, which does the work only if something has changed since the last
 * read. Listeners are told the new value when the modifiers change, but not when the base value
 * does.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Stat.h"

namespace tether {
namespace {

using Type = StatModifier::Type;

// Counts how often the final value is computed.
class CountingStat : public Stat {
public:
    using Stat::Stat;
    int computed = 0;

protected:
    float CalculateFinalValue() override {
        // Counts and then hands over to the real calculation, so the values stay the same as those
        // of a plain Stat.
        ++computed;
        return Stat::CalculateFinalValue();
    }
};

TEST(Stat, AppliesFlatThenSummedPercentagesThenMultipliers) {
    // Added out of order on purpose: the default orders sort them.
    Stat stat(10.0f, {StatModifier(0.5f, Type::PercentMult), StatModifier(0.1f, Type::PercentAdd),
                      StatModifier(5.0f, Type::Flat), StatModifier(0.2f, Type::PercentAdd)});
    // The two percentages are summed to 1.3. Applied one after the other they would give 1.1 * 1.2
    // = 1.32 and a result of 29.7.
    EXPECT_FLOAT_EQ(stat.Value(), 29.25f);  // (10 + 5) * 1.3 * 1.5
    EXPECT_FLOAT_EQ(static_cast<float>(stat), 29.25f);
}

TEST(Stat, PercentAddsSeparatedByAnotherModifierApplyAsSeparateFactors) {
    Stat stat(10.0f);
    // The third argument sets the order explicitly, which puts the flat modifier between two
    // percentages that would otherwise be summed.
    stat.AddModifier(StatModifier(0.5f, Type::PercentAdd, 1));
    stat.AddModifier(StatModifier(10.0f, Type::Flat, 2));
    stat.AddModifier(StatModifier(0.5f, Type::PercentAdd, 3));
    EXPECT_FLOAT_EQ(stat.Value(), 37.5f);  // (10 * 1.5 + 10) * 1.5, not (10 + 10) * 2
}

TEST(Stat, RoundsToFourDecimalsHalvesToEven) {
    struct Case {
        float base;
        float expected;
    };
    // 1/32 and 3/32 are exact binary fractions whose fifth decimal is exactly a half.
    const std::vector<Case> cases = {
        {1.23456f, 1.2346f}, {0.03125f, 0.0312f}, {0.09375f, 0.0938f}, {-0.03125f, -0.0312f}, {2.0f, 2.0f},
    };
    for (const Case& c : cases) {
        Stat stat(c.base);
        EXPECT_EQ(stat.Value(), c.expected) << "base " << c.base;
    }
}

TEST(Stat, CachesUntilBaseValueOrModifiersChange) {
    CountingStat stat(4.0f);
    stat.Value();
    stat.Value();
    EXPECT_EQ(stat.computed, 1);

    // A plain field assignment runs no code of the stat, so the change has to be noticed at the
    // next read.
    stat.baseValue = 6.0f;
    EXPECT_FLOAT_EQ(stat.Value(), 6.0f);
    EXPECT_EQ(stat.computed, 2);

    stat.AddModifier(StatModifier(1.0f, Type::Flat));  // no listener: nothing computed yet
    EXPECT_EQ(stat.computed, 2);
    EXPECT_FLOAT_EQ(stat.Value(), 7.0f);
    EXPECT_EQ(stat.computed, 3);
}

TEST(Stat, NotifiesListenersOnlyWhenModifiersChange) {
    Stat stat(10.0f);
    std::vector<float> told;
    stat.OnValueChanged().Subscribe([&](float v) { told.push_back(v); });

    const StatModifier bonus(2.0f, Type::Flat);
    stat.AddModifier(bonus);
    EXPECT_FALSE(stat.RemoveModifier(StatModifier(3.0f, Type::Flat)));  // never added
    stat.baseValue = 20.0f;                                              // silent
    EXPECT_TRUE(stat.RemoveModifier(bonus));
    EXPECT_FALSE(stat.RemoveAllModifiers());  // already empty

    // 12 is 10 + 2 after the add. The silent base change shows only in the second message, 20, and
    // the failed removals add none.
    EXPECT_EQ(told, (std::vector<float>{12.0f, 20.0f}));
}

TEST(Stat, AddModifierReturnsTheModifierAdded) {
    // A listener reads the value, which sorts the list: the flat modifier moves to the front.
    Stat stat(10.0f, {StatModifier(0.5f, Type::PercentMult)});
    stat.OnValueChanged().Subscribe([](float) {});
    const StatModifier flat(2.0f, Type::Flat);
    // By now the list is sorted with the multiplier last, so returning its last element would give
    // the wrong modifier.
    EXPECT_EQ(stat.AddModifier(flat), flat);
    // Adds a second copy of the multiplier, taken from the stat's own list, which changes and is
    // sorted again during the call.
    EXPECT_EQ(stat.AddModifier(stat.StatModifiers().back()), StatModifier(0.5f, Type::PercentMult));
    EXPECT_FLOAT_EQ(stat.Value(), 27.0f);  // (10 + 2) * 1.5 * 1.5
}

TEST(Stat, RemovesEverythingOneSourceAdded) {
    int sword = 0, ring = 0;
    Stat stat(10.0f);
    // A source is told apart by its address alone; the values of these integers play no part.
    stat.AddModifier(StatModifier(5.0f, Type::Flat, &sword));
    stat.AddModifier(StatModifier(0.5f, Type::PercentMult, &sword));
    stat.AddModifier(StatModifier(1.0f, Type::Flat, &ring));

    EXPECT_TRUE(stat.RemoveAllModifiersFromSource(&sword));
    EXPECT_FALSE(stat.RemoveAllModifiersFromSource(&sword));
    ASSERT_EQ(stat.StatModifiers().size(), 1u);
    EXPECT_FLOAT_EQ(stat.Value(), 11.0f);
}

TEST(Stat, CompareModifierOrderIsAscending) {
    const StatModifier flat(1.0f, Type::Flat), mult(1.0f, Type::PercentMult), early(1.0f, Type::PercentMult, 5);
    EXPECT_EQ(Stat::CompareModifierOrder(flat, mult), -1);
    EXPECT_EQ(Stat::CompareModifierOrder(mult, flat), 1);
    // Only the order counts, so amounts of 1 and 9 compare as equal.
    EXPECT_EQ(Stat::CompareModifierOrder(flat, StatModifier(9.0f, Type::Flat)), 0);
    // An explicit order of 5 outranks the type: this multiplier comes before a flat modifier with
    // the default order.
    EXPECT_EQ(Stat::CompareModifierOrder(early, flat), -1);
}

}  // namespace
}  // namespace tether
