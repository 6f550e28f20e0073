/*
 * Implements the named DSP module base: a name, a registry of named input slots, and an
 * oversampling ratio that is accepted and ignored.
 */
#include "DSP/AbsModule.h"

#include <utility>

AbsModule::AbsModule (stk::Stk& ctx, std::string moduleName)
    : stk::DSPClient (ctx)
    , name (std::move (moduleName))
{
}

AbsModule::~AbsModule() = default;

void AbsModule::setOversampleRatio (unsigned) {}

void AbsModule::defineInput (const std::string& inputName, IBlock** slot)
{
    inputs.emplace (inputName, slot); // keeps an existing entry
}

IBlock** AbsModule::getInput (const std::string& inputName) const
{
    const auto it = inputs.find (inputName);
    // A name that was never registered gives nullptr, and the lookup adds no entry.
    return it != inputs.end() ? it->second : nullptr;
}
