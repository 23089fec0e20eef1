#pragma once
// Stops its tween, silently, once a linked scene object is gone. It runs before every other
// module of the tween, so none of them touches a destroyed object in that step.
#include "engine/core/GameObject.h"
#include "tweening/TweenModule.h"

namespace tether {

class LinkValidationModule final : public TweenModule<LinkValidationModule> {
    TETHER_TYPE(LinkValidationModule, ITweenModule)

public:
    static TweenModulePtr<LinkValidationModule> Get(GameObject& link) {
        auto m = GetInstance();
        m->_link = &link;
        return m;
    }

    bool RelativeValues() const override { return false; }
    bool RunsFirst() const override { return true; }
    void OnUpdate(float progress) override;
    void CopyValuesTo(LinkValidationModule& to) const override { to._link = _link; }

    void SetLink(GameObject* link) { _link = link; }

protected:
    void Activate() override {}

private:
    Ref<GameObject> _link;
};

}  // namespace tether
