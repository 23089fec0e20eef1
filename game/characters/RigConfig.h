#pragma once
// A per-bone setting: one default value, exceptions for lists of bones, and a multiplier the
// owning module sets at run time (the character's scale).
#include <bitset>
#include <vector>

#include "engine/animation/HumanBone.h"
#include "engine/reflect/SerializerFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace tether {

// One exception: the bones it lists use `_config`. An empty list matches no bone.
template <typename T>
struct RigConfigOverride {
    std::vector<HumanBone> _forBones;
    T _config{};

    static RigConfigOverride Default(const T& config) { return {{}, config}; }

    bool Holds(HumanBone bone) const {
        if (!cacheValid) Cache();
        return IsValidHumanBone(bone) && cachedBones.test(static_cast<std::size_t>(bone));
    }

    // The bone list as a set, built on the first look-up after loading.
    void Cache() const {
        cachedBones.reset();
        for (HumanBone b : _forBones)
            if (IsValidHumanBone(b)) cachedBones.set(static_cast<std::size_t>(b));
        cacheValid = true;
    }

    mutable std::bitset<kHumanBoneCount> cachedBones;
    mutable bool cacheValid = false;

    static const ::tether::TypeInfo& StaticType();
    static void TetherReflect(::tether::TypeBuilder<RigConfigOverride>& type);
};

template <typename T>
class RigConfig {
public:
    using Override = RigConfigOverride<T>;

    RigConfig() = default;
    RigConfig(const T& defaultConfig, std::vector<Override> overrides)
        : _defaultConfig(defaultConfig), _overrides(std::move(overrides)) {}
    virtual ~RigConfig() = default;
    RigConfig(const RigConfig&) = default;
    RigConfig& operator=(const RigConfig&) = default;

    // The first override holding the bone, else the default, passed through ProcessConfig.
    T GetConfigForBone(HumanBone bone) const {
        for (const Override& o : _overrides)
            if (o.Holds(bone)) return ProcessConfig(o._config, bone);
        return ProcessConfig(_defaultConfig, bone);
    }

    const T& DefaultConfig() const { return _defaultConfig; }
    const std::vector<Override>& Overrides() const { return _overrides; }

    float multiplier = 1.0f;

protected:
    virtual T ProcessConfig(const T& value, HumanBone bone) const = 0;

    T _defaultConfig{};
    std::vector<Override> _overrides;
};

}  // namespace tether

// Registers RigConfigOverride<T> for reading and writing under `Name`: once per T, inside
// namespace tether in one source file.
#define TETHER_REGISTER_RIG_CONFIG_OVERRIDE(T, Name)                                                      \
    template <>                                                                                           \
    void RigConfigOverride<T>::TetherReflect(TypeBuilder<RigConfigOverride<T>>& type) {                   \
        type.Field("forBones", &RigConfigOverride::_forBones).Field("config", &RigConfigOverride::_config); \
    }                                                                                                     \
    template <>                                                                                           \
    const TypeInfo& RigConfigOverride<T>::StaticType() {                                                  \
        static const TypeInfo& info =                                                                     \
            TypeRegistry::Define<RigConfigOverride<T>>(Name, &RigConfigOverride<T>::TetherReflect);       \
        return info;                                                                                      \
    }                                                                                                     \
    [[maybe_unused]] static const TypeInfo& TETHER_CONCAT(tetherRigOverrideRegistered_, __LINE__) =       \
        RigConfigOverride<T>::StaticType()
