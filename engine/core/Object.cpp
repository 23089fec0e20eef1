/*
 * Keeps one process-wide table that maps an ObjectId to the live Object in that slot. Construction
 * takes the most recently freed slot or appends one, destruction empties the slot and raises its
 * generation, and a lookup succeeds only while index, generation and a non-null pointer all agree.
 */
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
    // Never destroyed: objects in static storage free their slots at exit, in any order.
    static SlotTable& table = *new SlotTable;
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
    TETHER_ASSERT(!t.slots[index].object, "object table: a free slot still holds an object");
    t.slots[index].object = this;
    _id = ObjectId{index, t.slots[index].generation};
}

Object::~Object() {
    auto& t = Table();
    TETHER_ASSERT(_id.index != 0 && _id.index < t.slots.size() && t.slots[_id.index].object == this,
                  "object table: the slot of a destroyed object holds another");
    Slot& s = t.slots[_id.index];
    s.object = nullptr;
    // An id of slot 3, generation 1 stops matching here. The next object in slot 3 gets generation
    // 2, so references to the old one stay empty.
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
