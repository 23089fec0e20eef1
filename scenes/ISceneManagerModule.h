#pragma once
// A module of the scene manager's start-up sequence, driven through four steps in this order.
#include <string>
#include <vector>

namespace tether {

class ISceneManagerModule {
public:
    virtual ~ISceneManagerModule() = default;
    virtual void Init() = 0;
    // The paths of the scenes open at boot, before any start scene is requested.
    virtual void BeforeStartScenesLoad(const std::vector<std::string>& initiallyLoadedScenesPaths) = 0;
    virtual void AfterAllStartScenesLoaded() = 0;
    virtual void Destruct() = 0;
};

}  // namespace tether
