#pragma once

#include "DSP/Stk.h"

#include <map>
#include <string>

/** A processing block that could be wired to another module's input; no module of this
    product connects one, the slots only exist to be registered by name. */
class IBlock;

/** Base of the named DSP modules: a sample-rate client with a name and a registry of
    named input slots. */
class AbsModule : public stk::DSPClient
{
public:
    /** Creates a module with the given name, a client of the given context (not subscribed). */
    AbsModule (stk::Stk& context, std::string moduleName);

    ~AbsModule() override;

    /** Clears whatever state the module keeps between samples. */
    virtual void reset() = 0;

    /** Tells the module the oversampling ratio it runs at; the base ignores it. */
    virtual void setOversampleRatio (unsigned ratio);

    /** Registers an input slot under a name; the first registration of a name is kept. */
    void defineInput (const std::string& inputName, IBlock** slot);

    /** The slot registered under a name, or nullptr. */
    IBlock** getInput (const std::string& inputName) const;

    /** The number of registered inputs. */
    std::size_t getNumInputs() const noexcept { return inputs.size(); }

    /** The module's name. */
    const std::string& getName() const noexcept { return name; }

protected:
    std::string name;
    std::map<std::string, IBlock**> inputs;
    std::map<std::string, IBlock*> outputs;
};
