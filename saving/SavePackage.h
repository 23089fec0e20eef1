#pragma once
// Several saves stored inside one file: one entry per sub-save, keyed by its ID, holding the
// sub-save's own file object. Sub-saves have no file of their own.
#include <vector>

#include "saving/AdaptableSave.h"

namespace tether {

class SavePackage : public AdaptableSave {
    TETHER_TYPE(SavePackage, AdaptableSave)

public:
    const std::vector<Ref<SaveableBase>>& SubSaves() const { return _subSaves; }
    void SetSubSaves(std::vector<Ref<SaveableBase>> subSaves) { _subSaves = std::move(subSaves); }

    // Registers itself, then every sub-save in order; true only when all of them succeeded.
    bool Register(SaveSystem& saveSystem) override;
    std::vector<Entry> Serialize() override;
    // A sub-save without an entry takes its defaults.
    void Deserialize(std::vector<Entry> entries) override;
    void LoadDefault() override;
    void SetLoadState(bool state) override;

private:
    std::vector<Ref<SaveableBase>> _subSaves;
};

}  // namespace tether
