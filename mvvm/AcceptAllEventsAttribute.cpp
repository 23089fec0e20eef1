/*
 * Lets an object through only if it is an event member and its type suits the mode and list.
 */
#include "mvvm/AcceptAllEventsAttribute.h"

#include <algorithm>

#include "mvvm/DataModelEvent.h"

namespace tether {

bool AcceptAllEventsAttribute::Accepts(const Object* object) const {
    if (!dynamic_cast<const DataModelEvent<>*>(object)) return false;
    // Types are compared by address, so a subclass of a listed type is not listed.
    const bool listed = std::find(_types.begin(), _types.end(), &object->GetType()) != _types.end();
    switch (_mode) {
        case Mode::All: return true;
        case Mode::Whitelist: return listed;
        case Mode::Blacklist: return !listed;
    }
    return false;
}

}  // namespace tether
