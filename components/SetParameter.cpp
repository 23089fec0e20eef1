/*
 * Writes one value to an animator parameter at chosen moments of a state. The three state
 * callbacks pass their moment to Apply, which checks it against the authored mask and then picks
 * the setter by type. OnCreate must come first, since the setters use the hash made there.
 */
#include "components/SetParameter.h"

#include "engine/animation/AnimationHash.h"
#include "engine/animation/Animator.h"
#include "engine/reflect/Serializer.h"

namespace tether {

TETHER_ENUM_NAMES(SetParameter::ParameterType, {SetParameter::ParameterType::Float, "Float"},
                  {SetParameter::ParameterType::Int, "Int"}, {SetParameter::ParameterType::Bool, "Bool"},
                  {SetParameter::ParameterType::Trigger, "Trigger"})

TETHER_REGISTER(SetParameter) {
    type.Field("setContext", &SetParameter::_setContext);
    type.Field("parameterType", &SetParameter::_parameterType);
    type.Field("parameterName", &SetParameter::_parameterName);
    type.Field("floatValue", &SetParameter::_floatValue);
    type.Field("intValue", &SetParameter::_intValue);
    type.Field("boolValue", &SetParameter::_boolValue);
    type.Field("resetTrigger", &SetParameter::_resetTrigger);
}

// The name is hashed once, so a name changed later has no effect until this runs again.
void SetParameter::OnCreate() { _hash = AnimationHash(_parameterName); }

void SetParameter::OnStateEnter(Animator& animator, const AnimatorStateInfo&) { Apply(animator, SetContext::OnStateEnter); }
void SetParameter::OnStateExit(Animator& animator, const AnimatorStateInfo&) { Apply(animator, SetContext::OnStateExit); }
void SetParameter::OnStateMove(Animator& animator, const AnimatorStateInfo&) { Apply(animator, SetContext::OnStateMove); }

void SetParameter::Apply(Animator& animator, SetContext moment) const {
    // The moments are separate bits: a mask of 6 (2 + 4) passes on enter and exit, and 0 passes on
    // none.
    if ((_setContext & std::uint32_t(moment)) == 0) return;
    switch (_parameterType) {
        case ParameterType::Float: animator.SetFloat(_hash, _floatValue); break;
        case ParameterType::Int: animator.SetInteger(_hash, _intValue); break;
        case ParameterType::Bool: animator.SetBool(_hash, _boolValue); break;
        case ParameterType::Trigger:
            // A trigger takes no value, so the flag picks between clearing and setting it.
            if (_resetTrigger) animator.ResetTrigger(_hash);
            else animator.SetTrigger(_hash);
            break;
    }
}

}  // namespace tether
