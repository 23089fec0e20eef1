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
    const std::vector<GameObject*>& GetRootGameObjects() const {
        Compact();
        return _roots;
    }
    std::size_t RootCount() const { return _roots.size() - _holes; }

private:
    friend class Engine;
    friend class Transform;
    friend class GameObject;
    friend class SceneLoader;
    std::string _path;
    int _buildIndex = -1;
    bool _loaded = false;
    // Adds `root` last in sibling order.
    void AddRoot(GameObject& root);
    // Leaves a hole where `root` was, in constant time: destroying n roots costs one compaction
    // pass, not n shifts of the list.
    void RemoveRoot(GameObject& root);
    // Moves `root` to `index` in sibling order (past the end: last).
    void MoveRoot(GameObject& root, std::size_t index);
    // Closes the holes in one pass, keeping the order, and renumbers the roots.
    void Compact() const;

    mutable std::vector<GameObject*> _roots;
    mutable std::size_t _holes = 0;
};

}  // namespace tether
