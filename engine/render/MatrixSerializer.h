/*
 * Reads and writes a matrix as a flat array in column order, and leaves the target matrix as it
 * was when the input is malformed.
 */
#pragma once
// Authored 4 x 4 matrices (bind poses): an array of 16 numbers, column by column.
#include "engine/math/Math.h"
#include "engine/reflect/Serializer.h"

namespace tether {

template <>
struct Serializer<Matrix4x4> {
    static void Read(const nlohmann::json& in, Matrix4x4& m, SerializeContext& ctx) {
        if (!JsonIsArray(in) || JsonSize(in) != 16) {
            ctx.ExpectedError("an array of 16 numbers (column by column)", in);
            return;
        }
        Matrix4x4 result(1.0f);
        // Elements are read into a local matrix, and m is assigned only if none of the 16 added an
        // error.
        const std::size_t before = ctx.Errors().size();
        for (std::size_t i = 0; i < 16; ++i) {
            SerializeContext::Scope scope(ctx, i);
            // Element 13 goes to column 13 / 4 = 3, row 13 % 4 = 1, the y translation.
            Serializer<float>::Read(JsonAt(in, i), result[int(i / 4)][int(i % 4)], ctx);
        }
        if (ctx.Errors().size() == before) m = result;
    }
    static void Write(nlohmann::json& out, const Matrix4x4& m, SerializeContext& ctx) {
        JsonSetArray(out);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) Serializer<float>::Write(JsonAppend(out), m[c][r], ctx);
    }
};

}  // namespace tether
