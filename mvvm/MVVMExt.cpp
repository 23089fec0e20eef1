/*
 * Casts a bindable to Component, giving null if it is none.
 */
#include "mvvm/MVVMExt.h"

#include "mvvm/IDataModelBindable.h"

namespace tether {

Component* MVVMExtensions::GetComponent(IDataModelBindable& bindable) { return dynamic_cast<Component*>(&bindable); }

}  // namespace tether
