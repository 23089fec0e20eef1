#pragma once
// A loaded scene: a named set of root objects. The engine owns scenes; the scene loader in
// engine/scene fills them from files.
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace tether {

class GameObject;

class Scene final : public Object {
    TETHER_TYPE(Scene, Object)

public:
    Scene() = default;

    // The file the scene was loaded from, relative to the content folder ("" for made scenes).
    const std::string& GetPath() const { return _path; }
    // Index in the build list, or -1.
    int GetBuildIndex() const { return _buildIndex; }
    bool IsLoaded() const { return _loaded; }
    // The root objects in sibling order.
    const std::vector<GameObject*>& GetRootGameObjects() const { return _roots; }
    std::size_t RootCount() const { return _roots.size(); }

private:
    friend class Engine;
    friend class Transform;
    friend class GameObject;
    friend class SceneLoader;
    std::string _path;
    int _buildIndex = -1;
    bool _loaded = false;
    std::vector<GameObject*> _roots;
};

}  // namespace tether
