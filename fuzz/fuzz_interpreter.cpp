#include "data/ur_interpreter.h"
#include "fuzz_support.h"
#include "platform/core/exceptions.h"

#include <cstdlib>

// A module's project definition: the interpreter either derives its table, keys and
// filter template or refuses the text with a message.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qor::fuzz::ensureApplication();
    TurInterpreter interpreter;
    try {
        interpreter.setMetaphorLines(qor::fuzz::text(data, size).split(QLatin1Char('\n')));
    } catch (const qor::Exception &) {
        // A refused definition leaves nothing of itself or of an earlier one behind.
        if (!interpreter.Unique_Table().isEmpty() || !interpreter.Unique_Keys().isEmpty() ||
            !interpreter.DetailFilterTemplate().isEmpty())
            std::abort();
    }
    return 0;
}
