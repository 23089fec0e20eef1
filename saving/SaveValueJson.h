#pragma once
// Save values and JSON values (the state of data-model members, authored fields), both ways.
//
// JSON integers become 32-bit integers when they fit, else 64-bit; numbers with a fraction
// become 64-bit floats; arrays "object[]" arrays; objects "object" records. Back to JSON, every
// integer and float is a number, vectors and records are objects of their members.
#include <nlohmann/json.hpp>

#include "saving/SaveValue.h"

namespace tether {

// SaveTypeError for JSON binary data, which saves do not store.
SaveValue SaveValueFromJson(const nlohmann::json& json);
nlohmann::json SaveValueToJson(const SaveValue& value);

}  // namespace tether
