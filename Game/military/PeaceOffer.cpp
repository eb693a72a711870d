/*
 * Prices a peace offer, turns it into prestige for one country, lists the provinces that can still
 * be ceded, and saves, loads and looks up offers. Each party is either one country making a
 * separate peace or a whole side represented by its leader, and demanding decides which of the two
 * gives and which receives. The vectors provinces and newOwners are parallel, and pricing, loading
 * and saving cope with an owner list that is too short. Value() has to run before Evaluate(),
 * which recognises a white peace by the stored price. The lookups at the end walk the world's
 * offers and compare countries, leaders and the separate flags.
 */
#include "military/PeaceOffer.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/MilitaryServices.h"
#include "military/ScriptIo.h"
#include "military/War.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Province.h"
#include "world/State.h"

namespace {

constexpr int kLastProvinceId = 2863;
constexpr int kRebels = 296;
constexpr int kWhitePeaceMonths = 24;

// The -1 for a missing side lets the lookups below answer false instead of comparing offers with a
// leader that does not exist.
int LeaderOf(const CAlliance* side) {
    return side ? side->GetLeader() : -1;
}

CWar* FindWar(const CObjectId& id) {
    if (id.IsNull()) return nullptr;
    for (CWar* w : WorldWars())
        if (w->GetId() == id) return w;
    return nullptr;
}

const CCountry* Country(int index) {
    return IsCountryIndex(index) ? GetCountryByIndex(index) : nullptr;
}

bool IsPrimitive(int index) {
    const CCountry* c = Country(index);
    return c && c->primitive;
}

// The country belongs to the party: to its country for a separate peace, to
// its side otherwise.
bool BelongsTo(const SPeaceParty& party, int country) {
    // A separate party ignores its side, so land held by an ally of that country does not count as
    // held by the party.
    if (party.separate) return country == party.country;
    return party.side && party.side->members.Contains(country);
}

// The descriptor of a country of the war, or a party without side.
SPeaceParty PartyOf(const CWar& w, int country, bool separate) {
    SPeaceParty p;
    p.country = country;
    p.separate = separate;
    if (w.attackers && w.attackers->members.Contains(country))
        p.side = w.attackers;
    else if (w.defenders && w.defenders->members.Contains(country))
        p.side = w.defenders;
    // The side stays null when the country is on neither side of the war; Evaluate() then answers
    // 0.
    return p;
}

int PartyCountry(const SPeaceParty& p) {
    return p.separate ? p.country : LeaderOf(p.side);
}

bool InAnyOffer(int province, const CPeaceOffer* self) {
    for (const CPeaceOffer* o : WorldPeaceOffers()) {
        // Offers of all wars are searched, not only those of the same war. The asking offer is
        // passed over, so its own provinces need a separate check.
        if (o == self) continue;
        for (int id : o->provinces)
            if (id == province) return true;
    }
    return false;
}

// A whole number token, else false.
bool ParseInt(const std::string& text, long& out) {
    if (text.empty()) return false;
    // strtol reports overflow only through errno and does not reset it on success, so an old error
    // has to be cleared first.
    errno = 0;
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    // The end test refuses trailing characters: "12a" stops at the a and fails. "-5" is a whole
    // number and passes, so callers check the range themselves.
    return errno == 0 && end && *end == '\0';
}

} // namespace

int CPeaceOffer::Value() {
    int total = 0;
    for (size_t i = 0; i < provinces.size(); ++i) {
        const CProvince* p = FindProvince(provinces[i]);
        if (!p) continue;
        // A missing or 0 entry in newOwners falls back to the receiving party.
        const int owner = i < newOwners.size() && newOwners[i] != 0 ? newOwners[i] : ReceivingParty();
        const CCountry* valuer = demanding ? p->owner : Country(owner);
        // The cut happens per province, before adding: 3.9 and 2.9 add 3 + 2 = 5, not 6.
        total += int(p->YearScaledValue(valuer));
    }
    if (indemnities) total += 25;
    if (colonyStop) total += 15;
    if (access) total += 20;
    if (exclusionAct) total += 10;
    if (humiliate) total += 50;
    if (satellite) total += 70;
    if (disarm) total += 50;
    // IsZeroValue() sees only this stored number. After a change to the provinces or terms,
    // Value() has to run again before Evaluate().
    computedValue = total;
    return total;
}

float CPeaceOffer::Evaluate(int a) const {
    CWar* w = FindWar(war);
    if (!w || !w->SideOf(a)) return 0.0f;
    // With months of 30 days, a white peace brings no prestige once more than 720 days have passed
    // since the last battle; at exactly 720 the rest of the method still runs.
    if (IsZeroValue() &&
        MilitaryToday().DayCount() - w->lastBattleDate.DayCount() > kWhitePeaceMonths * CDate::kDaysPerMonth)
        return 0.0f;
    SPeaceParty g = PartyOf(*w, from, separateFrom != 0);
    SPeaceParty r = PartyOf(*w, to, separateTo != 0);
    if (!g.side || !r.side) return 0.0f;
    // In a separate peace the other members of that party's side neither gain nor lose; only the
    // country that makes the peace goes on.
    for (const SPeaceParty* party : {&g, &r})
        if (party->separate && party->side->members.Contains(a) && a != party->country) return 0.0f;
    // Until here g is from and r is to. The swap makes g the giver and r the receiver in both
    // kinds of offer, and everything below relies on that.
    if (demanding) std::swap(g, r);
    const int gc = PartyCountry(g);
    const int rc = PartyCountry(r);
    CList<int> receivers;
    if (r.separate) receivers.AddTail(r.country);
    // The score is taken for the receiver's country. A separate receiver is also passed as a list
    // of one and a separate giver by its index, while a whole side passes null or 0.
    const float t =
        float(w->ComputeScore(rc, r.separate ? &receivers : nullptr, g.separate ? g.country : 0, false));
    float s = 0.0f;
    // Only demanded provinces build up this deduction, and it is used only on the receiver's
    // branch below.
    if (demanding) {
        const CCountry* rcountry = Country(rc);
        const float mod = rcountry ? rcountry->sameCultureProvPrestigeMod : 0.0f;
        for (int id : provinces)
            if (const CProvince* p = FindProvince(id)) s += mod * p->YearScaledValue(p->owner);
    }
    const bool colonial = w->colonial != 0;
    const bool great = w->IsGreatWar() && !colonial;
    if (r.side->members.Contains(a)) {
        // When the giver of a white peace is a separate country that does not lead its side, the
        // receivers gain nothing. The giver's branch has the mirrored rule for a separate
        // receiver.
        if (IsZeroValue() && g.separate && LeaderOf(g.side) != g.country) return 0.0f;
        float p = t - s > 0.0f ? t - s : t;
        // The halving and the doubling exclude each other, because great is false in a colonial
        // war. A gain of 40 in a great war against a primitive giver becomes 40 * 2 * 0.1 = 8.
        if (colonial) p *= 0.5f;
        if (great) p *= 2.0f;
        if (IsPrimitive(gc)) p *= 0.1f;
        return p;
    }
    if (IsZeroValue() && r.separate && LeaderOf(r.side) != r.country) return 0.0f;
    // The giver's score part is a loss or 0, never a gain. With t = 30 in a great war and
    // humiliation the result is -30 - 100 - 300 = -430.
    float p = t > 0.0f ? -t : 0.0f;
    if (great) p -= 100.0f;
    if (humiliate) p -= 300.0f;
    // The halving comes last, so it also halves the humiliation: t = 30 gives (-30 - 300) * 0.5 =
    // -165.
    if (colonial) p *= 0.5f;
    return p;
}

CList<int>* CPeaceOffer::ListProvinces(const SPeaceParty& receiver, const SPeaceParty& giver) const {
    // The list is allocated even when it stays empty, so the result is not null. No pointer to it
    // is kept here; the caller has to delete it.
    auto* list = new CList<int>;
    // Only provinces of the giver's country are walked, even when the giver stands for its whole
    // side.
    const CCountry* g = Country(giver.country);
    if (!g) return list;
    const CWar* w = FindWar(war);
    const bool colonialWar = w && w->colonial;
    const int rc = receiver.country;
    const CCountry* r = Country(rc);
    for (int id : g->ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p || p->IsOwnerCapital()) continue;
        const int owner = p->owner ? p->owner->GetIndex() : 0;
        const int controller = p->controller ? p->controller->GetIndex() : 0;
        bool occupied = BelongsTo(receiver, controller);
        // A claim needs a national province of the receiver that the giver still owns, held by its
        // owner, the rebels or the receiver. One held by a third country is no claim.
        bool claimed = r && r->nationalProvinces.Contains(id) && owner == giver.country &&
                       (controller == owner || controller == kRebels || controller == rc);
        const bool colonialState = p->state && p->state->IsColony();
        // A colonial war narrows both grounds: occupation counts only if the owner or the
        // controller is primitive, a claim only if the owner or the receiver is.
        if (colonialWar) {
            if (!IsPrimitive(owner) && !IsPrimitive(controller)) occupied = false;
            if (!IsPrimitive(owner) && !IsPrimitive(rc)) claimed = false;
        }
        // Offering is freer than demanding. Outside a colonial war the giver may offer any
        // province that passed the capital check, while a demand still needs occupation or a
        // claim.
        bool allowed;
        if (!demanding)
            allowed = !colonialWar || colonialState || IsPrimitive(giver.country) || IsPrimitive(rc) ||
                      occupied || claimed;
        else
            allowed = (colonialWar && colonialState) || occupied || claimed;
        if (!allowed) continue;
        // This offer's own provinces are checked here because InAnyOffer() skips the offer it is
        // given.
        bool listed = false;
        for (int mine : provinces) listed = listed || mine == id;
        if (listed || InAnyOffer(id, this)) continue;
        list->AddTail(id);
    }
    return list;
}

int PeaceProvinceReceiver(const SPeaceParty& receiver, int province) {
    const CProvince* p = FindProvince(province);
    const int controller = p && p->controller ? p->controller->GetIndex() : 0;
    // For a separate receiver, a province controlled by its ally fails BelongsTo() and goes to the
    // receiver country, not to the ally.
    if (p && p->controller && BelongsTo(receiver, controller)) return controller == 0 ? receiver.country : controller;
    return receiver.country;
}

// --- the save block ---------------------------------------------------------------------------

int CPeaceOffer::Read(CParser* p) {
    // A result of 0 is accepted only for the tag of country 0 itself; any other word that yields 0
    // is reported as an illegal tag.
    const std::string noCountry = GetCountryTagById(0);
    // "no" leaves the field as it was instead of clearing it. Any other word is reported, but 0 is
    // still returned.
    auto flag = [&](uint8_t& field) -> int {
        const int v = milio::RhsKind(p);
        if (v == KW_yes)
            field = 1;
        else if (v != KW_no)
            milio::Error(p, "Illegal argument");
        return 0;
    };
    const int result = p->ReadBlock([&]() -> int {
        const int key = milio::LhsKind(p);
        switch (key) {
        case KW_type: type = milio::RhsInt(p); return 0;
        case KW_war:
            if (!milio::RhsIsBlock(p)) {
                milio::Error(p, "No left curly");
                return 0;
            }
            return p->ReadValueBlock(war);
        case KW_from: from = GetCountryIdByTag(milio::RhsText(p)); return 0;
        case KW_to: to = GetCountryIdByTag(milio::RhsText(p)); return 0;
        case KW_provinces: {
            if (!milio::RhsIsBlock(p)) {
                milio::Error(p, "No left curly");
                return 0;
            }
            // A second provinces block replaces the first instead of adding to it.
            provinces.clear();
            std::string word;
            for (;;) {
                const int r = milio::NextWord(p, word);
                // Zero or a negative result ends the list and becomes the result of this field.
                if (r <= 0) return r;
                long id = 0;
                // Accepts 1 to 2863; 0, negative numbers and 2864 end the reading with -2.
                if (!ParseInt(word, id) || id < 1 || id > kLastProvinceId) {
                    milio::Error(p, "Illegal province id");
                    return -2;
                }
                if (int(provinces.size()) >= kPeaceOfferMaxProvinces) {
                    milio::Error(p, "Too many provinces");
                    return -2;
                }
                provinces.push_back(int(id));
            }
        }
        case KW_newowners: {
            if (!milio::RhsIsBlock(p)) {
                milio::Error(p, "No left curly");
                return 0;
            }
            newOwners.clear();
            std::string word;
            for (;;) {
                const int r = milio::NextWord(p, word);
                if (r <= 0) return r;
                const int owner = GetCountryIdByTag(word);
                if (owner == 0 && word != noCountry) {
                    milio::Error(p, "Illegal tag");
                    return -2;
                }
                if (int(newOwners.size()) >= kPeaceOfferMaxProvinces) {
                    milio::Error(p, "Too many provinces");
                    return -2;
                }
                newOwners.push_back(owner);
            }
        }
        case KW_seperatefrom: return flag(separateFrom);
        case KW_seperateto: return flag(separateTo);
        case KW_demanding: return flag(demanding);
        case KW_annexation: return flag(annexation);
        case KW_exclusion_act: return flag(exclusionAct);
        case KW_colony_stop: return flag(colonyStop);
        case KW_satellite: return flag(satellite);
        case KW_access: return flag(access);
        case KW_humiliate: return flag(humiliate);
        case KW_years: years = milio::RhsInt(p); return 0;
        case KW_value: value = milio::RhsFloat(p); return 0;
        case KW_continent: continent = milio::RhsInt(p); return 0;
        default: return p->Reject("Peace : Unexpected field", -2);
        }
    });
    // Runs after failed reads too and does not depend on which block came first. Three provinces
    // with one owner become owner, 0, 0, and surplus owners are dropped.
    newOwners.resize(provinces.size(), 0);
    return result;
}

CFieldDescriptor* CPeaceOffer::Write() const {
    milio::BlockWriter w;
    w.Id(KW_war, war);
    w.Tag(KW_from, from);
    w.Tag(KW_to, to);
    w.Int(KW_type, type);
    w.YesNo(KW_seperatefrom, separateFrom != 0);
    w.YesNo(KW_seperateto, separateTo != 0);
    w.Int(KW_continent, continent);
    w.Int(KW_years, years);
    w.Float(KW_value, value);
    if (!provinces.empty()) {
        CList<int> ids;
        for (int id : provinces) ids.AddTail(id);
        w.IntList(KW_provinces, ids);
        milio::BlockWriter owners;
        // Writes one owner per province, with 0 for a missing entry, so that both lists have the
        // same length when read back.
        for (size_t i = 0; i < provinces.size(); ++i) owners.TagValue(i < newOwners.size() ? newOwners[i] : 0);
        w.Block(KW_newowners, owners.Release());
    }
    w.YesNo(KW_annexation, annexation != 0);
    w.YesNo(KW_demanding, demanding != 0);
    w.YesNo(KW_exclusion_act, exclusionAct != 0);
    w.YesNo(KW_colony_stop, colonyStop != 0);
    w.YesNo(KW_satellite, satellite != 0);
    w.YesNo(KW_access, access != 0);
    w.YesNo(KW_humiliate, humiliate != 0);
    return w.Release();
}

// --- the queries ------------------------------------------------------------------------------

bool PeaceOfferExistsBetween(const CAlliance* a, const CAlliance* b, const CObjectId& war) {
    const int la = LeaderOf(a);
    const int lb = LeaderOf(b);
    // Offers are matched by the leaders of today: one made in the name of a former leader is not
    // found.
    if (la < 0 || lb < 0) return false;
    for (const CPeaceOffer* o : WorldPeaceOffers()) {
        if (o->war != war || o->separateFrom || o->separateTo) continue;
        if ((o->from == la && o->to == lb) || (o->from == lb && o->to == la)) return true;
    }
    return false;
}

bool PeaceOfferExistsBetweenSets(const CList<int>& countries, const CAlliance* side,
                                 const CObjectId& war) {
    const int leader = LeaderOf(side);
    if (leader < 0) return false;
    for (const CPeaceOffer* o : WorldPeaceOffers()) {
        // Equal flags mean that neither or both parties are separate, and such an offer belongs to
        // one of the other two lookups.
        if (o->war != war || (o->separateFrom != 0) == (o->separateTo != 0)) continue;
        // Exactly one flag is set from here on, so separateFrom alone tells which end is the
        // single country and which the whole side.
        const int separate = o->separateFrom ? o->from : o->to;
        const int whole = o->separateFrom ? o->to : o->from;
        if (whole == leader && countries.Contains(separate)) return true;
    }
    return false;
}

bool PeaceOfferExistsBetweenLists(const CList<int>& a, const CList<int>& b, const CObjectId& war) {
    for (const CPeaceOffer* o : WorldPeaceOffers()) {
        if (o->war != war || !o->separateFrom || !o->separateTo) continue;
        if ((a.Contains(o->from) && b.Contains(o->to)) || (a.Contains(o->to) && b.Contains(o->from)))
            return true;
    }
    return false;
}
