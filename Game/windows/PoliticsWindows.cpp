/*
 * Draws and drives the country's political screens: an overview with reforms and a voter poll,
 * lists of reform levels to pick from, and a scrolling list of parties. The windows read the state
 * of the owner country and hand a player's order to it through Post calls, without changing the
 * country themselves. Positions and button states are worked out again on events and draws, so a
 * changed country shows up without being told to the window. The poll and the party rows are
 * different: they are built in OnOpen and stay as they were until the window is opened again.
 * Controls not in use are moved off the screen, and x > -1000 is the test for one that can be hit.
 */
#include "windows/PoliticsWindows.h"

#include "core/FormatText.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/BoxPanel.h"
#include "gfx/Button.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/ScrollList.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/PieChart.h"
#include "screen/PlayerCountry.h"
#include "world/Country.h"
#include "world/Culture.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Politics.h"
#include "world/Pop.h"
#include "world/PopNeeds.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/Reform.h"

using namespace windowkit;

namespace {

// Size of the poll table. OnOpen checks a pop's ideology against it, so the accepted values are 0
// to 6.
constexpr int kIdeologies = 7;

// Passed to DrawShareLines as the captioning callback. A null name has to be turned into an empty
// text first, because building a std::string from a null pointer is undefined behaviour.
std::string IdeologyLine(int ideology) {
    const char* name = IdeologyName(ideology);
    return name ? name : "";
}

// Guards the name lookups below, whose results go into string constructors and %s formats where a
// null pointer is not allowed.
const char* OrEmpty(const char* text) {
    return text ? text : "";
}

} // namespace

// Shared by the overview and the party rows. Labels end at x and values start 10 pixels to its
// right, so x is the seam between the columns and not the left edge. Rows are 13 pixels apart,
// which puts the fifth at y + 52.
void DrawPolicyLines(const CParty& party, int x, int y) {
    // The two arrays are matched by index, so a policy added or moved in one must be added or
    // moved in the other.
    const char* labels[5] = {"IWPOL_ECO", "IWPOL_TRA", "IWPOL_REL", "IWPOL_MIN", "IWPOL_WAR"};
    const int values[5] = {party.economicPolicy, party.tradePolicy, party.religiousPolicy,
                           party.citizenshipPolicy, party.warPolicy};
    for (int i = 0; i < 5; ++i) {
        Right(FontProforma12, Text(labels[i]), x, y + 13 * i, Label());
        Left(FontProforma12, OrEmpty(PolicyNameKey(values[i])), x + 10, y + 13 * i, Black());
    }
}

// ---- CPoliticsWindow ------------------------------------------------------------------------

CPoliticsWindow::CPoliticsWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    // The heights given to these panels have to agree with the fixed offsets in Layout. For
    // instance, the party panel is 114 high and starts at y + 80, so it ends at 194, just above
    // the political reforms at 198.
    const std::string parties = Text("IWPOL_PARTIES"), political = Text("IWPOL_PREFORMS"),
                      social = Text("IWPOL_SREFORMS");
    m_Parties = std::make_unique<CDrawnButton>(214, 114, &parties);
    m_Political = std::make_unique<CDrawnButton>(214, 76, &political);
    m_Social = std::make_unique<CDrawnButton>(214, 90, &social);
    m_PollFrame = std::make_unique<CBoxPanel>(214, 96, Text("IWPOL_GALLUP"));
    m_ElectionFrame = std::make_unique<CBoxPanel>(214, 44, nullptr);
    m_Pie = std::make_unique<CPieChart>(70, 70, "gfx\\interface\\cover70.bmp");
    m_Election = std::make_unique<CTextButton>(Text("IWPOL_ELECTION"), &FontProforma12, 0);
    m_Poll.Reset(kIdeologies);
    Layout();
}

CPoliticsWindow::~CPoliticsWindow() = default;

// Positions are absolute, so this has to run again whenever the window may have moved; both event
// handling and drawing call it. The election button is not placed here, because its place depends
// on whether a campaign is running, which Draw decides.
void CPoliticsWindow::Layout() {
    m_Parties->SetPosition(x + 16, y + 80);
    m_Political->SetPosition(x + 16, y + 198);
    m_Social->SetPosition(x + 16, y + 278);
    m_ElectionFrame->SetPosition(x + 16, y + 374);
    m_PollFrame->SetPosition(x + 16, y + 428);
    m_Pie->SetPosition(x + 24, y + 448);
}

// Each step of voting rights widens the range of pop types that count: type 3 is left out at 1 but
// counted at 2 and 3. Type 9 is not admitted at any step, and voting rights of 0 admit nobody,
// which OnOpen handles separately.
bool CPoliticsWindow::Admits(int votingRights, int popType) {
    switch (votingRights) {
    case 1: return popType >= 0 && popType <= 2;
    case 2: return popType >= 0 && popType <= 4;
    case 3: return popType >= 0 && popType <= 8;
    default: return false;
    }
}

// Builds the poll once per opening by walking the pops of each owned province. Draw reuses the
// result, so the walk is not repeated for each frame.
int CPoliticsWindow::OnOpen() {
    m_Poll.Reset(kIdeologies);
    m_Pie->Clear();
    CCountry* c = m_Owner;
    if (c) {
        // With no voting rights there are no voters to count, so the ruling party's ideology gets
        // the whole pie: one entry of 1.0 out of a total of 1.0. Without a ruling party the poll
        // stays empty.
        if (c->votingRights == 0) {
            if (const CParty* ruling = c->rulingPartyObject) {
                m_Poll.Add(ruling->ideology, 1.0f);
                m_Poll.total = 1.0f;
            }
        } else {
            for (int id : c->ownedProvinces) {
                const CProvince* p = FindProvince(id);
                if (!p) continue;
                for (const CPop* pop : p->pops) {
                    // An ideology outside the table (a damaged save) is
                    // not counted.
                    if (!pop || !Admits(c->votingRights, pop->type)) continue;
                    if (pop->ideology < 0 || pop->ideology >= kIdeologies) continue;
                    // Votes are weighted by pop size and not counted per pop. The total is kept
                    // here by hand and must grow by the same amount as the entry, or the shares
                    // would not add up to the whole.
                    m_Poll.Add(pop->ideology, pop->size);
                    m_Poll.total += pop->size;
                }
            }
        }
    }
    // With no counted pop the total would be zero. The small floor keeps it positive for whatever
    // works out shares from it.
    if (m_Poll.total < 0.001f) m_Poll.total = 0.001f;
    // Sorting comes before the pie is filled, so the pie and the lines drawn later from m_Poll
    // follow the same order.
    m_Poll.Sort();
    m_Poll.FillPie(*m_Pie, IdeologyColour);
    if (m_Owner) m_Owner->SetTitleText(Text("POLITICAL_INFO"));
    Layout();
    return 0;
}

// Offers the message to the three panel buttons, then to the election button, then to the base
// window, stopping at the first that takes it. The clicked flags are read afterwards to decide
// what to do.
int CPoliticsWindow::HandleEvent(CZUEvent* message) {
    Layout();
    int answer = kEventNotTaken;
    struct {
        CDrawnButton* button;
        int window;
    } opens[3] = {{m_Political.get(), 46}, {m_Social.get(), 47}, {m_Parties.get(), 45}};
    for (auto& o : opens) {
        // The flag is cleared even when an earlier button has taken the message; otherwise a click
        // left from a previous message could open a window now.
        o.button->clicked = false;
        if (answer == kEventNotTaken) answer = o.button->HandleEvent(message);
    }
    CCountry* c = m_Owner;
    // Enabled first and then disabled if needed, so a button switched off on an earlier message
    // comes back once an election may be called.
    m_Election->Enable();
    if (!c || !c->CanCallElection()) DisableButton(*m_Election);
    m_Election->clicked = false;
    if (answer == kEventNotTaken) {
        answer = m_Election->HandleEvent(message);
        if (m_Election->clicked && c && !m_Election->disabled) c->PostCallElection();
    }
    // The flag is cleared before the other window is opened, and the function returns straight
    // away, so the base window does not see a message that has already opened something.
    for (auto& o : opens)
        if (o.button->clicked && m_Owner) {
            o.button->clicked = false;
            m_Owner->OpenWindow(o.window, false);
            return answer;
        }
    if (answer == kEventNotTaken) answer = CInfoWindow::HandleEvent(message);
    return answer;
}

// Draws nothing but the panel's own heading when the country has no ruling party. The policy rows
// start 38 below the panel's top and the last one is at 90, inside its height of 114.
void CPoliticsWindow::DrawPartyLines(const CCountry& c, int top) {
    const CParty* party = c.rulingPartyObject;
    if (!party) return;
    // In the format, the hex escape ends at W because W is not a hex digit. A letter from A to F
    // in that place would be read as part of the escape.
    Left(FontProforma12, FormatText("%s \xA7W%s", Text("IWPOL_RULING"), party->GetName()), x + 26, top + 22,
         Black());
    DrawPolicyLines(*party, x + 96, top + 38);
}

int CPoliticsWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    CCountry* c = m_Owner;
    if (!c) return 0;
    Layout();
    const int X = x, Y = y;
    Centred(FontProformaB12, OrEmpty(GovernmentName(c->government)), X + 122, Y + 22, White());
    Left(FontProforma12, FormatText(Text("IWPOL_EXDES"), OrEmpty(ExecutiveDesignationName(c->executiveDesignation))),
         X + 20, Y + 36, Black());
    Left(FontProforma12, FormatText(Text("IWPOL_PARSY"), OrEmpty(PartySystemName(c->partySystem))), X + 20, Y + 48,
         Black());
    // Plurality is stored as a fraction and shown as a percentage below: 0.35 is printed from
    // 35.0.
    Left(FontProforma12, FormatText(Text("IWPOL_NATVA"), OrEmpty(NationalValueName(c->nationalValue))), X + 20,
         Y + 60, Black());
    Left(FontProforma12, FormatText(Text("IWPOL_PLURA"), static_cast<double>(c->plurality) * 100.0), X + 130,
         Y + 60, Black());
    m_Parties->Draw(pass);
    DrawPartyLines(*c, m_Parties->y);
    // The political reforms.
    m_Political->Draw(pass);
    // Rows start 20 below the panel's top and are 11 apart, so five rows end at 75 in a panel 76
    // high. A sixth row would need a taller panel in the constructor and new offsets in Layout.
    int ry = m_Political->y + 20;
    const struct {
        const char* label;
        std::string value;
    } political[5] = {
        {"IWPOL_VRIGHT", OrEmpty(VotingRightsName(c->votingRights))},
        {"IWPOL_PUBME", Text(c->publicMeetings ? "YES" : "NO")},
        {"IWPOL_PRIG", OrEmpty(PressRightsName(c->pressRights))},
        {"IWPOL_PPA", OrEmpty(PoliticalPartiesName(c->politicalParties))},
        {"IWPOL_TRAU", OrEmpty(TradeUnionsName(c->tradeUnions))},
    };
    for (const auto& line : political) {
        Right(FontProforma12, Text(line.label), X + 120, ry, Label());
        Left(FontProforma12, line.value, X + 128, ry, Black());
        ry += 11;
    }
    // The social reforms.
    m_Social->Draw(pass);
    // The same spacing for six rows ends at 86, within the panel's height of 90.
    ry = m_Social->y + 20;
    const struct {
        const char* label;
        std::string value;
    } social[6] = {
        {"IWPOL_MWAGES", OrEmpty(SocialReformLevelName(c->welfare[WELFARE_MINIMUM_WAGES]))},
        {"IWPOL_MAXH", OrEmpty(MaximumWorkhoursName(c->maximumWorkhours))},
        {"IWPOL_SAFRE", OrEmpty(SocialReformLevelName(c->welfare[WELFARE_SAFETY_REGULATIONS]))},
        {"IWPOL_HCARE", OrEmpty(SocialReformLevelName(c->welfare[WELFARE_HEALTH_CARE]))},
        {"IWPOL_UES", OrEmpty(SocialReformLevelName(c->welfare[WELFARE_UNEMPLOYMENT_SUBSIDIES]))},
        {"IWPOL_PENS", OrEmpty(SocialReformLevelName(c->welfare[WELFARE_PENSION_FUNDS]))},
    };
    for (const auto& line : social) {
        Right(FontProforma12, Text(line.label), X + 120, ry, Label());
        Left(FontProforma12, line.value, X + 128, ry, Black());
        ry += 11;
    }
    // The election.
    m_ElectionFrame->Draw(pass);
    const int ey = m_ElectionFrame->y;
    // Emptied on each draw, so a date from a finished campaign does not linger; it is filled only
    // while a campaign runs.
    lastElectionDate.clear();
    if (c->IsElectionCampaign()) {
        Centred(FontProforma12, Text("IWPOL_CAMPAIGN"), X + 122, ey + 8, Black());
        // This is a copy, so adding months leaves the country's own campaign start alone. The
        // election falls nine months after the start: a campaign begun in January votes in
        // October.
        CDate election = c->lastCampaignStart;
        election.AddMonths(9);
        lastElectionDate = FormatGameDate(election);
        Centred(FontProforma12, FormatText(Text("IWPOL_ELDATE"), lastElectionDate), X + 122, ey + 22, Black());
        // During a campaign the date takes the button's place. Parking the button also keeps it
        // from being clicked where it was last drawn.
        Park(*m_Election);
        lastElectionShown = false;
    } else {
        Centred(FontProforma12, Text("IWPOL_NOCAMPAIGN"), X + 122, ey + 6, Black());
        // Half the button's width is taken off the centre line at 122, so a button 80 wide starts
        // at X + 82. Events use the position set here by the last draw.
        m_Election->SetPosition(X + 122 - m_Election->GetFrameWidth() / 2, ey + 20);
        m_Election->Enable();
        if (!c->CanCallElection()) DisableButton(*m_Election);
        m_Election->Draw(pass);
        // True means that the election button was drawn, not that an election date was; in a
        // campaign the flag is false and the date is filled instead.
        lastElectionShown = true;
    }
    // The poll.
    m_PollFrame->Draw(pass);
    m_Pie->Draw(pass);
    lastPollLines = DrawShareLines(*this, m_Poll, X + 4, m_PollFrame->y + 20, IdeologyColour, IdeologyLine);
    return 0;
}

// ---- CReformsWindow -------------------------------------------------------------------------

namespace {

// Each group gives a frame label, frame height, icon, reform id and its levels. The order matters
// beyond display: buttons are numbered straight through the groups, and that number leads to the
// level's record and effect row. The levels add up to 4 + 2 + 3 + 3 + 4 = 16, the offset at which
// the social levels begin. Public meetings list value 1 before 0, so a level's place in its group
// is not its value.
std::vector<CReformsWindow::SGroup> PoliticalGroups() {
    return {
        {"IWPOL_VRIGHT", 70, "votingrights.bmp", kReformVotingRights,
         {{"RA_VOTE_NONE", 0}, {"RA_VOTE_LANDED", 1}, {"RA_VOTE_WEALTH", 2}, {"RA_VOTE_SUFFRAGE", 3}}},
        {"IWPOL_PUBME", 60, "publicmeetings.bmp", kReformPublicMeetings,
         {{"RA_PUBLIC_MEETINGS_ALLOWED", 1}, {"RA_PUBLIC_MEETINGS_DISALLOWED", 0}}},
        {"IWPOL_PRIG", 58, "pressrights.bmp", kReformPressRights,
         {{"RA_PRESS_RIGHTS_STATE", 0}, {"RA_PRESS_RIGHTS_CENSOR", 1}, {"RA_PRESS_RIGHTS_FREE", 2}}},
        {"IWPOL_PPA", 58, "politicalparties.bmp", kReformPoliticalParties,
         {{"RA_POLITICAL_PARTIES_NONE", 0}, {"RA_POLITICAL_PARTIES_BAN", 1}, {"RA_POLITICAL_PARTIES_ALL", 2}}},
        {"IWPOL_TRAU", 70, "tradeunions.bmp", kReformTradeUnions,
         {{"RA_TRADE_UNIONS_NONE", 0},
          {"RA_TRADE_UNIONS_NONSOCIALIST", 1},
          {"RA_TRADE_UNIONS_SOCIALIST", 2},
          {"RA_TRADE_UNIONS_ALL", 3}}},
    };
}

// The five graded levels of a social reform.
std::vector<CReformsWindow::SLevel> Graded(const char* const (&keys)[5]) {
    std::vector<CReformsWindow::SLevel> levels;
    // The level's value is its index, 0 to 4, so the keys must be listed from the lowest level to
    // the highest. The parameter is a reference to an array of exactly five, so a list of another
    // length does not compile.
    for (int i = 0; i < 5; ++i) levels.push_back({keys[i], i});
    return levels;
}

// Six groups of five levels, each 84 high: the current level's button is hidden, and the other
// four start at 28 and end at 28 + 4 * 13 = 80. The levels keep pointers to these key texts, which
// is sound because string literals live as long as the program.
std::vector<CReformsWindow::SGroup> SocialGroups() {
    static const char* const wages[5] = {"RA_MINIMUM_WAGES_NONE", "RA_MINIMUM_WAGES_TRINKETS",
                                         "RA_MINIMUM_WAGES_LOW", "RA_MINIMUM_WAGES_ACCEPTABLE",
                                         "RA_MINIMUM_WAGES_GOOD"};
    static const char* const hours[5] = {"RA_MAX_WORKHOURS_NONE", "RA_MAX_WORKHOURS_14", "RA_MAX_WORKHOURS_12",
                                         "RA_MAX_WORKHOURS_10", "RA_MAX_WORKHOURS_8"};
    static const char* const safety[5] = {"RA_SAFETY_NONE", "RA_SAFETY_TRINKETS", "RA_SAFETY_LOW",
                                          "RA_SAFETY_ACCEPTABLE", "RA_SAFETY_GOOD"};
    static const char* const health[5] = {"RA_HEALTHCARE_NONE", "RA_HEALTHCARE_TRINKETS", "RA_HEALTHCARE_LOW",
                                          "RA_HEALTHCARE_ACCEPTABLE", "RA_HEALTHCARE_GOOD"};
    static const char* const unemployment[5] = {"RA_UNEMPLOYMENT_NONE", "RA_UNEMPLOYMENT_TRINKETS",
                                                "RA_UNEMPLOYMENT_LOW", "RA_UNEMPLOYMENT_ACCEPTABLE",
                                                "RA_UNEMPLOYMENT_GOOD"};
    static const char* const pension[5] = {"RA_PENSION_NONE", "RA_PENSION_TRINKETS", "RA_PENSION_LOW",
                                           "RA_PENSION_ACCEPTABLE", "RA_PENSION_GOOD"};
    return {
        {"IWPOL_MWAGES", 84, "minimumwages.bmp", kReformMinimumWages, Graded(wages)},
        {"IWPOL_MAXH", 84, "workhours.bmp", kReformMaximumWorkhours, Graded(hours)},
        {"IWPOL_SAFRE", 84, "socialreforms.bmp", kReformSafetyRegulations, Graded(safety)},
        {"IWPOL_HCARE", 84, "healthcare.bmp", kReformHealthCare, Graded(health)},
        {"IWPOL_UES", 84, "unemployment.bmp", kReformUnemploymentSubsidies, Graded(unemployment)},
        {"IWPOL_PENS", 84, "pensions.bmp", kReformPensionFunds, Graded(pension)},
    };
}

// The tooltip key of a level: "RAD_" in place of "RA_"; the second
// trade-union level's key is stored as "RAd_TRADE_UNIONS_NONSOCIALIST".
std::string DescriptionKey(const char* key) {
    const std::string k = key;
    if (k == "RA_TRADE_UNIONS_NONSOCIALIST") return "RAd_TRADE_UNIONS_NONSOCIALIST";
    // Drops the three characters of "RA_", so "RA_VOTE_NONE" becomes "RAD_VOTE_NONE". A key
    // shorter than three characters would make substr throw.
    return "RAD_" + k.substr(3);
}

// The current effect of a reform of the country on a pop type.
float CurrentEffect(const CCountry& c, int reform, int popType) {
    // Used for the tooltip over a frame, which describes the level in force; the tooltip over a
    // button reads the effects table instead. An unknown reform counts as no effect.
    switch (reform) {
    case kReformVotingRights: return ReformEffectVotingRights(c, popType);
    case kReformPublicMeetings: return ReformEffectPublicMeetings(c, popType);
    case kReformPressRights: return ReformEffectPressRights(c, popType);
    case kReformPoliticalParties: return ReformEffectPoliticalParties(c, popType);
    case kReformTradeUnions: return ReformEffectTradeUnions(c, popType);
    case kReformMinimumWages: return ReformEffectMinimumWages(c, popType, 0);
    case kReformMaximumWorkhours: return ReformEffectMaxWorkhours(c, popType, 0);
    case kReformSafetyRegulations: return ReformEffectSafetyRegulations(c, popType, 0);
    case kReformHealthCare: return ReformEffectHealthCare(c, popType, 0);
    case kReformUnemploymentSubsidies: return ReformEffectUnemploymentSubsidies(c, popType, 0);
    case kReformPensionFunds: return ReformEffectPensionFunds(c, popType, 0);
    default: return 0.0f;
    }
}

std::string EffectLine(int popType, float value) {
    const char* name = PopTypeName(popType);
    return FormatText("%s: %s%.2f\n", name ? name : "", value > 0.0f ? "+" : "", static_cast<double>(value));
}

} // namespace

// Flattens the groups into one run of buttons. m_Buttons, m_ButtonGroup, m_ButtonValue and
// oneTimeCosts share one index, and the groups' order must not change afterwards, since the index
// is also used to find records.
CReformsWindow::CReformsWindow(CPlayerCountry* owner, bool social)
    : CInfoWindow(owner), m_Social(social), m_Groups(social ? SocialGroups() : PoliticalGroups()) {
    for (size_t g = 0; g < m_Groups.size(); ++g) {
        const SGroup& group = m_Groups[g];
        m_Frames.push_back(std::make_unique<CBoxPanel>(214, group.height, Text(group.frameKey)));
        m_Icons.push_back(std::make_unique<CSprite>(std::string("gfx\\interface\\") + group.icon));
        for (const SLevel& level : group.levels) {
            m_Buttons.emplace_back(
                CButton::CButtonText(Text(level.key), &FontProforma12, 0, -1, ColorKey, Black()));
            // The caption on a see-through strip.
            m_Buttons.back()->solid = true;
            // A button may come without an image, so the pointer is checked before its key pixels
            // are switched on.
            if (m_Buttons.back()->GetImage()) m_Buttons.back()->GetImage()->hasKeyPixels = true;
            m_ButtonGroup.push_back(static_cast<int>(g));
            m_ButtonValue.push_back(level.value);
        }
    }
    // The costs stay at zero until the first Draw fills them in; the tooltip reads them from here.
    oneTimeCosts.assign(m_Buttons.size(), 0.0f);
    Layout();
}

CReformsWindow::~CReformsWindow() = default;

// Gives the level in force in the same numbers as the group tables, so the bool for public
// meetings becomes 1 or 0. An unknown reform gives -1, which matches no level, so no button would
// be hidden for it.
int CReformsWindow::CurrentLevel(const CCountry& c, int reform) {
    switch (reform) {
    case kReformVotingRights: return c.votingRights;
    case kReformPublicMeetings: return c.publicMeetings ? 1 : 0;
    case kReformPressRights: return c.pressRights;
    case kReformPoliticalParties: return c.politicalParties;
    case kReformTradeUnions: return c.tradeUnions;
    case kReformMaximumWorkhours: return c.maximumWorkhours;
    case kReformMinimumWages: return c.welfare[WELFARE_MINIMUM_WAGES];
    case kReformSafetyRegulations: return c.welfare[WELFARE_SAFETY_REGULATIONS];
    case kReformHealthCare: return c.welfare[WELFARE_HEALTH_CARE];
    case kReformUnemploymentSubsidies: return c.welfare[WELFARE_UNEMPLOYMENT_SUBSIDIES];
    case kReformPensionFunds: return c.welfare[WELFARE_PENSION_FUNDS];
    default: return -1;
    }
}

// Asks the country whether this level can be chosen now. HandleEvent disables the button by it and
// GetInstantTooltip picks between costs and a refusal by it, so the two agree. An unknown reform
// is refused.
bool CReformsWindow::IsAllowed(const CCountry& c, int reform, int value) {
    switch (reform) {
    case kReformVotingRights: return c.IsVotingRightsAllowed(value);
    case kReformPublicMeetings: return c.IsPublicMeetingsAllowed(value);
    case kReformPressRights: return c.IsPressRightsAllowed(value);
    case kReformPoliticalParties: return c.IsPoliticalPartiesAllowed(value);
    case kReformTradeUnions: return c.IsTradeUnionsAllowed(value);
    case kReformMaximumWorkhours: return c.IsWorkhoursAllowed(value);
    case kReformMinimumWages: return c.IsMinimumWagesAllowed(value);
    case kReformSafetyRegulations: return c.IsSafetyRegulationsAllowed(value);
    case kReformHealthCare: return c.IsHealthCareAllowed(value);
    case kReformUnemploymentSubsidies: return c.IsUnemploymentSubsidiesAllowed(value);
    case kReformPensionFunds: return c.IsPensionFundsAllowed(value);
    default: return false;
    }
}

// Gives the reason to show once IsAllowed has said no. It can be null, which the caller turns into
// an empty text.
const char* CReformsWindow::Refusal(const CCountry& c, int reform, int value) {
    switch (reform) {
    case kReformVotingRights: return c.VotingRightsRefusal(value);
    case kReformPublicMeetings: return c.PublicMeetingsRefusal(value);
    case kReformPressRights: return c.PressRightsRefusal(value);
    case kReformPoliticalParties: return c.PoliticalPartiesRefusal(value);
    case kReformTradeUnions: return c.TradeUnionsRefusal(value);
    case kReformMaximumWorkhours: return c.WorkhoursRefusal(value);
    case kReformMinimumWages: return c.MinimumWagesRefusal(value);
    case kReformSafetyRegulations: return c.SafetyRegulationsRefusal(value);
    case kReformHealthCare: return c.HealthCareRefusal(value);
    case kReformUnemploymentSubsidies: return c.UnemploymentSubsidiesRefusal(value);
    case kReformPensionFunds: return c.PensionFundsRefusal(value);
    default: return nullptr;
    }
}

// The number in each call is not the group's place on the screen: public meetings are the second
// group but go to political reform 4, and minimum wages are the first social group but go to
// social reform 1. A new reform needs a case here as well as in the three functions above.
void CReformsWindow::Post(CCountry& c, int reform, int value) {
    switch (reform) {
    case kReformVotingRights: c.PostSetPoliticalReform0(value); break;
    case kReformPressRights: c.PostSetPoliticalReform1(value); break;
    case kReformPoliticalParties: c.PostSetPoliticalReform2(value); break;
    case kReformTradeUnions: c.PostSetPoliticalReform3(value); break;
    case kReformPublicMeetings: c.PostSetPoliticalReform4(value == 1 ? 1 : 0); break;
    case kReformMaximumWorkhours: c.PostSetSocialReform0(value); break;
    case kReformMinimumWages: c.PostSetSocialReform1(value); break;
    case kReformSafetyRegulations: c.PostSetSocialReform2(value); break;
    case kReformHealthCare: c.PostSetSocialReform3(value); break;
    case kReformUnemploymentSubsidies: c.PostSetSocialReform4(value); break;
    case kReformPensionFunds: c.PostSetSocialReform5(value); break;
    default: break;
    }
}

// Stacks the frames with a gap of 16 and closes up the buttons around the hidden current level.
// With y at 0 the first frame is at 30; if its height is 70, the next is at 116. With voting
// rights at level 1, the buttons for 0, 2 and 3 stand at 58, 71 and 84.
void CReformsWindow::Layout() {
    const CCountry* c = m_Owner;
    int top = y + 30;
    size_t n = 0;
    for (size_t g = 0; g < m_Groups.size(); ++g) {
        const SGroup& group = m_Groups[g];
        m_Frames[g]->SetPosition(x + 16, top);
        m_Icons[g]->SetPosition(x + 28, top + 16);
        const int current = c ? CurrentLevel(*c, group.reform) : -1;
        int by = top + 28;
        for (const SLevel& level : group.levels) {
            // The index moves on for the hidden level too; otherwise later buttons would be paired
            // with the wrong level.
            CButton& b = *m_Buttons[n++];
            if (level.value == current) {
                b.SetPosition(-1000, -1000);
            } else {
                b.SetPosition(x + 72, by);
                by += 13;
            }
        }
        top += group.height + 16;
    }
}

int CReformsWindow::OnOpen() {
    if (m_Owner) m_Owner->SetTitleText(Text("REFORMS_SCREEN"));
    Layout();
    return 0;
}

// Refreshes positions and permissions before the buttons see the message, then posts the chosen
// level. The new level shows once the country holds it and Layout runs again.
int CReformsWindow::HandleEvent(CZUEvent* message) {
    int answer = CInfoWindow::HandleEvent(message);
    CCountry* c = m_Owner;
    if (!c) return answer;
    Layout();
    // A level is taken by a press and a release on its button: a release
    // alone (one offered again after the levels moved) takes nothing.
    const int id = message ? message->GetId() : 0;
    int pressed = -1;
    for (size_t n = 0; n < m_Buttons.size(); ++n) {
        CButton& b = *m_Buttons[n];
        const int reform = m_Groups[static_cast<size_t>(m_ButtonGroup[n])].reform;
        // Each button is enabled before the check, so one that was refused earlier can be used
        // again when the country's situation changes.
        b.Enable();
        if (!IsAllowed(*c, reform, m_ButtonValue[n])) DisableButton(b);
        b.clicked = false;
        answer = b.HandleEvent(message);
        if (id == kInputLeftDown && answer == kEventTaken && pressed < 0) pressed = static_cast<int>(n);
        // The click must belong to a visible, enabled button that also took the earlier press. If
        // the levels shift between press and release, another button may lie under the mouse, but
        // its index differs from m_Pressed and nothing is posted.
        if (b.clicked && !b.disabled && b.x > -1000 && static_cast<int>(n) == m_Pressed)
            Post(*c, reform, m_ButtonValue[n]);
    }
    // Updated after the loop because the loop compares a release with the press before it.
    // Resetting it earlier would make every click fail.
    if (id == kInputLeftDown)
        m_Pressed = pressed;
    else if (id == kInputLeftUp)
        m_Pressed = -1;
    return answer;
}

// Turns a button index into a row: political buttons are rows 0 to 15 and social ones start at 16.
// Social button 7, the third workhours level, is row 23. A row without a reform gives null, so
// callers must check.
const CReform* CReformsWindow::LevelRecord(int n) const {
    const ReformLevel level = ReformLevelOfFileRow((m_Social ? 16 : 0) + n);
    return level.reform < 0 ? nullptr : GetReformLevel(level.reform, level.level);
}

// Gives zero when the record or the owner is missing, so Draw can print the amount without a check
// of its own.
float CReformsWindow::MonthlyCostOf(int reform, int level) const {
    const CReform* record = GetReformLevel(reform, level);
    return record && m_Owner ? record->MonthlyCost(m_Owner->GetIndex()) : 0.0f;
}

int CReformsWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    CCountry* c = m_Owner;
    if (!c) return 0;
    Layout();
    size_t n = 0;
    for (size_t g = 0; g < m_Groups.size(); ++g) {
        const SGroup& group = m_Groups[g];
        CBoxPanel& frame = *m_Frames[g];
        frame.Draw(pass);
        m_Icons[g]->Draw(pass);
        const int current = CurrentLevel(*c, group.reform);
        // The level in force is written as a bold heading beside the icon, in place of its hidden
        // button.
        for (const SLevel& level : group.levels)
            if (level.value == current) Left(FontProformaB12, Text(level.key), x + 72, frame.y + 16, White());
        Right(FontProforma12, FormatText("$%.2f", static_cast<double>(MonthlyCostOf(group.reform, current))),
              x + 226, frame.y + group.height - 14, Black());
        // i counts within the group while n runs on across groups. Costs are refreshed for hidden
        // levels as well, so oneTimeCosts stays in step with m_Buttons.
        for (size_t i = 0; i < group.levels.size(); ++i, ++n) {
            CButton& b = *m_Buttons[n];
            const CReform* record = LevelRecord(static_cast<int>(n));
            oneTimeCosts[n] = record ? record->OneTimeCost(c->GetIndex()) : 0.0f;
            if (b.x > -1000) b.Draw(pass);
        }
    }
    return 0;
}

// Returns the running button index, or -1 when the point is on none. Hidden buttons are skipped.
int CReformsWindow::ButtonAt(int px, int py) const {
    for (size_t n = 0; n < m_Buttons.size(); ++n)
        if (m_Buttons[n]->x > -1000 && m_Buttons[n]->HitTest(px, py)) return static_cast<int>(n);
    return -1;
}

// Shows why a level is refused, or what it costs if it is allowed. The text is kept in m_Tooltip,
// so the returned pointer holds until the next tooltip is built.
const char* CReformsWindow::GetInstantTooltip(int px, int py) {
    const CCountry* c = m_Owner;
    const int n = ButtonAt(px, py);
    if (!c || n < 0) return nullptr;
    const SGroup& group = m_Groups[static_cast<size_t>(m_ButtonGroup[static_cast<size_t>(n)])];
    const int value = m_ButtonValue[static_cast<size_t>(n)];
    if (!IsAllowed(*c, group.reform, value)) {
        const char* refusal = Refusal(*c, group.reform, value);
        m_Tooltip = refusal ? refusal : "";
        return m_Tooltip.c_str();
    }
    // The one-time cost is the one stored by the last Draw, while the monthly cost is asked for
    // now and added only if the level has a record.
    m_Tooltip = FormatText(Text("REFORM_COST_IRO"), static_cast<double>(oneTimeCosts[static_cast<size_t>(n)]));
    if (const CReform* record = LevelRecord(n))
        m_Tooltip += FormatText(Text("REFORM_MONTHLY_COST_IRO"),
                                static_cast<double>(record->MonthlyCost(c->GetIndex())));
    return m_Tooltip.c_str();
}

// Over a button it describes that level and its effects; over the rest of a frame it shows the
// effects of the level in force.
const char* CReformsWindow::GetDelayedTooltip(int px, int py) {
    const CCountry* c = m_Owner;
    if (!c) return nullptr;
    const int n = ButtonAt(px, py);
    if (n >= 0) {
        size_t index = static_cast<size_t>(n);
        const SGroup& group = m_Groups[static_cast<size_t>(m_ButtonGroup[index])];
        // Counts back to the first button of the group to find the level's place in it. Button 5
        // is the second one for public meetings, so the count stops at 1. Testing within < index
        // first keeps the unsigned subtraction from wrapping below zero at button 0.
        size_t within = 0;
        while (within < index && m_ButtonGroup[index - within - 1] == m_ButtonGroup[index]) ++within;
        const std::string key = DescriptionKey(group.levels[within].key);
        m_Tooltip = m_Social ? FormatText("%s\n\n%s", Text(key.c_str()), Text("RAD_SOCIAL_REFORMS"))
                             : std::string(Text(key.c_str()));
        m_Tooltip += "\n---------------------------\n";
        // The effects table uses the same row numbers as LevelRecord, so the offset of 16 must be
        // changed in both places together.
        const int row = (m_Social ? 16 : 0) + n;
        // One line for each of ten pop types. The table value is scaled by twice the plurality: at
        // 0.5 it is shown unchanged, at 0.25 it is halved and at 1.0 it is doubled.
        for (int t = 0; t < 10; ++t)
            m_Tooltip += EffectLine(t, ReformEffectsTable[row][t] * c->plurality * 2.0f);
        return m_Tooltip.c_str();
    }
    // Reached only when no button is under the mouse. The 214 repeats the frame width from the
    // constructor; right and bottom edges do not count as inside.
    for (size_t g = 0; g < m_Groups.size(); ++g)
        if (px >= m_Frames[g]->x && px < m_Frames[g]->x + 214 && py >= m_Frames[g]->y &&
            py < m_Frames[g]->y + m_Groups[g].height) {
            m_Tooltip = Text("CURRENT_REFORM");
            for (int t = 0; t < 10; ++t) m_Tooltip += EffectLine(t, CurrentEffect(*c, m_Groups[g].reform, t));
            return m_Tooltip.c_str();
        }
    return nullptr;
}

// ---- CPartyRow and CPartyWindow -------------------------------------------------------------

namespace {

// Rows keep an id and look the party up on each use, so a party that is gone gives null instead of
// a stale pointer. An id of another type is turned away before its number is searched for among
// parties.
const CParty* PartyOf(const CObjectId& id) {
    return id.type == kIdTypeParty ? FindParty(id.id) : nullptr;
}

// A parked sprite is ruled out by its position before the hit test, so ban and allow can both be
// asked although one of them is off the screen.
bool Over(CSprite& sprite, int px, int py) {
    return sprite.x > -1000 && sprite.HitTest(px, py);
}

} // namespace

// The row keeps the window and not the country, and asks the window for its owner each time, so
// that owner may be null and is checked.
CPartyRow::CPartyRow(CInfoWindow* window, const CObjectId& id) : party(id), m_Window(window) {
    frame = std::make_unique<CBoxPanel>(196, 142, nullptr);
    ideologyIcon.reset(Strip("gfx\\interface\\political.bmp", 7));
    // The order must match the numbers SecondIcon returns and the tooltip keys in
    // GetInstantTooltip.
    const char* icons[3] = {"gfx\\interface\\politicaldoubleicon.bmp",
                            "gfx\\interface\\politicalminoritypartyicon.bmp",
                            "gfx\\interface\\politicalthirdpartyicon.bmp"};
    for (int i = 0; i < 3; ++i) secondIcons[i] = std::make_unique<CSprite>(icons[i]);
    ban = std::make_unique<CTextButton>(Text("IWPOL_BAN"), &FontProforma12, 172);
    allow = std::make_unique<CTextButton>(Text("IWPOL_ALLOW"), &FontProforma12, 172);
    select = std::make_unique<CTextButton>(Text("IWPOL_SELECT"), &FontProforma12, 172);
}

CPartyRow::~CPartyRow() = default;

// The extra 12 pixels are a gap below the frame. They count as part of the row when the window
// looks for the row under the mouse.
int CPartyRow::GetHeight() const {
    return frame->GetHeight() + 12;
}

bool CPartyRow::IsBanned() const {
    const CCountry* c = m_Window->GetOwner();
    return c && c->bannedParties.Contains(party);
}

// Double voting is tested first, so a minority party that also has double votes shows icon 0. Icon
// 2 is the fallback, also when the party cannot be found.
int CPartyRow::SecondIcon() const {
    const CCountry* c = m_Window->GetOwner();
    const CParty* p = PartyOf(party);
    if (c && c->doubleVotingParties.Contains(party)) return 0;
    if (p && p->minority) return 1;
    return 2;
}

void CPartyRow::Layout() {
    frame->SetPosition(x, y);
    ideologyIcon->SetPosition(x + 170, y + 2);
    for (int i = 0; i < 3; ++i) {
        if (i == SecondIcon())
            secondIcons[i]->SetPosition(x + 170, y + 26);
        else
            Park(*secondIcons[i]);
    }
    // Ban and allow share one spot, and the party's state decides which stands there while the
    // other is parked. That is why HandleEvent must remember which button was pressed.
    const bool banned = IsBanned();
    if (banned) {
        allow->SetPosition(x + 12, y + 105);
        Park(*ban);
    } else {
        ban->SetPosition(x + 12, y + 105);
        Park(*allow);
    }
    select->SetPosition(x + 12, y + 123);
}

// Starts with all three enabled and then only takes away, so the checks can overlap without one
// undoing another. A banned party cannot be selected, and outside a campaign neither ban nor allow
// works whatever the country would otherwise permit.
void CPartyRow::UpdateButtons() {
    CCountry* c = m_Window->GetOwner();
    ban->Enable();
    allow->Enable();
    select->Enable();
    if (!c) return;
    if (IsBanned()) {
        DisableButton(*select);
        if (!c->CanUnbanParty(party)) DisableButton(*allow);
    } else if (!c->CanBanParty(party)) {
        DisableButton(*ban);
    }
    if (!c->IsElectionCampaign()) {
        DisableButton(*ban);
        DisableButton(*allow);
    }
    if (!c->CanAppointRulingParty(party)) DisableButton(*select);
}

int CPartyRow::HandleEvent(CZUEvent* message) {
    CCountry* c = m_Window->GetOwner();
    Layout();
    UpdateButtons();
    int answer = kEventNotTaken;
    // A button acts on a press and a release on it: a release alone (one
    // offered again after ban and allow changed places) does nothing.
    const int id = message ? message->GetId() : 0;
    // The first button to take the message ends the offering, and parked ones are passed over.
    // Their clicked flags are still cleared, so no old click survives.
    CTextButton* order[3] = {select.get(), ban.get(), allow.get()};
    CTextButton* pressed = nullptr;
    for (CTextButton* b : order) {
        b->clicked = false;
        if (answer == kEventNotTaken && b->x > -1000) {
            answer = b->HandleEvent(message);
            if (id == kInputLeftDown && answer != kEventNotTaken) pressed = b;
        }
    }
    // The click counts only if the same button took the last press, so the orders are posted
    // before m_Pressed is updated below.
    auto acts = [&](const CTextButton& b) { return b.clicked && !b.disabled && &b == m_Pressed; };
    if (c) {
        if (acts(*select)) c->PostSelectRulingParty(party.id);
        if (acts(*ban)) c->PostBanParty(party);
        if (acts(*allow)) c->PostAllowParty(party);
    }
    if (id == kInputLeftDown)
        m_Pressed = pressed;
    else if (id == kInputLeftUp)
        m_Pressed = nullptr;
    return 0;
}

// Draws nothing if the party or the owner is missing. Layout comes first because ban state and
// second icon may have changed since the last draw.
int CPartyRow::Draw(int pass) {
    const CParty* p = PartyOf(party);
    const CCountry* c = m_Window->GetOwner();
    if (!p || !c) return 0;
    Layout();
    frame->Draw(pass);
    SetFrameClamped(*ideologyIcon, p->ideology);
    ideologyIcon->Draw(pass);
    secondIcons[SecondIcon()]->Draw(pass);
    Left(FontProforma12, p->GetName(), x + 10, y + 6, White());
    // The vote share is a fraction: 0.253 is shown as "25.30%".
    Left(FontProforma12, FormatText("%.2f%%", static_cast<double>(c->GetPartyVoteShare(party)) * 100.0), x + 10,
         y + 19, Black());
    DrawPolicyLines(*p, x + 62, y + 40);
    // Repeated here so that the buttons look enabled or disabled by the country's present state,
    // even if no event has arrived since it changed.
    UpdateButtons();
    (IsBanned() ? allow : ban)->Draw(pass);
    select->Draw(pass);
    return 0;
}

// Receives no coordinates, so it reads the mouse position itself. The method is const and still
// fills m_Tooltip, which holds the text behind the returned pointer.
const char* CPartyRow::GetInstantTooltip() const {
    const CParty* p = PartyOf(party);
    const CCountry* c = m_Window->GetOwner();
    if (!p || !c) return nullptr;
    int mx = 0, my = 0;
    CInputAccess::GetMousePos(mx, my);
    const char* keys[3] = {"DOUBLEVOTER", "MINORITYPARTYVOTER", "THIRDPARTYVOTER"};
    if (Over(*ideologyIcon, mx, my)) {
        m_Tooltip = OrEmpty(IdeologyName(p->ideology));
    } else if (Over(*secondIcons[SecondIcon()], mx, my)) {
        m_Tooltip = Text(keys[SecondIcon()]);
    } else if (Over(*ban, mx, my) || Over(*allow, mx, my)) {
        // Banning belongs to political parties level 1, the one listed with
        // RA_POLITICAL_PARTIES_BAN, so any other level gets the general refusal. At level 1 the
        // text depends on ban state and campaign. A banned party during a campaign gets an empty
        // text, which the end of the method turns into no tooltip.
        const bool campaign = c->IsElectionCampaign();
        if (c->politicalParties != 1)
            m_Tooltip = Text("CANTBANPARTIES");
        else if (IsBanned())
            m_Tooltip = campaign ? "" : Text("CANTALLOW");
        else
            m_Tooltip = Text(campaign ? "BANPARTY" : "CANTBAN");
    } else {
        return nullptr;
    }
    return m_Tooltip.empty() ? nullptr : m_Tooltip.c_str();
}

CPartyWindow::CPartyWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    m_List = std::make_unique<CScrollList>(200, 424, 0, 0);
}

CPartyWindow::~CPartyWindow() {
    // The rows are created with a plain new in OnOpen and are deleted through the list.
    if (m_List) m_List->DeleteAllItems();
}

// Throws away the old rows and builds one for each dormant party that exists and is available. A
// party that becomes available while the window is open gets its row at the next opening.
int CPartyWindow::OnOpen() {
    m_List->DeleteAllItems();
    if (const CCountry* c = m_Owner)
        for (const CObjectId& id : c->dormantParties) {
            const CParty* p = PartyOf(id);
            if (!p || !p->IsAvailable()) continue;
            auto* row = new CPartyRow(this, id);
            row->target = BackImage;
            m_List->AddTail(row);
        }
    m_List->ScrollToTop();
    m_List->SetPosition(x + 16, y + 30);
    if (m_Owner) m_Owner->SetTitleText(Text("PARTYOVERVIEW"));
    return 0;
}

CPartyRow* CPartyWindow::FindRow(const CObjectId& id) {
    for (CListItem* item : *m_List) {
        // The cast is unchecked. It holds because OnOpen puts nothing but CPartyRow objects into
        // the list; another kind of item would break it.
        auto* row = static_cast<CPartyRow*>(item);
        if (row && row->party == id) return row;
    }
    return nullptr;
}

// The list is moved to the window's present place before it sees the message. A nonzero answer
// from the list keeps the message from the base window.
int CPartyWindow::HandleEvent(CZUEvent* message) {
    m_List->SetPosition(x + 16, y + 30);
    const int answer = m_List->HandleEvent(message);
    return answer ? answer : CInfoWindow::HandleEvent(message);
}

int CPartyWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    m_List->SetPosition(x + 16, y + 30);
    m_List->Draw(pass);
    return 0;
}

CListItem* CPartyWindow::RowAt(int px, int py) const {
    // The list's own area is tested first, so a row scrolled partly or wholly out of it gives no
    // tooltip outside the list.
    if (!m_List->IsInside(px, py)) return nullptr;
    for (CListItem* item : *m_List)
        if (px >= item->x && px < item->x + item->GetWidth() && py >= item->y && py < item->y + item->GetHeight())
            return item;
    return nullptr;
}

const char* CPartyWindow::GetInstantTooltip(int px, int py) {
    CListItem* row = RowAt(px, py);
    return row ? row->GetInstantTooltip() : nullptr;
}

const char* CPartyWindow::GetDelayedTooltip(int px, int py) {
    CListItem* row = RowAt(px, py);
    return row ? row->GetDelayedTooltip() : nullptr;
}

// Creates the window with new and keeps no pointer to it, so the caller must take charge of the
// object. An id that belongs to none of these windows gives null, which the caller has to check
// for.
CPanelWindow* MakePoliticsWindow(int id, CPlayerCountry* owner) {
    switch (id) {
    case CPoliticsWindow::kId: return new CPoliticsWindow(owner);
    case CPartyWindow::kId: return new CPartyWindow(owner);
    case CPoliticalReformsWindow::kId: return new CPoliticalReformsWindow(owner);
    case CSocialReformsWindow::kId: return new CSocialReformsWindow(owner);
    default: return nullptr;
    }
}
