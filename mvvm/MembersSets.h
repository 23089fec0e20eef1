#pragma once
// Records that group the reference fields of one UI concept, so a bindable can author and bind
// them together.
#include <string>

#include "mvvm/DataModel.h"
#include "mvvm/MVVMExt.h"
#include "mvvm/Property.h"

namespace tether {

class IMembersSet {
public:
    virtual ~IMembersSet() = default;
    // Appends a reference for every field that points at a member.
    virtual void AppendReferences(DataModel::MemberReferences& out) = 0;

protected:
    static void AppendIfBound(DataModelMemberReference& reference, DataModel::MemberReferences& out) {
        if (reference.HasReference()) out.push_back(MVVMExtensions::GetReference(reference));
    }
};

struct CurrencyMemberSet : IMembersSet {
    Property<int> LevelCurrency;
    Property<std::string> CurrencyName;
    Property<int> AllCurrency;

    void AppendReferences(DataModel::MemberReferences& out) override {
        AppendIfBound(LevelCurrency, out);
        AppendIfBound(CurrencyName, out);
        AppendIfBound(AllCurrency, out);
    }
};

struct CurrenciesMembersSet : IMembersSet {
    CurrencyMemberSet Coins;
    CurrencyMemberSet Crystals;
    CurrencyMemberSet AdditionalCurrency;

    void AppendReferences(DataModel::MemberReferences& out) override {
        Coins.AppendReferences(out);
        Crystals.AppendReferences(out);
        AdditionalCurrency.AppendReferences(out);
    }
};

struct ProgressBarMembersSet : IMembersSet {
    Property<float> Value;
    Property<float> MinValue;
    Property<float> MaxValue;

    void AppendReferences(DataModel::MemberReferences& out) override {
        AppendIfBound(Value, out);
        AppendIfBound(MinValue, out);
        AppendIfBound(MaxValue, out);
    }
};

}  // namespace tether
