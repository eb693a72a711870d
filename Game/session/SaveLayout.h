// The save file's top-level entries that the running game reads and writes
// itself: the country and province entries, the interface block and the
// year-end report block, and the list of object ids several blocks share.
#pragma once

#include <functional>

#include "core/IdList.h"
#include "core/Parser.h"
class CFieldDescriptor;

// After "country = {": the first statement must be "tag"; the country of
// that tag (created when missing) reads the rest. An unknown tag is reported
// and its entry passed over whole. 0 when the entry ended, -1 at the end of
// the file, -2 on an error.
int ReadCountryBlock(CParser& parser);
// After "province = {": the first statement must be "id" with a province
// number 0..2863, and that province reads the rest. A bad id is reported and
// the entry passed over whole. 0, -1 or -2 as above.
int ReadProvinceBlock(CParser& parser);

// The interface block: cursor, map view, map mode, zoom, the tutorial step in
// a tutorial, and the ten unit groups.
CFieldDescriptor* BuildInterfaceBlock();
int ReadInterfaceBlock(CParser& parser);
// The year-end report block: the pages "land", "naval" and "history" (the
// history, the local player's own, is left empty in a game with others).
CFieldDescriptor* BuildEyrBlock();
int ReadEyrBlock(CParser& parser);

// The report book, which stands above the session, gives and reads the
// pages' blocks: the block of one of the three keys (null writes an empty
// block), and the read of one after its opening brace (0, -1 or -2 as the
// block readers answer). The reader first makes sure the book's pages exist.
struct SEyrBlockHooks {
    std::function<CFieldDescriptor*(int key)> writePage;
    std::function<void()> buildPages;
    std::function<int(int key, CParser& parser)> readPage;
};
SEyrBlockHooks& EyrBlockHooks();

// The tutorial, which stands above the session, gives the count of steps
// begun that the interface block writes in a tutorial, and takes the count
// read back (a value below 1 is dropped). Empty: 0 is written, a read count
// is dropped.
struct STutorialBlockHooks {
    std::function<int()> stepsBegun;
    std::function<void(int)> skipSteps;
};
STutorialBlockHooks& TutorialBlockHooks();
