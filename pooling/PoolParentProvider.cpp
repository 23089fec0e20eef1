/*
 * Parents pool holders under one lazily created root that is kept across scene loads; both ways of
 * adding a holder go through that root.
 */
#include "pooling/PoolParentProvider.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace tether {

namespace {
Ref<GameObject> sBaseParent;
}

Transform& PoolParentProvider::baseParent() {
    // The first call creates the root; later ones return the stored one while its Ref tests true.
    if (!sBaseParent) {
        GameObject& root = GameObject::Create("pools_v2");
        DontDestroyOnLoad(root);
        sBaseParent = &root;
    }
    return sBaseParent->GetTransform();
}

Transform& PoolParentProvider::GetParent(std::string_view poolItemName) {
    GameObject& holder = GameObject::Create(std::string(poolItemName) + "_pool");
    holder.GetTransform().SetParent(&baseParent(), false);
    return holder.GetTransform();
}

void PoolParentProvider::RegisterParent(Transform& parent) { parent.SetParent(&baseParent(), false); }

}  // namespace tether
