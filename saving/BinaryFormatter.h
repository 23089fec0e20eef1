#pragma once
// The save file codec: one value (usually an array of entries) to bytes and back.
//
// The layout is in docs/save-format.md: a fixed header with magic, format version, payload
// size and CRC-32, then a table of names and the value tree, every value tagged with its type.
// Vectors and quaternions go through their surrogates. Decoding never trusts the file: sizes,
// counts, nesting and names are checked against Limits before anything is allocated, so a
// hostile file fails with a DecodeError instead of exhausting memory or the stack.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "saving/SaveValue.h"
#include "saving/SerializationBinder.h"
#include "saving/SurrogateBase.h"

namespace tether {

class BinaryFormatter {
public:
    static constexpr std::uint8_t kMagic[8] = {'T', 'S', 'A', 'V', 0x0D, 0x0A, 0x1A, 0x0A};
    static constexpr std::uint16_t kFormatVersion = 1;
    static constexpr std::size_t kHeaderSize = 20;

    struct Limits {
        std::size_t maxFileBytes = 64u << 20;
        std::size_t maxDepth = 64;          // arrays and records inside one another
        std::size_t maxNames = 1u << 16;    // entries of the name table
        std::size_t maxNameBytes = 1024;    // one type or member name
        std::size_t maxStringBytes = 16u << 20;
        // Values in the whole file. A value takes one byte of the file but tens in memory, so
        // without this a large file of nulls alone would need gigabytes.
        std::size_t maxValues = 1u << 20;
    };

    enum class ErrorCode {
        None,
        TooShort,        // smaller than the header
        BadMagic,        // not a save file
        NewerVersion,    // written by a newer build; must not be overwritten
        BadHeader,       // reserved bits set, or a version 0
        SizeMismatch,    // truncated, or bytes after the payload
        BadChecksum,
        Malformed,       // the payload breaks the layout
        LimitExceeded,
        WrongType,       // a surrogate record with missing or mistyped members
    };

    struct DecodeError {
        ErrorCode code = ErrorCode::None;
        std::string message;
        std::size_t offset = 0;  // byte offset in the file where decoding stopped
        std::uint16_t version = 0;  // the file's format version, once the header is read
        std::string ToString() const;
    };

    // With the three vector layouts installed.
    BinaryFormatter();

    void SetLimits(const Limits& limits) { _limits = limits; }
    const Limits& GetLimits() const { return _limits; }
    // Installs a type-name mapper for reading; null removes it. Not owned.
    void SetBinder(const SerializationBinder* binder) { _binder = binder; }
    const SerializationBinder* Binder() const { return _binder; }
    // Adds a member layout; a later one for the same kind replaces the earlier.
    void AddSurrogate(std::unique_ptr<SurrogateBase> surrogate);

    // The whole file for `value`, into `out` (cleared first; its storage is reused). A value
    // that breaks the limits or has text that is not UTF-8 is a SaveTypeError and `out` is left
    // as it was: a file the reader refuses would lose the save.
    void Serialize(const SaveValue& value, std::vector<std::uint8_t>& out) const;
    std::vector<std::uint8_t> Serialize(const SaveValue& value) const;

    // Reads a whole file; false with `error` set when it cannot be decoded.
    bool Deserialize(std::span<const std::uint8_t> bytes, SaveValue& out, DecodeError& error) const;

private:
    const SurrogateBase* SurrogateFor(SaveValue::Kind kind) const;
    const SurrogateBase* SurrogateFor(std::string_view typeName) const;

    class Writer;
    class Reader;

    Limits _limits;
    const SerializationBinder* _binder = nullptr;
    std::vector<std::unique_ptr<SurrogateBase>> _surrogates;
};

}  // namespace tether
