/*
 * Checks that curves, gradients and colours load from JSON through their Serializer
 * specialisations. The Read helper parses the text and returns the filled value, while field
 * problems collect in the SerializeContext. Curves and gradients are also written out and read
 * back, and must compare equal to the original.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Gradient.h"
#include "engine/reflect/Serializer.h"

namespace tether::test {
namespace {

// The serializer fills value in place, starting from a default unless the caller passes one.
// Malformed JSON makes parse throw, so only wrong field contents reach ctx.
template <typename T>
T Read(const char* text, SerializeContext& ctx, T value = {}) {
    Serializer<T>::Read(nlohmann::json::parse(text), value, ctx);
    return value;
}

TEST(MathAuthoringTest, CurveLoadsKeysInAnyOrderWithNamedWrapModes) {
    SerializeContext ctx("curve.json");
    const auto curve = Read<AnimationCurve>(R"({
        "keys": [{"time": 1, "value": 1}, {"time": 0, "value": 0, "outTangent": 0}],
        "preWrapMode": "PingPong", "postWrapMode": "Loop"})", ctx);
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(ctx.Errors().empty()) << ctx.Errors().front();
    ASSERT_EQ(curve.Length(), 2);
    EXPECT_FLOAT_EQ(curve[0].time, 0.0f);  // sorted once read
    EXPECT_EQ(curve.PreWrapMode(), WrapMode::PingPong);
    EXPECT_EQ(curve.PostWrapMode(), WrapMode::Loop);
    // The key at 1 gives no tangents; a midpoint of 0.5 requires its arriving slope to default to
    // flat.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.25f), curve.Evaluate(0.25f));

    // Writing and reading back gives the same curve.
    nlohmann::json out;
    Serializer<AnimationCurve>::Write(out, curve, ctx);
    EXPECT_EQ(out["postWrapMode"], "Loop");
    EXPECT_EQ(Read<AnimationCurve>(out.dump().c_str(), ctx), curve);
}

TEST(MathAuthoringTest, GradientLoadsColourAndAlphaKeys) {
    SerializeContext ctx("gradient.json");
    const auto gradient = Read<Gradient>(R"({
        "colorKeys": [{"color": {"r": 0, "g": 1, "b": 0}, "time": 1}, {"color": {"r": 1, "g": 0, "b": 0}, "time": 0}],
        "alphaKeys": [{"alpha": 0.5, "time": 0}],
        "mode": "Fixed"})", ctx);
    EXPECT_TRUE(ctx.Errors().empty()) << ctx.Errors().front();
    EXPECT_EQ(gradient.Mode(), GradientMode::Fixed);
    EXPECT_EQ(gradient.Evaluate(0.0f), Color(1, 0, 0, 0.5f));
    // In Fixed mode a time past the red key at 0 already takes the next key, green at 1. The
    // single alpha key applies throughout.
    EXPECT_EQ(gradient.Evaluate(0.5f), Color(0, 1, 0, 0.5f));

    nlohmann::json out;
    Serializer<Gradient>::Write(out, gradient, ctx);
    EXPECT_EQ(Read<Gradient>(out.dump().c_str(), ctx), gradient);
}

TEST(MathAuthoringTest, BadValuesNameTheFieldAndKeepTheRest) {
    SerializeContext ctx("curve.json");
    const auto curve = Read<AnimationCurve>(R"({"keys": [{"time": "soon", "value": 2}], "postWrapMode": "Bounce"})", ctx);
    ASSERT_EQ(ctx.Errors().size(), 2u);
    EXPECT_NE(ctx.Errors()[0].find("keys[0].time"), std::string::npos) << ctx.Errors()[0];
    EXPECT_NE(ctx.Errors()[1].find("Bounce"), std::string::npos) << ctx.Errors()[1];
    ASSERT_EQ(curve.Length(), 1);
    EXPECT_FLOAT_EQ(curve[0].value, 2.0f);
    // An unknown mode name is reported and leaves the default in place.
    EXPECT_EQ(curve.PostWrapMode(), WrapMode::Clamp);

    // A colour that leaves alpha out is opaque.
    SerializeContext colorCtx("color.json");
    EXPECT_EQ(Read<Color>(R"({"r": 1, "g": 0.5, "b": 0})", colorCtx), Color(1, 0.5f, 0, 1));
}

}  // namespace
}  // namespace tether::test
