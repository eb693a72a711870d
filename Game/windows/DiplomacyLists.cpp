/*
 * Builds the contents of two scrolling lists: lines of text with icons about a country's
 * alliances, wars, claims and military control, and rows of buttons for diplomatic actions.
 * Country names are joined into a sentence, which is cut to the line width and spread over rows
 * that append themselves to their list. Action rows draw through a button that may be shared with
 * the window, and choosing an enabled row passes its action and the target country to that window.
 */
#include "windows/DiplomacyLists.h"

#include "core/FormatText.h"
#include "core/TextDb.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/Relation.h"
#include "screen/PlayerCountry.h"
#include "windows/DiplomacyWindow.h"
#include "world/Country.h"
#include "world/CountryTag.h"

namespace {

int Width(CFont* font, const std::string& text) {
    // A missing font or empty text measures 0, so without a font CutLines breaks at line ends
    // alone.
    return font && !text.empty() ? font->GetTextWidth(text.c_str()) : 0;
}

const char* NameOf(int index) {
    const CCountry* c = GetCountryByIndex(index);
    // The empty string matters: Join builds a std::string from the result, which must not be done
    // from a null pointer.
    return c ? c->GetName() : "";
}

// Appends the names with separators chosen by how many are still to come. For four countries of
// which one is skipped, n starts at 3: the first name is followed by a comma, the second by the
// "and" text and the last by nothing.
template <class Range> void Join(std::string& text, const Range& countries, int skip, int limit) {
    int n = 0;
    bool holdsSkip = false;
    for (int i : countries) {
        ++n;
        if (i == skip) holdsSkip = true;
    }
    // The skipped country must not count, or the last name would be followed by a separator. One
    // is taken off however often it occurs, so the range should hold it at most once.
    if (holdsSkip) --n;
    int estimate = 0;
    const char* andText = CTextDb::GetText("DIAND");
    for (int i : countries) {
        if (i == skip) continue;
        const std::string name = NameOf(i);
        // Width is estimated at 10 per character, not measured. With a limit of 200 and names of 8
        // characters the sum runs 80, 160, 240, so the line break goes before the third name. The
        // callers here that pass 99999 in effect ask for no breaks and leave the cutting to
        // CutLines.
        estimate += 10 * static_cast<int>(name.size());
        if (estimate > limit) {
            text += '\n';
            estimate = 0;
        }
        text += name;
        if (n > 2)
            text += ", ";
        else if (n == 2)
            text += andText;
        --n;
    }
}

// The existing countries 0..296 for which the test holds, in index order.
template <class Test> std::vector<int> CountriesWhere(Test&& test) {
    std::vector<int> out;
    for (int i = 0; i < kCountryCount; ++i)
        if (const CCountry* c = GetCountryByIndex(i); c && test(i, *c)) out.push_back(i);
    return out;
}

} // namespace

void JoinCountryNames(std::string& text, const CList<int>& countries, int skip, int limit) {
    Join(text, countries, skip, limit);
}

void JoinCountryNames(std::string& text, const std::vector<int>& countries, int skip, int limit) {
    Join(text, countries, skip, limit);
}

// ---- CDiplomacyIconRow ------------------------------------------------------------------------

std::vector<std::string> CDiplomacyIconRow::CutLines(CFont* font, const std::string& text) {
    // Words gather in word and move to line when a space or line end completes them. A word that
    // would push the line past kLineLimit starts a new one; a single word wider than the limit is
    // not split and stands on a line of its own.
    std::vector<std::string> lines;
    std::string line, word;
    const auto finish = [&] {
        // Empty lines are dropped, so a carriage return followed by a newline makes one break, and
        // blank lines in the text disappear.
        if (!line.empty()) lines.push_back(line);
        line.clear();
    };
    for (const char c : text) {
        if (c == ' ') {
            word += ' ';
            // The word already includes its trailing space, so that space counts towards the
            // limit.
            if (Width(font, word) + Width(font, line) > kLineLimit) finish();
            line += word;
            word.clear();
        } else if (c == '\n' || c == '\r') {
            if (Width(font, word) + Width(font, line) < kLineLimit + 1) {
                line += word;
                finish();
            } else {
                finish();
                line = word;
            }
            word.clear();
        } else {
            word += c;
        }
    }
    if (Width(font, word) + Width(font, line) > kLineLimit) finish();
    line += word;
    finish();
    // Guarantees at least one line even for empty text, which the constructor relies on when it
    // keeps the first.
    if (lines.empty()) lines.emplace_back();
    return lines;
}

CDiplomacyIconRow::CDiplomacyIconRow(CFont* f, const std::string& text, int iconFrame, CScrollList* owner)
    : font(f), frame(iconFrame), list(owner) {
    icon = std::make_unique<CSprite>(kDiplomaticIcons);
    icon->SetFrameCount(kDiplomaticIconFrames);
    lines = CutLines(font, text);
    // Without a list the row keeps every line and draws them itself, one below the other.
    if (!list) return;
    target = list->target;
    // The row adds itself before creating the others, which add themselves in turn, so the lines
    // end up in reading order. Callers must not add the row a second time.
    list->AddTail(this);
    // Every row shows one line; only the first carries the icon.
    for (size_t i = 1; i < lines.size(); ++i) new CDiplomacyIconRow(font, lines[i], kIconContinuation, list);
    // The remaining lines now belong to their own rows; keeping them here would draw them twice
    // and make GetHeight too large.
    lines.resize(1);
}

CDiplomacyIconRow::~CDiplomacyIconRow() = default;

int CDiplomacyIconRow::GetHeight() const {
    // Uses the same step as Draw, one less than the font's line height; change both together or
    // rows will overlap or gape.
    const int lineHeight = font ? font->GetLineHeight() - 1 : 0;
    return static_cast<int>(lines.size()) * lineHeight;
}

int CDiplomacyIconRow::Draw(int pass) {
    icon->SetFrame(frame);
    icon->SetPosition(x, y);
    icon->SetTargetSurface(target);
    icon->Draw(pass);
    if (!font) return 0;
    CImageBase* surface = target ? target : BackImage;
    int lineY = y;
    for (const std::string& line : lines) {
        font->DrawText(line.c_str(), x + 22, lineY, surface, colour);
        lineY += font->GetLineHeight() - 1;
    }
    return 0;
}

// ---- CDiplomacyInfoList -----------------------------------------------------------------------

CDiplomacyInfoList::CDiplomacyInfoList(CCountry* country) : CScrollList(kWidth, kHeight, 0, 0), owner(country) {
    font = &FontProforma12;
}

const char* CDiplomacyInfoList::ItemTooltip(int px, int py) {
    // The first row under the point decides, even if its own tooltip is null.
    for (CListItem* item : *this)
        if (item && item->HitTest(px, py)) return item->GetInstantTooltip();
    return nullptr;
}

void CDiplomacyInfoList::AddIconRow(const std::string& text, int frame) {
    // No AddTail is needed, as the constructor appends the row and any continuation rows to this
    // list.
    auto* row = new CDiplomacyIconRow(&FontProforma12, text, frame, this);
    (void)row;
}

void CDiplomacyInfoList::AddAllianceLine(const CCountry& s, const CAlliance& alliance) {
    const int self = s.GetIndex();
    if (!alliance.IsMember(self)) return;
    std::string text = CTextDb::GetText(alliance.defensive ? "DIDEFMIL" : "DIMIL");
    JoinCountryNames(text, alliance.members, self, 99999);
    if (alliance.exception != kCountryNone) {
        text += CTextDb::GetText("DIEXCEPTION");
        JoinCountryNames(text, std::vector<int>{alliance.exception}, self, 99999);
    }
    AddIconRow(text, kIconAlliance);
}

void CDiplomacyInfoList::AddWarLine(const CCountry& s, const CAlliance* side, const CList<int>& others,
                                    bool colonial, bool great) {
    const int self = s.GetIndex();
    if (!side || !side->members.Contains(self)) return;
    // A great war outranks a colonial one when both flags are set; the text keys below follow the
    // same order.
    const int frame = great ? kIconGreatWar : colonial ? kIconColonialWar : kIconWar;
    std::string text;
    // The country itself is known to be a member, so a count below 2 means it fights alone and
    // there are no partners to name.
    if (side->members.GetCount() < 2) {
        text = CTextDb::GetText(great ? "DIGWARALONE" : colonial ? "DICWARALONE" : "DIWARALONE");
    } else {
        text = CTextDb::GetText(great ? "DIGWAR" : colonial ? "DICWAR" : "DIWAR");
        JoinCountryNames(text, side->members, self, 99999);
    }
    text += CTextDb::GetText("DIAGAINST");
    JoinCountryNames(text, others, self, 99999);
    AddIconRow(text, frame);
}

void CDiplomacyInfoList::AddAllianceLines(const CCountry& s) {
    const int self = s.GetIndex();
    int greatPowers = 0, others = 0;
    if (const CRelationTable* table = s.GetRelationTable()) {
        for (int i = 0; i < kCountryCount; ++i) {
            const CCountry* g = GetCountryByIndex(i);
            // The country itself is left out, and so are indices without a country or a relation.
            // One great power and two lesser countries in the same alliance give the counts 1 and
            // 2.
            const CRelation* r = table->Get(i);
            if (!g || i == self || !r || !r->sameAlliance) continue;
            (g->IsGreatPower() ? greatPowers : others) += 1;
        }
    }
    // The summary is left out when both counts are zero, but the alliance lines below do not
    // depend on it.
    if (greatPowers + others > 0) AddText(FormatText(CTextDb::GetText("DIPLO_ALLINFO"), greatPowers, others));
    for (const CAlliance* alliance : WorldAlliances())
        if (alliance && alliance->members.Contains(self)) AddAllianceLine(s, *alliance);
}

void CDiplomacyInfoList::AddClaimAndControlLines(const CCountry& s) {
    const int self = s.GetIndex();
    const auto add = [&](const char* key, const std::vector<int>& countries, int frame) {
        // A heading without countries would be meaningless, so an empty result adds no row.
        if (countries.empty()) return;
        std::string text = CTextDb::GetText(key);
        JoinCountryNames(text, countries, self, 99999);
        AddIconRow(text, frame);
    };
    add("WECLAIMSON", CountriesWhere([&](int i, const CCountry&) { return s.nationalHolders[i]; }), kIconClaims);
    add("CONTROLSBY", CountriesWhere([&](int i, const CCountry&) { return s.militaryControlGiven[i]; }),
        kIconMilitaryControl);
    // This asks the opposite question to the line before: there the flags of s are read for each
    // country, here each country is asked for its flag concerning s.
    add("WECONTROLS", CountriesWhere([&](int, const CCountry& c) { return c.HasControlFlag(self); }),
        kIconMilitaryControl);
}

// ---- CDiplomacyActionRow ----------------------------------------------------------------------

CDiplomacyActionRow::CDiplomacyActionRow(int type, const std::string& text, bool on, int target,
                                         CTextButton* shared)
    : targetIndex(target), action(type), enabled(on), caption(text), font(&FontProforma12), button(shared) {
    // Either way button is a plain pointer that GetHeight and Draw use unchecked. m_OwnButton owns
    // the private one, while a shared button has to outlive the row.
    if (!button) {
        m_OwnButton = std::make_unique<CTextButton>(caption, font, kWidth);
        button = m_OwnButton.get();
    }
}

CDiplomacyActionRow::~CDiplomacyActionRow() = default;

int CDiplomacyActionRow::GetHeight() const { return button->GetHeight(); }

int CDiplomacyActionRow::Draw(int pass) {
    // The state is reset on every draw because a shared button keeps whatever its last use left
    // behind, such as a hover or disabled look.
    button->SetUp();
    button->Enable();
    if (IsHover()) button->ShowHover();
    const CPlayerCountry* player = GetPlayerCountry();
    // While the cooldown for the target runs, the row itself is switched off, which also makes
    // OnItemChosen ignore it. Draw does not switch it on again.
    if (player && GetCountryByIndex(targetIndex) && !player->IsDiplomacyCooldownOver(targetIndex)) enabled = false;
    if (!enabled) {
        button->SetUp();
        button->ShowDisabled();
        button->disabled = true;
    }
    button->SetPosition(x, y);
    button->SetTargetSurface(target);
    button->Draw(pass);
    return 0;
}

// ---- CDiplomacyActionList ---------------------------------------------------------------------

CDiplomacyActionList::CDiplomacyActionList(int w, int h, CDiplomacyWindow* owner, CCountry* t)
    : CScrollList(w, h, 0, 0), window(owner), target(t) {
    font = &FontProforma12;
}

CDiplomacyActionRow* CDiplomacyActionList::AddAction(int type, bool on) {
    // Without a window, or if it has no button for this type, the pointer is null and the row
    // makes its own.
    CTextButton* shared = window ? window->RowButton(type) : nullptr;
    auto* row = new CDiplomacyActionRow(type, DiplomaticActionKey(type), on, target ? target->GetIndex() : 0, shared);
    // The qualification is needed: in this class plain target is the country, which hides the
    // list's drawing surface of the same name.
    row->target = CScrollList::target;
    AddTail(row);
    return row;
}

void CDiplomacyActionList::OnItemChosen(CListItem* item) {
    // The cast gives null for a null item or another kind of row, and such a choice is ignored.
    auto* row = dynamic_cast<CDiplomacyActionRow*>(item);
    if (!row || !row->enabled || !window || !target) return;
    window->RunAction(target, row->action);
}
