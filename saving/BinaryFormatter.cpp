/*
 * Encodes a SaveValue tree as bytes and decodes it again. Writing walks the tree into a separate
 * body while collecting each distinct type and member name once; the output is then a fixed
 * header, the name table and the body, with names replaced by table indexes. Reading checks the
 * header, size and checksum before it parses anything else, then loads the table and rebuilds the
 * tree recursively. Vectors and quaternions travel as records made by surrogates and are turned
 * back by type name. Refusals while writing throw SaveTypeError; reading reports them through
 * DecodeError and a false result.
 */
#include "saving/BinaryFormatter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include <zlib.h>

#include "saving/QuaternionSurrogate.h"
#include "saving/Vector3IntSurrogate.h"
#include "saving/Vector3Surrogate.h"

namespace tether {

namespace {

static_assert(std::endian::native == std::endian::little, "the codec writes little-endian by plain copies");

// These numbers are stored in files as the first byte of each value, so renumbering one would make
// existing files decode as another kind. Booleans need no payload: the tag itself carries the
// value.
enum Tag : std::uint8_t {
    kNull = 0, kFalse = 1, kTrue = 2, kInt32 = 3, kInt64 = 4, kUInt64 = 5, kFloat32 = 6, kFloat64 = 7,
    kString = 8, kArray = 9, kRecord = 10,
};

struct NameHash {
    using is_transparent = void;
    // With is_transparent and std::equal_to<>, lookups in the name map take a string_view
    // directly, without building a std::string first.
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes a 32-bit length; feed large payloads in slices.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto slice = static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        // Each call continues from the previous result, so slicing gives the same checksum as a
        // single pass; empty input yields 0.
        crc = crc32(crc, bytes.data() + done, slice);
        done += slice;
    }
    return static_cast<std::uint32_t>(crc);
}

template <typename T>
void Put(std::vector<std::uint8_t>& out, T v) {
    const auto at = out.size();
    // The end of the buffer need not be aligned for T, so the bytes are copied instead of stored
    // through a T pointer.
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &v, sizeof(T));
}

// Seven bits per byte, lowest first, with the top bit set while more follow. 300 gives 0xAC (its
// low seven bits, 0x2C, plus 0x80), then 300 >> 7 = 2 as the last byte; values below 128 take one
// byte.
void PutVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool ValidUtf8(std::span<const std::uint8_t> s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::uint8_t c = s[i];
        if (c < 0x80) { ++i; continue; }
        std::size_t n;
        std::uint32_t cp;
        // The lead byte tells how many continuation bytes follow (n) and supplies the top bits of
        // the code point. A stray continuation byte such as 0x80 matches none of the patterns.
        if ((c & 0xE0) == 0xC0) { n = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { n = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { n = 3; cp = c & 0x07; }
        else return false;
        // The lead byte and its n followers must all fit, so exactly n bytes left is still one
        // short.
        if (s.size() - i <= n) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Smallest code point that needs n continuation bytes. 0xC0 0x80 decodes to 0 with n = 1,
        // below 0x80, so this overlong form is refused.
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

std::span<const std::uint8_t> AsBytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

std::string BinaryFormatter::DecodeError::ToString() const {
    // Indexed by the numeric value of code, so the order must follow ErrorCode.
    static constexpr const char* kNames[] = {"no error", "file too short", "not a save file (bad magic number)",
                                             "written by a newer format version", "bad header",
                                             "size mismatch (truncated or trailing bytes)", "checksum mismatch",
                                             "malformed content", "limit exceeded", "wrong type"};
    std::string text = kNames[static_cast<int>(code)];
    if (!message.empty()) text += ": " + message;
    text += " (at byte " + std::to_string(offset) + ")";
    return text;
}

// ---- writing -----------------------------------------------------------------------------------

class BinaryFormatter::Writer {
public:
    Writer(const BinaryFormatter& formatter, std::vector<std::uint8_t>& body)
        : _formatter(formatter), _limits(formatter._limits), _body(body) {}

    // What the reader would refuse is never written: a save that cannot be read back is lost.
    void Value(const SaveValue& v, std::size_t depth = 0) {
        using K = SaveValue::Kind;
        if (++_values > _limits.maxValues) Refuse("more than " + std::to_string(_limits.maxValues) + " values");
        switch (v.GetKind()) {
            case K::Null: _body.push_back(kNull); break;
            case K::Bool: _body.push_back(v.As<bool>() ? kTrue : kFalse); break;
            case K::Int32: _body.push_back(kInt32); Put(_body, v.As<std::int32_t>()); break;
            case K::Int64: _body.push_back(kInt64); Put(_body, v.As<std::int64_t>()); break;
            case K::UInt64: _body.push_back(kUInt64); Put(_body, v.As<std::uint64_t>()); break;
            case K::Float32: _body.push_back(kFloat32); Put(_body, v.As<float>()); break;
            case K::Float64: _body.push_back(kFloat64); Put(_body, v.As<double>()); break;
            case K::String: {
                const auto& s = v.As<std::string>();
                if (s.size() > _limits.maxStringBytes) Refuse("a text of " + std::to_string(s.size()) + " bytes");
                if (!ValidUtf8(AsBytes(s))) Refuse("a text that is not UTF-8");
                _body.push_back(kString);
                PutVarint(_body, s.size());
                _body.insert(_body.end(), s.begin(), s.end());
                break;
            }
            case K::Vector3:
            case K::Vector3Int:
            case K::Quaternion: {
                // The surrogate's target type becomes the record's type name, and that name is
                // what tells the Reader to rebuild the vector or quaternion.
                const SurrogateBase* surrogate = _formatter.SurrogateFor(v.GetKind());
                if (!surrogate) throw SaveTypeError("no member layout for " + std::string(v.TypeName()));
                SaveRecord record;
                record.typeName = surrogate->TargetType();
                surrogate->GetObjectData(v, record);
                --_values;  // the record stands for the vector, counted above
                Record(record, depth);
                break;
            }
            case K::Array: {
                const auto& a = v.As<SaveArray>();
                // Checked before the tag is pushed. The layout is tag, name index, count, then
                // elements, and Reader::Value must take them in this order.
                Nest(depth);
                _body.push_back(kArray);
                PutVarint(_body, Name(a.typeName));
                PutVarint(_body, a.items.size());
                for (const auto& item : a.items) Value(item, depth + 1);
                break;
            }
            case K::Record: Record(v.As<SaveRecord>(), depth); break;
        }
    }

    void Record(const SaveRecord& r, std::size_t depth) {
        Nest(depth);
        _body.push_back(kRecord);
        PutVarint(_body, Name(r.typeName));
        PutVarint(_body, r.members.size());
        for (std::size_t i = 0; i < r.members.size(); ++i) {
            const auto& m = r.members[i];
            // Records are small (two members for entries), so a scan beats a set.
            for (std::size_t k = 0; k < i; ++k)
                if (r.members[k].name == m.name) Refuse("the member \"" + m.name + "\" twice in one " + r.typeName);
            // Each member is its name index followed by a full value, so it takes at least two
            // bytes; the Reader's count check relies on that.
            PutVarint(_body, Name(m.name));
            Value(m.value, depth + 1);
        }
    }

    const std::vector<std::string_view>& Names() const { return _order; }

private:
    [[noreturn]] static void Refuse(const std::string& what) {
        throw SaveTypeError("cannot be written as a save file: " + what);
    }
    void Nest(std::size_t depth) const {
        // Only arrays and records count as levels, starting at depth 0. With maxDepth 2, an array
        // inside an array passes and a third level is refused, while plain values at depth 2 are
        // still written.
        if (depth >= _limits.maxDepth) Refuse("nesting deeper than " + std::to_string(_limits.maxDepth));
    }

    // Gives each distinct name an index in order of first use. An entry list numbers its array
    // type 0, the entry type 1, "key" 2 and "value" 3; further entries reuse 1, 2 and 3.
    std::uint32_t Name(std::string_view name) {
        auto it = _index.find(name);
        if (it != _index.end()) return it->second;
        if (name.size() > _limits.maxNameBytes) Refuse("a name of " + std::to_string(name.size()) + " bytes");
        if (!ValidUtf8(AsBytes(name))) Refuse("a name that is not UTF-8");
        if (_order.size() >= _limits.maxNames) Refuse("more than " + std::to_string(_limits.maxNames) + " names");
        const auto id = static_cast<std::uint32_t>(_order.size());
        // The table owns its names: surrogate records are temporaries.
        it = _index.emplace(std::string(name), id).first;
        _order.push_back(it->first);
        return id;
    }

    const BinaryFormatter& _formatter;
    const Limits& _limits;
    std::vector<std::uint8_t>& _body;
    std::size_t _values = 0;
    // Node-based, so the views in _order stay valid as the map grows.
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> _index;
    // Position equals index: the name table is written in this order, and NameRef looks names up
    // by the same numbers.
    std::vector<std::string_view> _order;
};

BinaryFormatter::BinaryFormatter() {
    AddSurrogate(std::make_unique<Vector3Surrogate>());
    AddSurrogate(std::make_unique<Vector3IntSurrogate>());
    AddSurrogate(std::make_unique<QuaternionSurrogate>());
}

void BinaryFormatter::AddSurrogate(std::unique_ptr<SurrogateBase> surrogate) {
    // At most one surrogate per kind: adding one replaces the earlier one, including the three set
    // up by the constructor.
    std::erase_if(_surrogates, [&](const auto& s) { return s->TargetKind() == surrogate->TargetKind(); });
    _surrogates.push_back(std::move(surrogate));
}

const SurrogateBase* BinaryFormatter::SurrogateFor(SaveValue::Kind kind) const {
    for (const auto& s : _surrogates)
        if (s->TargetKind() == kind) return s.get();
    return nullptr;
}

// Reading has only a type name to go by, so this lookup matches on the name instead of the kind.
const SurrogateBase* BinaryFormatter::SurrogateFor(std::string_view typeName) const {
    for (const auto& s : _surrogates)
        if (s->TargetType() == typeName) return s.get();
    return nullptr;
}

void BinaryFormatter::Serialize(const SaveValue& value, std::vector<std::uint8_t>& out) const {
    // The body is built first because the name table precedes it in the file yet is known only
    // after the whole tree is walked. The buffer keeps its capacity between calls on the same
    // thread.
    thread_local std::vector<std::uint8_t> body;
    body.clear();
    Writer writer(*this, body);
    writer.Value(value);

    // out is untouched until here, so a refusal by the Writer leaves the caller's old content in
    // place.
    out.clear();
    // Room for the header, filled in last since the size and checksum depend on the finished
    // payload.
    out.resize(kHeaderSize);
    PutVarint(out, writer.Names().size());
    for (auto name : writer.Names()) {
        PutVarint(out, name.size());
        out.insert(out.end(), name.begin(), name.end());
    }
    out.insert(out.end(), body.begin(), body.end());

    const std::size_t payload = out.size() - kHeaderSize;
    if (payload > _limits.maxFileBytes) throw SaveTypeError("save value too large for one file");
    std::memcpy(out.data(), kMagic, sizeof(kMagic));
    const std::uint16_t version = kFormatVersion, flags = 0;
    const auto size = static_cast<std::uint32_t>(payload);
    const std::uint32_t crc = Crc32(std::span(out).subspan(kHeaderSize));
    // Fixed offsets: version at 8, flags at 10, payload size at 12, checksum at 16, ending at byte
    // 20. The checksum covers only the payload.
    std::memcpy(out.data() + 8, &version, 2);
    std::memcpy(out.data() + 10, &flags, 2);
    std::memcpy(out.data() + 12, &size, 4);
    std::memcpy(out.data() + 16, &crc, 4);
}

std::vector<std::uint8_t> BinaryFormatter::Serialize(const SaveValue& value) const {
    std::vector<std::uint8_t> out;
    Serialize(value, out);
    return out;
}

// ---- reading -----------------------------------------------------------------------------------

class BinaryFormatter::Reader {
public:
    Reader(const BinaryFormatter& formatter, std::span<const std::uint8_t> bytes, DecodeError& error)
        : _formatter(formatter), _limits(formatter._limits), _bytes(bytes), _error(error) {}

    bool File(SaveValue& out) {
        if (_bytes.size() < kHeaderSize) return Fail(ErrorCode::TooShort, "the header needs 20 bytes");
        if (std::memcmp(_bytes.data(), kMagic, sizeof(kMagic)) != 0) return Fail(ErrorCode::BadMagic, "");
        std::uint16_t version, flags;
        std::uint32_t size, crc;
        std::memcpy(&version, _bytes.data() + 8, 2);
        std::memcpy(&flags, _bytes.data() + 10, 2);
        std::memcpy(&size, _bytes.data() + 12, 4);
        std::memcpy(&crc, _bytes.data() + 16, 4);
        _error.version = version;
        // _pos is set by hand to the field under test so that Fail reports its offset.
        _pos = 8;
        // Tested before the flags, so a file of a newer version is reported as such even if it
        // sets flags.
        if (version > kFormatVersion)
            return Fail(ErrorCode::NewerVersion, "version " + std::to_string(version) + ", this build reads up to " +
                                                     std::to_string(kFormatVersion));
        if (version == 0 || flags != 0) return Fail(ErrorCode::BadHeader, "version 0 or reserved flags set");
        _pos = 12;
        if (size > _limits.maxFileBytes) return Fail(ErrorCode::LimitExceeded, "payload of " + std::to_string(size) + " bytes");
        // Must match exactly, so both a cut-off file and extra bytes fail. The subtraction cannot
        // wrap, as the header length was checked first.
        if (_bytes.size() - kHeaderSize != size)
            return Fail(ErrorCode::SizeMismatch, "header says " + std::to_string(size) + " payload bytes, file has " +
                                                     std::to_string(_bytes.size() - kHeaderSize));
        _pos = 16;
        if (Crc32(_bytes.subspan(kHeaderSize)) != crc) return Fail(ErrorCode::BadChecksum, "");
        _pos = kHeaderSize;

        std::uint64_t count;
        if (!Varint(count)) return false;
        if (count > _limits.maxNames) return Fail(ErrorCode::LimitExceeded, std::to_string(count) + " names");
        // A name takes at least its length byte, so a larger count cannot be real; this bounds the
        // reserve below.
        if (count > Remaining()) return Fail(ErrorCode::Malformed, "name table longer than the file");
        _names.reserve(count);
        std::unordered_set<std::string_view, NameHash, std::equal_to<>> seen;
        for (std::uint64_t i = 0; i < count; ++i) {
            std::string_view name;
            if (!Text(name, _limits.maxNameBytes)) return false;
            // Names must be unique because Value detects repeated members by comparing the address
            // of the name, not its text.
            if (!seen.insert(name).second) return Fail(ErrorCode::Malformed, "name \"" + std::string(name) + "\" listed twice");
            _names.push_back(name);
        }
        if (!Value(out, 0)) return false;
        if (_pos != _bytes.size()) return Fail(ErrorCode::Malformed, "bytes after the value");
        return true;
    }

private:
    std::size_t Remaining() const { return _bytes.size() - _pos; }

    bool Fail(ErrorCode code, std::string message) {
        _error.code = code;
        _error.message = std::move(message);
        _error.offset = _pos;
        return false;
    }

    bool Varint(std::uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (_pos >= _bytes.size()) return Fail(ErrorCode::Malformed, "truncated number");
            const std::uint8_t b = _bytes[_pos++];
            // The tenth byte has room for one bit: nine bytes have already filled 63. Anything
            // above 1 there would overflow or continue, so it fails.
            if (shift == 63 && b > 1) break;
            v |= std::uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
        return Fail(ErrorCode::Malformed, "number longer than 64 bits");
    }

    template <typename T>
    bool Fixed(T& v) {
        if (Remaining() < sizeof(T)) return Fail(ErrorCode::Malformed, "truncated value");
        std::memcpy(&v, _bytes.data() + _pos, sizeof(T));
        _pos += sizeof(T);
        return true;
    }

    bool Text(std::string_view& s, std::size_t limit) {
        std::uint64_t size;
        if (!Varint(size)) return false;
        if (size > limit) return Fail(ErrorCode::LimitExceeded, "text of " + std::to_string(size) + " bytes");
        if (size > Remaining()) return Fail(ErrorCode::Malformed, "text longer than the file");
        const auto bytes = _bytes.subspan(_pos, size);
        if (!ValidUtf8(bytes)) return Fail(ErrorCode::Malformed, "text is not UTF-8");
        // A view into the input, not a copy: the input bytes must stay alive while names are in
        // use.
        s = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        _pos += size;
        return true;
    }

    bool NameRef(std::string_view& name) {
        std::uint64_t id;
        if (!Varint(id)) return false;
        if (id >= _names.size()) return Fail(ErrorCode::Malformed, "name index " + std::to_string(id) + " out of the table");
        name = _names[id];
        return true;
    }

    // An optional binder may replace the stored type name; the surrogate lookup for records uses
    // the result.
    std::string TypeName(std::string_view stored) const {
        return _formatter._binder ? _formatter._binder->BindToType(stored) : std::string(stored);
    }

    bool Value(SaveValue& out, std::size_t depth) {
        std::uint8_t tag = 0;
        if (!Fixed(tag)) return false;
        switch (tag) {
            case kNull: out = nullptr; return true;
            case kFalse: out = false; return true;
            case kTrue: out = true; return true;
            case kInt32: return Scalar<std::int32_t>(out);
            case kInt64: return Scalar<std::int64_t>(out);
            case kUInt64: return Scalar<std::uint64_t>(out);
            case kFloat32: return Scalar<float>(out);
            case kFloat64: return Scalar<double>(out);
            case kString: {
                std::string_view s;
                if (!Text(s, _limits.maxStringBytes)) return false;
                out = std::string(s);
                return true;
            }
            case kArray:
            case kRecord: break;
            // Steps back over the tag so that the error offset points at it.
            default: --_pos; return Fail(ErrorCode::Malformed, "unknown value tag " + std::to_string(tag));
        }
        if (depth >= _limits.maxDepth) return Fail(ErrorCode::LimitExceeded, "nesting deeper than " + std::to_string(_limits.maxDepth));
        std::string_view typeName;
        std::uint64_t count;
        if (!NameRef(typeName) || !Varint(count)) return false;
        // Every element takes at least one byte (two for a member), so a count beyond what is
        // left is a lie; checking it first keeps a hostile count from reserving memory.
        if (count > Remaining() / (tag == kRecord ? 2 : 1)) return Fail(ErrorCode::Malformed, "count beyond the file's end");
        // count is already limited by the bytes left, so the sum cannot wrap. Children are counted
        // before they are read: a top-level record of three numbers makes 1 + 3 = 4.
        if (_values + count > _limits.maxValues)
            return Fail(ErrorCode::LimitExceeded, "more than " + std::to_string(_limits.maxValues) + " values");
        _values += count;
        if (tag == kArray) {
            // Built locally and moved to out only when complete, as the record below is, so a
            // failing element never leaves a half-read container there.
            SaveArray array;
            array.typeName = TypeName(typeName);
            array.items.resize(count);
            for (auto& item : array.items)
                if (!Value(item, depth + 1)) return false;
            out = std::move(array);
            return true;
        }
        SaveRecord record;
        record.typeName = TypeName(typeName);
        record.members.resize(count);
        // Names are interned in the table, so equal names are equal views of it: compare data.
        std::unordered_set<const char*> seen;
        for (std::size_t i = 0; i < count; ++i) {
            auto& member = record.members[i];
            std::string_view name;
            if (!NameRef(name)) return false;
            if (!seen.insert(name.data()).second)
                return Fail(ErrorCode::Malformed, "member \"" + std::string(name) + "\" written twice");
            member.name = name;
            if (!Value(member.value, depth + 1)) return false;
        }
        if (const SurrogateBase* surrogate = _formatter.SurrogateFor(std::string_view(record.typeName))) {
            try {
                // A SaveTypeError from the surrogate becomes a WrongType failure, so a record that
                // does not fit is reported like other decode errors.
                out = surrogate->SetObjectData(record);
            } catch (const SaveTypeError& e) {
                return Fail(ErrorCode::WrongType, e.what());
            }
            return true;
        }
        out = std::move(record);
        return true;
    }

    template <typename T>
    bool Scalar(SaveValue& out) {
        T v{};
        if (!Fixed(v)) return false;
        out = v;
        return true;
    }

    const BinaryFormatter& _formatter;
    const Limits& _limits;
    std::span<const std::uint8_t> _bytes;
    DecodeError& _error;
    std::size_t _pos = 0;
    std::size_t _values = 1;  // the top-level value
    std::vector<std::string_view> _names;
};

// error is reset first, and its version is filled once the header is read, even when a later check
// fails. Use out only on true: the check for bytes after the value runs when out is already
// assigned.
bool BinaryFormatter::Deserialize(std::span<const std::uint8_t> bytes, SaveValue& out, DecodeError& error) const {
    error = {};
    Reader reader(*this, bytes, error);
    return reader.File(out);
}

}  // namespace tether
