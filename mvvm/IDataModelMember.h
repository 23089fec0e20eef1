#pragma once
#include <string>

#include "mvvm/MemberState.h"

namespace tether {

// What every member of a data model offers: its identity and its saved state.
class IDataModelMember {
public:
    virtual ~IDataModelMember() = default;
    virtual const std::string& GUID() const = 0;
    // Whether the member's state is written to saves.
    virtual bool SaveState() const = 0;
    virtual MemberState State() const = 0;
    virtual void SetState(const MemberState& state) = 0;
    virtual MemberState DefaultState() const = 0;
};

}  // namespace tether
