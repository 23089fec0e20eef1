#pragma once
// Base of saved classes whose fields get declared defaults when an older file, written before
// those fields existed, is read: fields the file lacks end up with their declared values instead
// of zero values. The declarations are field tags in the type registry:
//
//     TETHER_REGISTER(Profile) {
//         type.Field("lives", &Profile::_lives, {AdaptedValueAttribute(5)});
//         type.Field("livesDefault", &Profile::_livesDefault, {AdaptedValueProviderAttribute("lives")});
//     }
//
// Only fields can provide a value: the registry's methods take and return nothing, so a
// provider tag on one of them is the error "Wrong member type".
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/reflect/TypeInfo.h"
#include "saving/SaveValue.h"

namespace tether {

class AdaptableClass : public Reflected {
public:
    TETHER_TYPE(AdaptableClass, void)

    // Walks the members once, in the order the class reports them (bases first): a field with a
    // declared default takes it, then a provider's value is copied to its target field. Runs
    // before the stored fields are applied, so stored values win. Raises "Wrong member type"
    // for a provider tag on a method, before any field changes.
    void ApplyAdaptedValues();
    // Fills the object from a stored record: declared defaults first, then every stored member
    // that names a field. A member that does not fit its field is a SaveTypeError.
    void ReadFrom(const SaveRecord& record);
    // The object's fields as a record of its registered type.
    SaveRecord WriteTo() const;
};

// Tag text of AdaptedValue(value): the declared default of a field, as JSON.
std::string AdaptedValueAttribute(const nlohmann::json& value);
// Tag text of AdaptedValueProvider(targetFieldName): this member provides that field's default.
std::string AdaptedValueProviderAttribute(std::string_view targetFieldName);

}  // namespace tether
