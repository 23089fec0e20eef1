#pragma once
// The dots under a paged view: one per page, the current page's dot showing the positive sprite.
#include <memory>

#include "engine/core/Component.h"
#include "pooling/ComponentRecordPool.h"

namespace tether {

class Image;
class Sprite;

class PageProgressPoints : public Component {
    TETHER_TYPE(PageProgressPoints, Component)

public:
    PageProgressPoints();
    ~PageProgressPoints() override;

    // Shows totalCount dots with the one at pointIndex marked; nothing when both are unchanged.
    void SetPagesState(int pointIndex, int totalCount);
    const std::vector<Ref<Image>>& Points() const;

    void SetLook(Sprite* positive, Sprite* negative, Transform* parent, Image* pointSource);

    void Awake() override;
    void OnDestroy() override;

private:
    Ref<Sprite> _positive;
    Ref<Sprite> _negative;
    Ref<Transform> _parent;
    Ref<Image> _pointSource;
    std::unique_ptr<ComponentRecordPool<Image>> _pool;
    int _currrentPointIndex = -1;
    int _totalCount = -1;
};

}  // namespace tether
