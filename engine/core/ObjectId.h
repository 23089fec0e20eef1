#pragma once
// The identity of an engine object: its slot in the object table and the generation it was
// made in. Small enough for headers that must not see Object itself (callback lists).
#include <cstdint>

namespace tether {

struct ObjectId {
    std::uint32_t index = 0;       // 0 is no object
    std::uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

// Whether `id` names a live object; what Object::IsAlive answers.
bool IsAlive(ObjectId id);

}  // namespace tether
