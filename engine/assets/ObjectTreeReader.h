#pragma once
// Builds scene objects from authored object trees (scene files, templates, run-time copies).
//
// Reading happens in two passes so that a field may refer to any object of the document:
// Read() makes the objects, their transforms and their components; Finish() reads the
// components' fields and resolves the references. Callers hold an Engine construction scope
// around both, so no component wakes before every reference is in place.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/reflect/SerializeContext.h"

namespace tether {

class AssetDatabase;
class Component;
class GameObject;
class Scene;
class Transform;

class ObjectTreeReader {
public:
    // How deeply objects may sit inside one another, counted across the templates they
    // instance. Reading recurses per level; deeper objects are refused with an error.
    static constexpr int kMaxObjectDepth = 100;

    // Errors go to `ctx`, whose file names the document. `assets` resolves asset references and
    // template instances; it may be null for documents that use neither.
    ObjectTreeReader(SerializeContext& ctx, AssetDatabase* assets);
    ObjectTreeReader(const ObjectTreeReader&) = delete;
    ObjectTreeReader& operator=(const ObjectTreeReader&) = delete;
    ~ObjectTreeReader();

    // Makes the object tree described by `object` in `scene` (the active scene when null),
    // under `parent` (a scene root when null). Null when nothing could be made.
    GameObject* Read(const nlohmann::json& object, Scene* scene, Transform* parent);
    // Reads an array of object trees; returns the roots made.
    std::vector<GameObject*> ReadArray(const nlohmann::json& objects, Scene* scene, Transform* parent);
    // Reads the components' fields and resolves every reference of the document.
    void Finish();

    // The object or component made for a local id.
    Object* FindLocal(const std::string& id) const { return _ctx.FindLocal(id); }

private:
    struct PendingFields {
        Component* component;
        const nlohmann::json* fields;
        std::vector<SerializeContext::PathPart> path;  // where the component was authored
    };

    GameObject* ReadObject(const nlohmann::json& object, Scene* scene, Transform* parent);
    GameObject* ReadTemplateInstance(const nlohmann::json& object, Scene* scene, Transform* parent);
    void ReadTransform(const nlohmann::json& in, Transform& transform);
    void ReadComponents(const nlohmann::json& list, GameObject& object);
    void ReadHeader(const nlohmann::json& object, GameObject& go);
    Component* AddComponentOfType(const std::string& name, GameObject& go);
    void AddLocalId(const nlohmann::json& id, Object& target);

    SerializeContext& _ctx;
    AssetDatabase* _assets;
    std::vector<PendingFields> _pending;
    const ObjectTreeReader* _outer = nullptr;    // the document that instantiates this template
    int _depth = 0;                              // objects being read, the outer documents' included
    std::string _templatePath;                   // for template cycles
};

}  // namespace tether
