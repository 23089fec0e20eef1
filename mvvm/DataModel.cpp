/*
 * Owns a list of members and finds them by GUID. That lets one model take the place of another:
 * Bind takes references to members elsewhere and moves each to the member here with the same GUID.
 * Saving and restoring state match by GUID as well. Lookups and the duplicate check rely on a
 * cache of raw member pointers, so code that changes the list must mark the cache dirty
 * afterwards.
 */
#include "mvvm/DataModel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/reflect/Serializer.h"
#include "mvvm/DataModelMemberReference.h"
#include "mvvm/MVVMErrors.h"
#include "mvvm/ValueProvider.h"

namespace tether {

DataModel::DataModel() = default;
DataModel::~DataModel() = default;

// Takes ownership. The member must not be null; AddMissingMember is the way to add a gap. The
// returned reference survives growth of the list, which moves only the owning pointers.
DataModelMember& DataModel::AddMember(std::unique_ptr<DataModelMember> member) {
    DataModelMember& ref = *member;
    ref._model = this;
    _members.push_back(std::move(member));
    MarkMembersDirty();
    return ref;
}

void DataModel::AddMissingMember() {
    _members.push_back(nullptr);
    MarkMembersDirty();
}

// Compares addresses, not GUIDs. Erasing destroys the member, so the caller's reference dangles
// once this returns true.
bool DataModel::RemoveMember(DataModelMember& member) {
    auto it = std::find_if(_members.begin(), _members.end(), [&](const auto& m) { return m.get() == &member; });
    if (it == _members.end()) return false;
    _members.erase(it);
    MarkMembersDirty();
    return true;
}

std::unique_ptr<DataModel> DataModel::Clone() const {
    auto copy = std::make_unique<DataModel>();
    copy->SetName(GetName());
    copy->SetGuid(GetGuid());
    copy->_guid = _guid;
    // Links to the direct source only; ClonedFrom walks these links, so a clone of a clone also
    // counts as cloned from the first model. The const_cast is there for the link, and nothing is
    // modified through it here.
    copy->_clonedFrom = const_cast<DataModel*>(this);
    copy->_members.reserve(_members.size());
    for (const auto& member : _members) {
        // A missing entry stays missing, so the clone's list lines up with the definition's.
        if (member) copy->AddMember(member->CloneMember());
        else copy->AddMissingMember();
    }
    return copy;
}

// References are moved one by one, so an exception leaves the earlier ones bound to this model and
// the later ones as they were.
void DataModel::Bind(std::span<IMemberReference* const> targetMembers) {
    for (IMemberReference* reference : targetMembers) {
        if (!reference) throw DataModelException("Member refernece can't be null");
        // The current member serves only as a key: its GUID is looked up here, whichever model it
        // belongs to.
        if (const DataModelMember* current = reference->Get()) {
            DataModelMember* found = FindMember(current->GUID());
            if (!found)
                throw DataModelException("Member with guid " + current->GUID() + " not presented in " +
                                         mvvm::Describe(this));
            reference->Set(found);
        } else if (!reference->AllowNull()) {
            throw DataModelException("Member reference can't be null");
        }
    }
}

void DataModel::Bind(const MemberReferences& targetMembers) {
    std::vector<IMemberReference*> raw;
    raw.reserve(targetMembers.size());
    for (const auto& r : targetMembers) raw.push_back(r.get());
    Bind(std::span<IMemberReference* const>(raw));
}

// The walk starts at this model, so a model counts as cloned from itself.
bool DataModel::ClonedFrom(const DataModel& model) const {
    for (const DataModel* m = this; m; m = m->_clonedFrom.Get())
        if (m == &model) return true;
    return false;
}

// An empty list gives true; a null pointer in the list gives false.
bool DataModel::ContainsMembersWithGUIDs(std::span<const DataModelMember* const> members) {
    return std::all_of(members.begin(), members.end(),
                       [&](const DataModelMember* m) { return m && FindMember(m->GUID()) != nullptr; });
}

// On failure `member` is overwritten with null.
bool DataModel::TryGetMember(std::string_view guid, DataModelMember*& member) {
    member = FindMember(guid);
    return member != nullptr;
}

std::vector<MemberSave> DataModel::GetState() {
    std::vector<MemberSave> out;
    out.reserve(_members.size());
    GetState(out);
    return out;
}

// Overwrites the entries already in `out` and cuts off the rest at the end, so a caller that saves
// repeatedly can reuse the storage. With five old entries and three members to save, three are
// overwritten and two removed.
void DataModel::GetState(std::vector<MemberSave>& out) {
    std::size_t count = 0;
    if (out.capacity() < _members.size()) out.reserve(_members.size());
    auto emit = [&](const DataModelMember& member) {
        if (count < out.size()) {
            out[count].guid.assign(member.GUID());
            out[count].data = member.State();
        } else {
            out.push_back(MemberSave{member.GUID(), member.State()});
        }
        ++count;
    };
    if (!_membersCache.HasDuplicates()) {
        // Every GUID is unique, so the duplicate check of the scratch map cannot fire.
        for (const auto& member : _members)
            if (member && member->SaveState()) emit(*member);
    } else {
        _dataPackedForSerialization.Clear();
        for (const auto& member : _members) {
            if (!member || !member->SaveState()) continue;
            // The first member with a GUID is saved and later ones are skipped, in line with the
            // cache, which also keeps the first.
            if (!_dataPackedForSerialization.TryAdd(member->GUID(), nullptr)) {
                Log::Error("Duplicate guid for member " + mvvm::Describe(member.get()) + " with guid " + member->GUID() +
                           ". Its state won't be serialized");
                continue;
            }
            emit(*member);
        }
        _dataPackedForSerialization.Clear();
    }
    out.resize(count);
}

void DataModel::SetState(std::span<const MemberSave> state) {
    // A save is usually written by this model, so its entries come in member order: match
    // them one by one and build the GUID map only at the first entry out of place. With
    // duplicate member GUIDs every member must see the first entry of its GUID: map only.
    bool inOrder = !_membersCache.HasDuplicates();
    bool mapped = false;
    std::size_t next = 0;
    // With members A, B, C and a save holding A, C: A matches in place, B does not, so the map is
    // built; B finds nothing and gets its default state, and C is found through the map.
    for (const auto& member : _members) {
        if (!member || !member->SaveState()) continue;
        const MemberState* saved = nullptr;
        if (inOrder && next < state.size() && state[next].guid == member->GUID()) {
            saved = &state[next++].data;
        } else {
            inOrder = false;
            if (!mapped) {
                _dataPackedForSerialization.FromSave(state);
                mapped = true;
            }
            saved = _dataPackedForSerialization.Find(member->GUID());
        }
        // Listeners run inside this loop; `saved` points into `state`, which outlives it.
        if (saved) member->SetState(*saved);
        else member->SetState(member->DefaultState());
    }
    // Cleared so that the scratch map keeps nothing of the caller's `state` after the call.
    _dataPackedForSerialization.Clear();
}

std::string DataModel::SerializeAsJSON(bool prettyPrint) {
    nlohmann::json array = nlohmann::json::array();
    // GetState() returns a temporary that lives as long as the loop, so its strings and data can
    // be moved out.
    for (auto& entry : GetState()) array.push_back({{"guid", std::move(entry.guid)}, {"data", std::move(entry.data)}});
    return prettyPrint ? array.dump(4) : array.dump();
}

void MembersAccessCache::Refresh() {
    _membersGUIDs.clear();
    _hasDuplicates = false;
    _dirty = false;
    if (!_model) return;
    _membersGUIDs.reserve(_model->MemberCount());
    for (const auto& owned : _model->Members()) {
        DataModelMember* member = owned.get();
        if (!member) continue;
        // emplace keeps the first member of a GUID, so lookups find that one. The flag sends
        // GetState and SetState down their slower, map-based paths.
        if (!_membersGUIDs.emplace(member->GUID(), member).second) {
            _hasDuplicates = true;
            Log::Error("Multiple members with guid " + member->GUID() + " in model " + mvvm::Describe(_model));
        }
    }
}

void DataModel::DefualtReference::Set(DataModelMember* member) { _reference->SetReference(member); }
DataModelMember* DataModel::DefualtReference::Get() const { return _reference->GetReference(); }

// The mode is read once, here; a provider that switches mode later has to be wrapped again.
DataModel::ValueProviderReference::ValueProviderReference(IValueProvider& provider)
    : _property(&provider.GetProperty()), _inPropertyMode(provider.InPropertyMode()) {}

void DataModel::ValueProviderReference::Set(DataModelMember* member) {
    if (_inPropertyMode) _property->SetReference(member);
}
// Outside property mode this reports null and Set does nothing, so Bind leaves such a provider
// alone if AllowNull() permits null.
DataModelMember* DataModel::ValueProviderReference::Get() const {
    return _inPropertyMode ? _property->GetReference() : nullptr;
}

bool DataModel::InvalidReference::AllowNull() const {
    throw DataModelException("Invalid data model member reference exception");
}
void DataModel::InvalidReference::Set(DataModelMember*) {
    throw DataModelException("Invalid data model member reference exception");
}
// Bind calls Get() first, so a value that Wrap could not classify stops the binding here.
DataModelMember* DataModel::InvalidReference::Get() const {
    throw DataModelException("Invalid data model member reference exception");
}

// Loading fills the member list without AddMember, so the owner pointers and the dirty mark are
// set here. A non-empty object GUID replaces the loaded identity; an empty one leaves it.
void DataModel::OnLoaded() {
    if (!GetGuid().IsEmpty()) _guid._guid = GetGuid().ToString();
    for (auto& member : _members)
        if (member) member->_model = this;
    MarkMembersDirty();
}

TETHER_REGISTER(DataModel) {
    type.Field("identity", &DataModel::_guid);
    type.Field("members", &DataModel::_members);
}

}  // namespace tether
