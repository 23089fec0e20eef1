#pragma once
// Errors raised by the data models, and the text helpers of their messages.
//
// Misuse and broken authoring raise one of these with the fixed message of the subsystem; the
// operation stops and the data is left as it was before the call.
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

namespace tether {

class Object;

// Broken authoring or misuse of a model, member or reference.
class DataModelException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An operation the receiver does not offer in its current form (a value provider in value
// mode asked for change callbacks, the state of an event, a static text block given a value).
class NotSupportedException : public std::logic_error {
public:
    explicit NotSupportedException(const std::string& message = "not supported") : std::logic_error(message) {}
};

// A reference field used while it points at nothing.
class UnboundReferenceException : public DataModelException {
public:
    using DataModelException::DataModelException;
};

namespace mvvm {

// "name (Type)", the way models and members appear in messages.
std::string Describe(const Object* object);
// The readable name of a C++ type; "void" for the empty type.
std::string TypeName(std::type_index type);

}  // namespace mvvm
}  // namespace tether
