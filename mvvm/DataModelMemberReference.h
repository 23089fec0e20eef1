#pragma once
// Base of the reference fields that components, facades and value providers hold instead of
// members: a weak pointer to one member that forwards every operation to it.
#include <string>

namespace tether {

class DataModelMember;

class DataModelMemberReference {
public:
    virtual ~DataModelMemberReference() = default;

    // Whether it points at a (live) member.
    bool HasReference() const { return GetReference() != nullptr; }
    virtual DataModelMember* GetReference() const = 0;
    // Points the field at a member; a member of a kind the field cannot hold clears it.
    virtual void SetReference(DataModelMember* member) = 0;

    // Load hooks: before the field is written out, and after it was read.
    virtual void OnBeforeSerialize() {}
    virtual void OnAfterDeserialize() = 0;

    // Where the field was authored and what it named, when that named no member
    // ("content/graphs/X.json: references.level.property: {"guid": "..."}"); empty otherwise.
    // Kept so that a later use of the empty field says which file to fix.
    const std::string& UnresolvedAuthoring() const { return _unresolvedAuthoring; }
    void SetUnresolvedAuthoring(std::string where) { _unresolvedAuthoring = std::move(where); }

private:
    std::string _unresolvedAuthoring;
};

}  // namespace tether
