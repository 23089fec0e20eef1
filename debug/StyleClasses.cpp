/*
 * Shows and hides elements through the "hidden" style class alone; the elements stay in the tree.
 */
#include "debug/StyleClasses.h"

#include "engine/ui/UIElement.h"

namespace tether::StyleClasses {

void SetHidden(UIElement& element, bool isHidden) {
    if (isHidden) element.AddToClassList(hidden);
    else element.RemoveFromClassList(hidden);
}

void ToggleHidden(UIElement& element) { element.ToggleInClassList(hidden); }

}  // namespace tether::StyleClasses
