#pragma once
// The authored assets of one content folder: found by path or GUID, loaded on demand, cached.
//
//     auto* settings = AssetDatabase::Main().Load<TweeningProjectSettings>("settings/Tweening.json");
//     auto* model = AssetDatabase::Main().Find<DataModel>(guid);
//
// Paths are relative to the content folder, with "/" separators, and never leave it. Loaded
// assets live as long as the database. Every problem (a missing or malformed file, an unknown
// type, a bad field, a dangling reference) is written to the engine log naming the file and the
// field, and what can be loaded still is.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Asset.h"
#include "engine/assets/Guid.h"
#include "engine/reflect/SerializeContext.h"

namespace tether {

class AssetDatabase final : public AssetResolver {
public:
    // `root` is the content folder.
    explicit AssetDatabase(std::filesystem::path root);
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;
    ~AssetDatabase() override;

    // The database of Application::ContentPath(), made on first use.
    static AssetDatabase& Main();
    // Replaces the main database with one rooted at `root` (tests, tools); its assets are freed.
    static void ResetMain(const std::filesystem::path& root);

    const std::filesystem::path& Root() const { return _root; }

    // Loads the asset file at `path` once and returns the cached asset afterwards. Null (logged)
    // when the file is missing or malformed, or holds no asset of type T.
    template <typename T>
    T* Load(std::string_view path) {
        return dynamic_cast<T*>(LoadAsset(path, T::StaticType()));
    }
    Asset* LoadAsset(std::string_view path, const TypeInfo& type = Asset::StaticType());

    // The asset (file or sub-asset) with this GUID, loading its file if needed; null (logged)
    // when no file of the content folder holds it or it is not a T.
    template <typename T>
    T* Find(const Guid& guid) {
        return dynamic_cast<T*>(FindAsset(guid, T::StaticType()));
    }
    Asset* FindAsset(const Guid& guid, const TypeInfo& type = Asset::StaticType());

    // Loads every asset file below `folder` (e.g. "settings"), in path order. Returns how many
    // assets loaded.
    std::size_t Preload(std::string_view folder);

    // A loaded asset, without loading.
    Asset* Loaded(std::string_view path) const;
    // The index of GUIDs is built from the files on first need; Refresh rebuilds it after files
    // were added.
    void Refresh();

    // A copy of `asset` made through its authored fields: sub-assets are copied too and the
    // copy's references to them point to the copies; other references keep their targets. The
    // copy keeps the GUIDs, is not registered here and does not run OnLoaded. The caller owns it
    // (Instantiate hands it to Engine::Adopt).
    std::unique_ptr<Asset> Clone(const Asset& asset);

    // Documents. `path` is relative to the root; `error` receives why reading failed.
    // The normal form of a content path ("a/./b.json" -> "a/b.json"); empty when it is absolute,
    // empty or leaves the content folder.
    static std::string NormalizePath(std::string_view path);
    // Parses a document; one malformed or nested deeper than kMaxJsonDepth is refused.
    bool ReadDocument(std::string_view path, nlohmann::json& out, std::string& error) const;
    // The name of a content file in messages: the content folder's name and the path.
    std::string DisplayName(std::string_view path) const;

    // AssetResolver.
    Object* ResolveAsset(const nlohmann::json& value, SerializeContext& ctx) override;
    nlohmann::json AssetReference(const Object& object) const override;

private:
    Asset* LoadInternal(const std::string& path, const TypeInfo& type, std::string& error);
    Asset* FindInternal(const Guid& guid, const TypeInfo& type, std::string& error);
    void BuildIndex();

    std::filesystem::path _root;
    std::map<std::string, std::unique_ptr<Asset>> _byPath;
    std::unordered_map<Guid, Asset*> _byGuid;
    std::unordered_map<Guid, std::string> _guidFiles;  // from the index: which file holds a GUID
    std::map<std::string, std::string> _failed;        // paths that failed to load, and why
    bool _indexed = false;
};

}  // namespace tether
