/*
 * Turns blocks of text into effect commands and keeps them in file order. Reading a list makes one
 * command for each "command" block, and the command sends its argument words through a chain of
 * lookups that turns them into numbers. The type read so far steers that chain, so "type" has to
 * stand before the arguments it governs. Both levels run on the same statement loop, and a refused
 * key costs only the block it stands in. Applying, posting and describing are passed to one shared
 * set of hooks, which has to be filled before they have any effect.
 */
#include "world/CommandList.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/TextDb.h"
#include "core/Utilities.h"
#include "military/UnitTypes.h"
#include "world/BuildingTypes.h"
#include "world/CountryTag.h"
#include "world/Culture.h"
#include "world/Goods.h"
#include "world/Politics.h"
#include "world/PopTypes.h"
#include "world/ProvinceProject.h"

namespace {

constexpr const char* kUnknownLhs = "unknown lhs in command";

// One row of a source table. IndexByKeyword narrows the value to 16 bits and uses the keyword
// unchecked as an array index, so a keyword must lie within 0 to kLastKeywordId and a value must
// not be -1, which stands for no entry.
struct SKeywordValue {
    int keyword;
    int value;
};

// The rows come from the included list, through a macro that exists only around the include.
// CommandKeywordCount counts these rows, so a keyword listed twice would count twice.
constexpr SKeywordValue kCommandTypes[] = {
#define HALBRENT_COMMAND_TYPE(keyword, type) {keyword, type},
#include "world/CommandTypes.inc"
#undef HALBRENT_COMMAND_TYPE
};

// Value words that no lookup of the world claims.
constexpr SKeywordValue kValueConstants[] = {
    {KW_cultural_majority, 11},
    {KW_cultural_minority, 12},
    {KW_religious_majority, 13},
    {KW_religious_minority, 14},
    {KW_yes, 1},
    {KW_no, 0},
    {KW_land, 0},
    {KW_naval, 1},
    {KW_now, 0},
    {KW_on_upgrade, 1},
    {KW_us, 2},
    {KW_them, 3},
    {KW_jingoism, 14},
    {KW_full_citizenship, 13},
    {KW_laissez_faire, 0},
    {KW_interventionism, 1},
    {KW_state_capitalism, 2},
    {KW_planned_economy, 3},
    {KW_free_trade, 4},
    {KW_protectionism, 5},
    {KW_moralism, 6},
    {KW_pluralism, 7},
    {KW_secularized, 8},
    {KW_atheism, 9},
    {KW_slavery, 10},
    {KW_residence, 11},
    {KW_limited_citizenship, 12},
    {KW_anti_military, 16},
    {KW_education, 0},
    {KW_police, 1},
    {KW_social, 2},
    {KW_rich, 8},
    {KW_middle, 9},
    {KW_low, 10},
    {KW_theoretical, 4},
    {KW_application, 5},
    {KW_total, 6},
    {KW_supplies, 7},
    {KW_defense, 3},
    {KW_elite, 0},
    {KW_pro_military, 15},
    {KW_pacifism, 17},
};

// Keyword id -> value, -1 where the keyword has none.
template <size_t N>
std::array<int16_t, kLastKeywordId + 1> IndexByKeyword(const SKeywordValue (&entries)[N]) {
    std::array<int16_t, kLastKeywordId + 1> index;
    // Zero is a real value in the tables (KW_no, KW_land), so empty slots need a number of their
    // own.
    index.fill(-1);
    // When a keyword appears twice the later row wins.
    for (const SKeywordValue& e : entries)
        index[static_cast<size_t>(e.keyword)] = static_cast<int16_t>(e.value);
    return index;
}

int Lookup(const std::array<int16_t, kLastKeywordId + 1>& index, int keyword) {
    // A token kind outside the table gets the same answer as a keyword without an entry, so
    // callers can pass any kind.
    if (keyword < 0 || keyword > kLastKeywordId) return -1;
    return index[static_cast<size_t>(keyword)];
}

const std::array<int16_t, kLastKeywordId + 1>& CommandTypeIndex() {
    // Built on the first call and shared by later ones, which reduces each lookup to one array
    // access.
    static const auto index = IndexByKeyword(kCommandTypes);
    return index;
}

const std::array<int16_t, kLastKeywordId + 1>& ValueConstantIndex() {
    static const auto index = IndexByKeyword(kValueConstants);
    return index;
}

// A number read from a file as an int: clamped to the int range, toward zero.
int TruncClamped(float value) {
    // NaN fails both comparisons below and would reach the cast, whose result is then undefined.
    if (std::isnan(value)) return 0;
    // The bound is the largest float below 2^31. That value and everything above it, infinity
    // included, give 2147483647; inside the range 3.9 gives 3 and -3.9 gives -3.
    if (value >= 2147483520.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The rest of a block whose statement was refused: -2, or -1 at the end of
// the file.
int AbandonBlock(CParser& parser, int answer) {
    // After the end of the file there is nothing left to skip, so the answer is passed on as it
    // is.
    if (answer == -1) return -1;
    return parser.SkipBlock() == 0 ? -2 : -1;
}

// Reads the statements of a block whose opening brace is taken, handing each
// "key = value" to onStatement, up to and including the closing brace: 0, or
// onStatement's non-zero answer, or -1 (reported) when the file ends inside
// the block.
template <class F> int ReadStatements(CParser& parser, const char* endOfFile, F&& onStatement) {
    for (;;) {
        const int got = parser.ReadStatement();
        if (got == -1) {
            parser.Error(endOfFile);
            return -1;
        }
        if (got != 1) {
            // Only a closing brace ends the block. It is peeked at first so that another token is
            // left for the next round of the loop.
            if (parser.PeekToken().kind == TOKEN_CLOSE_BRACE) {
                parser.NextToken();
                return 0;
            }
            continue;
        }
        // A non-zero answer leaves at once, without looking for the closing brace. The callback
        // must therefore have passed over the rest of the block itself, as AbandonBlock does.
        if (const int answer = onStatement(); answer != 0) return answer;
    }
}

} // namespace

int CommandTypeOfKeyword(int keyword) {
    return Lookup(CommandTypeIndex(), keyword);
}

int CommandKeywordCount() {
    return static_cast<int>(std::size(kCommandTypes));
}

// An unknown keyword does not stop the reading: the command keeps type 18, and the arguments that
// follow are read under it.
int CommandTypeFromKeyword(CParser& parser, const CToken& token) {
    const int type = CommandTypeOfKeyword(token.kind);
    if (type >= 0) return type;
    parser.Error("Illegal Command Type");
    return 18;
}

void CCommand::SetText(const char* text) {
    // strnlen stops at the limit, so a longer word is cut to its first 255 bytes. The pointer must
    // not be null.
    m_text.assign(text, strnlen(text, kMaxText));
}

// Works because the setters change only the current arguments and leave the values read alone.
// Type, text and tokens are not touched.
void CCommand::ResetArguments() {
    m_value = m_valueRead;
    m_which = m_whichRead;
    m_when = m_whenRead;
    m_where = m_whereRead;
}

// The tests run from the most specific to the most general and the first match wins, so moving one
// changes what an ambiguous word means. Before a type is read m_type is -1, and none of the
// branches that depend on the type apply.
float CCommand::ParseCommandValue(CParser& parser, const CToken& token) {
    const int kind = token.kind;
    const int type = m_type;

    // Working hours: 14 hours give 1, 8 give 4, 1 gives 7.
    if (type == 80) {
        const int n = token.GetInt();
        if (n > 14) return 0;
        // Zero and negative numbers pass unchanged; the formula below would turn 0 into 8. Its
        // integer division makes neighbours share a step: 13 and 14 both give 1, 7 and 8 both give
        // 4.
        if (n <= 0) return static_cast<float>(n);
        return static_cast<float>((16 - n) / 2);
    }
    if (type >= 86 && type <= 89) {
        // For these types goods are tried ahead of country tags; for other types they come near
        // the end of the chain. Zero means that the word names no goods.
        if (const int goods = GoodsFromKeyword(kind); goods != 0) return static_cast<float>(goods);
    }
    if (const int country = GetCountryIdByTag(token.Text()); country != 0)
        return static_cast<float>(country);
    // Placed ahead of the number test, so that a name made of digits is still kept as text. The
    // numeric argument is then 0.
    if (type == 193 || type == 194) {
        SetText(token.Text());
        return 0;
    }
    if (kind == TOKEN_NUMBER) return token.GetFloat();
    // Unlike the two types above, these come after the number test: a number stays a number, and
    // only other words become text.
    if (type >= 206 && type <= 211) {
        SetText(token.Text());
        return 0;
    }
    // For the types listed here the keyword has one fixed meaning. The lookup's answer is returned
    // as it is, and the general chain below is not tried.
    if (type >= 62 && type <= 161) {
        switch (type) {
        case 62:
            return static_cast<float>(TechSchoolFromKeyword(kind));
        case 71:
            return static_cast<float>(GovernmentFromKeyword(kind));
        case 72:
            return static_cast<float>(ExecutiveFromKeyword(kind));
        case 73:
            return static_cast<float>(PartySystemFromKeyword(kind));
        case 74:
            return static_cast<float>(NationalValueFromKeyword(kind));
        case 75:
            return static_cast<float>(VotingRightsFromKeyword(kind));
        case 76:
            return static_cast<float>(PressRightsFromKeyword(kind));
        case 77:
            return static_cast<float>(PoliticalPartiesFromKeyword(kind));
        case 78:
            return static_cast<float>(TradeUnionsFromKeyword(kind));
        case 81:
        case 82:
        case 83:
        case 84:
        case 85:
            return static_cast<float>(ReformLevelFromKeyword(kind));
        case 98:
        case 99:
            return static_cast<float>(BuildingTypeFromKeyword(kind));
        case 145:
            return static_cast<float>(PopTypeFromKeyword(kind));
        case 161:
            return static_cast<float>(IdeologyFromKeyword(kind));
        // A type in the range without a case of its own, such as 100, goes on to the general
        // chain.
        default:
            break;
        }
    }
    // From here the word may be of any kind. Each lookup has its own number for "not found" (25,
    // 16, 10, 7, 32, 0, 59, 6), and the comparison beside it must stay equal to that number, or
    // every word would stop at that lookup.
    if (const int v = DivisionTypeFromToken(kind); v != 25) return static_cast<float>(v);
    if (const int v = DivisionExtraFromToken(kind); v != 16) {
        // Divisions and extras both come back as plain numbers, so this flag tells them apart. It
        // belongs to the whole command, whichever argument set it.
        m_isExtra = 1;
        return static_cast<float>(v);
    }
    if (const int v = PopTypeFromKeyword(kind); v != 10) return static_cast<float>(v);
    if (const int v = IdeologyFromKeyword(kind); v != 7) return static_cast<float>(v);
    if (const int v = ReligionFromKeyword(kind); v != 32) return static_cast<float>(v);
    if (const int v = GoodsFromKeyword(kind); v != 0) return static_cast<float>(v);
    if (const int v = CultureFromName(token.Text()); v != 0) return static_cast<float>(v);
    if (const int v = BuildingTypeFromKeyword(kind); v != 59) return static_cast<float>(v);
    if (const int v = ProjectKindFromToken(kind); v != 6) return static_cast<float>(v);
    // The last resort. The numbers repeat between groups, for example KW_yes and KW_naval are both
    // 1, so the result has a meaning only together with the command's type.
    if (const int v = Lookup(ValueConstantIndex(), kind); v >= 0) return static_cast<float>(v);
    // Reading goes on after the report, with 0 as the argument.
    parser.Error("Unrecognisable which or value");
    return 0;
}

int CCommand::ParseCommandLine(CParser& parser) {
    // Stays -1 when the block has no "type" key.
    m_type = -1;
    m_value = m_valueRead = 0;
    m_which = m_whichRead = 0;
    m_when = m_whenRead = 0;
    m_where = m_whereRead = 0;
    m_typeToken = m_whichToken = m_valueToken = m_whenToken = m_whereToken = 0;
    m_isExtra = 0;
    return ReadStatements(parser, "Command block ends with the file", [&]() -> int {
        const int key = parser.Lhs().kind;
        // A block on the right is refused even for a known key, because each argument is a single
        // token. What was read before the refusal stays in the command.
        if (parser.RhsIsBlock() || (key != KW_type && key != KW_value && key != KW_which &&
                                    key != KW_where && key != KW_when))
            return AbandonBlock(parser, parser.Reject(kUnknownLhs, -2));
        const CToken rhs = parser.Rhs();
        switch (key) {
        case KW_type:
            // Has to be stored before the next argument is read, since ParseCommandValue looks at
            // m_type.
            m_type = CommandTypeFromKeyword(parser, rhs);
            m_typeToken = rhs.kind;
            break;
        case KW_value:
            // The current and the read value start out equal. This argument keeps its fraction,
            // while the other three are truncated: 2.5 stays 2.5 here but becomes 2 under "which".
            m_value = m_valueRead = ParseCommandValue(parser, rhs);
            m_valueToken = rhs.kind;
            break;
        case KW_which:
            m_which = m_whichRead = TruncClamped(ParseCommandValue(parser, rhs));
            m_whichToken = rhs.kind;
            break;
        case KW_where:
            m_where = m_whereRead = TruncClamped(ParseCommandValue(parser, rhs));
            m_whereToken = rhs.kind;
            break;
        default: // KW_when
            m_when = m_whenRead = TruncClamped(ParseCommandValue(parser, rhs));
            m_whenToken = rhs.kind;
            break;
        }
        return 0;
    });
}

// Each command is duplicated, so changing an argument in one list does not show in the other.
CCommandList::CCommandList(const CCommandList& other)
    : m_aiChance(other.m_aiChance), m_name(other.m_name) {
    m_commands.reserve(other.m_commands.size());
    for (const auto& c : other.m_commands)
        m_commands.push_back(std::make_unique<CCommand>(*c));
}

CCommandList& CCommandList::operator=(const CCommandList& other) {
    // The copy is completed in a temporary and then moved in, so a failure while copying leaves
    // this list as it was.
    if (this != &other) *this = CCommandList(other);
    return *this;
}

void CCommandList::Remove(int i) {
    if (i < 0 || i >= GetCommandCount()) return;
    // Later commands move down by one index, and references to the removed command become invalid.
    m_commands.erase(m_commands.begin() + i);
}

void CCommandList::Clear() {
    m_commands.clear();
    m_aiChance = 0;
    m_name.clear();
}

// Commands are added behind those already in the list.
int CCommandList::Read(CParser& parser) {
    return ReadStatements(parser, "Command list ends with the file", [&]() -> int {
        const int key = parser.Lhs().kind;
        if (key == KW_command && parser.RhsIsBlock()) {
            auto command = std::make_unique<CCommand>();
            const int answer = command->ParseCommandLine(parser);
            // Stored whatever the answer, so a command with an unknown key keeps the arguments
            // read before it.
            m_commands.push_back(std::move(command));
            // A -2 means that the command's own block has already been passed over, so the list
            // carries on with the next statement. Only the end of the file stops it.
            return answer == -1 ? -1 : 0;
        }
        // Here the refusal ends the whole list; the commands read so far remain.
        if (parser.RhsIsBlock() || (key != KW_ai_chance && key != KW_name))
            return AbandonBlock(parser, parser.Reject(kUnknownLhs, -2));
        if (key == KW_ai_chance) {
            m_aiChance = parser.Rhs().GetInt();
            return 0;
        }
        const char* word = parser.Rhs().Text();
        // Matched in any case but stored in capitals, and not looked up as a text key.
        if (EqualsNoCase(word, "AI_EVENT")) {
            m_name = "AI_EVENT";
        } else {
            const char* text = CTextDb::GetText(word);
            // A word without an entry in the text database is itself used as the name.
            m_name = std::strcmp(text, CTextDb::kUnknown) == 0 ? word : text;
        }
        return 0;
    });
}

void CCommandList::Execute(CCountry& country) const {
    // Calling an empty std::function would throw, hence the test.
    if (EffectHooks().execute) EffectHooks().execute(*this, country);
}

void CCommandList::Post(CCountry& country) const {
    if (EffectHooks().post) EffectHooks().post(*this, country);
}

std::string CCommandList::Describe(int index) const {
    // The index is checked here, so the hook receives only valid ones.
    if (index < 0 || index >= GetCommandCount() || !EffectHooks().describe) return {};
    return EffectHooks().describe(*this, index);
}

SLastPick& LastPick() {
    // One record for the whole process, handed out by reference so that callers can write to it.
    static SLastPick pick;
    return pick;
}

void ResetLastPick() {
    LastPick() = SLastPick();
}

CEffectHooks& EffectHooks() {
    // Created on first use, so it can be filled during start-up whatever the order in which static
    // objects are built.
    static CEffectHooks hooks;
    return hooks;
}

void ResetEffectHooks() {
    // A fresh set has every hook empty, which makes the list operations do nothing again.
    EffectHooks() = CEffectHooks();
}
