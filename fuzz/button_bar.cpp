// The button bar file "db\buttons.txt" on arbitrary bytes: every block read,
// every slot taken or refused, pictures looked up only as plain names inside
// their folders, and every button freed again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFolder.h"
#include "screen/InterfaceButtonBar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::RunFolder folder("button_bar");
    static int registered = 0;
    ButtonBarHooks().addButton = [](CButton*) { ++registered; };
    ButtonBarHooks().removeButton = [](CButton*) { --registered; };
    {
        CInterfaceButtonBar bar;
        bar.LoadFrom("buttons.txt", std::string(reinterpret_cast<const char*>(data), size));
        for (int i = 0; i < kButtonSlots; ++i)
            if (CInterfaceButton* b = bar.GetButton(i)) {
                if (b->command != i) __builtin_trap();
                (void)b->TooltipText(false);
                (void)b->TooltipText(true);
            }
    }
    // Nothing stays registered once the bar is gone.
    if (registered != 0) __builtin_trap();
    return 0;
}
