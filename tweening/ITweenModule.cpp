#include "tweening/ITweenModule.h"

namespace tether {

TETHER_REGISTER(ITweenModule) {}

}  // namespace tether
