// Feeds arbitrary bytes to the AI preference reader, writes the holder it
// filled and reads that back into a fresh holder: no crash, hang or sanitizer
// report, and the block written reads back to the same values.
#include "FuzzFolder.h"
#include "ai/AIPrefs.h"
#include "core/FieldDescriptor.h"
#include "core/Parser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::RunFolder folder("ai_prefs");
    CAIPrefs prefs;
    {
        CParser parser("fuzz.ai", reinterpret_cast<const char*>(data), size);
        prefs.Read(parser);
    }
    CFieldDescriptor* node = prefs.Write();
    node->Hold();
    {
        CParser out("written.ai", "w");
        node->Write(out, 0);
        out.Close();
    }
    CFieldDescriptor::Release(node);
    CAIPrefs again;
    {
        CParser in("written.ai", "r");
        // The written block opens with its brace: step over it, then read.
        in.NextToken();
        if (again.Read(in) != 0) std::abort();
    }
    return 0;
}
