#pragma once
// The tabs under one object; before the first frame only the start tab stays open.
#include "components/GroupBase.h"
#include "components/Tab.h"

namespace tether {

class TabGroup : public GroupBase<Tab> {
    TETHER_TYPE(TabGroup, GroupBase<Tab>)

public:
    void Start() override;
    void SetOpenAtStart(Tab* tab) { _openAtStart = tab; }

private:
    Ref<Tab> _openAtStart;
};

}  // namespace tether
