#include "engine/core/Object.h"

#include <vector>

namespace tether {

namespace {
struct Slot {
    std::uint32_t generation = 1;
    Object* object = nullptr;
};
struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used
    std::vector<std::uint32_t> free;
};
SlotTable& Table() {
    static SlotTable table;
    return table;
}
}  // namespace

Object::Object() {
    auto& t = Table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = this;
    _id = ObjectId{index, t.slots[index].generation};
}

Object::~Object() {
    auto& t = Table();
    Slot& s = t.slots[_id.index];
    s.object = nullptr;
    ++s.generation;
    t.free.push_back(_id.index);
}

bool IsAlive(ObjectId id) {
    const auto& slots = Table().slots;
    return id.index < slots.size() && slots[id.index].generation == id.generation && slots[id.index].object;
}

bool Object::IsAlive(ObjectId id) { return tether::IsAlive(id); }

Object* Object::Find(ObjectId id) { return IsAlive(id) ? Table().slots[id.index].object : nullptr; }

TETHER_REGISTER(Object) {}

}  // namespace tether
