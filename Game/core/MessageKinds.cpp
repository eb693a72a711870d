/*
 * Holds the live table of notice kinds and turns its three flags (show, box, pause) into the
 * single display mode that settings code works with. The flags come in from the options record
 * through the load function, change through the mode setter, the defaults or the snapshot restore,
 * and go back out through the store function. A change in the table reaches the record only when
 * the store function is called. The functions here share that one global table without locking,
 * and those that take a kind number use it directly as the row index.
 */
#include "core/MessageKinds.h"

#include <algorithm>
#include <array>

namespace {

// The table as shipped: kind, style, default box, default show, box, show,
// saved box, saved show, default pause, pause, saved pause, group, key.
constexpr std::array<MessageKindInfo, kMessageKindCount> kShipped = {{
    {0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mon", "NEWMON"},
    {1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "tut", "TUTORIAL"},
    {2, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, "mon", "NEWMONOTHER"},
    {3, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, "mis", "EVENTOTHER"},
    {4, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, "mis", "EVENTOTHERS"},
    {5, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mon", "EXPANDFIN"},
    {6, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mon", "FACFIN"},
    {7, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mon", "CAPBUILDSFAC"},
    {8, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mon", "BFIN"},
    {9, 2, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mon", "UFIN"},
    {10, 2, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mon", "MOBILIZE"},
    {11, 2, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mon", "TECHFINISHED"},
    {12, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "CORRUPTION"},
    {13, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "LCORRUPTION"},
    {14, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mon", "GAINTECH"},
    {15, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "fin", "BANKRUPT"},
    {16, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, "tra", "BANKRUPTOTHER"},
    {17, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "SATELLITEUS"},
    {18, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "SATELLITE"},
    {19, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "DOMINIONUS"},
    {20, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "DOMINION"},
    {21, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "WEINFL"},
    {22, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, "dip", "THEYINFL"},
    {23, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "INFLUS"},
    {24, 4, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "CALLALLIES"},
    {25, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "DECLWAR"},
    {26, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "DECLCWAR"},
    {27, 4, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "PEACEPROP"},
    {28, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "PEACEACCEPT"},
    {29, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "PEACEREJECT"},
    {30, 4, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "MILALLPROP"},
    {31, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "MILALLACCEPT"},
    {32, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "MILALLREJECT"},
    {33, 4, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "MILALLINVPROP"},
    {34, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "MILALLINVACCEPT"},
    {35, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "MILALLINVREJECT"},
    {36, 4, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "MILALLJOINPROP"},
    {37, 4, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "MILALLHONORWISH"},
    {38, 4, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "GUARHONORWISH"},
    {39, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "ANNEXACCEPT"},
    {40, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "ANNEXREJECT"},
    {41, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "MILALLEXPIRY"},
    {42, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "GENERICEXPIRY"},
    {43, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "PEACEEXPIRY"},
    {44, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "COLSTOPEXPIRY"},
    {45, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "EXCACTEXPIRY"},
    {46, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "INDEMNEXPIRY"},
    {47, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "ANNEXACCEPTOTHER"},
    {48, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "MILLALLINVACCEPTOTHER"},
    {49, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "DECLWAROTHER"},
    {50, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "DECLCWAROTHER"},
    {51, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "PEACEACCEPTOTHER"},
    {52, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "JOINWAROTHER"},
    {53, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "MILALLDISHONOROTHER"},
    {54, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "MILALLDISHONOR"},
    {55, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "WEMILALLDISHONOR"},
    {56, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "GUARANDISHONOROTHER"},
    {57, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "GUARANDISHONOR"},
    {58, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "WEGUARANDISHONOR"},
    {59, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "MILALLBREAK"},
    {60, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "WHITEPEACEUS"},
    {61, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "WHITEPEACEOTHER"},
    {62, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "NEWNATION"},
    {63, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "LIBERATION"},
    {64, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "BROKENUS"},
    {65, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "BROKENOTHER"},
    {66, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mon", "CAMPAIGNSTART"},
    {67, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "OURRPARTY"},
    {68, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "OURELECTRPARTY"},
    {69, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "FOREIGNRPARTY"},
    {70, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "WGEXP"},
    {71, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TGEXP"},
    {72, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TGEXPUS"},
    {73, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "WRETEXP"},
    {74, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TRETEXP"},
    {75, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TRETEXPUS"},
    {76, 4, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "COLSTOP"},
    {77, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "WACS"},
    {78, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TACS"},
    {79, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TACSU"},
    {80, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "WDCS"},
    {81, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TDCS"},
    {82, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TDCSU"},
    {83, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "WAMC"},
    {84, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TAMC"},
    {85, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TAMCU"},
    {86, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "WDMC"},
    {87, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TDMC"},
    {88, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TDMCU"},
    {89, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "WCMC"},
    {90, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TCMC"},
    {91, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TCMCU"},
    {92, 4, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "DEALWE"},
    {93, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "WADD"},
    {94, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TADD"},
    {95, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TADDU"},
    {96, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "WDDD"},
    {97, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TDDD"},
    {98, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "TDDDU"},
    {99, 4, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "ANNEXTOUS"},
    {100, 4, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "ACCTOUS"},
    {101, 4, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "NACCTOUS"},
    {102, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "GUARATOUS"},
    {103, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "ACCMILUS"},
    {104, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "DECMILUS"},
    {105, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "ACCMILOTHER"},
    {106, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "CANCMILUS"},
    {107, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "CANMILOTHE"},
    {108, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "REVMILUS"},
    {109, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "REVMILOTHER"},
    {110, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "ACCNAVUS"},
    {111, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "DECNAVUS"},
    {112, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "ACCNAVOTHER"},
    {113, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "CANCNAVUS"},
    {114, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "CANAVOTHE"},
    {115, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "dip", "REVNAVUS"},
    {116, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, "dip", "REVNAVOTHER"},
    {117, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "CONVOYLOSS"},
    {118, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "CONVOYLOSST"},
    {119, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "LEADERDIES"},
    {120, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "LEADERNEW"},
    {121, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "PROVOWNOCC"},
    {122, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "LBLOSS"},
    {123, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "LBWIN"},
    {124, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "NBLOSS"},
    {125, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "NBWIN"},
    {126, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "SBWIN"},
    {127, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "DEFECTTU"},
    {128, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "DEFECTU"},
    {129, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "DEFECTO"},
    {130, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "LIBPROV"},
    {131, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "REVOLT"},
    {132, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "PARTISANS"},
    {133, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "NATIVESKILL"},
    {134, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "DIVDEF"},
    {135, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "DIVDEFUS"},
    {136, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, "mil", "LIBPROVOTHERALLY"},
    {137, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, "mil", "LBWINOTHER"},
    {138, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, "mil", "NBWINOTHER"},
    {139, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "ARMYDESTROY"},
    {140, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "ARMYWASTE"},
    {141, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "NAVYDESTROY"},
    {142, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "NAVYWASTE"},
    {143, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "FLEETARRIVE"},
    {144, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "ARMYARRIVE"},
    {145, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "WESNCOM"},
    {146, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "THEYSNCOM"},
    {147, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "WESLCOM"},
    {148, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "THEYSLCOM"},
    {149, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "FLEETATT"},
    {150, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "ARMYLOAD"},
    {151, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mil", "ARMYUNLOAD"},
    {152, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mon", "PROMOTED"},
    {153, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, "mon", "DEMOTED"},
}};

// Guards each lookup by kind number, because operator[] on std::array does no bounds check. With
// 154 kinds the valid numbers run from 0 to 153, so -1, the answer of MessageKindOfKey for an
// unknown stem, is refused here too.
bool InRange(int kind) {
    return kind >= 0 && kind < kMessageKindCount;
}

} // namespace

// The working copy, kept apart from the constant rows so that ResetMessageKindTable has something
// to copy back. Row i must hold kind i, since lookups index by kind while MessageKindOfKey returns
// the stored number. A kind added to the table needs its row at the matching place and a higher
// kMessageKindCount; a row left out at the end would be zero-filled, with a null key.
std::array<MessageKindInfo, kMessageKindCount> MessageKindTable = kShipped;

// Replaces the live flags only; the defaults and the saved flags keep their values, so a snapshot
// taken before a load still holds the older choice. Each array must have at least 154 readable
// bytes, indexed by kind.
void LoadMessageSettings(const MessageSettingArrays& arrays) {
    for (int i = 0; i < kMessageKindCount; ++i) {
        MessageKindInfo& k = MessageKindTable[i];
        // Comparing with 0 folds other non-zero bytes into 1. GetMessageKindMode tests box and
        // pause for exactly 1, so a raw 2 in the box byte would otherwise show up there as mode 2
        // instead of mode 3.
        k.show = arrays.show[i] != 0;
        k.box = arrays.box[i] != 0;
        k.pause = arrays.pause[i] != 0;
    }
}

// The struct is const but the bytes it points to are not, so the caller's arrays are overwritten
// in place. Each needs room for 154 bytes. The saved flags are not written out, so the snapshot
// lasts no longer than the table in memory.
void StoreMessageSettings(const MessageSettingArrays& arrays) {
    for (int i = 0; i < kMessageKindCount; ++i) {
        const MessageKindInfo& k = MessageKindTable[i];
        arrays.show[i] = k.show;
        arrays.box[i] = k.box;
        arrays.pause[i] = k.pause;
    }
}

// A linear scan with an exact, case-sensitive comparison: "TUTORIAL" gives 1, "tutorial" gives -1.
// If two rows had the same key, the lower one would win. Each row needs a non-null key, because
// comparing a string_view with a null pointer is undefined.
int MessageKindOfKey(std::string_view key) {
    for (const MessageKindInfo& info : MessageKindTable)
        if (key == info.key) return info.kind;
    return -1;
}

// The 4 here is the box style and has nothing to do with display mode 4 of GetMessageKindMode.
// Kind 24 as shipped has style 4 and box 1, so this answers true while its display mode is 3. The
// show flag is not looked at: setting kind 24 to mode 1 leaves its box flag at 1, and the answer
// stays true.
bool IsMessageKindInMode4(int kind) {
    if (!InRange(kind)) return false;
    const MessageKindInfo& k = MessageKindTable[kind];
    return k.style == 4 && k.box != 0;
}

// The tests run from the strongest flag to the weakest, and their order decides mixed cases. A
// kind with show 0 answers 1 even if box or pause is set, and pause 1 answers 4 even if box is 0.
// As shipped, kind 0 (box 1, show 1) gives 3, kind 2 (box 0, show 1) gives 2 and kind 22 (both 0)
// gives 1; no shipped row gives 4, since pause starts at 0 throughout.
int GetMessageKindMode(int kind) {
    if (!InRange(kind)) return 1;
    const MessageKindInfo& k = MessageKindTable[kind];
    if (k.show == 0) return 1;
    if (k.pause == 1) return 4;
    if (k.box == 1) return 3;
    return 2;
}

// Writes the flags so that GetMessageKindMode answers the same mode afterwards, for modes 1 to 4.
// Only the live flags change, which lets RestoreMessageSettingsSnapshot undo the edit.
void SetMessageKindMode(int kind, int mode) {
    if (!InRange(kind)) return;
    MessageKindInfo& k = MessageKindTable[kind];
    switch (mode) {
    case 1:
        // The box flag is left as it was, since a hidden kind reads as mode 1 whatever its box
        // says. Pause has to be cleared, because MessageKindPauses does not look at show.
        k.show = 0;
        k.pause = 0;
        break;
    case 2:
        k.show = 1;
        k.box = 0;
        k.pause = 0;
        break;
    case 3:
        k.show = 1;
        k.box = 1;
        k.pause = 0;
        break;
    case 4:
        k.show = 1;
        // Box is set along with pause, although the mode getter would answer 4 from show and pause
        // alone, because IsMessageKindInMode4 reads the box flag by itself.
        k.box = 1;
        k.pause = 1;
        break;
    default:
        break;
    }
}

// There is one saved slot per flag, so a second snapshot overwrites the first and nested use is
// not possible.
void SnapshotMessageSettings() {
    for (MessageKindInfo& k : MessageKindTable) {
        k.savedBox = k.box;
        k.savedShow = k.show;
        k.savedPause = k.pause;
    }
}

// Can be called repeatedly, as the saved flags are left in place. Without an earlier snapshot it
// brings back the shipped values, because the saved columns start out equal to the defaults.
void RestoreMessageSettingsSnapshot() {
    for (MessageKindInfo& k : MessageKindTable) {
        k.box = k.savedBox;
        k.show = k.savedShow;
        // The saved field is 32 bits wide and the live one 8, so the mask spells out the
        // narrowing. Values stored by SnapshotMessageSettings come from a byte and pass through
        // unchanged.
        k.pause = static_cast<uint8_t>(k.savedPause & 0xFF);
    }
}

// Leaves the saved flags alone, so a later snapshot restore still undoes the reset. Kind 22 goes
// back to show 0 and box 0 (mode 1), kind 47 to show 1 and box 0 (mode 2).
void RestoreMessageKindDefaults(int kind) {
    if (!InRange(kind)) return;
    MessageKindInfo& k = MessageKindTable[kind];
    k.box = k.defaultBox;
    k.show = k.defaultShow;
    k.pause = k.defaultPause;
}

// Copies whole rows, so a snapshot still waiting to be restored is lost, along with settings
// loaded from the record.
void ResetMessageKindTable() {
    MessageKindTable = kShipped;
}

// The range test comes first and short-circuits, so a bad number does not index the table. A kind
// loaded with show 0 and pause 1 still answers true.
bool MessageKindPauses(int kind) {
    return InRange(kind) && MessageKindTable[kind].pause != 0;
}
