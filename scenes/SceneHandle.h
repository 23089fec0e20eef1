#pragma once
// An authored reference to one scene of the build. Levels, environments and the boot chain are
// named by handles, never by bare scene names; loading, lookup and comparison go through the
// handle's build path.
#include <memory>
#include <string>
#include <vector>

#include "core/GUIDField.h"
#include "engine/assets/Asset.h"

namespace tether {

class SceneHandle;

// Something that belongs to one scene handle.
class SceneHandleMember : public Asset {
    TETHER_TYPE(SceneHandleMember, Asset)

public:
    SceneHandle* Handle() const { return _handle.Get(); }
    void SetHandle(SceneHandle* handle) { _handle = handle; }

protected:
    SceneHandleMember() = default;

private:
    friend class SceneHandle;
    Ref<SceneHandle> _handle;
};

// A named entry or exit point of a scene; world-graph connections lead from passage to passage.
class SceneHandlePassage final : public SceneHandleMember {
    TETHER_TYPE(SceneHandlePassage, SceneHandleMember)

public:
    SceneHandlePassage() = default;
    // A passage named "Entry" that belongs to `handle`.
    static std::unique_ptr<SceneHandlePassage> CreateDefault(SceneHandle* handle);
};

// Base of typed extra data attached to a scene.
class SceneHandleProperty : public SceneHandleMember {
    TETHER_TYPE(SceneHandleProperty, SceneHandleMember)

protected:
    SceneHandleProperty() = default;
};

class SceneHandle final : public Asset {
    TETHER_TYPE(SceneHandle, Asset)

public:
    // A fresh generated GUID, no user-defined id in use.
    SceneHandle();

    // The user-defined id when one is in use, else the generated GUID.
    const std::string& GUID() const { return _guid.Value(); }
    const GUIDField& GUIDValue() const { return _guid; }
    const std::string& Path() const { return _buildPath; }
    bool HasReference() const { return _buildHasRefernece; }
    const std::vector<std::unique_ptr<SceneHandlePassage>>& Passages() const { return _passages; }
    // The scene loaded with this one when it is loaded as a level, or null.
    SceneHandle* Environment() const { return _environment.Get(); }

    template <typename T>
    bool TryGetProperty(T*& property) const {
        for (const auto& p : _properties)
            if (auto* typed = dynamic_cast<T*>(p.get())) {
                property = typed;
                return true;
            }
        property = nullptr;
        return false;
    }
    template <typename T>
    bool TryGetProperties(std::vector<T*>& properties) const {
        properties.clear();
        for (const auto& p : _properties)
            if (auto* typed = dynamic_cast<T*>(p.get())) properties.push_back(typed);
        return !properties.empty();
    }

    // For handles made in code.
    void SetGUID(GUIDField guid) { _guid = std::move(guid); }
    void SetBuildPath(std::string path, bool inBuild = true) {
        _buildPath = std::move(path);
        _buildHasRefernece = inBuild;
    }
    void SetEnvironment(SceneHandle* environment) { _environment = environment; }
    // Adds a passage owned by this handle and returns it.
    SceneHandlePassage& AddPassage(std::string name = "Entry");
    void AddProperty(std::unique_ptr<SceneHandleProperty> property);

    // "<name> (<path>)", the form log lines use.
    std::string ToString() const;

protected:
    void OnLoaded() override;

private:

    GUIDField _guid;
    std::string _buildPath;
    bool _buildHasRefernece = false;
    std::vector<std::unique_ptr<SceneHandlePassage>> _passages;
    std::vector<std::unique_ptr<SceneHandleProperty>> _properties;
    Ref<SceneHandle> _environment;
};

}  // namespace tether
