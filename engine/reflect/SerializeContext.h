#pragma once
// The state of one read or write of authored JSON: which file, where in it, what went wrong,
// and how references between objects are resolved.
//
// Reading never throws. A value that cannot be read leaves its field at its current value and
// records an error "<file>: <path>: <message>", e.g.
//     content/scenes/Level1.json: objects[3].components[1].mass: expected a number, got "heavy"
// and the rest of the document keeps loading.
//
// References (Ref<T> fields) are resolved late: Serializer<Ref<T>> hands the authored value to
// the context, and the reader of the whole document calls ResolveReferences() once every object
// of the document exists, so a field may name an object that is defined further down.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"

namespace tether {

class Reflected;
class SerializeContext;

// Finds the assets that references name by GUID or by path; the asset database implements it.
class AssetResolver {
public:
    virtual ~AssetResolver() = default;
    // The asset a reference value ({"guid": ...}, {"path": ...} or a path string) names, loading
    // it on demand; null with an error in `ctx` when there is none.
    virtual Object* ResolveAsset(const nlohmann::json& value, SerializeContext& ctx) = 0;
    // The reference value that names `object` when it is a stored asset; null JSON otherwise.
    virtual nlohmann::json AssetReference(const Object& object) const = 0;
};

class SerializeContext {
public:
    // `file` names the document in error messages (usually the content folder's name followed
    // by the path inside it).
    explicit SerializeContext(std::string file = {});
    SerializeContext(const SerializeContext&) = delete;
    SerializeContext& operator=(const SerializeContext&) = delete;
    ~SerializeContext();

    const std::string& File() const { return _file; }

    // Field paths. Scopes nest; Path() joins them as "objects[3].components[1].mass".
    class Scope {
    public:
        Scope(SerializeContext& ctx, std::string_view field);
        Scope(SerializeContext& ctx, std::size_t index);
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();

    private:
        SerializeContext& _ctx;
    };
    std::string Path() const;

    struct PathPart {
        std::string field;
        std::size_t index = 0;
        bool isIndex = false;
    };
    // The current path, for readers that come back to a value in a later pass.
    const std::vector<PathPart>& PathParts() const { return _path; }
    // Stands at a saved path until the scope ends.
    class SavedPathScope {
    public:
        SavedPathScope(SerializeContext& ctx, std::vector<PathPart> path);
        SavedPathScope(const SavedPathScope&) = delete;
        SavedPathScope& operator=(const SavedPathScope&) = delete;
        ~SavedPathScope();

    private:
        SerializeContext& _ctx;
        std::vector<PathPart> _saved;
    };

    // Records "<file>: <path>: <message>" (the path part only when inside a field).
    void Error(std::string_view message);
    // Records an error about a value that has the wrong kind: "expected <what>, got <value>".
    void ExpectedError(std::string_view what, const nlohmann::json& got);
    const std::vector<std::string>& Errors() const { return _errors; }
    bool HasErrors() const { return !_errors.empty(); }
    // Moves the errors of another context (a nested document) into this one.
    void MergeErrors(SerializeContext& other);
    // Writes every recorded error to the engine log and forgets them.
    void LogErrors();

    // Reading references. `wanted` is the referenced type; `assign` receives the object (null
    // for an empty reference) when the references are resolved. Accepted values:
    //   null                    no object
    //   {"ref": id}             an object of this document with that local id (number or text)
    //   {"guid": "..."}         an asset by GUID (sub-assets of this document first)
    //   {"path": "..."}, "..."  an asset by its path in the content folder
    //   {"live": [index, gen]}  a run-time object; only in contexts made by Instantiate
    void ReadReference(const nlohmann::json& value, const TypeInfo& wanted, std::function<void(Object*)> assign);
    // Resolves every reference read so far, in reading order; errors carry the field's path.
    void ResolveReferences();

    // Local objects of the document, by the id {"ref": id} uses.
    void AddLocal(std::string id, Object& object);
    Object* FindLocal(std::string_view id) const;
    // Writes references to `object` as {"ref": id} without making the id name it when reading
    // (a transform written as its scene object's id).
    void AddLocalAlias(const Object& object, std::string id);
    // The id under which `object` was added, or null.
    const std::string* LocalIdOf(const Object& object) const;
    // Objects with a GUID made while reading this document (sub-assets), found by {"guid"}
    // before the asset database is asked; so a clone's references re-point to its own copies.
    void AddLocalGuid(std::string guid, Object& object);

    // Turns the object a reference named into the wanted type (e.g. a scene object into its
    // component of that type); the object tree reader sets it. Null result: wrong type.
    std::function<Object*(Object& found, const TypeInfo& wanted)> adaptReference;
    // Called for every Reflected value Serializer<std::unique_ptr<T>> creates, once its fields
    // are read; the asset database registers the sub-assets it reports.
    std::function<void(Reflected& created)> onCreated;

    AssetResolver* assets = nullptr;
    // Whether {"live": ...} references are accepted (run-time clones only, never files).
    bool allowLiveReferences = false;

    // Writing references: local objects as {"ref": id}, assets through `assets`, anything else
    // as {"live": ...} when allowLiveReferences is set, otherwise null.
    nlohmann::json WriteReference(const Object* object) const;
    void WriteReference(const Object* object, nlohmann::json& out) const;

private:
    struct PendingReference;  // holds a JSON value: defined in the source

    Object* Resolve(const nlohmann::json& value, const TypeInfo& wanted);

    std::string _file;
    std::vector<PathPart> _path;
    std::vector<std::string> _errors;
    std::vector<PendingReference> _pending;
    std::unordered_map<std::string, Object*> _locals;
    std::unordered_map<const Object*, std::string> _localIds;
    std::unordered_map<std::string, Object*> _localGuids;
};

// A short text of a JSON value for error messages ("heavy" in quotes, long values cut). It stops
// after a few dozen characters and a few levels, so a huge or deeply nested value costs no more
// than a small one.
std::string DescribeJson(const nlohmann::json& value);

// How deeply authored documents may nest arrays and objects (the document itself is level 1).
// The shipped content stays under 30; readers of JSON recurse, and this keeps them far from the
// end of the stack, sanitizer builds included.
inline constexpr std::size_t kMaxJsonDepth = 256;

// Whether `document` nests no deeper than `maxDepth`, without recursing. Otherwise records
// "nested deeper than <maxDepth> levels" in `ctx` at the path of the first value too deep.
bool CheckJsonDepth(const nlohmann::json& document, SerializeContext& ctx, std::size_t maxDepth = kMaxJsonDepth);

}  // namespace tether
