/*
 * Follows a value on its way to the screen: first the number formatters alone, then DynamicText
 * with values fed in by hand, and last the text and progress bar applicators on a GameObject. The
 * applicator tests bind through a DataModelBinder that clones a definition model on activation.
 * Values meant as a starting state therefore go to the definition before SetActive(true), and
 * later changes go to the clone. Time advances through Frames or through the delta handed to
 * Update. The global locale and the time scale are shared by the whole process, so tests that
 * change them put them back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "mvvm/BigNumbersFormatter.h"
#include "mvvm/DataModelBinder.h"
#include "mvvm/DynamicText.h"
#include "mvvm/ProgressBarApplicator.h"
#include "mvvm/PropertyMembers.h"
#include "mvvm/TextApplicator.h"
#include "mvvm/UIControls.h"
#include "tests/support/EngineTest.h"

namespace tether {
namespace {

// A locale with a point and groups of three with commas, whatever the machine has installed.
struct CommaGrouping : std::numpunct<char> {
    char do_decimal_point() const override { return '.'; }
    char do_thousands_sep() const override { return ','; }
    // The grouping string holds sizes as character codes, so this is the code 3 and not the digit
    // '3'. Its last entry repeats, which splits 1234567 into 1,234,567.
    std::string do_grouping() const override { return "\3"; }
};
// Swaps the two separators of CommaGrouping, so output that ignores the locale, or takes one
// separator for the other, no longer matches.
struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Holds a facet in the global locale for one scope. std::locale::global returns the locale it
// replaces; the constructor stores that one and the destructor installs it again, also when a
// failed ASSERT leaves the test early. The new locale takes ownership of the facet, so it must
// come from new and must not be deleted by the caller.
class GlobalLocale {
public:
    explicit GlobalLocale(std::numpunct<char>* facet)
        : _previous(std::locale::global(std::locale(std::locale::classic(), facet))) {}
    ~GlobalLocale() { std::locale::global(_previous); }

private:
    std::locale _previous;
};

// Only values that binary can hold exactly are true ties: 2.25 goes to the even 2.2 and 0.125 to
// 0.12, while 2.35 is stored slightly above the tie and gives 2.4. Rounding -0.04 to one digit
// yields a negative zero, which must show without its sign.
TEST(NumbersFormatter, RoundsTiesToEvenAndDropsTrailingZeros) {
    struct Case {
        double value;
        int digits;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{2.25, 1, "2.2"},
                                           {2.35, 1, "2.4"},
                                           {3.0, 1, "3"},
                                           {0.5, 0, "0"},
                                           {1.5, 0, "2"},
                                           {-0.04, 1, "0"},
                                           {1234567.0, 2, "1234567"},
                                           {0.125, 2, "0.12"}}) {
        // Adds the value to any failure message, since each row fails on the same line.
        SCOPED_TRACE(c.value);
        EXPECT_EQ(NumbersFormatter::FormatDefault(c.value, c.digits), c.expected);
    }
    GlobalLocale comma(new DecimalComma);
    EXPECT_EQ(NumbersFormatter().Format(2.5, 1), "2.5");  // invariant whatever the locale
}

// Values up to 9999 and negative ones stay unshortened. Otherwise a unit holds until its count
// would reach five digits: 1234567 is still 1,235 K, while 12345678 becomes 12.3 M. One decimal
// appears below a hundred units, so 99999 is 99.999 K, rounds to 100.0 and loses the zero. The
// digits argument is 0 throughout, yet 12345 keeps its decimal.
TEST(BigNumbersFormatter, TheTableInACommaGroupingLocale) {
    GlobalLocale locale(new CommaGrouping);
    const BigNumbersFormatter f;
    struct Case {
        double value;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{9999, "9999"},
                                           {-123456, "-123456"},
                                           {12345, "12.3 K"},
                                           {99999, "100 K"},
                                           {123456, "123 K"},
                                           {1234567, "1,235 K"},
                                           {12345678, "12.3 M"},
                                           {123456789, "123 M"},
                                           {1234567890, "1,235 M"},
                                           {12345678901, "12.3 B"},
                                           {123456789012, "123 B"},
                                           {1234567890123, "1,235 B"},
                                           {20000, "20 K"}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(f.Format(c.value, 0), c.expected);
    }
}

// The first value exercises the decimal separator and the second the group separator, as 1234567
// is 1235 thousands after rounding.
TEST(BigNumbersFormatter, UsesTheCurrentLocalesSeparators) {
    GlobalLocale locale(new DecimalComma);
    const BigNumbersFormatter f;
    EXPECT_EQ(f.Format(12345, 0), "12,3 K");
    EXPECT_EQ(f.Format(1234567, 0), "1.235 K");
}

// Builds a block that takes numbers; the second field is what sets it apart from Word. Such a
// block also parses text, so the string "12" is accepted and "many" throws std::invalid_argument.
DynamicText::TextBlockDefenition Number(std::string wildcard, int digits, bool smooth) {
    return {std::move(wildcard), true, digits, smooth};
}
DynamicText::TextBlockDefenition Word(std::string wildcard) { return {std::move(wildcard), false, 0, false}; }

TEST(DynamicText, WildcardsAuthoredOutOfOrderEachFillTheirOwn) {
    DataModelApplicator::LerpSettings settings;
    NumbersFormatter formatter;
    // Block indexes follow the list of definitions and not the places in the text: index 0 is {a}
    // and gets "rock", though {b} comes first in the sentence.
    DynamicText text("{b} beats {a}!", {Word("{a}"), Word("{b}")}, settings, formatter);
    int changes = 0;
    text.Changed().Subscribe([&] { ++changes; });
    text.SetBlocksValues({std::string("rock"), std::string("paper")});
    EXPECT_EQ(text.Output(), "paper beats rock!");
    // Two blocks were filled in one call, and listeners hear of it once.
    EXPECT_EQ(changes, 1);
    // Index 1 is {b}, so the number replaces "paper" at the start of the sentence. A block that is
    // not numeric accepts an int as well.
    text.SetBlockValue(1, 7);
    text.Update();
    EXPECT_EQ(text.Output(), "7 beats rock!");
}

// A value that names itself in texts.
class Trophy : public Component, public IDynamicTextStringSelector {
    TETHER_TYPE_INLINE(Trophy, Component)
public:
    // This string wins over anything else the component could show. The plain GameObject in the
    // next test lacks the interface and appears under its object name instead.
    std::string GetTextApplicatorString() const override { return "golden cup"; }
};

TEST(DynamicText, ValuesOfEveryKindShowTheirText) {
    Engine engine;  // the values are scene objects
    DataModelApplicator::LerpSettings settings;
    NumbersFormatter formatter;
    auto& shelf = GameObject::Create("shelf");
    auto& trophy = shelf.AddComponent<Trophy>();
    DynamicText text("{a}|{b}|{c}|{d}|{e}", {Word("{a}"), Word("{b}"), Word("{c}"), Word("{d}"), Word("{e}")},
                     settings, formatter);
    // The trophy arrives as a Ref<Component>, so its selector interface has to be found from the
    // object itself and not from the static type. 0.1f has to print as a float, because widened to
    // double it would show extra digits. The last value is 2 to the 40th, too large for 32 bits.
    text.SetBlocksValues({Ref<Component>(&trophy), Ref<Object>(&shelf), 0.1f, true, std::int64_t{1} << 40});
    EXPECT_EQ(text.Output(), "golden cup|shelf|0.1|true|1099511627776");
    EXPECT_THROW(text.SetBlockValue(0, std::vector<int>{1}), NotSupportedException);
}

TEST(DynamicText, ErrorsOfBuildingAndFilling) {
    DataModelApplicator::LerpSettings settings;
    NumbersFormatter formatter;
    try {
        DynamicText("Score: {c}", {Word("{d}")}, settings, formatter);
        FAIL();
    } catch (const DataModelException& e) {
        // The message is compared letter for letter, so a change of wording in DynamicText has to
        // be made here too.
        EXPECT_STREQ(e.what(), "Wildcart {d} not defined");
    }
    // Two definitions may not claim the same wildcard, even when the text contains it.
    EXPECT_THROW(DynamicText("{a}", {Word("{a}"), Word("{a}")}, settings, formatter), DataModelException);

    DynamicText text("Score: {c}", {Number("{c}", 0, false)}, settings, formatter);
    try {
        // The number of values must match the number of blocks. The object stays usable after this
        // exception, as the calls below go on with it.
        text.SetBlocksValues({1, 2});
        FAIL();
    } catch (const DataModelException& e) {
        EXPECT_STREQ(e.what(), "DynamicText initialized with 1 dynamic blocks, but updated with 2");
    }
    EXPECT_THROW(text.SetBlockValue(0, std::string("many")), std::invalid_argument);
    // The rejected "many" just before leaves the block able to take a valid number.
    text.SetBlockValue(0, std::string("12"));
    text.Update();
    EXPECT_EQ(text.Output(), "Score: 12");
}

TEST(DynamicText, SmoothNumbersAnimateAndSkipChangesBelowThePrecision) {
    DataModelApplicator::LerpSettings settings;  // 0.5 s, linear
    NumbersFormatter formatter;
    DynamicText text("Score: {c}", {Number("{c}", 0, true)}, settings, formatter);
    std::vector<std::string> shown;
    text.Changed().Subscribe([&] { shown.push_back(text.Output()); });
    // Starts a run from 0 to 100 over half a second. The Update() without a delta shows the start,
    // and 0.25 s later the line is half way at 50.
    text.SetBlockValue(0, 100);
    text.Update();
    EXPECT_EQ(text.Output(), "Score: 0");
    text.Update(0.25f);
    EXPECT_EQ(text.Output(), "Score: 50");
    text.Update(0.001f);  // 0.2 more: below one shown digit
    // The two entries so far are for 0 and 50. The tiny step reached 50.2, which still prints as
    // 50 with no decimals, so no change was announced.
    EXPECT_EQ(shown.size(), 2u);
    // Runs well past the end of the animation; the value stops at its target and does not
    // overshoot.
    text.Update(1.0f);
    EXPECT_EQ(text.Output(), "Score: 100");
    text.Update(1.0f);  // finished: nothing more
    EXPECT_EQ(shown.size(), 3u);

    // The same jump without smoothing reaches 100 on an Update() that passes no time.
    DynamicText instant("Score: {c}", {Number("{c}", 0, false)}, settings, formatter);
    instant.SetBlockValue(0, 100);
    instant.Update();
    EXPECT_EQ(instant.Output(), "Score: 100");
}

// Keeps a label's text in memory. Before activation the field holds the template with its
// wildcards, and afterwards the applicator's result.
class Label : public Component, public ITextLabel {
    TETHER_TYPE_INLINE(Label, Component)
public:
    const std::string& GetText() const override { return text; }
    void SetText(const std::string& t) override { text = t; }
    std::string text;
};

// Records the last value written through each of three widget interfaces, so one component can
// serve as slider, fill image and tint target at once.
class Bar : public Component, public ISlider, public IFillImage, public ITintable {
    TETHER_TYPE_INLINE(Bar, Component)
public:
    void SetMinValue(float v) override { min = v; }
    void SetMaxValue(float v) override { max = v; }
    void SetValue(float v) override { value = v; }
    void SetFillAmount(float v) override { fill = v; }
    void SetColor(const Color& c) override { color = c; }
    // The applicator writes values from 0 to 1, so a field still at -1 was never written and
    // cannot pass for a real result.
    float min = -1, max = -1, value = -1, fill = -1;
    Color color = Color::Clear();
};

// Supplies the definition model and an inactive root to build on. The tests reach the clone's
// members by index and cast them unchecked, so the order here matters: Kills is 0, Health 2 and
// MaxHealth 3. A member inserted earlier would make those casts wrong.
class ApplicatorTest : public test::EngineTest {
protected:
    // Must stay declared above the references, because their initializers call AddMember on it.
    DataModel definition;
    IntProperty& kills = definition.AddMember<IntProperty>({}, "Kills");
    StringProperty& name = definition.AddMember<StringProperty>({}, "Name");
    FloatProperty& health = definition.AddMember<FloatProperty>({}, "Health");
    FloatProperty& maxHealth = definition.AddMember<FloatProperty>({}, "MaxHealth");

    // An inactive root with a binder on a clone of the definition; the test authors below it
    // and activates it.
    GameObject& MakeRoot() {
        auto& root = GameObject::Create("hud");
        // Done before any component is added, so that nothing is enabled until the test has set
        // labels, text parts and references.
        root.SetActive(false);
        auto& binder = root.AddComponent<DataModelBinder>();
        binder.SetModelDefinition(&definition);
        binder.SetCloneDefinition(true);
        return root;
    }
};

TEST_F(ApplicatorTest, TextShowsTheBoundValueInPlaceOfItsWildcard) {
    auto& root = MakeRoot();
    auto& label = root.AddComponent<Label>();
    label.text = "Kills: {c}";
    auto& applicator = root.AddComponent<TextApplicator>();
    applicator.SetLabels(&label);
    // The part points at the definition's member here. Binding moves it to the same member of the
    // clone, which is why the test later changes the clone to see an effect.
    applicator.TextParts().push_back({Property<>(&kills), "{c}", false, 0});
    root.SetActive(true);
    Frames(1);

    auto* model = root.GetComponent<DataModelBinder>()->CurrentModel();
    // Without a separate clone, the check below that the definition has no influence would mean
    // nothing.
    ASSERT_NE(model, &definition);
    EXPECT_EQ(label.text, "Kills: 0");
    auto* cloneKills = static_cast<IntProperty*>(model->MemberAt(0));
    cloneKills->SetValue(7);
    EXPECT_EQ(label.text, "Kills: 7");  // not smooth: at once
    kills.SetValue(9);                   // the definition is not what this copy shows
    EXPECT_EQ(label.text, "Kills: 7");

    applicator.SetEnabled(false);
    cloneKills->SetValue(8);
    EXPECT_EQ(label.text, "Kills: 7");
    // Enabling sends the current value again, so the 8 set while the applicator was off appears
    // without another change.
    applicator.SetEnabled(true);
    EXPECT_EQ(label.text, "Kills: 8");
}

TEST_F(ApplicatorTest, EmptyWildcardReplacesTheWholeTextAndBigNumbersShorten) {
    auto& root = MakeRoot();
    auto& label = root.AddComponent<Label>();
    label.text = "placeholder";
    auto& duplicate = root.AddComponent<Label>();
    auto& applicator = root.AddComponent<TextApplicator>();
    applicator.SetLabels(&label, &duplicate);
    applicator.SetUseBigNumbersFormatter(true);
    applicator.TextParts().push_back({Property<>(&kills), "", false, 0});
    // Set on the definition ahead of activation, so the clone made then starts from this value.
    kills.SetValueWithoutNotify(123456);
    root.SetActive(true);
    Frames(1);
    EXPECT_EQ(label.text, "123 K");
    EXPECT_EQ(duplicate.text, "123 K");
    // An explicit formatter takes precedence although the big-number flag is still on. The bound
    // value has not changed, so the text is refreshed by sending the values again.
    applicator.SetFormatter(std::make_shared<NumbersFormatter>());
    applicator.SendValuesToDynamicText();
    EXPECT_EQ(label.text, "123456");
}

TEST_F(ApplicatorTest, SmoothTextAnimatesOnUnscaledTime) {
    auto& root = MakeRoot();
    auto& label = root.AddComponent<Label>();
    label.text = "HP {h}";
    auto& applicator = root.AddComponent<TextApplicator>();
    applicator.SetLabels(&label);
    applicator.TextParts().push_back({Property<>(&health), "{h}", true, 1});
    root.SetActive(true);
    Frames(1);
    auto* cloneHealth = static_cast<FloatProperty*>(root.GetComponent<DataModelBinder>()->CurrentModel()->MemberAt(2));
    Time::SetTimeScale(0.0f);  // the UI keeps animating in a paused game
    // The rise to 10 takes half a second: 15 frames at 60 per second reach 5, and 30 more pass the
    // end.
    cloneHealth->SetValue(10.0f);
    EXPECT_EQ(label.text, "HP 0");
    Frames(15);  // a quarter second at 60 fps
    EXPECT_EQ(label.text, "HP 5");
    Frames(30);
    EXPECT_EQ(label.text, "HP 10");
    // Reached even after a failed check, since EXPECT, unlike ASSERT, does not leave the test.
    Time::SetTimeScale(1.0f);
}

TEST_F(ApplicatorTest, ProgressBarMapsBetweenMinAndMax) {
    auto& root = MakeRoot();
    auto& bar = root.AddComponent<Bar>();
    auto& progress = root.AddComponent<ProgressBarApplicator>();
    progress.SetSlider(&bar);
    progress.ValueProperty().SetReference(&health);
    // One bound is a constant and the other follows a member, so both kinds of ValueProvider are
    // used. The bar shows (value - min) / (max - min), here (15 - 10) / (20 - 10) = 0.5.
    progress.MinValue() = ValueProvider<float>(10.0f);
    progress.MaxValue() = ValueProvider<float>(Property<float>(&maxHealth));
    progress.GetLerpSettings().smoothTime = 0.0f;
    health.SetValueWithoutNotify(15.0f);
    maxHealth.SetValueWithoutNotify(20.0f);
    root.SetActive(true);  // enabling shows the value without animation
    EXPECT_FLOAT_EQ(bar.value, 0.5f);
    EXPECT_FLOAT_EQ(bar.max, 1.0f);
    Frames(1);

    DataModel* model = root.GetComponent<DataModelBinder>()->CurrentModel();
    auto* cloneHealth = static_cast<FloatProperty*>(model->MemberAt(2));
    auto* cloneMax = static_cast<FloatProperty*>(model->MemberAt(3));
    // Gives (12.5 - 10) / (20 - 10) = 0.25.
    cloneHealth->SetValue(12.5f);  // smoothTime 0: at once
    EXPECT_FLOAT_EQ(bar.value, 0.25f);
    // The range becomes empty and the quotient would divide 2.5 by 0; the bar shows 0 in that
    // case.
    cloneMax->SetValue(10.0f);  // min = max
    EXPECT_FLOAT_EQ(bar.value, 0.0f);
    // 2.5 over a range of 1 is 2.5, beyond the bar's end.
    cloneMax->SetValue(11.0f);
    EXPECT_FLOAT_EQ(bar.value, 1.0f);  // clamped
    cloneHealth->SetValue(0.0f);
    EXPECT_FLOAT_EQ(bar.value, 0.0f);  // a negative quotient gives 0
}

TEST_F(ApplicatorTest, ProgressBarDrivesTheCanvasWidgetsThemselves) {
    for (const auto mode : {ProgressBarApplicator::Mode::ImageFill, ProgressBarApplicator::Mode::Slider}) {
        auto& root = MakeRoot();
        auto& image = root.AddComponent<Image>();
        auto& slider = root.AddComponent<Slider>();
        // Starts with a different range, so the later check for 1 proves that the applicator sets
        // the slider's maximum itself.
        slider.SetMaxValue(10.0f);
        auto& progress = root.AddComponent<ProgressBarApplicator>();
        progress.SetMode(mode);
        progress.SetImage(&image);
        progress.SetSlider(&slider);
        progress.SetTargetGraphic(&image);
        progress.SetLerpColor(true);
        root.SetActive(true);
        // No property is bound, so the progress comes from this call. The second argument applies
        // it at once, and no frame runs before the checks.
        progress.SetProgress(0.1f, true);
        if (mode == ProgressBarApplicator::Mode::ImageFill) {
            EXPECT_FLOAT_EQ(image.FillAmount(), 0.1f);
        } else {
            EXPECT_FLOAT_EQ(slider.MaxValue(), 1.0f);
            EXPECT_FLOAT_EQ(slider.Value(), 0.1f);
        }
        // The tint follows the same progress in both modes, whichever widget shows it.
        EXPECT_EQ(image.GetColor(), progress.GetGradient().Evaluate(0.1f));
    }
}

TEST_F(ApplicatorTest, ProgressBarAnimatesFillAndTint) {
    auto& root = MakeRoot();
    auto& bar = root.AddComponent<Bar>();
    auto& progress = root.AddComponent<ProgressBarApplicator>();
    progress.SetMode(ProgressBarApplicator::Mode::ImageFill);
    progress.SetImage(&bar);
    progress.SetTargetGraphic(&bar);
    progress.SetLerpColor(true);
    progress.ValueProperty().SetReference(&health);
    root.SetActive(true);
    Frames(1);
    EXPECT_FLOAT_EQ(bar.fill, 0.0f);
    EXPECT_EQ(bar.color, Color::Red());

    auto* cloneHealth = static_cast<FloatProperty*>(root.GetComponent<DataModelBinder>()->CurrentModel()->MemberAt(2));
    cloneHealth->SetValue(1.0f);
    Frames(15);  // 0.25 s of 0.5 s
    // Fifteen float steps of a sixtieth do not add up to exactly a quarter second, hence the
    // tolerance.
    EXPECT_NEAR(bar.fill, 0.5f, 1e-4f);
    EXPECT_EQ(bar.color, Color::Green());
    Frames(30);
    EXPECT_FLOAT_EQ(bar.fill, 1.0f);
    // Flat tangents at both ends make this curve 3t² - 2t³. At t = 0.5 it gives 0.5, just like a
    // line. At t = 0.6 it gives 1.08 - 0.432 = 0.648, so the second check is the one that tells
    // them apart. The fill runs down from 1 and should stand at 0.352.
    progress.GetLerpSettings().smoothEase = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    cloneHealth->SetValue(0.0f);
    Frames(15);  // half the time: half way on an ease-in-out curve too
    EXPECT_NEAR(bar.fill, 0.5f, 1e-4f);
    Frames(3);  // 60% of the time: the curve has covered 64.8% of the way, a line 60%
    EXPECT_NEAR(bar.fill, 1.0f - 0.648f, 1e-3f);
}

}  // namespace
}  // namespace tether
