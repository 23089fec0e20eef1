#pragma once
// Shows model values in a text label: each entry's property fills its wildcard in the label's
// authored text, numbers animate toward new values and can be shortened (12.3 K).
#include <memory>
#include <string>
#include <vector>

#include "mvvm/BigNumbersFormatter.h"
#include "mvvm/DataModelApplicator.h"
#include "mvvm/DynamicText.h"
#include "mvvm/Property.h"

namespace tether {

class ITextLabel;

class TextApplicator : public DataModelApplicator {
    TETHER_TYPE(TextApplicator, DataModelApplicator)

public:
    struct Entry {
        TETHER_VALUE_TYPE(Entry)

        Property<> property;
        // The text the value replaces; empty replaces the whole label text.
        std::string wildcard;
        // Animate numbers toward new values.
        bool smooth = false;
        // 0..6
        int maxDigitsAfterPoint = 0;
    };

    TextApplicator();
    ~TextApplicator() override;

    // Authoring, before the component wakes.
    std::vector<Entry>& TextParts() { return _textParts; }
    // The label (a component implementing ITextLabel) and an optional second one.
    void SetLabels(Component* text, Component* textDuplicate = nullptr);
    LerpSettings& GetLerpSettings() { return _lerpSettings; }
    void SetUseBigNumbersFormatter(bool use) { _useBigNumbersFormatter = use; }

    // The label's current text.
    std::string Text() const;
    const NumbersFormatter& Formatter() const { return *_formatter; }
    // Replaces the number formatter of every number block.
    void SetFormatter(std::shared_ptr<const NumbersFormatter> formatter);
    // Sets one block directly (block 0 by default) and rebuilds the text.
    void SetValue(const std::any& value) { SetValue(0, value); }
    void SetValue(int dynamicBlockIndex, const std::any& value);
    // Sends every bound entry's value to the text and rebuilds it.
    void SendValuesToDynamicText();
    // Whether a property holds one of the number types the text animates.
    static bool IsNumberProperty(const DataModelProperty<>& property);

    const DynamicText* GetDynamicText() const { return _dynamicText.get(); }

    void BeforeModelBinded() override;
    DataModel::MemberReferences GetUsedMembers() override;
    void AfterModelBinded() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Subscribe();
    void WriteOutput();

    std::vector<Entry> _textParts;
    Ref<Component> _text;
    Ref<Component> _textDuplicate;
    LerpSettings _lerpSettings;
    bool _useBigNumbersFormatter = false;
    std::shared_ptr<const NumbersFormatter> _formatter;
    std::string _defaultText;
    std::unique_ptr<DynamicText> _dynamicText;
    std::vector<ScopedSubscription> _subscriptions;
};

}  // namespace tether
