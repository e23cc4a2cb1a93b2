/*
 * Registers the five grid event types as method types, once per process however often it is
 * called.
 */
#include "platform/widgets/grid_types.h"

namespace qor
{

void registerGridEventTypes()
{
    // Static initialisation runs the lambda only once, even across threads.
    static const bool registered = [] {
        registerMethodType<CalcCellColorsEvent>();
        registerMethodType<CalcTitleAttributesEvent>();
        registerMethodType<CalcTitleImageEvent>();
        registerMethodType<TitleButtonClickEvent>();
        registerMethodType<ControlMouseEvent>();
        return true;
    }();
    (void)registered;
}

} // namespace qor
