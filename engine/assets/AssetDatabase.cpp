/*
 * Loads JSON asset files by path or GUID, gives each file one shared object, and copies assets. A
 * load parses the file, creates the object named by its "type", caches it, reads its fields,
 * registers GUIDs, resolves references and then calls OnLoaded. _byPath owns the file assets,
 * while _byGuid merely points at them and at their sub-assets. A GUID not loaded yet is looked up
 * in an index of the content folder, built when first needed. Files that cannot be parsed or typed
 * are remembered in _failed until Refresh.
 */
#include "engine/assets/AssetDatabase.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"

namespace tether {

namespace fs = std::filesystem;

namespace {
// The process's loaded content: an asset keeps its values from one engine to the next, as
// authored data does between scene loads.
std::unique_ptr<AssetDatabase>& MainSlot() {
    static std::unique_ptr<AssetDatabase> slot;
    return slot;
}

// Visits the "guid" text of every object below `value` whose "type" names an asset type (the
// file's own asset and its sub-assets; not, say, a component in a template with a guid field).
template <typename F>
void ForEachNestedAsset(const nlohmann::json& value, F&& visit) {
    if (value.is_object()) {
        auto type = value.find("type");
        auto guid = value.find("guid");
        if (type != value.end() && type->is_string() && guid != value.end() && guid->is_string())
            if (const TypeInfo* info = TypeRegistry::Find(type->get_ref<const std::string&>());
                info && info->IsA(Asset::StaticType()))
                visit(*guid);
        // Goes on below a match as well, since sub-assets sit inside the fields of their holder.
        // For documents from files, the depth check in ReadDocument bounds this recursion.
        for (const auto& [key, child] : value.items()) ForEachNestedAsset(child, visit);
    } else if (value.is_array()) {
        for (const auto& child : value) ForEachNestedAsset(child, visit);
    }
}

// Visits the run-time references ({"live": [index, generation]}) below `value`.
template <typename F>
void ForEachLiveReference(const nlohmann::json& value, F&& visit) {
    if (value.is_object()) {
        auto live = value.find("live");
        // The whole shape must match, so an ordinary object that happens to have a "live" field is
        // walked as data.
        if (value.size() == 1 && live != value.end() && live->is_array() && live->size() == 2 &&
            (*live)[0].is_number_unsigned() && (*live)[1].is_number_unsigned()) {
            visit(ObjectId{(*live)[0].get<std::uint32_t>(), (*live)[1].get<std::uint32_t>()});
            return;
        }
        for (const auto& [key, child] : value.items()) ForEachLiveReference(child, visit);
    } else if (value.is_array()) {
        for (const auto& child : value) ForEachLiveReference(child, visit);
    }
}

// "text" in double quotes, for messages.
std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

}  // namespace

AssetDatabase::AssetDatabase(fs::path root) : _root(std::move(root)) {}

AssetDatabase::~AssetDatabase() = default;

AssetDatabase& AssetDatabase::Main() {
    auto& slot = MainSlot();
    if (!slot) slot = std::make_unique<AssetDatabase>(Application::ContentPath());
    return *slot;
}

// Destroys the previous database with the assets it owns; pointers obtained from it are invalid
// afterwards.
void AssetDatabase::ResetMain(const fs::path& root) { MainSlot() = std::make_unique<AssetDatabase>(root); }

// Gives each file one spelling to serve as its cache key: "ui/./old/../main.json" becomes
// "ui/main.json". Empty text means the path was rejected, as for absolute paths and those that
// climb out of the content folder.
std::string AssetDatabase::NormalizePath(std::string_view path) {
    if (path.empty()) return {};
    const fs::path p = fs::path(std::string(path)).lexically_normal();
    if (p.is_absolute() || p.has_root_name() || p.empty()) return {};
    const std::string text = p.generic_string();
    // The slash matters: a folder named "..data" starts with two dots but lies inside the content
    // folder. A path that cancels itself out, such as "ui/..", ends up as "." and names no file.
    if (text == ".." || text.rfind("../", 0) == 0 || text == ".") return {};
    return text;
}

std::string AssetDatabase::DisplayName(std::string_view path) const {
    std::string folder = _root.filename().string();
    if (folder.empty()) folder = _root.parent_path().filename().string();  // "content/"
    return folder.empty() ? std::string(path) : folder + "/" + std::string(path);
}

bool AssetDatabase::ReadDocument(std::string_view path, nlohmann::json& out, std::string& error) const {
    const std::string normal = NormalizePath(path);
    if (normal.empty()) {
        error = Quoted(path) + " is not a path inside the content folder";
        return false;
    }
    const fs::path full = _root / normal;
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        error = "file \"" + normal + "\" not found in the content folder";
        return false;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        error = "file \"" + normal + "\" cannot be opened";
        return false;
    }
    std::stringstream text;
    // An empty file leaves the text empty, which the parser then reports as malformed.
    text << in.rdbuf();
    try {
        out = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> after "] "
        if (auto cut = what.find("] "); cut != std::string::npos) what = what.substr(cut + 2);
        error = DisplayName(normal) + ": malformed JSON: " + what;
        return false;
    }
    // Parsing does not recurse, but reading the document does.
    SerializeContext ctx(DisplayName(normal));
    if (!CheckJsonDepth(out, ctx)) {
        error = ctx.Errors().front();
        out = nullptr;
        return false;
    }
    return true;
}

// Looks in the cache without loading anything. A rejected path becomes "", a key LoadInternal does
// not store, so the result is null.
Asset* AssetDatabase::Loaded(std::string_view path) const {
    auto it = _byPath.find(NormalizePath(path));
    return it == _byPath.end() ? nullptr : it->second.get();
}

// Logs what LoadInternal reports. A file that failed before is logged again on each call, from the
// stored message and without being read.
Asset* AssetDatabase::LoadAsset(std::string_view path, const TypeInfo& type) {
    std::string error;
    Asset* asset = LoadInternal(std::string(path), type, error);
    if (!asset && !error.empty()) Log::Error(error);
    return asset;
}

// Shared by the lookups by path, by GUID and by reference. The reason for a null result goes to
// `error`, so that each caller can log it or add it to its own context.
Asset* AssetDatabase::LoadInternal(const std::string& path, const TypeInfo& wanted, std::string& error) {
    const std::string normal = NormalizePath(path);
    if (normal.empty()) {
        error = Quoted(path) + " is not a path inside the content folder";
        return nullptr;
    }
    if (auto it = _byPath.find(normal); it != _byPath.end()) {
        Asset* cached = it->second.get();
        // A type mismatch is not recorded in _failed, because the same file may be requested again
        // with a type that fits.
        if (cached->GetType().IsA(wanted)) return cached;
        error = DisplayName(normal) + " holds a " + cached->GetType().Name() + ", not a " + wanted.Name();
        return nullptr;
    }
    // A broken file is not parsed again at each request; Refresh clears these entries so that a
    // corrected file gets another try.
    if (auto it = _failed.find(normal); it != _failed.end()) {
        error = it->second;
        return nullptr;
    }

    nlohmann::json doc;
    if (!ReadDocument(normal, doc, error)) {
        _failed.emplace(normal, error);
        return nullptr;
    }
    SerializeContext ctx(DisplayName(normal));
    const TypeInfo* type = nullptr;
    if (!doc.is_object()) {
        ctx.ExpectedError("an asset object {\"type\": ...}", doc);
    } else if (auto t = doc.find("type"); t == doc.end() || !t->is_string()) {
        ctx.Error("an asset file needs a \"type\"");
    } else if (type = TypeRegistry::Find(t->get_ref<const std::string&>()); !type) {
        SerializeContext::Scope scope(ctx, "type");
        ctx.Error("unknown type \"" + t->get<std::string>() + "\"");
    } else if (!type->IsA(Asset::StaticType()) || type->IsAbstract()) {
        SerializeContext::Scope scope(ctx, "type");
        ctx.Error(type->Name() + (type->IsAbstract() ? " is abstract" : " is not an asset type"));
        // The type was found but cannot be used; null sends it down the same failure path as an
        // unknown one.
        type = nullptr;
    }
    if (!type) {
        error = ctx.Errors().front();
        _failed.emplace(normal, error);
        return nullptr;
    }

    std::unique_ptr<Reflected> made = type->Create();
    auto* asset = dynamic_cast<Asset*>(made.get());
    if (!asset) {
        error = ctx.File() + ": " + type->Name() + " does not derive from Asset in C++";
        return nullptr;
    }
    // Ownership passes from `made` to the cache entry, and `asset` goes on as a plain pointer to
    // the same object.
    made.release();
    // Cached before its fields are read, so assets that refer to each other load once.
    _byPath.emplace(normal, std::unique_ptr<Asset>(asset));
    asset->_path = normal;
    // The file name is the default, so "ui/main.json" is named "main" unless the document gives a
    // name that is not empty.
    asset->SetName(fs::path(normal).stem().string());
    if (auto n = doc.find("name"); n != doc.end()) {
        SerializeContext::Scope scope(ctx, "name");
        std::string name;
        Serializer<std::string>::Read(*n, name, ctx);
        if (!name.empty()) asset->SetName(std::move(name));
    }

    std::vector<Asset*> subAssets;
    ctx.assets = this;
    // Collects the sub-assets as they are created. Their holder's fields own them, so the list
    // just borrows pointers for the GUID and OnLoaded steps below.
    ctx.onCreated = [&](Reflected& created) {
        if (auto* sub = dynamic_cast<Asset*>(&created)) {
            sub->_path = normal;
            subAssets.push_back(sub);
        }
    };
    // Both listed keys were handled above, so the field reader is told to leave them alone.
    ReadObjectFields(*asset, doc, ctx, {"type", "name"});

    // GUIDs before references, so references into this file (also from files it loads) resolve.
    auto registerGuid = [&](Asset& a) {
        if (a.GetGuid().IsEmpty()) return;
        // emplace keeps the first owner of a GUID. A second asset with the same one is reported,
        // yet it still loads and is still added to the local GUIDs of its own file.
        auto [it, added] = _byGuid.emplace(a.GetGuid(), &a);
        if (!added && it->second != &a)
            ctx.Error("GUID " + a.GetGuid().ToString() + " is already used by " + DisplayName(it->second->GetPath()) +
                      (it->second->GetName().empty() ? "" : " (\"" + it->second->GetName() + "\")"));
        ctx.AddLocalGuid(a.GetGuid().ToString(), a);
    };
    registerGuid(*asset);
    for (Asset* sub : subAssets) registerGuid(*sub);
    ctx.ResolveReferences();
    // Errors in fields and references do not fail the load: they are logged, and the asset is
    // returned with what could be read.
    ctx.LogErrors();

    for (Asset* sub : subAssets) sub->OnLoaded();
    asset->OnLoaded();
    // Checked last because the file itself is valid. The asset stays cached, and a later request
    // with a fitting type gets it.
    if (!asset->GetType().IsA(wanted)) {
        error = DisplayName(normal) + " holds a " + asset->GetType().Name() + ", not a " + wanted.Name();
        return nullptr;
    }
    return asset;
}

void AssetDatabase::BuildIndex() {
    // Set before the scan, so a missing content folder counts as an empty index and is not
    // searched again at each lookup.
    _indexed = true;
    _guidFiles.clear();
    std::error_code ec;
    if (!fs::is_directory(_root, ec)) return;
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(_root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(it->path().lexically_relative(_root).generic_string());
    }
    // Directory order is unspecified. Sorting makes the same file win a duplicated GUID on each
    // machine: if a.json and b.json share one, a.json keeps it and b.json is reported.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        nlohmann::json doc;
        std::string error;
        // Unreadable files are reported when something loads them.
        if (!ReadDocument(file, doc, error) || !doc.is_object() || !doc.contains("type")) continue;
        ForEachNestedAsset(doc, [&](const nlohmann::json& guidText) {
            auto guid = Guid::Parse(guidText.get_ref<const std::string&>());
            if (!guid) return;
            auto [it, added] = _guidFiles.emplace(*guid, file);
            // A GUID repeated within one file passes here, and registerGuid reports it when that
            // file is loaded.
            if (!added && it->second != file)
                Log::Error(DisplayName(file) + ": GUID " + guid->ToString() + " is also used by " +
                           DisplayName(it->second));
        });
    }
}

// Makes new and corrected files available. Assets already loaded keep their objects and values.
void AssetDatabase::Refresh() {
    _failed.clear();
    BuildIndex();
}

Asset* AssetDatabase::FindAsset(const Guid& guid, const TypeInfo& type) {
    std::string error;
    Asset* asset = FindInternal(guid, type, error);
    if (!asset && !error.empty()) Log::Error(error);
    return asset;
}

Asset* AssetDatabase::FindInternal(const Guid& guid, const TypeInfo& wanted, std::string& error) {
    auto loaded = _byGuid.find(guid);
    if (loaded == _byGuid.end()) {
        if (!_indexed) BuildIndex();
        auto file = _guidFiles.find(guid);
        if (file == _guidFiles.end()) {
            error = "no asset with GUID " + guid.ToString() + " in the content folder";
            return nullptr;
        }
        // Loaded as a plain Asset because the GUID may belong to a sub-asset, in which case the
        // type of the file's main asset says nothing. `wanted` is checked below, on the asset
        // actually found.
        if (!LoadInternal(file->second, Asset::StaticType(), error)) return nullptr;
        loaded = _byGuid.find(guid);
        // The index was taken from the raw text, so the GUID can still be missing, for example
        // when the file changed after indexing or had been loaded before it changed.
        if (loaded == _byGuid.end()) {
            error = DisplayName(file->second) + " did not load an asset with GUID " + guid.ToString();
            return nullptr;
        }
    }
    if (!loaded->second->GetType().IsA(wanted)) {
        error = "the asset with GUID " + guid.ToString() + " is a " + loaded->second->GetType().Name() + ", not a " +
                wanted.Name();
        return nullptr;
    }
    return loaded->second;
}

std::size_t AssetDatabase::Preload(std::string_view folder) {
    const std::string normal = NormalizePath(folder);
    std::error_code ec;
    const fs::path dir = normal.empty() ? fs::path() : _root / normal;
    if (normal.empty() || !fs::is_directory(dir, ec)) {
        Log::Error("Preload: folder \"" + std::string(folder) + "\" not found in " + DisplayName(""));
        return 0;
    }
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(it->path().lexically_relative(_root).generic_string());
    // Loading runs OnLoaded, so a fixed order keeps those calls and the logged errors in the same
    // sequence on each file system.
    std::sort(files.begin(), files.end());
    // Counts the files that yield an asset, including those that were already cached.
    std::size_t count = 0;
    for (const std::string& file : files)
        if (LoadAsset(file)) ++count;
    return count;
}

// Accepts a plain path, {"path": ...} or {"guid": ...}. Failures go into the context of the
// document being read, so the message names the place of the reference.
Object* AssetDatabase::ResolveAsset(const nlohmann::json& value, SerializeContext& ctx) {
    std::string error;
    Asset* found = nullptr;
    const auto guidIt = value.is_object() ? value.find("guid") : value.end();
    const auto pathIt = value.is_object() ? value.find("path") : value.end();
    // A "guid" key decides alone: if it is malformed or unknown, a "path" beside it is not tried.
    if (value.is_object() && guidIt != value.end()) {
        std::optional<Guid> guid = guidIt->is_string() ? Guid::Parse(guidIt->get_ref<const std::string&>()) : std::nullopt;
        if (!guid) {
            ctx.ExpectedError("a GUID in \"guid\"", *guidIt);
            return nullptr;
        }
        found = FindInternal(*guid, Asset::StaticType(), error);
    } else if (value.is_string() || (value.is_object() && pathIt != value.end() && pathIt->is_string())) {
        found = LoadInternal(value.is_string() ? value.get<std::string>() : pathIt->get<std::string>(),
                             Asset::StaticType(), error);
    } else {
        ctx.ExpectedError("an asset reference (a path, {\"path\": ...} or {\"guid\": ...})", value);
        return nullptr;
    }
    if (!found) ctx.Error("missing reference: " + error);
    return found;
}

nlohmann::json AssetDatabase::AssetReference(const Object& object) const {
    const auto* asset = dynamic_cast<const Asset*>(&object);
    if (!asset) return nullptr;
    if (!asset->GetGuid().IsEmpty()) {
        auto it = _byGuid.find(asset->GetGuid());
        // The pointer comparison matters because a clone carries its original's GUID; without it,
        // a reference to the clone would be written as one to the original.
        if (it != _byGuid.end() && it->second == asset) return nlohmann::json{{"guid", asset->GetGuid().ToString()}};
    }
    if (!asset->GetPath().empty()) {
        auto it = _byPath.find(asset->GetPath());
        // A sub-asset reports its holder's path, but the map has the holder there. Without a
        // usable GUID it therefore gives null instead of a reference to the wrong object.
        if (it != _byPath.end() && it->second.get() == asset) return nlohmann::json{{"path", asset->GetPath()}};
    }
    return nullptr;
}

// Copies by writing the original to JSON and reading that into a new object. The copy keeps the
// GUIDs but has no path and is entered in neither map, so the caller is its sole owner.
std::unique_ptr<Asset> AssetDatabase::Clone(const Asset& original) {
    SerializeContext writer("clone of " + (original.GetPath().empty() ? original.GetName() : DisplayName(original.GetPath())));
    writer.assets = this;
    // Lets objects that have no GUID or path in this database be written by their run-time id,
    // which is enough as the document is read back at once.
    writer.allowLiveReferences = true;
    auto write = [&] {
        nlohmann::json doc = nlohmann::json::object();
        doc["type"] = original.GetType().Name();
        doc["name"] = original.GetName();
        WriteObjectFields(original, doc, writer);
        return doc;
    };
    nlohmann::json doc = write();
    // The sub-assets of an asset that is itself a copy are in no database, so their references
    // were written as run-time ones. Name them by GUID and write again, so that the new copy's
    // references follow its own sub-assets too.
    std::set<std::string> owned;
    if (!original.GetGuid().IsEmpty()) owned.insert(original.GetGuid().ToString());
    ForEachNestedAsset(doc, [&](const nlohmann::json& guid) { owned.insert(guid.get<std::string>()); });
    bool rewrite = false;
    ForEachLiveReference(doc, [&](ObjectId id) {
        auto* asset = dynamic_cast<Asset*>(Object::Find(id));
        // References to objects outside the copied tree stay live, so the copy shares those
        // objects with the original.
        if (!asset || asset->GetGuid().IsEmpty() || !owned.count(asset->GetGuid().ToString())) return;
        writer.AddLocalAlias(*asset, asset->GetGuid().ToString());
        rewrite = true;
    });
    // A reference first written as {"live": [7, 2]} to a sub-asset now comes out under that
    // sub-asset's GUID, which the reader maps to the new copy.
    if (rewrite) doc = write();

    SerializeContext reader(writer.File());
    reader.assets = this;
    reader.allowLiveReferences = true;
    reader.onCreated = [&](Reflected& created) {
        if (auto* a = dynamic_cast<Asset*>(&created); a && !a->GetGuid().IsEmpty()) {
            // Has to happen before ResolveReferences, so that a GUID leads to the copied asset and
            // not to the loaded one in _byGuid. The second call serves the aliases set on the
            // writer.
            reader.AddLocalGuid(a->GetGuid().ToString(), *a);
            reader.AddLocal(a->GetGuid().ToString(), *a);
        }
    };
    std::unique_ptr<Reflected> made = CreateReflected(doc, original.GetType(), reader);
    reader.ResolveReferences();
    // Brings the problems met while writing into the same log as those met while reading.
    reader.MergeErrors(writer);
    reader.LogErrors();
    if (auto* asset = dynamic_cast<Asset*>(made.get())) {
        // The caller's pointer takes over here. When nothing was created or the cast fails, `made`
        // keeps whatever there is and deletes it on return.
        made.release();
        return std::unique_ptr<Asset>(asset);
    }
    return nullptr;
}

}  // namespace tether
