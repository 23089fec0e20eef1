/*
 * Shows the logger's lines in a list view with a button that clears them. The list pulls its count
 * and texts from the logger through callbacks, and the logger's update event makes it refresh.
 * Each line turns its colour tag into an ImGui text colour while drawing.
 */
#include "debug/ConsoleElement.h"

#include <imgui.h>

#include <string_view>

#include "debug/Logger.h"
#include "debug/StyleClasses.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIListView.h"

namespace tether {

namespace {

// A console line: the logger's "<color=name>...</color>" drawn as text of that colour.
class ConsoleLine : public UILabel {
protected:
    void DrawSelf(const Style& style) override {
        std::string_view text = Text();
        ImVec4 colour(1, 1, 1, 1);
        constexpr std::string_view open = "<color=", close = "</color>";
        // For "<color=red>Boom\n</color>" the '>' is at 10, so the name is the 3 characters from 7
        // and 11 characters are dropped. Without a complete opening tag the text stays white.
        if (text.starts_with(open)) {
            const std::size_t end = text.find('>');
            if (end != std::string_view::npos) {
                colour = ColourNamed(text.substr(open.size(), end - open.size()));
                text.remove_prefix(end + 1);
            }
        }
        // The closing tag goes before the newlines, because the logger's newline may stand inside
        // the tag: "Boom\n</color>" becomes "Boom".
        if (text.ends_with(close)) text.remove_suffix(close.size());
        while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
        ImGui::PushStyleColor(ImGuiCol_Text, colour);
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(text.data(), text.data() + text.size());
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
        // Children are drawn after both pops, so they don't inherit this line's colour or
        // wrapping.
        DrawChildren(style);
    }

private:
    static ImVec4 ColourNamed(std::string_view name) {
        if (name == "red") return ImVec4(1.0f, 0.35f, 0.3f, 1);
        if (name == "yellow") return ImVec4(1.0f, 0.85f, 0.25f, 1);
        if (name == "magenta") return ImVec4(1.0f, 0.3f, 1.0f, 1);
        return ImVec4(0.92f, 0.92f, 0.92f, 1);
    }
};

}  // namespace

ConsoleElement::ConsoleElement(Logger& logger) : UIElement("Console") {
    AddToClassList(StyleClasses::console);
    // The callbacks hold a Ref and test it, so a list that outlives its logger reports 0 lines.
    Ref<Logger> source(&logger);
    auto list = std::make_unique<UIListView>(
        [source] { return source ? int(source->Logs().size()) : 0; }, [] { return std::make_unique<ConsoleLine>(); },
        [source](UIElement& e, int i) {
            // The cast holds because the list's factory makes only ConsoleLine elements, which are
            // labels.
            if (source) static_cast<UILabel&>(e).SetText(source->Logs().at(std::size_t(i)));
        });
    _list = &Add(std::move(list));
    _clear = &Add(std::make_unique<UIButton>("Clear", "ClearButton"));
    _clear->AddToClassList(StyleClasses::button);
    _clear->Clicked().Subscribe([source] {
        if (source) source->Clear();
    });
    _subscription = logger.onLogUpdate().SubscribeScoped([this] { _list->RefreshItems(); });
}

void ConsoleElement::ScrollToBottom() { _list->ScrollToBottom(); }

}  // namespace tether
