#pragma once
// Asset types of the asset tests: a settings asset with owned members (sub-assets) and
// references, recording what it saw when OnLoaded ran.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Object.h"
#include "engine/reflect/SerializerFwd.h"
#include "engine/reflect/TypeInfo.h"

namespace tether::test {

class TestMember final : public Asset {
    TETHER_TYPE(TestMember, Asset)
public:
    float value = 0.0f;
    Ref<TestMember> next;
    int loadedAt = 0;  // OnLoaded call sequence number
    static inline int sLoadSequence = 0;

protected:
    void OnLoaded() override { loadedAt = ++sLoadSequence; }
};

class TestSettings final : public Asset {
    TETHER_TYPE(TestSettings, Asset)
public:
    int volume = 5;
    std::vector<std::unique_ptr<TestMember>> members;
    Ref<TestMember> favourite;
    Ref<Asset> other;
    // What OnLoaded saw.
    int loadedAt = 0;
    int volumeAtLoad = -1;
    TestMember* favouriteAtLoad = nullptr;

    static inline TestSettings* sLast = nullptr;  // the class-wide registration settings use

protected:
    void OnLoaded() override {
        loadedAt = ++TestMember::sLoadSequence;
        volumeAtLoad = volume;
        favouriteAtLoad = favourite.Get();
        sLast = this;
    }
};

}  // namespace tether::test
