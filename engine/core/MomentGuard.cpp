#include "engine/core/MomentGuard.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace tether {

void LogMomentException(const Component& component, const char* moment, const char* what) {
    std::string line = std::string(moment) + " of " + component.GetType().Name();
    // A moment may run while its object is being torn down; name what is still there.
    if (component.IsAttached()) line += " on \"" + component.GetGameObject().GetName() + "\"";
    line += what ? std::string(" threw: ") + what : std::string(" threw");
    Log::Exception(line, &component);
}

}  // namespace tether
