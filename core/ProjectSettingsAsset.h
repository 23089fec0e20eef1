#pragma once
// Settings assets: every framework service reads its configuration from one settings asset,
// which registers itself as the class-wide instance of its class when it is loaded.
//
//     class TweeningProjectSettings : public ProjectSettingsAsset<TweeningProjectSettings> {
//         TETHER_TYPE(TweeningProjectSettings, ProjectSettingsAsset<TweeningProjectSettings>)
//     };
//     ... TweeningProjectSettings::Get() ...
//
// Settings assets are authored JSON files in content/settings/, loaded at start-up before
// stage B. Readers never load them by name.
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"

namespace tether {

// Names and places a settings class in the authoring tools; not read at run time. Each
// settings class declares one:  static constexpr ProjectSettingsAttribute kProjectSettings{"Tweening"};
struct ProjectSettingsAttribute {
    const char* name;
    bool HideInEditor = false;
};

template <typename T = void>
class ProjectSettingsAsset;

// The part shared by every settings class.
template <>
class ProjectSettingsAsset<void> : public Asset {
    TETHER_TYPE(ProjectSettingsAsset<void>, Asset)

public:
    // Switch of the settings log.
    static constexpr bool LOG = false;
    // Writes to the engine log only while LOG is on.
    static void Log(std::string_view message);

    // Registers this asset as the instance of its class. Runs when the asset has loaded; assets
    // made in code call it themselves.
    void Register() {
        if constexpr (LOG) Log("Assigning instance for " + GetName());
        AssignInstance();
        OnLoad();
    }

protected:
    void OnLoaded() final { Register(); }
    virtual void AssignInstance() = 0;
    // For the concrete class: runs right after registration.
    virtual void OnLoad() {}
};

template <typename T>
class ProjectSettingsAsset : public ProjectSettingsAsset<void> {
    TETHER_TYPE_INLINE(ProjectSettingsAsset<T>, ProjectSettingsAsset<void>)

public:
    // The registered asset of this class, or null while none has loaded (no loading, no check).
    // A destroyed asset reads as null.
    static T* Get() { return instance.Get(); }

protected:
    // A later-loaded asset of the same class replaces the earlier one.
    void AssignInstance() final { instance = static_cast<T*>(this); }

private:
    static inline Ref<T> instance;
};

}  // namespace tether
