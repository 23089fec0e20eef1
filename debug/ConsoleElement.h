#pragma once
// The console tab's content: the logger's lines in a list (newest last) and a "Clear" button.
#include "engine/ui/UIElement.h"

namespace tether {

class Logger;
class UIListView;
class UIButton;

class ConsoleElement : public UIElement {
public:
    explicit ConsoleElement(Logger& logger);

    void ScrollToBottom();
    UIListView& List() { return *_list; }
    UIButton& ClearButton() { return *_clear; }

private:
    UIListView* _list = nullptr;
    UIButton* _clear = nullptr;
    ScopedSubscription _subscription;
};

}  // namespace tether
