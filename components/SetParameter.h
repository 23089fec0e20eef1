/*
 * Holds the authored choice of moment, parameter and value for a state behaviour that writes to an
 * animator.
 */
#pragma once
// Sets an animator parameter when its state is entered, left or moved.
#include <cstdint>
#include <string>

#include "engine/animation/StateMachineBehaviour.h"

namespace tether {

class SetParameter : public StateMachineBehaviour {
    TETHER_TYPE(SetParameter, StateMachineBehaviour)

public:
    enum class SetContext : std::uint32_t { None = 0, OnStateEnter = 2, OnStateExit = 4, OnStateMove = 8 };
    enum class ParameterType { Float, Int, Bool, Trigger };

    void OnCreate() override;
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) override;
    void OnStateExit(Animator& animator, const AnimatorStateInfo& state) override;
    void OnStateMove(Animator& animator, const AnimatorStateInfo& state) override;

    // A mask of SetContext bits, kept as a plain integer so that it can combine several moments.
    std::uint32_t _setContext = std::uint32_t(SetContext::OnStateEnter);
    ParameterType _parameterType = ParameterType::Bool;
    std::string _parameterName;
    // Apply reads only the value that matches _parameterType; a trigger reads _resetTrigger
    // instead.
    float _floatValue = 0.0f;
    int _intValue = 0;
    bool _boolValue = false;
    bool _resetTrigger = false;

private:
    void Apply(Animator& animator, SetContext moment) const;
    // Made from _parameterName by OnCreate and not registered as a field.
    int _hash = 0;
};

}  // namespace tether
