#pragma once
// An authoring aid: the colliders it lists are drawn in the editor in its colour. It does
// nothing at run time.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace tether {

class ColliderFiller : public Component {
    TETHER_TYPE(ColliderFiller, Component)

public:
    enum class DrawType { DontDraw = 0, Always = 1, OnlyWhenSelected = 2 };

    std::vector<Ref<Component>> colliders;
    Color color{0.0f, 1.0f, 0.0f, 1.0f};
    DrawType drawType = DrawType::OnlyWhenSelected;
};

}  // namespace tether
