/*
 * Fills the placeholders of a label's authored text with model values and keeps the label in step
 * with them. Awake captures that text and builds one DynamicText block per entry. From then on a
 * change in any bound member, a bind or an enable resends the bound values to the blocks, and
 * Update advances the animation each frame. Output reaches the labels through one callback,
 * WriteOutput.
 */
#include "mvvm/TextApplicator.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Time.h"
#include "engine/reflect/Serializer.h"
#include "engine/ui/Text.h"
#include "mvvm/MVVMExt.h"
#include "mvvm/UIControls.h"

namespace tether {

namespace {
// The label is a framework widget (ITextLabel) or the canvas UI's own text.
std::string LabelText(const Ref<Component>& component) {
    // The cast of a null pointer yields null, so an unset label, like a component of neither kind,
    // reads as an empty string.
    if (const auto* label = dynamic_cast<const ITextLabel*>(component.Get())) return label->GetText();
    if (const auto* text = dynamic_cast<const ::tether::Text*>(component.Get())) return text->GetText();
    return {};
}
// A component of neither kind is skipped silently, which lets WriteOutput pass the optional second
// label without checking it.
void SetLabelText(const Ref<Component>& component, const std::string& value) {
    if (auto* label = dynamic_cast<ITextLabel*>(component.Get())) label->SetText(value);
    else if (auto* text = dynamic_cast<::tether::Text*>(component.Get())) text->SetText(value);
}
}  // namespace

// A formatter exists from construction on and SetFormatter refuses null, so Formatter() can
// dereference it even before Awake.
TextApplicator::TextApplicator() : _formatter(std::make_shared<NumbersFormatter>()) {}
TextApplicator::~TextApplicator() = default;

void TextApplicator::SetLabels(Component* text, Component* textDuplicate) {
    _text = text;
    _textDuplicate = textDuplicate;
}

std::string TextApplicator::Text() const {
    return LabelText(_text);
}

// Compares exact types: a bool or string member is not a number.
bool TextApplicator::IsNumberProperty(const DataModelProperty<>& property) {
    const std::type_index type = property.GetGenericType();
    return type == typeid(float) || type == typeid(std::int32_t) || type == typeid(double) ||
           type == typeid(std::int64_t);
}

void TextApplicator::Awake() {
    // The flag wins over a formatter set before waking; without it such a formatter is kept.
    if (_useBigNumbersFormatter) _formatter = std::make_shared<BigNumbersFormatter>();
    else if (!_formatter) _formatter = std::make_shared<NumbersFormatter>();
    // Must be read before anything is written to the label, since output replaces the wildcards
    // that the blocks look for.
    _defaultText = Text();
    std::vector<DynamicText::TextBlockDefenition> definitions;
    definitions.reserve(_textParts.size());
    // Every entry gets a definition, bound or not, so a block's index equals its entry's index;
    // SendValuesToDynamicText relies on that.
    for (const Entry& entry : _textParts) {
        DynamicText::TextBlockDefenition d;
        d.wildcart = entry.wildcard.empty() ? _defaultText : entry.wildcard;
        const DataModelProperty<>* member = entry.property.Member();
        if (member && IsNumberProperty(*member)) {
            d.isNumber = true;
            // Keeps the authored count within 0 to 6: 9 becomes 6 and -1 becomes 0.
            d.digitsAfterPoint = std::clamp(entry.maxDigitsAfterPoint, 0, 6);
            d.smooth = entry.smooth;
        }
        definitions.push_back(std::move(d));
    }
    _dynamicText = std::make_unique<DynamicText>(_defaultText, definitions, _lerpSettings, *_formatter);
    _dynamicText->Changed().Subscribe([this] { WriteOutput(); });
}

void TextApplicator::WriteOutput() {
    SetLabelText(_text, _dynamicText->Output());
    SetLabelText(_textDuplicate, _dynamicText->Output());
}

void TextApplicator::SetFormatter(std::shared_ptr<const NumbersFormatter> formatter) {
    if (!formatter) return;
    _formatter = std::move(formatter);
    if (_dynamicText) _dynamicText->SetFormatter(*_formatter);
}

// Needs the text that Awake builds. On a bound entry the value lasts only until the next
// SendValuesToDynamicText.
void TextApplicator::SetValue(int dynamicBlockIndex, const std::any& value) {
    _dynamicText->SetBlockValue(dynamicBlockIndex, value);
    _dynamicText->Update();
}

// Does nothing until Awake has built the text, so binding may come first. Unbound entries are
// skipped, and the text is updated once after all blocks are set.
void TextApplicator::SendValuesToDynamicText() {
    if (!_dynamicText) return;
    for (std::size_t i = 0; i < _textParts.size(); ++i)
        if (DataModelProperty<>* member = _textParts[i].property.Member())
            _dynamicText->SetBlockValue(static_cast<int>(i), member->ObjectValue());
    _dynamicText->Update();
}

void TextApplicator::Subscribe() {
    // Both binding and enabling lead here; clearing first keeps a member from being subscribed
    // twice.
    _subscriptions.clear();
    for (Entry& entry : _textParts)
        if (DataModelProperty<>* member = entry.property.Member())
            _subscriptions.push_back(member->VoidValueChanged().SubscribeScoped([this] { SendValuesToDynamicText(); }));
}

void TextApplicator::BeforeModelBinded() { _subscriptions.clear(); }

// Entries without a reference are left out, so positions in the result need not match entry
// indices.
DataModel::MemberReferences TextApplicator::GetUsedMembers() {
    DataModel::MemberReferences out;
    for (Entry& entry : _textParts)
        if (entry.property.HasReference()) out.push_back(MVVMExtensions::GetReference(entry.property));
    return out;
}

// Sending right after subscribing picks up changes made while nothing was subscribed, such as
// those during a disabled spell.
void TextApplicator::AfterModelBinded() {
    Subscribe();
    SendValuesToDynamicText();
}

void TextApplicator::OnEnable() {
    DataModelApplicator::OnEnable();
    AfterModelBinded();
}

void TextApplicator::OnDisable() {
    DataModelApplicator::OnDisable();
    BeforeModelBinded();
}

void TextApplicator::Update() {
    // Unscaled time lets the numbers keep animating while the game's time scale is 0.
    if (_dynamicText) _dynamicText->Update(_lerpSettings.ignoreTimescale ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

TETHER_REGISTER_NAMED(TextApplicator::Entry, "TextApplicator.Entry") {
    type.Field("property", &TextApplicator::Entry::property);
    type.Field("wildcard", &TextApplicator::Entry::wildcard);
    type.Field("smooth", &TextApplicator::Entry::smooth);
    type.Field("maxDigitsAfterPoint", &TextApplicator::Entry::maxDigitsAfterPoint);
}

// Covers the authored fields only; the default text and the DynamicText are derived from them in
// Awake.
TETHER_REGISTER(TextApplicator) {
    type.Field("textParts", &TextApplicator::_textParts);
    type.Field("text", &TextApplicator::_text);
    type.Field("textDuplicate", &TextApplicator::_textDuplicate);
    type.Field("lerpSettings", &TextApplicator::_lerpSettings);
    type.Field("useBigNumbersFormatter", &TextApplicator::_useBigNumbersFormatter);
}

}  // namespace tether
