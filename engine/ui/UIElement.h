#pragma once
// The retained element tree of the debug tools: elements with a name, style classes,
// children, a visibility switch and an enabled switch, styled by style sheets and drawn with
// Dear ImGui. Everything but drawing works headless.
//
// Elements own their children. The "hidden" class (display: none in the default sheet)
// removes an element from the drawing, and so does SetVisible(false).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/ui/StyleSheet.h"

namespace tether {

class UIElement {
public:
    explicit UIElement(std::string name = "");
    virtual ~UIElement();
    UIElement(const UIElement&) = delete;
    UIElement& operator=(const UIElement&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Style classes.
    void AddToClassList(const std::string& c);
    void RemoveFromClassList(const std::string& c);
    void ToggleInClassList(const std::string& c);
    bool ClassListContains(const std::string& c) const;
    const std::vector<std::string>& ClassList() const { return _classes; }

    // Children, in drawing order.
    template <typename T>
    T& Add(std::unique_ptr<T> child) {
        T& ref = *child;
        Insert(_children.size(), std::move(child));
        return ref;
    }
    void Insert(std::size_t index, std::unique_ptr<UIElement> child);
    // Detaches a child and hands it back (null when it is not a child).
    std::unique_ptr<UIElement> Remove(UIElement& child);
    void Clear();
    std::size_t ChildCount() const { return _children.size(); }
    UIElement& ElementAt(std::size_t i) const { return *_children.at(i); }
    UIElement* Parent() const { return _parent; }
    // Where child elements go (a group's content container); this element by default.
    virtual UIElement& ContentContainer() { return *this; }

    // The first element in this subtree (this one included), depth first, with the name
    // (empty: any) and the class (empty: any) and of type T; null when none.
    template <typename T = UIElement>
    T* Q(const std::string& name = "", const std::string& className = "") {
        T* found = nullptr;
        Walk([&](UIElement& e) {
            if (found) return;
            if (auto* t = dynamic_cast<T*>(&e); t && e.Matches(name, className)) found = t;
        });
        return found;
    }
    // Every such element, in tree order.
    template <typename T = UIElement>
    std::vector<T*> Query(const std::string& name = "", const std::string& className = "") {
        std::vector<T*> all;
        Walk([&](UIElement& e) {
            if (auto* t = dynamic_cast<T*>(&e); t && e.Matches(name, className)) all.push_back(t);
        });
        return all;
    }

    // The element's own switches.
    bool Visible() const { return _visible; }
    void SetVisible(bool v) { _visible = v; }
    bool EnabledSelf() const { return _enabled; }
    void SetEnabled(bool e) { _enabled = e; }
    // Enabled and every ancestor enabled.
    bool EnabledInHierarchy() const;
    // Visible, not hidden by style, and the same for every ancestor.
    bool IsDisplayed() const;

    void AddStyleSheet(StyleSheet& sheet) { _styleSheets.emplace_back(&sheet); }
    const std::vector<Ref<StyleSheet>>& StyleSheets() const { return _styleSheets; }
    // The style from every sheet on this element and its ancestors (see StyleSheet).
    Style ResolvedStyle() const;

    // Raised when the pointer goes down on the element (before its own reaction).
    CallbackSink<>& PointerDown() { return _pointerDown; }
    // Presses the element as the pointer would (tests, keyboard shortcuts).
    virtual void SimulatePointerDown() { _pointerDown.Invoke(); }

    // Draws the element and its subtree with Dear ImGui (only while a frame is open).
    void Draw();
    // Time the element tree uses for repeat buttons, in milliseconds (set by the document).
    static double NowMilliseconds();

    template <typename F>
    void Walk(F&& f) {
        f(*this);
        for (auto& c : _children) c->Walk(f);
    }

protected:
    // The element's own widget; the default draws only its children.
    virtual void DrawSelf(const Style& style);
    void DrawChildren(const Style& style);
    CallbackList<> _pointerDown;

private:
    bool Matches(const std::string& name, const std::string& className) const {
        return (name.empty() || _name == name) && (className.empty() || ClassListContains(className));
    }

    std::string _name;
    std::vector<std::string> _classes;
    std::vector<std::unique_ptr<UIElement>> _children;
    UIElement* _parent = nullptr;
    std::vector<Ref<StyleSheet>> _styleSheets;
    bool _visible = true;
    bool _enabled = true;
};

}  // namespace tether
