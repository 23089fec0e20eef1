#pragma once
// Holders of idle pooled scene objects: "<item>_pool" objects under one persistent "pools_v2".
#include <string_view>

namespace tether {

class Transform;

class PoolParentProvider {
public:
    // The persistent root of every holder, made on first use; survives scene loads.
    static Transform& baseParent();
    // A new holder named poolItemName + "_pool" under baseParent; every call makes a new one.
    static Transform& GetParent(std::string_view poolItemName);
    // Moves an existing holder under baseParent.
    static void RegisterParent(Transform& parent);
};

}  // namespace tether
