/*
 * Exposes the save ID to reflection and links an item to its save system, a link kept even when
 * registration returns false.
 */
#include "saving/SaveableBase.h"

#include "engine/reflect/Serializer.h"
#include "saving/SaveSystem.h"

namespace tether {

TETHER_REGISTER(SaveableBase) { type.Field("saveID", &SaveableBase::_saveID); }

bool SaveableBase::Register(SaveSystem& saveSystem) {
    _saveSystem = &saveSystem;
    return saveSystem.AddSavedItem(*this);
}

}  // namespace tether
