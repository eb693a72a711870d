#include "session/SaveLayout.h"
#include "world/FlagSprite.h"

#include "core/FieldDescriptor.h"
#include "core/IdTable.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/Services.h"
#include "session/Game.h"
#include "session/SessionMapHooks.h"
#include "session/SessionStandIns.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

// The first statement of an entry: statements until one is read; an empty
// entry ends at its closing brace (taken). 1 with the statement read, 0 for
// an empty entry, -1 at the end of the file, -2 on an error.
int ReadFirstStatement(CParser& parser) {
    for (;;) {
        const int r = parser.ReadStatement();
        if (r == 1 || r == -2 || r == -1) return r;
        if (parser.PeekToken().kind == TOKEN_CLOSE_BRACE) {
            parser.NextToken();
            return 0;
        }
    }
}

// The rest of an entry that is not read, up to and including its closing
// brace; a first statement whose value opened a block has that block passed
// over first. 0, or -1 at the end of the file.
int SkipRestOfEntry(CParser& parser) {
    if (parser.RhsIsBlock() && parser.SkipBlock() != 0) return -1;
    return parser.SkipBlock();
}

CFieldDescriptor* PointBlock(int x, int y) {
    auto* block = new CBlockField;
    block->AddPair(KW_x, new CIntField(x));
    block->AddPair(KW_y, new CIntField(y));
    return block;
}

// A point block { x = .. y = .. }: other keys are passed over.
int ReadPoint(CParser& parser, int& x, int& y) {
    if (!parser.RhsIsBlock()) return 0;
    return parser.ReadBlock([&]() -> int {
        if (parser.Lhs().kind == KW_x) x = parser.Rhs().GetInt();
        else if (parser.Lhs().kind == KW_y) y = parser.Rhs().GetInt();
        else if (parser.RhsIsBlock() && parser.SkipBlock() != 0) return -1;
        return 0;
    }, CParser::kFailAtMissingEquals);
}

// The ids of one unit group: ids of objects that no longer exist are dropped.
int ReadGroup(CParser& parser, CIntPairList& group) {
    if (!parser.RhsIsBlock()) return 0;
    return parser.ReadBlock([&]() -> int {
        if (parser.Lhs().kind != KW_id) return parser.Reject("not id field in unitlist", 0);
        if (!parser.RhsIsBlock()) return 0;
        CObjectId id;
        const int sub = id.Read(&parser);
        // An id block stopped by a bad field is passed over and names nothing.
        if (sub == -2) return parser.SkipBlock();
        if (sub != 0) return sub;
        if (CIdTable::FindById(id)) group.Append(id);
        return 0;
    }, CParser::kFailAtMissingEquals);
}

int GroupIndex(int keyword) {
    static const int kGroupKeys[10] = {KW_group1, KW_group2, KW_group3, KW_group4, KW_group5,
                                       KW_group6, KW_group7, KW_group8, KW_group9, KW_group0};
    for (int i = 0; i < 10; ++i)
        if (kGroupKeys[i] == keyword) return i;
    return -1;
}

} // namespace

int ReadCountryBlock(CParser& parser) {
    const int first = ReadFirstStatement(parser);
    if (first != 1) return first;
    if (parser.Lhs().kind != KW_tag) {
        // The entry is passed over, so that the entries after it are read.
        parser.Error("tag HAS to be first in country");
        return SkipRestOfEntry(parser) == -1 ? -1 : -2;
    }
    const int index = GetCountryIdByTag(parser.Rhs().Text());
    if (index == 0) {
        // No country has index 0: the entry is passed over rather than given
        // to a country that no tag names.
        parser.Error("unknown tag");
        return SkipRestOfEntry(parser);
    }
    CCountry* country = GetCountryByIndex(index);
    if (!country) country = CCountry::Create(index);
    if (!country) return SkipRestOfEntry(parser);
    parser.SetCurrentCountry(country);
    const int r = country->Read(parser);
    // A block that failed leaves the rest of its entry unread: it is passed
    // over so that the entries after it are read.
    if (r == -2 && parser.SkipBlock() != 0) return -1;
    SetFlagSprite(*country);
    country->OnLoaded();
    return r == -1 ? -1 : 0;
}

int ReadProvinceBlock(CParser& parser) {
    const int first = ReadFirstStatement(parser);
    if (first != 1) return first;
    if (parser.Lhs().kind != KW_id) {
        parser.Error("id HAS to be first in province");
        return SkipRestOfEntry(parser) == -1 ? -1 : -2;
    }
    if (parser.Rhs().kind != TOKEN_NUMBER) return SkipRestOfEntry(parser);
    const int slot = parser.Rhs().GetInt();
    if (slot < 0 || slot > kProvinceLastId || !ProvinceArrayExists()) {
        parser.Error("illegal province id");
        return SkipRestOfEntry(parser);
    }
    const int r = GetProvince(slot)->Read(parser);
    if (r == -2 && parser.SkipBlock() != 0) return -1;
    return r == -1 ? -1 : 0;
}

CFieldDescriptor* BuildInterfaceBlock() {
    const CInterfaceStandIn& s = InterfaceStandIn();
    SSavedMapView view{s.zoom, s.mapX, s.mapY, s.mapMode};
    if (SessionMapHooks().savedView) view = SessionMapHooks().savedView();
    auto* block = new CBlockField;
    block->AddPair(KW_mouse, PointBlock(s.mouseX, s.mouseY));
    block->AddPair(KW_map, PointBlock(view.x, view.y));
    block->AddPair(KW_mapmode, new CIntField(view.mode));
    block->AddPair(KW_zoom, new CIntField(view.zoom));
    if (IsTutorialScenario()) {
        const STutorialBlockHooks& tutorial = TutorialBlockHooks();
        block->AddPair(KW_tutorial, new CIntField(tutorial.stepsBegun ? tutorial.stepsBegun() : 0));
    }
    static const int kGroupKeys[10] = {KW_group1, KW_group2, KW_group3, KW_group4, KW_group5,
                                       KW_group6, KW_group7, KW_group8, KW_group9, KW_group0};
    for (int i = 0; i < 10; ++i) {
        auto* group = new CBlockField;
        for (const CObjectId& id : s.groups[i]) group->AddPair(KW_id, new CObjectIdField(id));
        block->AddPair(kGroupKeys[i], group);
    }
    return block;
}

int ReadInterfaceBlock(CParser& parser) {
    CInterfaceStandIn& s = InterfaceStandIn();
    const int result = parser.ReadBlock([&]() -> int {
        const int key = parser.Lhs().kind;
        int sub = 0;
        if (key == KW_tutorial) {
            const int begun = parser.Rhs().GetInt();
            if (begun > 0 && IsTutorialScenario() && TutorialBlockHooks().skipSteps)
                TutorialBlockHooks().skipSteps(begun);
        } else if (key == KW_mouse) {
            sub = ReadPoint(parser, s.mouseX, s.mouseY);
        } else if (key == KW_mapmode) {
            s.mapMode = parser.Rhs().GetInt();
        } else if (key == KW_map) {
            sub = ReadPoint(parser, s.mapX, s.mapY);
        } else if (key == KW_zoom) {
            s.zoom = parser.Rhs().GetInt();
        } else if (GroupIndex(key) >= 0) {
            CIntPairList& group = s.groups[GroupIndex(key)];
            group.RemoveAll();
            sub = ReadGroup(parser, group);
        } else {
            return parser.Reject("unknown interface data", 0);
        }
        return sub;
    }, CParser::kFailAtMissingEquals);
    if (SessionMapHooks().restoreView) SessionMapHooks().restoreView({s.zoom, s.mapX, s.mapY, s.mapMode});
    return result;
}

STutorialBlockHooks& TutorialBlockHooks() {
    static STutorialBlockHooks hooks;
    return hooks;
}

SEyrBlockHooks& EyrBlockHooks() {
    static SEyrBlockHooks hooks;
    return hooks;
}

CFieldDescriptor* BuildEyrBlock() {
    auto* block = new CBlockField;
    for (int key : {KW_land, KW_naval, KW_history}) {
        // The history is the local player's message log: every machine of a
        // game with others keeps its own, so their saves, which must agree
        // byte for byte, leave it empty. The graphs sample every country
        // alike on every machine and are kept.
        if (key == KW_history && IsMultiplayerWithOthers()) {
            block->AddPair(key, new CBlockField);
            continue;
        }
        CFieldDescriptor* page = EyrBlockHooks().writePage ? EyrBlockHooks().writePage(key) : nullptr;
        block->AddPair(key, page ? page : new CBlockField);
    }
    return block;
}

int ReadEyrBlock(CParser& parser) {
    if (EyrBlockHooks().buildPages) EyrBlockHooks().buildPages();
    const int answer = parser.ReadBlock([&]() -> int {
        const int key = parser.Lhs().kind;
        if ((key != KW_land && key != KW_naval && key != KW_history) || !parser.RhsIsBlock())
            return parser.Reject("unknown EYR page", -2);
        if (!EyrBlockHooks().readPage) return parser.SkipBlock() != 0 ? -1 : 0;
        const int page = EyrBlockHooks().readPage(key, parser);
        // A page that stopped on an error leaves the rest of its block.
        if (page == -2) return parser.SkipBlock() != 0 ? -1 : 0;
        return page;
    }, CParser::kFailAtMissingEquals);
    // An error ends the block: what is left of it is passed over.
    if (answer == -2 && parser.SkipBlock() != 0) return -1;
    return answer;
}
