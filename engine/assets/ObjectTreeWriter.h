#pragma once
// Writes live scene objects in the object-tree format ObjectTreeReader reads (docs/content.md).
//
// Every object and component of the written tree gets a local id, so references between them
// are written as {"ref": id}; references to anything outside go through the context (assets by
// GUID or path, run-time objects as {"live": ...} when the context allows it).
#include <nlohmann/json.hpp>

#include "engine/reflect/SerializeContext.h"

namespace tether {

class GameObject;

class ObjectTreeWriter {
public:
    explicit ObjectTreeWriter(SerializeContext& ctx) : _ctx(ctx) {}

    // The tree of `root` (inactive descendants included). Ids are "o<n>" for objects and
    // "c<n>" for components, numbered in scene-tree order.
    nlohmann::json Write(const GameObject& root);

private:
    void AssignIds(const GameObject& object);
    nlohmann::json WriteObject(const GameObject& object);

    SerializeContext& _ctx;
    int _nextObject = 0;
    int _nextComponent = 0;
};

}  // namespace tether
