/*
 * Translates the numbers of cultures, ideologies and religions to and from script words, and gives
 * their text keys, localised names and map colours. Cultures go through one set of tables built on
 * first use, the other two through small constant arrays subscripted by the number. A localised
 * name is found by turning the number into a text key and asking the text database for it. The
 * only state that changes later is the culture display order, which is plain number order until
 * SortCultureOrder has run; that call needs the text database loaded.
 */
#include "world/Culture.h"

#include <string>

#include "core/NoCaseIndex.h"
#include "core/TextDb.h"
#include "core/Utilities.h"

#include "core/Keywords.h"
#include "gfx/GfxAccess.h"

#include <algorithm>

namespace {

constexpr int kKeywordNone = KW_none;

// The position in this array is the culture's number, so inserting or moving a word renumbers the
// cultures after it and upsets the ranges in IsMobileCulture and the special key for 121. The
// array must stay full: a missing entry would be a null pointer, which the CultureTables
// constructor would read.
const char* const kCultureWords[kCultureFirstExtra] = {
    "none",
    "spanish",
    "ashkenazic",
    "portuguese",
    "north_german",
    "south_german",
    "french",
    "north_italian",
    "south_italian",
    "british",
    "irish",
    "russian",
    "ukrainian",
    "byelorussian",
    "ruthenian",
    "swedish",
    "norwegian",
    "finnish",
    "danish",
    "polish",
    "czech",
    "slovak",
    "slovene",
    "croat",
    "serb",
    "greek",
    "bulgarian",
    "hungarian",
    "romanian",
    "turkish",
    "albanian",
    "basque",
    "catalan",
    "dutch",
    "maltese",
    "swiss",
    "lithuanian",
    "estonian",
    "latvian",
    "icelandic",
    "flemish",
    "arabic",
    "persian",
    "hindi",
    "dravidian",
    "gujarati",
    "bengali",
    "marathi",
    "punjabi",
    "sindi",
    "georgian",
    "armenian",
    "sefardic",
    "japanese",
    "ainu",
    "korean",
    "baluchi",
    "kurdish",
    "mongol",
    "pashtun",
    "hazara",
    "turkmeni",
    "tajihk",
    "uzbehk",
    "khazak",
    "kirgiz",
    "uralic",
    "siberian",
    "yakut",
    "tartar",
    "azerbaijdani",
    "circassian",
    "daghestani",
    "thai",
    "vietnamese",
    "burmanese",
    "khmer",
    "tibetan",
    "indonesian",
    "laotian",
    "cambodian",
    "malay",
    "philippine",
    "javan",
    "melanese",
    "aborigin",
    "polynese",
    "hawaiian",
    "bai",
    "buyi",
    "kam",
    "li",
    "hmong",
    "mien",
    "uighur",
    "yi",
    "tungus",
    "manchu",
    "gan",
    "hakka",
    "huizhou",
    "jinyu",
    "min",
    "wu",
    "xiang",
    "yue",
    "muong",
    "tuareg",
    "sudanese",
    "hottentot",
    "fulani",
    "hausa",
    "ibo",
    "yoruba",
    "mossi",
    "akan",
    "dagomba",
    "kwa",
    "kru",
    "dyula",
    "beja",
    "galla",
    "tigray",
    "amhara",
    "somali",
    "fur",
    "tiboo",
    "dinka",
    "kanuri",
    "nubian",
    "naath",
    "baguirmi",
    "maban",
    "afar",
    "malagasy",
    "fan",
    "shona",
    "zulu",
    "san",
    "xhosa",
    "mayan",
    "andean",
    "amazonian",
    "patagonian",
    "yankee",
    "dixie",
    "dakota",
    "cherokee",
    "pueblo",
    "aleutian",
    "inuit",
    "texan",
    "metis",
    "anglo_canadian",
    "franco_canadian",
    "african_minor",
    "oromo",
    "sidama",
    "bakongo",
    "mongo",
    "swahili",
    "luo",
    "rundi",
    "ruanda",
    "baganda",
    "fulbe",
    "nguni",
    "sotho",
    "ovimbundu",
    "azande",
    "mande",
    "khoisan",
    "maures",
    "herero",
    "sara",
    "baggara",
    "songhai",
    "fang",
    "kikuyu",
    "kamba",
    "luba",
    "lomwe",
    "nyanja",
    "yao",
    "teda",
    "sena",
    "senufo",
    "thonga",
    "makua",
    "fon",
    "tiv",
    "ibibio",
    "wolof",
    "nuba",
    "sukuma",
    "creole",
    "guarani",
    "aimara",
    "quechua",
    "guajiro",
    "asian_minor",
    "lur",
    "malayalam",
    "panjabi",
    "nepali",
    "avadhi",
    "rajasthani",
    "kanauji",
    "oriya",
    "kannada",
    "bihari",
    "telegu",
    "sinhala",
    "tamil",
    "rajput",
    "malayan",
    "assamese",
    "azerbaijani",
    "mongolian",
    "beifaren",
    "nanfaren",
    "cree",
    "platinean",
    "south_andean",
    "north_andean",
    "brazilian",
    "central_american",
    "caribeno",
    "mexican",
};

// words and keys run parallel, both subscripted by culture number; byWord leads from a word back
// to that number.
struct CultureTables {
    std::string words[kCultureCount];
    std::string keys[kCultureCount];
    // Every pop of the scenario names its culture.
    CNoCaseIndex byWord;
    CultureTables() {
        for (int i = 0; i < kCultureFirstExtra; ++i) {
            words[i] = kCultureWords[i];
            // Only the letters a to z are raised, without regard to locale, and underscores stay:
            // "north_german" gives "CULTURE_NORTH_GERMAN".
            std::string key = "CULTURE_";
            for (const char* p = kCultureWords[i]; *p; ++p)
                key += (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 'a' + 'A') : *p;
            keys[i] = key;
        }
        // Culture 121 is "galla"; its key ends in an underscore, which the rule above does not
        // produce, so it is replaced after the loop.
        keys[121] = "CULTURE_GALLA_";
        // Fills the spare numbers after the named cultures: 229 becomes "culture_extra_0" with the
        // key "_CULTURE_EXTRA_0_", and 328 becomes "culture_extra_99".
        for (int n = 0; kCultureFirstExtra + n < kCultureCount; ++n) {
            words[kCultureFirstExtra + n] = "culture_extra_" + std::to_string(n);
            keys[kCultureFirstExtra + n] = "_CULTURE_EXTRA_" + std::to_string(n) + "_";
        }
        byWord.Reserve(kCultureCount);
        for (int i = 0; i < kCultureCount; ++i)
            byWord.Add(words[i].c_str(), i);
    }
};

// Built on the first call and kept until the program ends, so the character pointers handed out by
// CultureKeyword and CultureTextKey stay valid after the call.
const CultureTables& Cultures() {
    static const CultureTables tables;
    return tables;
}

// The subscript is the ideology number. The key, colour and partner arrays use the same order, so
// a change here must be made in all of them.
const int kIdeologies[kIdeologyCount] = {
    KW_reactionary, KW_conservative, KW_liberal, KW_anarcho_liberal,
    KW_socialist,   KW_communist,    KW_fascist,
};
const char* const kIdeologyKeys[kIdeologyCount] = {
    "ID_REACTIONARY", "ID_CONSERVATIVE", "ID_LIBERAL", "ID_ANARCHO_LIBERAL",
    "ID_SOCIALIST",   "ID_COMMUNIST",    "ID_FASCIST"};

// The subscript is the religion number, shared with the text keys and colours. This array takes
// its size from its entries, so kNamedReligionCount has to be kept in step by hand.
const int kNamedReligions[] = {
    KW_protestant, KW_catholic, KW_orthodox, KW_sunni,  KW_shiite, KW_konfucius,
    KW_theravada,  KW_mahayana, KW_hindu,    KW_shinto, KW_jewish, KW_pagan,
};
constexpr int kNamedReligionCount = 12;
// The spare religions are converted by adding to and subtracting from this value, which requires
// their keywords to be consecutive.
constexpr int kKeywordFirstReligionExtra = KW_religion_extra_0; // religion_extra_0 .. _19

} // namespace

const char* CultureKeyword(int culture) {
    if (culture < 0 || culture >= kCultureCount) culture = 0;
    return Cultures().words[culture].c_str();
}
const char* CultureTextKey(int culture) {
    if (culture < 0 || culture >= kCultureCount) culture = 0;
    return Cultures().keys[culture].c_str();
}
// The word "none" and an unknown word both give 0, so a caller cannot tell them apart;
// CCultureSet::Read reports either.
int CultureFromName(const char* name) {
    if (!name) return 0;
    return Cultures().byWord.Find(name, 0);
}

int IdeologyKeyword(int ideology) {
    return ideology >= 0 && ideology < kIdeologyCount ? kIdeologies[ideology] : kKeywordNone;
}
// The answer for no match equals kIdeologyCount, one past the last ideology, so it must not be
// used as a subscript unchecked.
int IdeologyFromKeyword(int keyword) {
    for (int i = 0; i < kIdeologyCount; ++i)
        if (kIdeologies[i] == keyword) return i;
    return kIdeologyNone;
}
const char* IdeologyWord(int ideology) {
    return KeywordText(IdeologyKeyword(ideology));
}
const char* IdeologyTextKey(int ideology) {
    return ideology >= 0 && ideology < kIdeologyCount ? kIdeologyKeys[ideology] : nullptr;
}

int ReligionKeyword(int religion) {
    if (religion >= 0 && religion < kNamedReligionCount) return kNamedReligions[religion];
    // Religion 12 gives the first spare keyword and religion 31 the twentieth.
    if (religion >= kNamedReligionCount && religion < kReligionCount)
        return kKeywordFirstReligionExtra + religion - kNamedReligionCount;
    return kKeywordNone;
}
int ReligionFromKeyword(int keyword) {
    for (int i = 0; i < kNamedReligionCount; ++i)
        if (kNamedReligions[i] == keyword) return i;
    // The difference is negative for keywords below the spare range, hence the test at both ends.
    // The keyword of religion_extra_3 gives 3 and so religion 15.
    const int extra = keyword - kKeywordFirstReligionExtra;
    if (extra >= 0 && extra < kReligionCount - kNamedReligionCount)
        return kNamedReligionCount + extra;
    return kReligionNone;
}
const char* ReligionWord(int religion) {
    return KeywordText(ReligionKeyword(religion));
}

const char* CultureName(int culture) {
    return CTextDb::GetText(CultureTextKey(culture));
}

// An ideology out of range has no key, and the text database is then not asked.
const char* IdeologyName(int ideology) {
    const char* key = IdeologyTextKey(ideology);
    return key ? CTextDb::GetText(key) : nullptr;
}

// A spare religion has a script keyword of its own but shares the pagan text, so its displayed
// name does not identify it.
const char* ReligionTextKey(int religion) {
    static const char* const kKeys[kNamedReligionCount] = {
        "PROTESTANT", "CATHOLIC", "ORTHODOX", "SUNNI",  "SHIITE", "KONFUCIAN",
        "THERAVADA",  "MAHAYANA", "HINDU",    "SHINTO", "JEWISH", "PAGAN"};
    return religion >= 0 && religion < kNamedReligionCount ? kKeys[religion] : "PAGAN";
}
const char* ReligionName(int religion) {
    return CTextDb::GetText(ReligionTextKey(religion));
}

// ---- Colours and the display order ------------------------------------------------

namespace {

struct Rgb {
    int r, g, b;
};

const Rgb kIdeologyColours[kIdeologyCount] = {
    {0, 0, 128}, {0, 0, 255}, {255, 255, 0}, {128, 128, 0}, {255, 0, 0}, {0, 0, 128}, {32, 32, 32},
};
// Each pair points at one another; -1 marks the ideology without a partner.
const int kIdeologyPartner[kIdeologyCount] = {1, 0, 3, 2, 5, 4, -1};

const Rgb kReligionColours[kNamedReligionCount] = {
    {128, 128, 128}, {0, 0, 0},     {192, 160, 100}, {0, 128, 0},   {0, 240, 0},     {128, 0, 0},
    {255, 255, 0},   {255, 0, 0},   {0, 0, 128},     {0, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// Holds culture numbers by display position. It is all zeros before sorting, so it may be read
// only when g_CultureOrderSorted is set.
int g_CultureOrder[kCultureCount] = {};
bool g_CultureOrderSorted = false;

} // namespace

// Culture 9 has g 3, b 1 and r 1, which packs to 6144 + 256 + 1 = 6401 in format 0 and to 3072 +
// 128 + 1 = 3201 otherwise.
uint16_t CultureColour(int culture) {
    const int g = (culture + 8) % 14;
    const int b = culture % 4;
    const int r = culture / 8;
    const int pixel = PixelFormat == 0 ? g * 2048 + b * 256 + r : g * 1024 + b * 128 + r;
    return static_cast<uint16_t>(pixel);
}

// The numbers are positions in kCultureWords: 1 to 40 run from spanish to flemish, 88 to 106 from
// bai to muong, and 219 and 220 are beifaren and nanfaren. The last range takes in culture_extra_0
// to culture_extra_24.
bool IsMobileCulture(int culture) {
    return (culture >= 1 && culture <= 40) || (culture >= 50 && culture <= 52) ||
           (culture >= 88 && culture <= 106) || culture == 219 || culture == 220 ||
           (culture >= 229 && culture <= 253);
}

// Fetches each name once into a local array, so the comparisons need no further text lookups. The
// order is reset to plain numbers on every call, so the result does not depend on an earlier sort.
void SortCultureOrder() {
    std::string names[kCultureCount];
    for (int i = 0; i < kCultureCount; ++i) {
        const char* name = CultureName(i);
        // A culture without a text sorts as an empty name, ahead of those that have one.
        names[i] = name ? name : "";
        g_CultureOrder[i] = i;
    }
    // Equal names keep index order, so every machine lists them alike.
    std::stable_sort(std::begin(g_CultureOrder), std::end(g_CultureOrder), [&](int a, int b) {
        return CompareNoCase(names[a].c_str(), names[b].c_str()) < 0;
    });
    g_CultureOrderSorted = true;
}

int CultureDisplayOrder(int position) {
    if (position < 0 || position >= kCultureCount) return 0;
    // Until the order has been sorted, a position stands for the culture of the same number.
    return g_CultureOrderSorted ? g_CultureOrder[position] : position;
}

uint16_t IdeologyColour(int ideology) {
    if (ideology < 0 || ideology >= kIdeologyCount) return 0;
    const Rgb& c = kIdeologyColours[ideology];
    return CGfxAccess::PackColor(c.r, c.g, c.b);
}

// Only a is used as a subscript, so only a is range-checked; b is merely compared.
bool IsPartnerIdeology(int a, int b) {
    if (a < 0 || a >= kIdeologyCount) return false;
    // The first test keeps a b of -1 from matching the -1 that marks an ideology without a
    // partner.
    return kIdeologyPartner[a] >= 0 && kIdeologyPartner[a] == b;
}

uint16_t ReligionColour(int religion) {
    if (religion < 0 || religion >= kNamedReligionCount) return 0;
    const Rgb& c = kReligionColours[religion];
    return CGfxAccess::PackColor(c.r, c.g, c.b);
}
