/*
 * Holds the technologies of five tech files in a fixed table of categories, areas and
 * applications, decides which of them a country may research and carries its research projects to
 * completion. Loading fills the table, and everything after it finds technologies by id or walks
 * the table. Country blocks are therefore read after the tech files: a project or a scenario's
 * list of known technologies resolves its ids at that moment. Projects belong to the country's
 * list but point at technologies the table owns, so freeing the table leaves such pointers
 * dangling. A project starts with a date and a cost, takes research points as it advances, and on
 * completion enters its technology in the country's list and applies the effects.
 */
#include "world/Technology.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "core/CriticalError.h"
#include "core/FieldDescriptor.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "core/TextDb.h"
#include "world/Country.h"

namespace {

// The position of a file is the index GetTechCategory takes for it. The type that picks a
// category's quota comes from the category key inside the file, not from this order.
const char* const kTechFiles[kTechCategoryCount] = {
    "army_tech.txt", "navy_tech.txt", "commerce_tech.txt", "culture_tech.txt", "industry_tech.txt",
};

constexpr const char* kUnknownLhs = "unknown lhs in tech file";

// Lives as long as the program: a load empties and refills these slots instead of making new ones.
// Each area owns its technologies.
CTechCategory g_Categories[kTechCategoryCount];

// Ids of projects read without one: every machine reads the same file and
// numbers them alike.
int g_ProjectIdCounter = 0;

CDate TechToday() {
    const CDate* now = HookCurrentDate();
    return now ? *now : CDate();
}

// Looks the value up as a text key and falls back to the value itself, so a file may hold either a
// key or the plain text. The result can point into the caller's own token and has to be copied
// before the parser moves on.
const char* TextOrValue(const char* value) {
    const char* text = CTextDb::GetText(value);
    return std::strcmp(text, CTextDb::kUnknown) == 0 ? value : text;
}

// The keys of a single value in the tech files and the project block.
bool IsValueKey(int key) {
    switch (key) {
    case KW_name:
    case KW_desc:
    case KW_cost:
    case KW_time:
    case KW_pos_offset:
    case KW_neg_offset:
    case KW_year:
    case KW_chance:
    case KW_category:
    case KW_progress:
    case KW_status: return true;
    default: return false;
    }
}

// A key of a single value given a block: reported and the block passed
// over. True when that was the case; result is then 0, or -1 at the end of
// the file. (The id is a number in the tech files and a block in projects.)
bool BlockInPlaceOfValue(CParser& parser, bool idIsBlock, int& result) {
    const int key = parser.Lhs().kind;
    if (!parser.RhsIsBlock() || !(IsValueKey(key) || (key == KW_id && !idIsBlock))) return false;
    result = parser.Reject("a block where a value was expected", 0);
    return true;
}

// An unknown keyword leaves the type as it was.
int CategoryFromKeyword(int keyword, int current) {
    switch (keyword) {
    case KW_army: return TECH_ARMY;
    case KW_navy: return TECH_NAVY;
    case KW_commerce: return TECH_COMMERCE;
    case KW_culture: return TECH_CULTURE;
    case KW_industry: return TECH_INDUSTRY;
    default: return current;
    }
}

// Walks every area slot, also those past areaCount; a slot the file did not fill has an empty
// list.
template <class F> void ForEachTechnology(F&& f) {
    for (CTechCategory& c : g_Categories)
        for (CTechArea& a : c.areas)
            for (CTechnology* t : a.applications) f(*t);
}

// A float outside the range of int has no defined conversion, so the ends are cut off first: 3e9
// gives INT_MAX. 2147483520 is the largest float below 2^31. NaN, which differs from itself, gives
// 0.
int ClampToInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

// ---------------------------------------------------------------------------
// CTechItem

void CTechItem::ReadName(const char* value) { SetName(TextOrValue(value)); }

void CTechItem::ReadDescription(const char* value) { description = TextOrValue(value); }

// Makes the item ready for another load. It leaves the registry while it still has its id, and the
// unlock list is marked unbuilt because its ids belong to the load being dropped.
void CTechItem::ResetItem() {
    if (!GetId().IsNull()) Unregister();
    m_Id = kNullId;
    SetName("");
    description.clear();
    unlocks.RemoveAll();
    triggeredEvents.RemoveAll();
    unlocksBuilt = false;
}

CFieldDescriptor* CTechItem::Write() const {
    auto* block = new CBlockField;
    block->AddPair(KW_id, new CObjectIdField(GetId()));
    return block;
}

// Built at the first call by searching all technologies for those that require this item: if B
// requires A, A's list holds B. It is then kept until ResetItem, so a call before every tech file
// is read would fix an incomplete list.
CTechIdList& CTechItem::GetUnlockedList() {
    if (!unlocksBuilt) {
        const CObjectId self = GetId();
        ForEachTechnology([&](CTechnology& t) {
            if (t.required.Contains(self)) unlocks.AddTail(t.GetId());
        });
        unlocksBuilt = true;
    }
    return unlocks;
}

// Empty for anything but an application with triggered events. An event is listed only when the
// name hook is set and finds a name for it; "*" marks those the country already has, and without a
// country all get "-".
std::string CTechItem::TriggersText(const CCountry* country) const {
    if (!IsApplication() || triggeredEvents.IsEmpty()) return {};
    std::string text = CTextDb::GetText("TECH_TRIGG");
    for (const CObjectId& event : triggeredEvents) {
        std::string name;
        if (!EffectHooks().eventName || !EffectHooks().eventName(event, name)) continue;
        const bool had = country && country->inventions.Contains(event);
        text += had ? " * " : " - ";
        text += name;
        text += "\n";
    }
    return text;
}

// ---------------------------------------------------------------------------
// Reading the tech files

int CTechnology::Read(CParser* parser) {
    CParser& p = *parser;
    description.clear();
    return p.ReadBlock([&]() -> int {
        const CToken& value = p.Rhs();
        int sub = 0;
        if (BlockInPlaceOfValue(p, false, sub)) return sub;
        switch (p.Lhs().kind) {
        case KW_name: ReadName(value.Text()); break;
        case KW_desc: ReadDescription(value.Text()); break;
        case KW_cost: cost = value.GetFloat(); break;
        case KW_time: time = value.GetFloat(); break;
        case KW_pos_offset: posOffset = value.GetFloat(); break;
        case KW_neg_offset: negOffset = value.GetFloat(); break;
        case KW_year: year = value.GetInt(); break;
        // Accepted and ignored; without this case the key would be rejected as unknown.
        case KW_chance: break;
        case KW_id: SetTechId(value.GetInt()); break;
        case KW_required:
            if (!p.RhsIsBlock()) {
                p.Error("required : No Left curly");
            } else if (p.ReadIdList(kIdTypeTechnology, required) != 0) {
                p.Error("required : not an id number");
                // The list was left in the middle, so the rest of its block is passed over;
                // otherwise its remaining numbers would be read as keys of the technology.
                sub = p.SkipBlock();
            }
            break;
        case KW_effects:
            if (!p.RhsIsBlock()) p.Error("effects : No Left curly");
            else sub = effects.Read(p);
            break;
        default: return p.Reject(kUnknownLhs, -2);
        }
        // Only the end of the file is passed on; any other result of a nested read counts as 0.
        return sub == -1 ? -1 : 0;
    });
}

CTechArea::~CTechArea() { applications.DeleteOwnedList(); }

// The area is a slot in a static table, so its technologies are deleted here between loads and not
// only by the destructor at the end of the program.
void CTechArea::Free() {
    applications.DeleteOwnedList();
    ResetItem();
}

int CTechArea::Read(CParser* parser) {
    CParser& p = *parser;
    return p.ReadBlock([&]() -> int {
        const CToken& value = p.Rhs();
        int sub = 0;
        if (BlockInPlaceOfValue(p, false, sub)) return sub;
        switch (p.Lhs().kind) {
        case KW_name: ReadName(value.Text()); break;
        case KW_desc: ReadDescription(value.Text()); break;
        case KW_id: SetTechId(value.GetInt()); break;
        case KW_application: {
            if (!p.RhsIsBlock()) {
                p.Error("application : No Left curly");
                break;
            }
            auto* tech = new CTechnology;
            sub = tech->Read(&p);
            tech->categoryType = categoryType;
            // Takes the area's id as read so far: the id has to stand before the applications in
            // the file, or they get the null id left by ResetItem.
            tech->areaId = GetId();
            // Added even when its block broke off, so that the area owns the technology and
            // deletes it later.
            applications.AddTail(tech);
            break;
        }
        default: return p.Reject(kUnknownLhs, -2);
        }
        return sub == -1 ? -1 : 0;
    });
}

void CTechCategory::Free() {
    for (CTechArea& a : areas) {
        a.Free();
        a.position = 0;
        a.categoryType = 0;
    }
    areaCount = 0;
    type = 0;
    ResetItem();
}

int CTechCategory::Read(CParser* parser) {
    CParser& p = *parser;
    description.clear();
    areaCount = 0;
    return p.ReadBlock([&]() -> int {
        const CToken& value = p.Rhs();
        int sub = 0;
        if (BlockInPlaceOfValue(p, false, sub)) return sub;
        switch (p.Lhs().kind) {
        case KW_name: ReadName(value.Text()); break;
        case KW_desc: ReadDescription(value.Text()); break;
        case KW_category: type = CategoryFromKeyword(value.kind, type); break;
        case KW_id: SetTechId(value.GetInt()); break;
        case KW_area:
            if (!p.RhsIsBlock()) {
                p.Error("area : No Left curly");
            } else if (areaCount >= kTechAreasPerCategory) {
                // The category has room for five areas; the rest is left out.
                p.Error("more than five areas in tech file");
                sub = p.SkipBlock();
            } else {
                CTechArea& area = areas[areaCount];
                area.position = areaCount;
                // The area copies the type known at this point and hands it on to its
                // technologies, so the category key has to come before the first area.
                area.categoryType = type;
                ++areaCount;
                sub = area.Read(&p);
            }
            break;
        default: return p.Reject(kUnknownLhs, -2);
        }
        return sub == -1 ? -1 : 0;
    });
}

CTechCategory* GetTechCategory(int index) {
    return index >= 0 && index < kTechCategoryCount ? &g_Categories[index] : nullptr;
}

void LoadTechFiles() {
    // The old items give up their ids before the files register the same ids again.
    FreeTechFiles();
    for (int i = 0; i < kTechCategoryCount; ++i) {
        const std::string path = std::string("db\\tech\\") + kTechFiles[i];
        CParser parser(path.c_str(), "r");
        parser.ReadToEnd([&]() -> int {
            if (parser.Lhs().kind == KW_technology && parser.RhsIsBlock())
                return g_Categories[i].Read(&parser);
            return parser.Reject(kUnknownLhs, 0);
        });
    }
}

void FreeTechFiles() {
    for (CTechCategory& c : g_Categories) c.Free();
    g_ProjectIdCounter = 0;
}

CTechnology* FindTechnology(const CObjectId& id) {
    // Areas and categories get their ids through the same call as technologies, so the type alone
    // does not prove a technology. The cast below gives null for an id that names one of them.
    if (id.type != kIdTypeTechnology) return nullptr;
    return dynamic_cast<CTechnology*>(FindObjectById(id));
}

CTechnology* FindTechnology(int number) { return FindTechnology(CObjectId(kIdTypeTechnology, number)); }

// ---------------------------------------------------------------------------
// Effects

void CTechnology::ApplyEffects(CCountry& country) const {
    // Carries the effects out at once, and does nothing where the hook does not allow the
    // simulation. PostEffects has no such test and hands them to the command list's Post instead.
    if (HookSimulationAllowed()) effects.Execute(country);
}

void CTechnology::PostEffects(CCountry& country) const { effects.Post(country); }

// ---------------------------------------------------------------------------
// Availability and offers

int TechAppStatus(const CTechnology& technology, const CCountry& country) {
    // The first test that matches decides. A technology of 1850 with a missing requirement reports
    // the year in 1840 and the requirement from 1850 on. Only years are compared, so it opens on
    // the first day of its year.
    const CObjectId id = technology.GetId();
    if (country.techApps.Contains(id)) return TECH_KNOWN;
    if (country.deactivated.Contains(id)) return TECH_DEACTIVATED;
    if (TechToday().year < technology.year) return TECH_YEAR_NOT_REACHED;
    for (const CObjectId& r : technology.required)
        if (!country.techApps.Contains(r)) return TECH_REQUIREMENT_MISSING;
    return TECH_AVAILABLE;
}

// Sets how many technologies each category may offer, indexed by category type. Every school
// listed here shares out five; any other establishment gets none. The count n moves one or two of
// the five around, so the offer changes as the country learns.
void TechQuotas(int establishment, int n, int q[kTechCategoryCount]) {
    for (int i = 0; i < kTechCategoryCount; ++i) q[i] = 0;
    // A negative count would give a negative remainder and an index before the array.
    if (n < 0) n = 0;
    // One more for the category the count picks; the picked value `from`
    // stands for `to`.
    const auto oneMore = [q](int i, int from, int to) { ++q[i == from ? to : i]; };
    switch (establishment) {
    case SCHOOL_NAVAL_INDUSTRIAL:
        q[1] = 3;
        q[4] = 1;
        // The extra one goes to a category without a fixed share: the remainders 0, 1, 2 stand for
        // categories 0, 3, 2, since 1 already has three. The cases below replace their own taken
        // index in the same way.
        oneMore(n % 3, 1, 3);
        break;
    case SCHOOL_ARMY_INDUSTRIAL:
        q[0] = 3;
        q[4] = 1;
        oneMore(n % 3, 0, 3);
        break;
    case SCHOOL_BANKER_SCIENCE:
        q[2] = 3;
        q[4] = 1;
        oneMore(n % 3, 2, 3);
        break;
    case SCHOOL_INDUSTRIALIST_SCIENCE:
        q[2] = 1;
        q[4] = 3;
        oneMore(n % 3, 2, 3);
        break;
    case SCHOOL_TRADITIONAL_ACADEMIC:
        for (int i = 0; i < kTechCategoryCount; ++i) q[i] = 1;
        break;
    case SCHOOL_RADICAL_ACADEMIC:
        q[3] = 3;
        oneMore(n % 4, 3, 4);
        // The second pick can fall on the first: n = 2 gives 2 and 6 % 4 = 2, so category 2 gets
        // both, while n = 1 gives category 1 and, with 3 replaced, category 4. The wide product
        // keeps 3 * n from overflowing.
        oneMore(static_cast<int>((3LL * n) % 4), 3, 4);
        break;
    default: break;
    }
}

// The caller owns the returned list but not the technologies in it. With all set, every available
// technology of the category is listed and the quota is ignored.
CList<CTechnology*>* CollectTechApps(const CTechCategory& category, const CCountry& country, bool all) {
    auto* list = new CList<CTechnology*>;
    if (all) {
        for (const CTechArea& a : category.areas)
            for (CTechnology* t : a.applications)
                if (TechAppStatus(*t, country) == TECH_AVAILABLE) list->AddTail(t);
        return list;
    }
    const int known = country.techApps.GetCount();
    int quota[kTechCategoryCount];
    TechQuotas(country.establishment, known, quota);
    // The type comes from data and serves as an index, so one out of range means a quota of 0.
    const int want = category.type >= 0 && category.type < kTechCategoryCount ? quota[category.type] : 0;
    int picked = 0;
    // The search starts at a different area as the number of known technologies grows: with 7
    // known and five areas it goes 2, 3, 4, 0, 1. An area is used up in file order before the next
    // is tried, so one area can fill the whole quota.
    const int first = known % kTechAreasPerCategory;
    for (int k = 0; k < kTechAreasPerCategory && picked < want; ++k) {
        const CTechArea& a = category.areas[(first + k) % kTechAreasPerCategory];
        for (CTechnology* t : a.applications) {
            if (picked >= want) break;
            if (TechAppStatus(*t, country) != TECH_AVAILABLE) continue;
            list->AddTail(t);
            ++picked;
        }
    }
    return list;
}

// The same number is tried as a technology and as an event, and a living country holding either
// counts once. Each takes 50 off 200, and a country with few provinces divides the rest: two
// holders leave 100, which four provinces turn into 100 / 6, about 16.7. The result never falls
// below 1, which four holders already reach.
float TechDiscoveryValue(int number, const CCountry* country) {
    const CObjectId tech(kIdTypeTechnology, number);
    const CObjectId event(kIdTypeEvent, number);
    int a = 0;
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (!c || c->dead) continue;
        if (c->techApps.Contains(tech) || c->inventions.Contains(event)) ++a;
    }
    float v = 200.0f - 50.0f * static_cast<float>(a);
    if (country) {
        const int p = country->ownedProvinces.GetCount();
        float d = 1.0f;
        if (p <= 1) d = 10.0f;
        else if (p == 2) d = 9.0f;
        else if (p == 3) d = 7.5f;
        else if (p == 4) d = 6.0f;
        else if (p == 5) d = 5.0f;
        else if (p <= 9) d = 4.0f;
        else if (p <= 14) d = 3.0f;
        else if (p <= 19) d = 2.0f;
        v /= d;
    }
    return v < 1.0f ? 1.0f : v;
}

std::string TechAllTooltip(CTechItem& item, const CCountry* country) {
    std::string text;
    if (item.IsApplication()) {
        // The cast relies on IsApplication being true for technologies alone.
        const CCommandList& effects = static_cast<CTechnology&>(item).effects;
        for (int i = 0; i < effects.GetCommandCount(); ++i) text += effects.Describe(i) + "\n";
    }
    text += item.TriggersText(country);
    const CTechIdList& unlocked = item.GetUnlockedList();
    if (!unlocked.IsEmpty()) {
        text += CTextDb::GetText("TECH_ALL");
        text += "\n";
        for (const CObjectId& id : unlocked) {
            if (const CTechnology* t = FindTechnology(id)) text += t->GetName();
            text += "\n";
        }
    }
    return text;
}

// ---------------------------------------------------------------------------
// Research projects

bool CTechProject::IsComplete(const CDate& today) const {
    // Both are needed: a project paid in full still waits for its date, and one past its date
    // still waits for its points.
    return today.IsAfterOrEqual(date) && progress >= cost;
}

bool CTechProject::IsComplete() const { return IsComplete(TechToday()); }

int CTechProject::Read(CParser* parser) {
    CParser& p = *parser;
    const int result = p.ReadBlock([&]() -> int {
        const CToken& value = p.Rhs();
        int sub = 0;
        if (BlockInPlaceOfValue(p, true, sub)) return sub;
        switch (p.Lhs().kind) {
        case KW_cost: cost = value.GetFloat(); break;
        case KW_progress: progress = value.GetFloat(); break;
        case KW_status: ongoing = value.kind == KW_ongoing; break;
        case KW_date:
            if (!p.RhsIsBlock()) p.Error("date : No Left curly");
            else sub = date.Read(&p);
            break;
        case KW_project: {
            if (!p.RhsIsBlock()) {
                p.Error("project : No Left curly");
                break;
            }
            CObjectId tech;
            sub = tech.Read(&p);
            technologyId = tech;
            // Null when no technology has this id. The id is kept beside it, so Write can still
            // save the project, and AdvanceTechProjects passes it over.
            technology = FindTechnology(tech);
            break;
        }
        case KW_id:
            if (!p.RhsIsBlock()) {
                p.Error("id : No Left curly");
                break;
            }
            sub = id.Read(&p);
            // Raises the counter to the largest id met, so that a later project without one does
            // not repeat it: after id 40 the next gets 41.
            if (id.type == kIdTypeTechnology && id.id > g_ProjectIdCounter) g_ProjectIdCounter = id.id;
            break;
        default: return p.Reject("unknown lhs in scenario file (tech project)", -2);
        }
        return sub == -1 ? -1 : 0;
    });
    if (id.IsNull()) {
        // A file can raise the count to the largest id: no new id is left then,
        // and a project without one would share an id with another.
        if (g_ProjectIdCounter == INT_MAX) {
            p.Error("tech project : no id left");
            return -1;
        }
        id = CObjectId(kIdTypeTechnology, ++g_ProjectIdCounter);
    }
    return result;
}

CFieldDescriptor* CTechProject::Write() const {
    auto* block = new CBlockField;
    block->AddPair(KW_id, new CObjectIdField(id));
    block->AddPair(KW_project, new CObjectIdField(technology ? technology->GetId() : technologyId));
    block->AddPair(KW_date, date.BuildDescriptor());
    // Saved as a whole number with the fraction cut off, 1234.7 as 1234; progress keeps its
    // fraction.
    block->AddPair(KW_cost, new CIntField(ClampToInt(cost)));
    block->AddPair(KW_progress, new CFloatField(progress));
    block->AddPair(KW_status, new CKeywordField(ongoing ? KW_ongoing : KW_halted));
    return block;
}

CTechProject* StartTechProject(CCountry& country, CTechnology& technology, const CObjectId& id,
                               const CDate& today) {
    const int number = technology.GetId().id;
    // One side of 3000 is favoured under each of the two national values. A favoured project takes
    // nine tenths of the time and the cost: 100 days and 1000 points become 90 and 900 with
    // modifiers of 1.
    const bool favoured = (number < 3000 && country.nationalValue == 1) || (number >= 3000 && country.nationalValue == 0);
    const float f = favoured ? 0.9f : 1.0f;
    auto* project = new CTechProject(&country);
    project->id = id;
    project->technology = &technology;
    project->technologyId = technology.GetId();
    project->ongoing = true;
    // Days are kept within a century whatever the data say.
    const float days = std::fmin(std::fmax(technology.time * country.researchModifiers[RESEARCH_TIME_APP] * f, 0.0f),
                                 36000.0f);
    project->date = today;
    project->date.AddDays(static_cast<int>(std::lrint(static_cast<double>(days))));
    project->cost = f * technology.cost * country.researchModifiers[RESEARCH_COST_APP];
    // The country's list owns the project from here on; the returned pointer is only valid until
    // the project completes.
    country.researchProjects.AddTail(project);
    return project;
}

// Gives the country's research points to its projects in list order, each taking as much as it
// still needs: with 30 points, a first project needing 20 leaves 10 for the second. Returns how
// many were completed; those are deleted, so no pointer to them may be kept across the call.
int AdvanceTechProjects(CCountry& country, const CDate& today, void (*onComplete)(CCountry&, CTechnology&)) {
    int completed = 0;
    CList<CTechProject*>& projects = country.researchProjects;
    for (CTechProject* project : projects.Walk()) {
        CTechnology* tech = project->technology;
        if (!tech) continue; // names no technology: researches nothing
        const float need = project->cost - project->progress;
        const float moved = std::fmin(country.researchPoints, need);
        if (moved > 0.0f) {
            project->progress += moved;
            country.researchPoints -= moved;
        }
        // Puts the date off by one day when more of the time than of the cost is used up. With a
        // time of 100, 40 days left and 500 of 1000 points paid, 0.6 exceeds 0.5 and the date
        // moves. The tests for a positive time and cost keep the divisions from meeting zero.
        if (need > 0.0f && tech->time > 0.0f && project->cost > 0.0f) {
            const float remaining = static_cast<float>(project->date.DayCount() - today.DayCount());
            if ((tech->time - remaining) / tech->time > project->progress / project->cost)
                project->date.AddDays(1);
        }
        if (!project->IsComplete(today)) continue;
        // Entered before the effects and the callback run, so both find the technology among the
        // known ones. The technology belongs to its area and outlives the project deleted below.
        if (!country.techApps.Contains(tech->GetId())) country.techApps.AddTail(tech->GetId());
        tech->ApplyEffects(country);
        if (onComplete) onComplete(country, *tech);
        projects.Remove(project);
        delete project;
        ++completed;
    }
    return completed;
}

// ---------------------------------------------------------------------------
// Country block statements

bool IsCountryTechKey(int keyword) {
    // The keys ReadCountryTechStatement handles; a key added to one has to be added to the other,
    // which answers 0 without reading anything for a key it does not know.
    return keyword == KW_techapps || keyword == KW_inventions || keyword == KW_deactivate ||
           keyword == KW_application;
}

int ReadCountryTechStatement(CParser& parser, CCountry& country, bool scenario) {
    const int key = parser.Lhs().kind;
    if (key == KW_application) {
        if (!parser.RhsIsBlock()) {
            parser.Error("No Left curly");
            return 0;
        }
        auto* project = new CTechProject(&country);
        // Listed before it is read, so the country owns the project even when its block breaks
        // off.
        country.researchProjects.AddTail(project);
        return project->Read(&parser) == -1 ? -1 : 0;
    }
    CTechIdList* list = nullptr;
    int16_t type = kIdTypeTechnology;
    if (key == KW_techapps) list = &country.techApps;
    if (key == KW_deactivate) list = &country.deactivated;
    if (key == KW_inventions) {
        list = &country.inventions;
        type = kIdTypeEvent;
    }
    if (!list) return 0;
    if (!parser.RhsIsBlock()) {
        parser.Error("No Left curly");
        return 0;
    }
    // Remembers where the old entries end, null for an empty list, so that the loop below looks
    // only at what this statement appends.
    CListPosition<CObjectId> before = list->Last();
    int result = 0;
    if (parser.ReadIdList(type, *list) != 0) {
        parser.Error("country : not an id number");
        result = parser.SkipBlock();
    }
    // Only what this statement added; an id the list already holds is not
    // entered (nor applied) twice.
    CListPosition<CObjectId> pos = before ? CTechIdList::Next(before) : list->First();
    while (pos) {
        // Taken first, because the node may be removed below.
        CListPosition<CObjectId> next = CTechIdList::Next(pos);
        const CObjectId id = pos->value;
        // Find gives the first node with the id, so a repeated one finds an earlier node than
        // itself. With 5 and 7 listed, reading 7 and 9 drops the second 7 and keeps 9.
        if (list->Find(id) != pos) {
            list->RemoveNode(pos);
        } else if (scenario) {
            if (key == KW_techapps) {
                // An id that names no object stays in the list but brings no effects. Outside a
                // scenario the ids are entered and nothing is posted.
                if (CTypedIdentified* object = FindObjectById(id)) {
                    if (auto* tech = dynamic_cast<CTechnology*>(object)) tech->PostEffects(country);
                    else CriticalError("area id defined as application in scenariofile.");
                }
            } else if (key == KW_inventions && EffectHooks().postInvention) {
                EffectHooks().postInvention(id, country);
            }
        }
        pos = next;
    }
    return result;
}

namespace {
// Writes the numbers without their type; on reading, the type follows from the key the list stands
// under.
CFieldDescriptor* IdNumbers(const CTechIdList& list) {
    auto* block = new CBlockField;
    for (const CObjectId& id : list) block->AddChild(new CIntField(id.id));
    return block;
}
} // namespace

// Writes the same four keys that ReadCountryTechStatement reads, with one application block for
// each project. An empty list still gets its empty block.
void WriteCountryTechStatements(CBlockField& block, const CCountry& country) {
    block.AddPair(KW_techapps, IdNumbers(country.techApps));
    block.AddPair(KW_inventions, IdNumbers(country.inventions));
    block.AddPair(KW_deactivate, IdNumbers(country.deactivated));
    for (const CTechProject* project : country.researchProjects)
        block.AddPair(KW_application, project->Write());
}
