/*
 * Spreads a list of components over pooled pages and lines the pages up along x. Awake builds the
 * pool; until then SetContent does nothing and ActivePages is empty. SetContent ends by calling
 * AlignPages, which must be called separately after a change of offset alone.
 */
#include "components/PageGroup.h"

#include "engine/reflect/Serializer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace tether {

TETHER_REGISTER(PageGroup) {
    type.Field("pageSource", &PageGroup::_pageSource);
    type.Field("content", &PageGroup::_content);
    type.Field("offset", &PageGroup::_offset);
}

PageGroup::PageGroup() = default;
PageGroup::~PageGroup() = default;

void PageGroup::Awake() {
    _canvas = GetGameObject().GetComponentInParent<Canvas>(true);
    Transform* parent = _content ? &_content->GetTransform() : &GetTransform();
    // The page source and parent are read once here, so both must be set before Awake.
    _pool = std::make_unique<ComponentRecordPool<Page>>(_pageSource.Get(), parent);
    // Pages authored among the children wait in the pool as free pages.
    std::vector<Page*> existing;
    // Collected first, so the child list is not being walked while the pool takes the pages over.
    for (Transform* child : parent->Children())
        if (Page* page = child->GetGameObject().GetComponent<Page>()) existing.push_back(page);
    for (Page* page : existing) _pool->Adopt(*page);
}

void PageGroup::OnDestroy() {
    // The pages go with the view; nothing is left handed out.
    if (_pool) _pool->Clear();
}

const std::vector<Ref<Page>>& PageGroup::ActivePages() const {
    static const std::vector<Ref<Page>> none;
    return _pool ? _pool->ActiveElements() : none;
}

int PageGroup::ActivePageCount() const { return int(ActivePages().size()); }

void PageGroup::SetContent(const std::vector<Component*>& items) {
    if (!_pool) return;
    _pool->ReleaseAll();
    std::size_t next = 0;
    while (next < items.size()) {
        Page& page = _pool->Get();
        Transform& cells = page.grid() ? page.grid()->GetTransform() : page.GetTransform();
        const int capacity = page.Capacity();
        // With a capacity of 6, 8 items fill one page and put 2 on the next. Capacity is at least
        // 1, so each page takes an item and the outer loop ends. Items must not be null.
        for (int i = 0; i < capacity && next < items.size(); ++i, ++next) {
            Transform& item = items[next]->GetTransform();
            item.SetParent(&cells, false);
            item.SetLocalPosition(Vector3(0.0f));
            item.SetLocalScale(Vector3(1.0f));
        }
    }
    AlignPages();
}

void PageGroup::AlignPages() {
    int k = 0;
    for (const Ref<Page>& ref : ActivePages()) {
        Page* page = ref.Get();
        if (!page) continue;
        RectTransform* rect = page->GetGameObject().GetComponent<RectTransform>();
        const float width = rect ? rect->Size().x : 0.0f;
        // Pages 300 wide with an offset of 20 stand at 0, 320 and 640. Each page uses its own
        // width, so even gaps need equal widths.
        const Vector2 position(float(k) * (_offset + width), 0.0f);
        if (rect) rect->SetAnchoredPosition(position);
        else page->GetTransform().SetLocalPosition(Vector3(position, 0.0f));
        // Only live pages are counted, so a dead reference leaves no hole in the row.
        ++k;
    }
}

}  // namespace tether
