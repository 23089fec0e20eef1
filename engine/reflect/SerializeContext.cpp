#include "engine/reflect/SerializeContext.h"

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

namespace {

// Writes `value` compactly into `out`, giving up once `out` holds more than `maxChars` characters
// or the value nests deeper than `maxDepth`. Returns whether it wrote the whole value.
bool DescribeInto(const nlohmann::json& value, std::string& out, std::size_t maxChars, int maxDepth) {
    if (out.size() > maxChars) return false;
    const auto dump = [&](const nlohmann::json& v) { out += v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
    switch (value.type()) {
        case nlohmann::json::value_t::object:
        case nlohmann::json::value_t::array: {
            if (maxDepth == 0) return false;
            const bool isObject = value.is_object();
            out += isObject ? '{' : '[';
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) out += ',';
                first = false;
                if (isObject) {
                    if (!DescribeInto(it.key(), out, maxChars, 1)) return false;
                    out += ':';
                }
                if (!DescribeInto(*it, out, maxChars, maxDepth - 1)) return false;
            }
            out += isObject ? '}' : ']';
            return true;
        }
        case nlohmann::json::value_t::string: {
            // Only the start of a long text can show.
            const auto& text = value.get_ref<const std::string&>();
            if (text.size() <= maxChars) dump(value);
            else dump(nlohmann::json(text.substr(0, maxChars)));
            return out.size() <= maxChars;
        }
        default: dump(value); return true;
    }
}

}  // namespace

std::string DescribeJson(const nlohmann::json& value) {
    constexpr std::size_t kMax = 60;
    constexpr int kMaxLevels = 8;
    std::string text;
    if (!DescribeInto(value, text, kMax, kMaxLevels) || text.size() > kMax) text = text.substr(0, kMax - 3) + "...";
    switch (value.type()) {
        case nlohmann::json::value_t::object: return "an object " + text;
        case nlohmann::json::value_t::array: return "an array " + text;
        default: return text;
    }
}

bool CheckJsonDepth(const nlohmann::json& document, SerializeContext& ctx, std::size_t maxDepth) {
    // Depth first with an explicit stack: the walk must survive exactly the documents it refuses.
    struct Level {
        const nlohmann::json* value;
        nlohmann::json::const_iterator next;
        std::size_t index;
    };
    if (!document.is_structured()) return true;
    std::vector<Level> levels{{&document, document.begin(), 0}};
    std::vector<SerializeContext::PathPart> path;
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.value->end()) {
            levels.pop_back();
            if (!levels.empty()) path.pop_back();
            continue;
        }
        const nlohmann::json& child = *level.next;
        SerializeContext::PathPart part =
            level.value->is_object() ? SerializeContext::PathPart{level.next.key(), 0, false} : SerializeContext::PathPart{{}, level.index, true};
        ++level.next;
        ++level.index;
        if (!child.is_structured()) continue;
        path.push_back(std::move(part));
        if (levels.size() >= maxDepth) {
            SerializeContext::SavedPathScope at(ctx, std::move(path));
            ctx.Error("nested deeper than " + std::to_string(maxDepth) + " levels");
            return false;
        }
        levels.push_back(Level{&child, child.begin(), 0});
    }
    return true;
}

struct SerializeContext::PendingReference {
    nlohmann::json value;
    const TypeInfo* wanted;
    std::function<void(Object*)> assign;
    std::vector<PathPart> path;
};

SerializeContext::SerializeContext(std::string file) : _file(std::move(file)) {}

SerializeContext::~SerializeContext() = default;

SerializeContext::Scope::Scope(SerializeContext& ctx, std::string_view field) : _ctx(ctx) {
    _ctx._path.push_back(PathPart{std::string(field), 0, false});
}

SerializeContext::Scope::Scope(SerializeContext& ctx, std::size_t index) : _ctx(ctx) {
    _ctx._path.push_back(PathPart{{}, index, true});
}

SerializeContext::Scope::~Scope() { _ctx._path.pop_back(); }

SerializeContext::SavedPathScope::SavedPathScope(SerializeContext& ctx, std::vector<PathPart> path)
    : _ctx(ctx), _saved(std::exchange(ctx._path, std::move(path))) {}

SerializeContext::SavedPathScope::~SavedPathScope() { _ctx._path = std::move(_saved); }

std::string SerializeContext::Path() const {
    std::string out;
    for (const PathPart& part : _path) {
        if (part.isIndex) {
            out += '[';
            out += std::to_string(part.index);
            out += ']';
        } else {
            if (!out.empty()) out += '.';
            out += part.field;
        }
    }
    return out;
}

void SerializeContext::Error(std::string_view message) {
    std::string line = _file.empty() ? std::string("<document>") : _file;
    line += ": ";
    if (const std::string path = Path(); !path.empty()) {
        line += path;
        line += ": ";
    }
    line += message;
    _errors.push_back(std::move(line));
}

void SerializeContext::ExpectedError(std::string_view what, const nlohmann::json& got) {
    Error("expected " + std::string(what) + ", got " + DescribeJson(got));
}

void SerializeContext::MergeErrors(SerializeContext& other) {
    for (std::string& e : other._errors) _errors.push_back(std::move(e));
    other._errors.clear();
}

void SerializeContext::LogErrors() {
    for (const std::string& e : _errors) Log::Error(e);
    _errors.clear();
}

void SerializeContext::ReadReference(const nlohmann::json& value, const TypeInfo& wanted,
                                     std::function<void(Object*)> assign) {
    if (value.is_null()) {
        assign(nullptr);
        return;
    }
    _pending.push_back(PendingReference{value, &wanted, std::move(assign), _path});
}

void SerializeContext::ResolveReferences() {
    // Resolving may load assets, which never adds to this context's list; swap it out anyway so
    // a resolver that reads more references into this context cannot invalidate the walk.
    std::vector<PendingReference> pending = std::exchange(_pending, {});
    const std::vector<PathPart> saved = _path;
    for (PendingReference& p : pending) {
        _path = p.path;
        Object* found = Resolve(p.value, *p.wanted);
        p.assign(found);
    }
    _path = saved;
}

Object* SerializeContext::Resolve(const nlohmann::json& value, const TypeInfo& wanted) {
    Object* found = nullptr;
    if (value.is_object() && value.contains("ref")) {
        const nlohmann::json& id = value["ref"];
        std::string key;
        if (id.is_string()) {
            key = id.get<std::string>();
        } else if (id.is_number_integer()) {
            key = std::to_string(id.get<long long>());
        } else {
            ExpectedError("a local id (number or text) in \"ref\"", id);
            return nullptr;
        }
        found = FindLocal(key);
        if (!found) {
            Error("no object with id " + DescribeJson(id) + " in this document");
            return nullptr;
        }
    } else if (value.is_object() && value.contains("live")) {
        const nlohmann::json& live = value["live"];
        if (!allowLiveReferences) {
            Error("run-time references (\"live\") are not allowed in authored files");
            return nullptr;
        }
        if (!live.is_array() || live.size() != 2 || !live[0].is_number_unsigned() || !live[1].is_number_unsigned()) {
            ExpectedError("[index, generation] in \"live\"", live);
            return nullptr;
        }
        // An object destroyed since the copy was written reads as empty, as the Ref did.
        found = Object::Find(ObjectId{live[0].get<std::uint32_t>(), live[1].get<std::uint32_t>()});
        if (!found) return nullptr;
    } else {
        const bool byGuid = value.is_object() && value.contains("guid");
        const bool byPath = value.is_string() || (value.is_object() && value.contains("path"));
        if (!byGuid && !byPath) {
            ExpectedError("a reference (null, {\"ref\": id}, {\"guid\": ...}, {\"path\": ...} or a path)", value);
            return nullptr;
        }
        if (byGuid && value["guid"].is_string()) {
            auto it = _localGuids.find(value["guid"].get<std::string>());
            if (it != _localGuids.end()) found = it->second;
        }
        if (!found) {
            if (!assets) {
                Error("asset reference " + DescribeJson(value) + " cannot be resolved here (no asset database)");
                return nullptr;
            }
            found = assets->ResolveAsset(value, *this);
            if (!found) return nullptr;  // the resolver has said why
        }
    }
    if (found->GetType().IsA(wanted)) return found;
    if (adaptReference)
        if (Object* adapted = adaptReference(*found, wanted)) return adapted;
    Error("expected a reference to " + wanted.Name() + ", got " + found->GetType().Name() +
          (found->GetName().empty() ? std::string() : " \"" + found->GetName() + "\""));
    return nullptr;
}

void SerializeContext::AddLocal(std::string id, Object& object) {
    _localIds.emplace(&object, id);
    _locals.insert_or_assign(std::move(id), &object);
}

void SerializeContext::AddLocalAlias(const Object& object, std::string id) { _localIds.emplace(&object, std::move(id)); }

Object* SerializeContext::FindLocal(std::string_view id) const {
    auto it = _locals.find(std::string(id));
    return it == _locals.end() ? nullptr : it->second;
}

const std::string* SerializeContext::LocalIdOf(const Object& object) const {
    auto it = _localIds.find(&object);
    return it == _localIds.end() ? nullptr : &it->second;
}

void SerializeContext::AddLocalGuid(std::string guid, Object& object) {
    _localGuids.insert_or_assign(std::move(guid), &object);
}

nlohmann::json SerializeContext::WriteReference(const Object* object) const {
    if (!object) return nullptr;
    if (const std::string* id = LocalIdOf(*object)) return nlohmann::json{{"ref", *id}};
    if (assets) {
        nlohmann::json asset = assets->AssetReference(*object);
        if (!asset.is_null()) return asset;
    }
    if (allowLiveReferences) {
        const ObjectId id = object->GetId();
        return nlohmann::json{{"live", {id.index, id.generation}}};
    }
    return nullptr;
}

void SerializeContext::WriteReference(const Object* object, nlohmann::json& out) const { out = WriteReference(object); }

}  // namespace tether
