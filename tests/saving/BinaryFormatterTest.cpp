/*
 * Pins down the binary save format from both sides: what Serialize writes must come back equal
 * from Deserialize, and damaged or handmade files must be refused with a particular error code.
 * Bad files are made by changing bytes of a good one or by building a payload from raw bytes. In
 * both cases Rechecksum can make the header agree with the payload, so that the decoding behind
 * the checksum is reached. The last test sets small limits and checks that writer and reader agree
 * on where they lie.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <zlib.h>

#include "saving/BinaryFormatter.h"

namespace tether {
namespace {

using Code = BinaryFormatter::ErrorCode;

SaveRecord Entry(std::string key, SaveValue value) {
    SaveRecord r;
    r.typeName = "AdaptableSave.Entry";
    r.Add("key", std::move(key)).Add("value", std::move(value));
    return r;
}

// Every kind a save can hold, nested as the saves nest them.
SaveValue EveryKind() {
    SaveArray nested;
    nested.items = {SaveValue(std::int32_t(-7)), SaveValue("deep"), SaveValue(SaveArray{})};
    SaveRecord member;
    member.typeName = "DataModel.MemberSave";
    member.Add("guid", "c6d935ea-c436-42ef-a16c-a954a79bc7ea").Add("data", nested);
    SaveArray entries;
    entries.typeName = "AdaptableSave.Entry[]";
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int. The
    // value 1 << 40 needs a 64-bit kind. Keys are numbered from the current size, k0, k1 and so
    // on, so they stay distinct.
    for (SaveValue v : {SaveValue(nullptr), SaveValue(true), SaveValue(false), SaveValue(std::int32_t(-2147483647 - 1)),
                        SaveValue(std::int64_t(1) << 40), SaveValue(std::numeric_limits<std::uint64_t>::max()),
                        SaveValue(0.1f), SaveValue(std::numeric_limits<double>::quiet_NaN()), SaveValue(""),
                        SaveValue("héllo"), SaveValue(Vector3(1.5f, -2, 3)), SaveValue(Vector3Int(-1, 0, 7)),
                        SaveValue(Quaternion(0.5f, 0.1f, 0.2f, 0.3f)), SaveValue(member)})
        entries.items.push_back(Entry("k" + std::to_string(entries.items.size()), v));
    return entries;
}

// Makes the header match a changed payload: the payload size goes to byte 12 and its CRC-32 to
// byte 16. It must run after the last payload change; header edits do not affect the checksum. The
// file must hold at least kHeaderSize bytes, or the unsigned subtraction wraps.
void Rechecksum(std::vector<std::uint8_t>& file) {
    const auto payload = static_cast<std::uint32_t>(file.size() - BinaryFormatter::kHeaderSize);
    const auto crc = static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), file.data() + BinaryFormatter::kHeaderSize, payload));
    std::memcpy(file.data() + 12, &payload, 4);
    std::memcpy(file.data() + 16, &crc, 4);
}

TEST(BinaryFormatterTest, EveryKindRoundTripsWithItsType) {
    const BinaryFormatter formatter;
    const SaveValue value = EveryKind();
    SaveValue back;
    BinaryFormatter::DecodeError error;
    ASSERT_TRUE(formatter.Deserialize(formatter.Serialize(value), back, error)) << error.ToString();
    // One entry holds a NaN, so this passes only if SaveValue treats two NaNs as equal.
    EXPECT_EQ(back, value);
    const auto& items = back.As<SaveArray>().items;
    const std::vector<std::string> types = {"null", "bool", "bool", "int", "long", "ulong", "float", "double", "string",
                                            "string", "Vector3", "Vector3Int", "Quaternion", "DataModel.MemberSave"};
    ASSERT_EQ(items.size(), types.size());
    for (std::size_t i = 0; i < types.size(); ++i)
        EXPECT_EQ(items[i].As<SaveRecord>().Find("value")->TypeName(), types[i]) << i;
    EXPECT_EQ(back.TypeName(), "AdaptableSave.Entry[]");
}

TEST(BinaryFormatterTest, VectorsAreStoredAsTheirMemberRecords) {
    // Without the surrogates a reader sees the stored layout: a record with x, y, z (and w).
    BinaryFormatter plain;
    BinaryFormatter reader;
    const auto file = plain.Serialize(SaveValue(Quaternion(4, 1, 2, 3)));
    // Prefixing the type name keeps the reader from recognising the Quaternion, so it stays a
    // plain record that can be inspected.
    struct NoVectors : SerializationBinder {
        std::string BindToType(std::string_view n) const override { return "Stored" + std::string(n); }
    } rename;
    reader.SetBinder(&rename);
    SaveValue back;
    BinaryFormatter::DecodeError error;
    ASSERT_TRUE(reader.Deserialize(file, back, error)) << error.ToString();
    const auto& record = back.As<SaveRecord>();
    EXPECT_EQ(record.typeName, "StoredQuaternion");
    ASSERT_EQ(record.members.size(), 4u);
    EXPECT_EQ(record.members[0].name, "x");
    EXPECT_EQ(record.members[3].name, "w");
    EXPECT_EQ(record.members[3].value, SaveValue(4.0f));
}

TEST(BinaryFormatterTest, DamagedFilesAreRefusedWithTheirReason) {
    const BinaryFormatter formatter;
    const auto good = formatter.Serialize(EveryKind());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Code code;
    };
    // Copies the good file, then applies one change. With fixChecksum the size and checksum are
    // renewed, so the refusal has to come from decoding the payload: one extra byte gives
    // SizeMismatch without it and Malformed with it.
    auto with = [&](auto change, bool fixChecksum = false) {
        auto bytes = good;
        change(bytes);
        if (fixChecksum) Rechecksum(bytes);
        return bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}, Code::TooShort},
        {"text file", with([](auto& b) { std::memcpy(b.data(), "{\"json\"", 7); }), Code::BadMagic},
        {"newer version", with([](auto& b) { b[8] = 2; }), Code::NewerVersion},
        {"reserved flags", with([](auto& b) { b[10] = 1; }), Code::BadHeader},
        {"truncated", with([](auto& b) { b.erase(b.end() - 3, b.end()); }), Code::SizeMismatch},
        {"trailing bytes", with([](auto& b) { b.push_back(0); }), Code::SizeMismatch},
        {"flipped bit", with([](auto& b) { b[b.size() / 2] ^= 0x10; }), Code::BadChecksum},
        {"unknown tag", with([](auto& b) { b.back() = 0x7F; }, true), Code::Malformed},
        {"bytes after the value", with([](auto& b) { b.push_back(0); }, true), Code::Malformed},
    };
    for (const auto& c : cases) {
        SaveValue out;
        BinaryFormatter::DecodeError error;
        EXPECT_FALSE(formatter.Deserialize(c.bytes, out, error)) << c.name;
        EXPECT_EQ(error.code, c.code) << c.name << ": " << error.ToString();
    }
}

// A payload built by hand: name table, then the value bytes.
std::vector<std::uint8_t> File(const std::vector<std::string>& names, std::vector<std::uint8_t> value) {
    // The header starts as zeros, so the flags stay 0; version 1 goes in at byte 8. The table and
    // name sizes are cast to one byte, which suits short tables and names. Rechecksum comes last
    // because it covers everything after the header.
    std::vector<std::uint8_t> file(BinaryFormatter::kHeaderSize);
    std::memcpy(file.data(), BinaryFormatter::kMagic, 8);
    file[8] = 1;
    file.push_back(static_cast<std::uint8_t>(names.size()));
    for (const auto& n : names) {
        file.push_back(static_cast<std::uint8_t>(n.size()));
        file.insert(file.end(), n.begin(), n.end());
    }
    file.insert(file.end(), value.begin(), value.end());
    Rechecksum(file);
    return file;
}

TEST(BinaryFormatterTest, HostileContentHitsALimitNotTheMachine) {
    BinaryFormatter formatter;
    BinaryFormatter::Limits limits;
    limits.maxDepth = 8;
    limits.maxValues = 64;
    formatter.SetLimits(limits);
    // The array counts as a value too, so 64 nulls make 65. The three leading bytes are the array
    // tag, name index 0 and the count.
    std::vector<std::uint8_t> manyNulls(3 + 64, 0);  // an array of 64 nulls
    manyNulls[0] = 9;
    manyNulls[2] = 64;
    std::vector<std::uint8_t> deep;
    for (int i = 0; i < 9; ++i) deep.insert(deep.end(), {9, 0, 1});  // arrays of one array...
    deep.push_back(0);
    std::vector<std::uint8_t> shallow;
    // One array fewer than deep, exactly maxDepth. It is accepted below, so the null inside the
    // innermost array does not use up a level.
    for (int i = 0; i < 8; ++i) shallow.insert(shallow.end(), {9, 0, 1});
    shallow.push_back(0);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        Code code;
    };
    // Counts and lengths use seven bits a byte, low bits first: eight 0x80 bytes and 0x40 give 64
    // << 56, or 2^62, and FF FF 03 gives 65535 with one byte left in the file. A 64-bit number
    // needs at most ten such bytes, hence the case with eleven.
    const std::vector<Case> cases = {
        {"nesting beyond the limit", File({"a"}, deep), Code::LimitExceeded},
        {"65 values where 64 are allowed", File({"a"}, manyNulls), Code::LimitExceeded},
        {"array count of 2^62", File({"a"}, {9, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x40, 0}), Code::Malformed},
        {"string longer than the file", File({}, {8, 0xFF, 0xFF, 0x03, 'a'}), Code::Malformed},
        {"name index outside the table", File({"a"}, {10, 5, 0}), Code::Malformed},
        {"member written twice", File({"r", "x"}, {10, 0, 2, 1, 0, 1, 0}), Code::Malformed},
        {"name listed twice", File({"a", "a"}, {0}), Code::Malformed},
        {"text that is not UTF-8", File({}, {8, 2, 0xC0, 0x80}), Code::Malformed},
        {"varint of 11 bytes", File({}, {8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}), Code::Malformed},
        {"vector lacking z", File({"Vector3", "x", "y"}, {10, 0, 2, 1, 6, 0, 0, 0, 0, 2, 6, 0, 0, 0, 0}), Code::WrongType},
        {"vector with an int member", File({"Vector3", "x", "y", "z"}, {10, 0, 3, 1, 3, 0, 0, 0, 0, 2, 6, 0, 0, 0, 0, 3, 6, 0, 0, 0, 0}), Code::WrongType},
    };
    for (const auto& c : cases) {
        SaveValue out;
        BinaryFormatter::DecodeError error;
        EXPECT_FALSE(formatter.Deserialize(c.file, out, error)) << c.name;
        EXPECT_EQ(error.code, c.code) << c.name << ": " << error.ToString();
    }
    SaveValue out;
    BinaryFormatter::DecodeError error;
    EXPECT_TRUE(formatter.Deserialize(File({"a"}, shallow), out, error)) << error.ToString();
}

// A file the reader would refuse loses the save it holds, so the writer refuses the value
// instead and leaves the output as it was.
TEST(BinaryFormatterTest, WhatTheReaderWouldRefuseIsNeverWritten) {
    BinaryFormatter formatter;
    BinaryFormatter::Limits limits;
    limits.maxDepth = 4;
    limits.maxValues = 16;
    limits.maxNameBytes = 8;
    limits.maxStringBytes = 8;
    formatter.SetLimits(limits);
    // Wraps v in depth arrays of one item, so nested(4) is four arrays around a null.
    auto nested = [](int depth, SaveValue v = nullptr) {
        for (int i = 0; i < depth; ++i) v = SaveArray{"a", {v}};
        return v;
    };
    // Four arrays alone fit the limit, but the vector is stored as a record and becomes a fifth
    // level.
    const SaveValue deepVector = nested(4, Vector3(1, 2, 3));
    SaveRecord twice;
    twice.typeName = "r";
    // Add accepts the repeated name, so the refusal has to come from Serialize.
    twice.Add("x", 1).Add("x", 2);
    SaveRecord badName;
    badName.typeName = "r";
    badName.Add("\xC3", 1);
    struct Case {
        const char* name;
        SaveValue value;
    };
    // Sixteen nulls and their array make 17 values against a limit of 16; the nine-character text
    // and name pass the limit of 8 bytes.
    const std::vector<Case> cases = {
        {"nesting beyond the limit", nested(5)},
        {"more values than the limit", SaveArray{"a", std::vector<SaveValue>(16, nullptr)}},
        {"a vector too deep (it is a record)", deepVector},
        {"a text over the limit", SaveValue("123456789")},
        {"a text that is not UTF-8", SaveValue("\xFF")},
        {"a name over the limit", SaveArray{"123456789", {}}},
        {"a name that is not UTF-8", badName},
        {"a member written twice", twice},
    };
    for (const auto& c : cases) {
        // The buffer starts with a byte of its own, so clearing it or appending to it before the
        // throw would both show.
        std::vector<std::uint8_t> out = {42};
        EXPECT_THROW(formatter.Serialize(c.value, out), SaveTypeError) << c.name;
        EXPECT_EQ(out, std::vector<std::uint8_t>{42}) << c.name;
    }
    // At the limits the value is written, and reads back.
    const std::vector<SaveValue> fits = {nested(4), SaveArray{"a", std::vector<SaveValue>(15, nullptr)},
                                         SaveValue("12345678"), SaveArray{"12345678", {}}};
    for (const auto& value : fits) {
        SaveValue back;
        BinaryFormatter::DecodeError error;
        EXPECT_TRUE(formatter.Deserialize(formatter.Serialize(value), back, error)) << error.ToString();
        EXPECT_EQ(back, value);
    }
}

}  // namespace
}  // namespace tether
