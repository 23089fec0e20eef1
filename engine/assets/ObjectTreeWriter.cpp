/*
 * Turns a live object tree into JSON in two passes. The first gives objects and components their
 * local ids in the context; the second recurses through the children and writes names, transforms
 * and component fields. Ids come first because a field may refer to an object written later in the
 * tree.
 */
#include "engine/assets/ObjectTreeWriter.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/Serializer.h"

namespace tether {

namespace {
std::string LocalId(char prefix, int number) {
    std::string id(1, prefix);
    id += std::to_string(number);
    return id;
}
}  // namespace

nlohmann::json ObjectTreeWriter::Write(const GameObject& root) {
    AssignIds(root);
    return WriteObject(root);
}

// WriteObject dereferences the ids it looks up, so this walk must reach inactive objects too. The
// counters run on across calls: a second Write on the same writer repeats no id.
void ObjectTreeWriter::AssignIds(const GameObject& root) {
    root.WalkDown(true, [&](const GameObject& go) {
        const std::string id = LocalId('o', _nextObject++);
        _ctx.AddLocal(id, const_cast<GameObject&>(go));
        // A reference to the transform is written as its object's id, since the transform gets no
        // entry among the components.
        _ctx.AddLocalAlias(go.GetTransform(), id);
        for (const auto& c : go.Components())
            if (c.get() != &go.GetTransform()) _ctx.AddLocal(LocalId('c', _nextComponent++), *c);
        return true;
    });
}

nlohmann::json ObjectTreeWriter::WriteObject(const GameObject& go) {
    nlohmann::json out = nlohmann::json::object();
    out["name"] = go.GetName();
    out["id"] = *_ctx.LocalIdOf(go);
    out["active"] = go.IsActiveSelf();
    out["layer"] = go.GetLayer();
    out["tag"] = go.GetTag();
    const Transform& t = go.GetTransform();
    nlohmann::json& transform = out["transform"];
    Serializer<Vector3>::Write(transform["position"], t.GetLocalPosition(), _ctx);
    Serializer<Quaternion>::Write(transform["rotation"], t.GetLocalRotation(), _ctx);
    Serializer<Vector3>::Write(transform["scale"], t.GetLocalScale(), _ctx);

    nlohmann::json& components = out["components"] = nlohmann::json::array();
    for (const auto& c : go.Components()) {
        if (c.get() == &t) continue;
        nlohmann::json& entry = components.emplace_back(nlohmann::json::object());
        entry["type"] = c->GetType().Name();
        entry["id"] = *_ctx.LocalIdOf(*c);
        if (!c->IsEnabled()) entry["enabled"] = false;
        WriteObjectFields(*c, entry, _ctx);
    }
    // A leaf gets no "children" key.
    if (t.GetChildCount() > 0) {
        nlohmann::json& children = out["children"] = nlohmann::json::array();
        for (const Transform* child : t.Children()) children.push_back(WriteObject(child->GetGameObject()));
    }
    return out;
}

}  // namespace tether
