/*
 * Builds scene handles in code and tells the serializer which keys hold an authored one. Passages
 * and properties carry a reference back to their handle: AddPassage and AddProperty set it on
 * attaching, OnLoaded fills it in for members read from an asset.
 */
#include "scenes/SceneHandle.h"

#include "engine/reflect/Serializer.h"

namespace tether {

std::unique_ptr<SceneHandlePassage> SceneHandlePassage::CreateDefault(SceneHandle* handle) {
    auto passage = std::make_unique<SceneHandlePassage>();
    passage->SetName("Entry");
    passage->SetHandle(handle);
    return passage;
}

SceneHandle::SceneHandle() : _guid(GUIDField::Default()) {}

SceneHandlePassage& SceneHandle::AddPassage(std::string name) {
    auto passage = SceneHandlePassage::CreateDefault(this);
    passage->SetName(std::move(name));
    // The list owns each passage through a pointer, so the returned reference stays valid when the
    // list grows.
    _passages.push_back(std::move(passage));
    return *_passages.back();
}

void SceneHandle::AddProperty(std::unique_ptr<SceneHandleProperty> property) {
    if (!property) return;
    property->SetHandle(this);
    _properties.push_back(std::move(property));
}

std::string SceneHandle::ToString() const { return GetName() + " (" + _buildPath + ")"; }

// Fills in only a missing handle; a member that names one keeps it. WorldGraph's
// Connection::ToHandle reads this reference, so a passage left without it would lead to no scene.
void SceneHandle::OnLoaded() {
    // Members written inline in the handle's file belong to it without naming it again.
    for (auto& passage : _passages)
        if (passage && !passage->Handle()) passage->SetHandle(this);
    for (auto& property : _properties)
        if (property && !property->Handle()) property->SetHandle(this);
}

TETHER_REGISTER(SceneHandleMember) { type.Field("handle", &SceneHandleMember::_handle); }
TETHER_REGISTER(SceneHandlePassage) {}
TETHER_REGISTER(SceneHandleProperty) {}

TETHER_REGISTER(SceneHandle) {
    // "guid" and "name" are the asset's own keys; the handle's identity is authored beside them.
    type.Field("handleGuid", &SceneHandle::_guid);
    type.Field("buildPath", &SceneHandle::_buildPath);
    type.Field("buildHasRefernece", &SceneHandle::_buildHasRefernece);
    type.Field("passages", &SceneHandle::_passages);
    type.Field("properties", &SceneHandle::_properties);
    type.Field("environment", &SceneHandle::_environment);
}

}  // namespace tether
