/*
 * Builds GameObjects from JSON in two passes. Read and ReadArray create the objects, set their
 * headers and transforms, add components and register local ids, but only queue the components'
 * own fields. Finish then reads the queued fields and resolves references, so a field may name an
 * object that comes later in the document. The queue points into the JSON, which must therefore
 * stay alive and unchanged until Finish. A template instance is read and finished by a nested
 * reader with its own context. Errors are recorded under the current path, and reading goes on
 * with whatever remains usable.
 */
#include "engine/assets/ObjectTreeReader.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Serializer.h"

namespace tether {

namespace {

// A reference may name a scene object where a component is wanted (its first component of that
// type) and a component where its object or another of its components is wanted.
Object* AdaptReference(Object& found, const TypeInfo& wanted) {
    GameObject* go = dynamic_cast<GameObject*>(&found);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(&found)) go = &c->GetGameObject();
    if (!go) return nullptr;
    // This also holds when `wanted` is a base type of GameObject, in which case the object itself
    // is chosen before its components.
    if (GameObject::StaticType().IsA(wanted)) return go;
    for (const auto& c : go->Components())
        if (c->GetType().IsA(wanted)) return c.get();
    return nullptr;
}

// Reports keys nobody reads, so that a misspelt "positon" shows up in the errors instead of being
// silently ignored. The rest of the object is still used.
void CheckKeys(const nlohmann::json& in, std::initializer_list<std::string_view> allowed, std::string_view what,
               SerializeContext& ctx) {
    for (const auto& [key, value] : in.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
        SerializeContext::Scope scope(ctx, key);
        ctx.Error("unknown field of " + std::string(what));
    }
}

// Counts one nesting level for as long as it lives, so the several return paths of ReadObject all
// restore the depth.
struct DepthScope {
    explicit DepthScope(int& depth) : _depth(depth) { ++_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
    ~DepthScope() { --_depth; }
    int& _depth;
};

}  // namespace

// Only unset hooks are filled in, so a context that brings its own resolver or adapter keeps it.
// `assets` may be null; template instances are then refused while plain objects still load.
ObjectTreeReader::ObjectTreeReader(SerializeContext& ctx, AssetDatabase* assets) : _ctx(ctx), _assets(assets) {
    if (!_ctx.assets) _ctx.assets = assets;
    if (!_ctx.adaptReference) _ctx.adaptReference = &AdaptReference;
}

ObjectTreeReader::~ObjectTreeReader() = default;

GameObject* ObjectTreeReader::Read(const nlohmann::json& object, Scene* scene, Transform* parent) {
    return ReadObject(object, scene, parent);
}

// Entries that cannot be read are left out, so the result may be shorter than the array and its
// indices need not match.
std::vector<GameObject*> ObjectTreeReader::ReadArray(const nlohmann::json& objects, Scene* scene, Transform* parent) {
    std::vector<GameObject*> made;
    if (!objects.is_array()) {
        _ctx.ExpectedError("an array of objects", objects);
        return made;
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        SerializeContext::Scope scope(_ctx, i);
        if (GameObject* go = ReadObject(objects[i], scene, parent)) made.push_back(go);
    }
    return made;
}

void ObjectTreeReader::AddLocalId(const nlohmann::json& id, Object& target) {
    SerializeContext::Scope scope(_ctx, "id");
    std::string key;
    // Numbers and text share one key space: 7 and "7" both become the key "7", so using both in a
    // document counts as a duplicate.
    if (id.is_string()) key = id.get<std::string>();
    else if (id.is_number_integer()) key = std::to_string(id.get<long long>());
    else {
        _ctx.ExpectedError("a local id (number or text)", id);
        return;
    }
    // The first holder keeps the id; a later one is reported and stays unregistered, though its
    // object is still built.
    if (_ctx.FindLocal(key)) {
        _ctx.Error("id " + DescribeJson(id) + " is used twice in this document");
        return;
    }
    _ctx.AddLocal(std::move(key), target);
}

// Absent keys leave the object as it is, and each value read starts from the current one.
// ReadTemplateInstance relies on this to lay an instance's keys over the finished template root.
void ObjectTreeReader::ReadHeader(const nlohmann::json& in, GameObject& go) {
    if (auto it = in.find("name"); it != in.end()) {
        SerializeContext::Scope scope(_ctx, "name");
        std::string name = go.GetName();
        Serializer<std::string>::Read(*it, name, _ctx);
        go.SetName(std::move(name));
    }
    if (auto it = in.find("active"); it != in.end()) {
        SerializeContext::Scope scope(_ctx, "active");
        bool active = go.IsActiveSelf();
        Serializer<bool>::Read(*it, active, _ctx);
        go.SetActive(active);
    }
    if (auto it = in.find("layer"); it != in.end()) {
        SerializeContext::Scope scope(_ctx, "layer");
        int layer = go.GetLayer();
        Serializer<int>::Read(*it, layer, _ctx);
        // An out-of-range layer such as 32 is reported and the object keeps the layer it had.
        if (layer < 0 || layer > 31) _ctx.Error("layer " + std::to_string(layer) + " is not in [0, 31]");
        else go.SetLayer(layer);
    }
    if (auto it = in.find("tag"); it != in.end()) {
        SerializeContext::Scope scope(_ctx, "tag");
        std::string tag = go.GetTag();
        Serializer<std::string>::Read(*it, tag, _ctx);
        go.SetTag(std::move(tag));
    }
    if (auto it = in.find("id"); it != in.end()) AddLocalId(*it, go);
}

// Sets the local pose, one field at a time. A missing field keeps its current value, which for a
// template instance is the one the template gave its root.
void ObjectTreeReader::ReadTransform(const nlohmann::json& in, Transform& transform) {
    SerializeContext::Scope scope(_ctx, "transform");
    if (!in.is_object()) {
        _ctx.ExpectedError("an object {\"position\", \"rotation\", \"scale\"}", in);
        return;
    }
    if (auto it = in.find("position"); it != in.end()) {
        SerializeContext::Scope field(_ctx, "position");
        Vector3 p = transform.GetLocalPosition();
        Serializer<Vector3>::Read(*it, p, _ctx);
        transform.SetLocalPosition(p);
    }
    if (auto it = in.find("rotation"); it != in.end()) {
        SerializeContext::Scope field(_ctx, "rotation");
        Quaternion r = transform.GetLocalRotation();
        Serializer<Quaternion>::Read(*it, r, _ctx);
        transform.SetLocalRotation(r);
    }
    if (auto it = in.find("scale"); it != in.end()) {
        SerializeContext::Scope field(_ctx, "scale");
        Vector3 s = transform.GetLocalScale();
        Serializer<Vector3>::Read(*it, s, _ctx);
        transform.SetLocalScale(s);
    }
    CheckKeys(in, {"position", "rotation", "scale"}, "a transform", _ctx);
}

Component* ObjectTreeReader::AddComponentOfType(const std::string& name, GameObject& go) {
    SerializeContext::Scope scope(_ctx, "type");
    const TypeInfo* type = TypeRegistry::Find(name);
    if (!type) {
        _ctx.Error("unknown type \"" + name + "\"");
        return nullptr;
    }
    // The object already has its transform, filled by ReadTransform, so an entry naming that type
    // is refused rather than added.
    if (type == &Transform::StaticType()) {
        _ctx.Error("the transform is authored in the object's \"transform\"");
        return nullptr;
    }
    if (!type->IsA(Component::StaticType()) || type->IsAbstract()) {
        _ctx.Error(type->Name() + (type->IsAbstract() ? " is abstract" : " is not a component type"));
        return nullptr;
    }
    Component* component = go.AddComponent(*type);
    if (!component) _ctx.Error(type->Name() + " cannot be added");
    return component;
}

void ObjectTreeReader::ReadComponents(const nlohmann::json& list, GameObject& go) {
    SerializeContext::Scope scope(_ctx, "components");
    if (!list.is_array()) {
        _ctx.ExpectedError("an array of components", list);
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        SerializeContext::Scope item(_ctx, i);
        const nlohmann::json& entry = list[i];
        if (!entry.is_object()) {
            _ctx.ExpectedError("a component {\"type\": ...}", entry);
            continue;
        }
        auto typeName = entry.find("type");
        if (typeName == entry.end() || !typeName->is_string()) {
            _ctx.Error("a component needs a \"type\"");
            continue;
        }
        Component* component = AddComponentOfType(typeName->get_ref<const std::string&>(), go);
        if (!component) continue;
        if (auto it = entry.find("enabled"); it != entry.end()) {
            SerializeContext::Scope field(_ctx, "enabled");
            bool enabled = true;
            Serializer<bool>::Read(*it, enabled, _ctx);
            component->SetEnabled(enabled);
        }
        if (auto it = entry.find("id"); it != entry.end()) AddLocalId(*it, *component);
        // The fields wait for Finish because they may refer to objects not made yet. The entry is
        // kept by pointer, not copied, and the path is saved so that later errors still name this
        // place, such as item 1 of "components".
        _pending.push_back(PendingFields{component, &entry, _ctx.PathParts()});
    }
}

GameObject* ObjectTreeReader::ReadObject(const nlohmann::json& in, Scene* scene, Transform* parent) {
    if (!in.is_object()) {
        _ctx.ExpectedError("an object", in);
        return nullptr;
    }
    // The depth starts at 0, so exactly kMaxObjectDepth levels are accepted. This bounds the
    // recursion through children and through nested templates, whose readers carry the count on.
    if (_depth >= kMaxObjectDepth) {
        _ctx.Error("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        return nullptr;
    }
    const DepthScope level(_depth);
    if (in.contains("template")) return ReadTemplateInstance(in, scene, parent);

    // A parent's scene takes precedence over `scene`, so children always join the scene of the
    // object they hang under.
    GameObject& go = GameObject::Create("GameObject", parent ? parent->GetGameObject().GetScene() : scene);
    if (parent) go.GetTransform().SetParent(parent, false);
    // The active state goes before the components: those of an object authored inactive are
    // never woken by the construction scope.
    ReadHeader(in, go);
    if (auto it = in.find("transform"); it != in.end()) ReadTransform(*it, go.GetTransform());
    if (auto it = in.find("components"); it != in.end()) ReadComponents(*it, go);
    if (auto it = in.find("children"); it != in.end()) {
        SerializeContext::Scope scope(_ctx, "children");
        ReadArray(*it, scene, &go.GetTransform());
    }
    CheckKeys(in, {"name", "id", "active", "layer", "tag", "transform", "components", "children"}, "an object", _ctx);
    return &go;
}

GameObject* ObjectTreeReader::ReadTemplateInstance(const nlohmann::json& in, Scene* scene, Transform* parent) {
    const nlohmann::json& ref = in["template"];
    Template* source = nullptr;
    {
        SerializeContext::Scope scope(_ctx, "template");
        if (!ref.is_string() && !ref.is_object()) {
            _ctx.ExpectedError("a template path or {\"guid\": ...}", ref);
            return nullptr;
        }
        if (!_assets) {
            _ctx.Error("templates cannot be used here (no asset database)");
            return nullptr;
        }
        Object* found = _assets->ResolveAsset(ref, _ctx);
        if (!found) return nullptr;
        source = dynamic_cast<Template*>(found);
        if (!source) {
            _ctx.Error(DescribeJson(ref) + " is a " + found->GetType().Name() + ", not a Template");
            return nullptr;
        }
        // Follows the chain of enclosing readers: if template A holds an instance of B, a
        // reference to A or B inside B is refused when A was itself reached as an instance.
        // Templates without a path are not compared, but the depth limit still stops them.
        for (const ObjectTreeReader* r = this; r; r = r->_outer)
            if (!source->GetPath().empty() && r->_templatePath == source->GetPath()) {
                _ctx.Error("template " + source->GetPath() + " contains itself");
                return nullptr;
            }
    }

    // The template is its own document: its own ids, its own file in messages.
    SerializeContext inner(_assets->DisplayName(source->GetPath()));
    ObjectTreeReader reader(inner, _assets);
    // Linking to this reader makes the cycle check above see all enclosing templates, and passing
    // the depth on keeps a chain of templates from restarting the count.
    reader._outer = this;
    reader._depth = _depth;
    reader._templatePath = source->GetPath();
    GameObject* root = nullptr;
    {
        SerializeContext::Scope scope(inner, "object");
        root = reader.ReadObject(source->GetObject(), scene, parent);
    }
    // The template's references are resolved here against its own ids, while its context still
    // exists. The errors are merged before the null check, so the reason for a failed root is not
    // lost.
    reader.Finish();
    _ctx.MergeErrors(inner);
    if (!root) return nullptr;

    // The instance's keys come last and so override the template's. An "id" given here goes into
    // the outer context, which lets the surrounding document refer to the template's root.
    ReadHeader(in, *root);
    if (auto it = in.find("transform"); it != in.end()) ReadTransform(*it, root->GetTransform());
    CheckKeys(in, {"template", "name", "id", "active", "layer", "tag", "transform"}, "a template instance", _ctx);
    return root;
}

void ObjectTreeReader::Finish() {
    // Taking the queue leaves it empty, so calling Finish again does not read the same fields
    // twice.
    std::vector<PendingFields> pending = std::exchange(_pending, {});
    for (const PendingFields& p : pending) {
        SerializeContext::SavedPathScope at(_ctx, p.path);
        // The three excluded keys were already handled by ReadComponents, so they are not treated
        // as fields of the component.
        ReadObjectFields(*p.component, *p.fields, _ctx, {"type", "id", "enabled"});
    }
    // References come after the loop, once every queued field has been read and the ids of the
    // whole tree are registered.
    _ctx.ResolveReferences();
}

}  // namespace tether
