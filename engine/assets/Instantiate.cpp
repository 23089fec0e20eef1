/*
 * Copies object trees by writing the original to JSON and reading that back, and builds template
 * instances from the JSON a template holds. Both routes end in BuildTree, which reads the tree,
 * applies a placement if there is one, and then lets the reader fill fields and references. Assets
 * take another route: the database clones them and the engine adopts the clone.
 */
#include "engine/assets/Instantiate.h"

#include <optional>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ObjectTreeReader.h"
#include "engine/assets/ObjectTreeWriter.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"

namespace tether {

namespace {

// A world pose that replaces the one read from the tree; where no Placement is given, the pose
// stays as read.
struct Placement {
    Vector3 position;
    Quaternion rotation;
};

// Builds a tree inside one construction scope: placed and fully wired before anything wakes.
GameObject* BuildTree(const nlohmann::json& tree, SerializeContext& ctx, Transform* parent,
                      const std::optional<Placement>& placement, const char* scopeName, const std::string* findId,
                      Object** found) {
    Engine& engine = Engine::Current();
    GameObject* root = nullptr;
    engine.BeginConstruction();
    {
        ObjectTreeReader reader(ctx, &AssetDatabase::Main());
        Scene* scene = parent ? parent->GetGameObject().GetScene() : nullptr;
        if (scopeName) {
            SerializeContext::Scope at(ctx, scopeName);
            root = reader.Read(tree, scene, parent);
        } else {
            root = reader.Read(tree, scene, parent);
        }
        // This has to follow Read, which sets the authored local transform and would otherwise
        // overwrite the placement. The scale stays as authored.
        if (root && placement) root->GetTransform().SetPositionAndRotation(placement->position, placement->rotation);
        reader.Finish();
        // Without an id, or when Read registered no object under it, the result is null.
        if (found) *found = findId ? reader.FindLocal(*findId) : nullptr;
    }
    engine.EndConstruction();
    ctx.LogErrors();
    return root;
}

GameObject& CopyTree(const GameObject& original, Transform* parent, const std::optional<Placement>& placement,
                     const Object* inside, Object** copyOfInside) {
    SerializeContext writer("Instantiate(\"" + original.GetName() + "\")");
    writer.assets = &AssetDatabase::Main();
    writer.allowLiveReferences = true;
    const nlohmann::json tree = ObjectTreeWriter(writer).Write(original);
    // The id the writer gave `inside` is the link to its copy: BuildTree looks up the same id
    // among the newly read objects.
    const std::string* insideId = inside ? writer.LocalIdOf(*inside) : nullptr;

    // Reading gets its own context, so the ids are registered afresh for the copies. BuildTree
    // logs only this one, hence the merge of the writer's errors.
    SerializeContext reader(writer.File());
    reader.allowLiveReferences = true;
    reader.MergeErrors(writer);
    // A tree written from live objects always has a readable root.
    return *BuildTree(tree, reader, parent, placement, nullptr, insideId, copyOfInside);
}

// Without a parent the copy stands where the original stands in the world; under a parent it
// keeps the original's local pose.
std::optional<Placement> DefaultPlacement(const GameObject& original, Transform* parent) {
    const Transform& t = original.GetTransform();
    // A root original needs no placement either: its local pose, carried by the tree, already is
    // its world pose.
    if (parent || !t.GetParent()) return std::nullopt;
    return Placement{t.GetPosition(), t.GetRotation()};
}

GameObject* FromTemplate(const Template& source, Transform* parent, const std::optional<Placement>& placement) {
    AssetDatabase& assets = AssetDatabase::Main();
    SerializeContext ctx(source.GetPath().empty() ? "template \"" + source.GetName() + "\""
                                                  : assets.DisplayName(source.GetPath()));
    // The scope name "object" makes error paths start at the field of the template that holds the
    // tree.
    return BuildTree(source.GetObject(), ctx, parent, placement, "object", nullptr, nullptr);
}

}  // namespace

namespace detail {

GameObject& InstantiateTree(const GameObject& original, Transform* parent, const Object* inside, Object** copyOfInside) {
    return CopyTree(original, parent, DefaultPlacement(original, parent), inside, copyOfInside);
}

Asset& InstantiateAsset(const Asset& original) {
    std::unique_ptr<Asset> copy = AssetDatabase::Main().Clone(original);
    return static_cast<Asset&>(Engine::Current().Adopt(std::move(copy)));
}

}  // namespace detail

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    return CopyTree(original, parent, DefaultPlacement(original, parent), nullptr, nullptr);
}

GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return CopyTree(original, parent, Placement{position, rotation}, nullptr, nullptr);
}

GameObject* Instantiate(const Template& source, Transform* parent) { return FromTemplate(source, parent, std::nullopt); }

GameObject* Instantiate(const Template& source, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return FromTemplate(source, parent, Placement{position, rotation});
}

}  // namespace tether
