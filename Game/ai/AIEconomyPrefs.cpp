// Stand-in: the AI preference records (military, construction, railroad,
// factory, technology, peace, colony and reform records) fill the computer
// economy's preference query once they exist; until then this reader takes
// the values from the statements the preference holder keeps, with the
// records' defaults for what is missing, out of range or unreadable.
#include "ai/AIEconomyPrefs.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "ai/AIPrefs.h"
#include "core/CriticalError.h"
#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "country/AIPrefsQuery.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Geography.h"
#include "world/Province.h"

namespace {

constexpr int kCountries = 297;

struct SCacheEntry {
    const CAIPrefs* holder = nullptr;
    unsigned stamp = 0;
    SAIEconomyPrefs prefs;
};

std::array<SCacheEntry, kCountries>& Cache() {
    static std::array<SCacheEntry, kCountries> cache;
    return cache;
}

std::string TextOf(CFieldDescriptor* node) {
    if (!node) return {};
    if (node->GetKind() == CFieldDescriptor::kString) return node->GetString();
    if (node->GetKind() == CFieldDescriptor::kKeyword)
        if (const char* t = static_cast<CKeywordField*>(node)->GetText()) return t;
    // The holder writes its numbers and switches as typed values.
    if (node->GetKind() == CFieldDescriptor::kInt) return std::to_string(node->GetInt());
    if (node->GetKind() == CFieldDescriptor::kBool) return node->GetBool() ? "yes" : "no";
    if (node->GetKind() == CFieldDescriptor::kFloat) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(node->GetFloat()));
        return text;
    }
    return {};
}

// A number, or false for a text that is not one.
bool ToFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The number of a value, as ToFloat(TextOf(node)) reads it but without the
// round trip through text for typed numbers: a float's nine digits read back
// as the same float, an int's digits as the nearest float.
bool NumberOf(CFieldDescriptor* node, float& out) {
    if (node && node->GetKind() == CFieldDescriptor::kFloat) {
        const float v = node->GetFloat();
        if (!std::isfinite(v)) return false;
        out = v;
        return true;
    }
    if (node && node->GetKind() == CFieldDescriptor::kInt) {
        out = static_cast<float>(node->GetInt());
        return true;
    }
    return ToFloat(TextOf(node), out);
}

void Report(const char* what, const std::string& text) {
    CriticalError("ai-prefs : %s out of range or unreadable '%s'", what, text.c_str());
}

// The float of a statement; the default stays for a value that is no number.
void ReadFloat(CFieldDescriptor* value, float& out, float lo, float hi, const char* what) {
    float v = 0.0f;
    if (!NumberOf(value, v) || v < lo || v > hi) {
        Report(what, TextOf(value));
        return;
    }
    out = v;
}

// A pair's key as text: a name, or a number the holder wrote as a value.
std::string KeyText(CFieldDescriptor* pair) {
    if (const char* name = pair->GetKeyName(); name && *name) return name;
    return TextOf(pair->GetKey());
}

// A pair's key as a number, as ToFloat(KeyText(pair)) reads it.
bool KeyNumber(CFieldDescriptor* pair, float& out) {
    if (const char* name = pair->GetKeyName(); name && *name) return ToFloat(name, out);
    return NumberOf(pair->GetKey(), out);
}

bool KeyIs(CFieldDescriptor* pair, const char* key) {
    const char* name = pair ? pair->GetKeyName() : nullptr;
    return name && std::strcmp(name, key) == 0;
}

template <class F> void ForEachPair(CFieldDescriptor* block, F f) {
    CBlockField* b = block ? block->AsBlock() : nullptr;
    if (!b) return;
    for (int i = 0; i < b->GetCount(); ++i) {
        CFieldDescriptor* child = b->GetChild(i);
        if (child && child->IsPair()) f(child, child->GetValue());
    }
}

template <class F> void ForEachItem(CFieldDescriptor* block, F f) {
    CBlockField* b = block ? block->AsBlock() : nullptr;
    if (!b) return;
    for (int i = 0; i < b->GetCount(); ++i) {
        CFieldDescriptor* child = b->GetChild(i);
        if (child && !child->IsPair()) f(child);
    }
}

// A {province = weight} list: provinces 1..2863 only.
void ReadProvinceList(CFieldDescriptor* block, std::vector<std::pair<int, float>>& out) {
    out.clear();
    ForEachPair(block, [&](CFieldDescriptor* pair, CFieldDescriptor* value) {
        float id = 0.0f, weight = 0.0f;
        if (!KeyNumber(pair, id) || !IsProvinceId(static_cast<int>(id)) || !NumberOf(value, weight)) {
            Report("province", KeyText(pair));
            return;
        }
        out.emplace_back(static_cast<int>(id), weight);
    });
}

void ReadTags(CFieldDescriptor* block, std::vector<int>& out) {
    out.clear();
    auto add = [&](const std::string& tag) {
        const int index = GetCountryIdByTag(tag);
        if (index <= 0 || index >= kCountries) {
            Report("country", tag);
            return;
        }
        out.push_back(index);
    };
    ForEachItem(block, [&](CFieldDescriptor* item) { add(TextOf(item)); });
}

void ReadAreas(CFieldDescriptor* block, std::vector<int>& out) {
    out.clear();
    ForEachItem(block, [&](CFieldDescriptor* item) {
        const std::string name = TextOf(item);
        const int area = FindAreaByName(name.c_str());
        if (area < 0 || area >= kAreaCount) {
            Report("area", name);
            return;
        }
        out.push_back(area);
    });
}

// The land or naval shares brought to a sum of 100: an excess comes off in
// order, a shortfall goes to the last-named target.
void Normalise(std::array<float*, 4> shares, float* shortfallTarget) {
    float sum = 0.0f;
    for (float* s : shares)
        sum += *s;
    for (float* s : shares) {
        if (sum <= 100.0f) break;
        const float cut = std::fmin(*s, sum - 100.0f);
        *s -= cut;
        sum -= cut;
    }
    if (sum < 100.0f) *shortfallTarget += 100.0f - sum;
}

void ReadMilitary(CFieldDescriptor* block, SAIEconomyPrefs& p) {
    ForEachPair(block, [&](CFieldDescriptor* pair, CFieldDescriptor* value) {
        if (KeyIs(pair, "relative_build_scheme")) p.resetCount = TextOf(value) == "yes";
        float size = 0.0f;
        if (KeyIs(pair, "desired_army_size") && NumberOf(value, size)) p.fixedArmySize = static_cast<int>(size);
        if (KeyIs(pair, "desired_navy_size") && NumberOf(value, size)) p.fixedNavySize = static_cast<int>(size);
        const std::pair<const char*, float*> shares[] = {
            {"infantry", &p.infantry},   {"cavalry", &p.cavalry},    {"dragoon", &p.dragoon},
            {"irregular", &p.irregular}, {"line", &p.capitalShips},  {"fast", &p.cruisers},
            {"submarine", &p.submarines}, {"transport", &p.transports}};
        for (const auto& [key, field] : shares)
            if (KeyIs(pair, key)) ReadFloat(value, *field, 0.0f, 100.0f, key);
    });
    Normalise({&p.infantry, &p.cavalry, &p.dragoon, &p.irregular}, &p.infantry);
    Normalise({&p.capitalShips, &p.cruisers, &p.submarines, &p.transports}, &p.transports);
}

void ReadConstruction(CFieldDescriptor* block, SAIEconomyPrefs& p) {
    ForEachPair(block, [&](CFieldDescriptor* pair, CFieldDescriptor* value) {
        if (KeyIs(pair, "fortress")) ReadProvinceList(value, p.fortProvinces);
        if (KeyIs(pair, "fort_borders")) ReadTags(value, p.fortBorders);
        if (KeyIs(pair, "fortress_pref")) ReadFloat(value, p.fortWeight, 0.0f, 1000.0f, "fortress_pref");
        if (KeyIs(pair, "railroad_pref")) ReadFloat(value, p.railroadWeight, 0.0f, 1000.0f, "railroad_pref");
        if (KeyIs(pair, "factory_pref")) ReadFloat(value, p.factoryWeight, 0.0f, 1000.0f, "factory_pref");
    });
}

void ReadTechnology(CFieldDescriptor* block, SAIEconomyPrefs& p) {
    static const char* const kCategories[] = {"army", "navy", "commerce", "culture", "industry"};
    ForEachPair(block, [&](CFieldDescriptor* pair, CFieldDescriptor* value) {
        for (int i = 0; i < SAIEconomyPrefs::kTechCategories; ++i)
            if (KeyIs(pair, kCategories[i])) ReadFloat(value, p.researchWeights[i], 0.0f, 100000.0f, kCategories[i]);
        if (!KeyIs(pair, "preference")) return;
        p.techWeights.clear();
        CBlockField* b = value ? value->AsBlock() : nullptr;
        for (int i = 0; b && i < b->GetCount(); ++i) {
            CFieldDescriptor* entry = b->GetChild(i);
            float id = 0.0f, weight = 1.0f;
            if (!(entry->IsPair() ? KeyNumber(entry, id) : NumberOf(entry, id)) || id < 0.0f) continue;
            if (entry->IsPair() && !NumberOf(entry->GetValue(), weight)) weight = 1.0f;
            bool listed = false;
            p.TechWeight(static_cast<int>(id), listed);
            if (!listed) p.techWeights.emplace_back(static_cast<int>(id), static_cast<float>(static_cast<int>(weight)));
        }
    });
}

void ReadFactory(CFieldDescriptor* block, SAIEconomyPrefs& p) {
    ForEachPair(block, [&](CFieldDescriptor* pair, CFieldDescriptor* value) {
        const int type = BuildingTypeFromKeyword(pair->GetKeywordId() ? pair->GetKeywordId()
                                                                      : LookupKeyword(pair->GetKeyName()));
        if (type < 0 || type > 49) {
            Report("building type", pair->GetKeyName() ? pair->GetKeyName() : "");
            return;
        }
        ReadFloat(value, p.factoryWeights[type], 0.0f, 100000.0f, "factory weight");
    });
}

void ReadReform(CFieldDescriptor* block, SAIEconomyPrefs& p) {
    static const char* const kRows[] = {"voting_rights",      "press_rights",           "political_parties",
                                        "trade_unions",       "public_meetings",        "maximum_workhours",
                                        "minimum_wages",      "safety_regulations",     "unemployment_subsidies",
                                        "health_care",        "pension_funds"};
    ForEachPair(block, [&](CFieldDescriptor* pair, CFieldDescriptor* value) {
        for (int row = 0; row < SAIEconomyPrefs::kReformRows; ++row) {
            if (!KeyIs(pair, kRows[row])) continue;
            int filled = 0;
            ForEachItem(value, [&](CFieldDescriptor* item) {
                float v = 0.0f;
                if (filled < 5 && NumberOf(item, v)) p.reformWeights[row][filled++] = v;
            });
        }
    });
}

void ReadColony(CFieldDescriptor* block, SAIEconomyPrefs& p) {
    p.primaryAreas.clear();
    p.secondaryAreas.clear();
    ForEachPair(block, [&](CFieldDescriptor* pair, CFieldDescriptor* value) {
        if (KeyIs(pair, "size")) ReadFloat(value, p.colonySize, 0.0f, 100000.0f, "size");
        if (KeyIs(pair, "primary")) ReadAreas(value, p.primaryAreas);
        if (KeyIs(pair, "secondary")) ReadAreas(value, p.secondaryAreas);
    });
}

void Fill(CFieldDescriptor* top, SAIEconomyPrefs& p) {
    ForEachPair(top, [&](CFieldDescriptor* pair, CFieldDescriptor* value) {
        if (KeyIs(pair, "military")) ReadMilitary(value, p);
        if (KeyIs(pair, "construction")) ReadConstruction(value, p);
        if (KeyIs(pair, "railroad"))
            ForEachPair(value, [&](CFieldDescriptor* inner, CFieldDescriptor* v) {
                if (KeyIs(inner, "target")) ReadProvinceList(v, p.railroadProvinces);
            });
        if (KeyIs(pair, "technology")) ReadTechnology(value, p);
        if (KeyIs(pair, "factory")) ReadFactory(value, p);
        if (KeyIs(pair, "reform")) ReadReform(value, p);
        if (KeyIs(pair, "colony")) ReadColony(value, p);
        if (KeyIs(pair, "peace"))
            ForEachPair(value, [&](CFieldDescriptor* inner, CFieldDescriptor* v) {
                if (KeyIs(inner, "ferocity")) ReadFloat(v, p.warMorale, 0.0f, 1000.0f, "ferocity");
            });
    });
}

// The holder's "ai" block as CAIPrefs::Write gives it, with only the entries
// Fill reads, in the same order: the province target, country value and
// flag lists, long in a written game and of no use here, are left out.
CFieldDescriptor* EconomyBlocks(const CAIPrefs& holder) {
    auto* b = new CBlockField;
    auto add = [b](const char* key, CFieldDescriptor* value) {
        b->AddChild(new CPairField(new CKeywordField(key), value));
    };
    add("military", holder.military.Write());
    add("construction", holder.construction.Write());
    add("technology", holder.WriteTechnology());
    add("factory", holder.factory.Write());
    add("railroad", holder.railroad.Write());
    add("reform", holder.reform.Write());
    add("colony", holder.colony.Write());
    add("peace", holder.peace.Write());
    return b;
}

const SAIEconomyPrefs& QueryPrefs(const CCountry& country) {
    static const SAIEconomyPrefs defaults;
    const int index = country.GetIndex();
    const CAIPrefs* holder = AiPrefsOf(country);
    if (!holder || index < 0 || index >= kCountries) return defaults;
    SCacheEntry& entry = Cache()[index];
    // The values are taken again when the holder changed or read anew: the
    // economy asks many times a day, and only a reading (which renews the
    // stamp) changes the blocks copied here.
    const bool due = entry.holder != holder || entry.stamp != holder->ReadStamp();
    if (!due) return entry.prefs;
    entry.holder = holder;
    entry.stamp = holder->ReadStamp();
    CFieldDescriptor* block = EconomyBlocks(*holder);
    block->Hold();
    entry.prefs = SAIEconomyPrefs{};
    Fill(block, entry.prefs);
    CFieldDescriptor::Release(block);
    return entry.prefs;
}

} // namespace

void InstallAIEconomyPrefs() {
    for (SCacheEntry& e : Cache())
        e = SCacheEntry{};
    SetAIPrefsQuery(&QueryPrefs);
}

void UninstallAIEconomyPrefs() {
    SetAIPrefsQuery(nullptr);
    for (SCacheEntry& e : Cache())
        e = SCacheEntry{};
}
