// Placeholder art and texts of the country overview, the politics and the
// pop windows: the small graph background, the section icons, the research
// progress bar and every text key these windows show.
#include <cstdlib>
#include <string>

#include "Bitmaps.h"
#include "WorldGen.h"

namespace {

using worldgen::Rgb;
using worldgen::TrueColourBitmap;

// Fills every pixel of an icon that lies inside the frame but outside the shape. None of the icon
// colours below equals this pure green, so shape and surroundings stay distinct; keep that so when
// adding a colour.
constexpr Rgb kKey{0, 255, 0};
// One-pixel border of each picture here. The control art defines the same colour in its own
// unnamed namespace, so a change here does not reach those pictures.
constexpr Rgb kOutline{40, 32, 28};

// A framed square with a shape of the colour: each section icon differs.
std::string SectionIcon(int size, Rgb colour, int shape) {
    // The lambda is called once per pixel and depends on nothing but x, y and the three captured
    // values, so the bottom-up order in which rows are stored does not affect the drawing.
    return TrueColourBitmap(size, size, [=](int x, int y) {
        // The border is decided first, so no shape can paint over it, whatever its extent.
        if (x == 0 || y == 0 || x == size - 1 || y == size - 1) return kOutline;
        // Offsets from the centre are kept doubled to stay in integers: for size 36, x = 18 gives
        // 0 and x = 8 gives -20. The limits below are therefore in doubled units too.
        const int dx = 2 * x - size, dy = 2 * y - size;
        bool inside = false;
        // Any running counter can be passed as the shape, since the remainder picks circle, square
        // or diamond in turn; three consecutive numbers give three different shapes.
        switch (shape % 3) {
        // Circle: for size 36 the limit is 1296 / 3 = 432, so on the middle row dx runs from -20
        // to 20, which is x = 8 to 28.
        case 0: inside = dx * dx + dy * dy < size * size / 3; break;
        // Square with a fixed margin of five pixels, frame included, that does not scale: size 36
        // fills 5 to 30, size 20 fills 5 to 14, and a size of 10 or less would leave nothing
        // inside.
        case 1: inside = x > 4 && y > 4 && x < size - 5 && y < size - 5; break;
        // Diamond: the two distances are added, so for size 36 the sum must stay below 24 and the
        // middle row fills x = 7 to 29.
        default: inside = std::abs(dx) + std::abs(dy) < size * 2 / 3; break;
        }
        return inside ? colour : kKey;
    });
}

// Builds the pictures first and the texts after them. Pictures are computed per pixel and handed
// to the writer as whole BMP files; texts go row by row into newtext.csv, which the control art
// and countries steps also add to, so a new key should not repeat one of theirs. Nothing is random
// here, so the world's seed does not change the result.
void WriteCountryWindowArt(const worldgen::Writer& w) {
    // Ends in a separator because file names are appended to it directly.
    const std::string gi = "gfx\\interface\\";
    // The graph background: a dark plate with a frame.
    w.file(gi + "graph.bmp", TrueColourBitmap(60, 36, [](int x, int y) {
               // 59 and 35 are the last column and row of the 60 x 36 picture; change them
               // together with the size or the frame loses its right or bottom edge.
               return x == 0 || y == 0 || x == 59 || y == 35 ? kOutline : Rgb{52, 60, 70};
           }),
           false);
    // File name and shape colour of each section icon. The shape is not stored but follows from
    // the row's position, so reordering rows changes which icon gets which shape.
    const struct {
        const char* name;
        Rgb colour;
    } icons[] = {
        {"production_btn.bmp", {180, 120, 60}}, {"globe_btn.bmp", {60, 120, 200}},
        {"cash_btn.bmp", {220, 200, 60}},       {"palace_btn.bmp", {200, 200, 210}},
        {"population_btn.bmp", {200, 150, 120}}, {"books_btn.bmp", {120, 60, 40}},
    };
    // Shared with the party icons further down: the six icons here use 0 to 5, giving each shape
    // twice, and the party icons carry on from 6.
    int shape = 0;
    for (const auto& icon : icons) w.file(gi + icon.name, SectionIcon(36, icon.colour, shape++), false);
    // The eleven reform icons.
    const char* reformIcons[] = {"votingrights.bmp", "publicmeetings.bmp", "pressrights.bmp",
                                 "politicalparties.bmp", "tradeunions.bmp", "minimumwages.bmp",
                                 "workhours.bmp", "socialreforms.bmp", "healthcare.bmp",
                                 "unemployment.bmp", "pensions.bmp"};
    // Separate from the shape counter, because it sets both the colour and the shape of a reform
    // icon.
    int tint = 0;
    for (const char* name : reformIcons) {
        // Over the eleven icons, 0 to 10, red climbs from 60 to 230, green falls from 200 to 70
        // and blue climbs from 90 to 200. Channels are stored as single bytes without clamping, so
        // a value above 255 would wrap: the thirteenth icon would have red 264, stored as 8.
        const Rgb colour{60 + 17 * tint, 200 - 13 * tint, 90 + 11 * tint};
        // The colour is already computed from the old value when the counter advances, so colour
        // and shape belong to the same number: pensions.bmp, the last, uses 10 and is a square.
        w.file(gi + name, SectionIcon(36, colour, tint++), false);
    }
    // The party rows: seven ideology frames and the three party icons.
    w.file(gi + "political.bmp", TrueColourBitmap(7 * 20, 20, [](int px, int y) {
               // Splits the 140-pixel strip into a frame number and a column within that frame.
               // Pixel 65 is column 5 of frame 3.
               const int f = px / 20, x = px % 20;
               // Tested on the column within the frame, so each of the seven frames gets its own
               // border rather than the strip getting one.
               if (x == 0 || y == 0 || x == 19 || y == 19) return kOutline;
               // Frame 3 becomes {130, 145, 150}. The last frame, 6, gives {220, 70, 210}, still
               // within a byte; more than eight frames would push red past 255.
               return Rgb{40 + 30 * f, 220 - 25 * f, 90 + 20 * f};
           }),
           false);
    // Same layout as the section icons, but drawn at 20 pixels to match the height of the ideology
    // frames.
    const struct {
        const char* name;
        Rgb colour;
    } partyIcons[] = {{"politicaldoubleicon.bmp", {230, 200, 40}},
                      {"politicalthirdpartyicon.bmp", {150, 150, 150}},
                      {"politicalminoritypartyicon.bmp", {90, 160, 220}}};
    // The counter stands at 6 here, so the three icons become a circle, a square and a diamond.
    // Adding section icons shifts which is which, but the three still differ.
    for (const auto& icon : partyIcons) w.file(gi + icon.name, SectionIcon(20, icon.colour, shape++), false);
    w.file(gi + "tech_progress.bmp", TrueColourBitmap(120, 9, [](int x, int y) {
               // 119 and 8 are the last column and row of the 120 x 9 bar, leaving a plain
               // interior of 118 x 7 pixels.
               return x == 0 || y == 0 || x == 119 || y == 8 ? kOutline : Rgb{70, 60, 56};
           }),
           false);

    // Key and text pairs. Several texts are printf-style formats, so the kind and order of their
    // placeholders must survive rewording, and a literal percent sign is doubled, as in "Literacy
    // %.1f%%". "Researching%s" has no space before its placeholder, so the inserted text follows
    // the word directly.
    const char* texts[][2] = {
        {"COIW_STO", "Stockpile"},
        {"COIW_TRA", "Trade"},
        {"COIW_BUD", "Budget"},
        {"COIW_POL", "Politics"},
        {"COIW_TEC", "Technology"},
        {"COIW_DRO_STOCKPILE", "Open the production overview (S)"},
        {"COIW_DRO_TRADE", "Open the world market (W)"},
        {"COIW_DRO_BUDGET", "Open the budget (B)"},
        {"COIW_DRO_POLITICS", "Open the politics window (P)"},
        {"COIW_DRO_RELATIONS", "Open the diplomacy window (R)"},
        {"COIW_DRO_POPULATION", "Open the population window (I)"},
        {"COIW_DRO_TECHNOLOGY", "Open the research window (T)"},
        {"COTIW_EXPORT", "Exports"},
        {"COTIW_MOHTLY", "Daily"},
        {"COTIW_CASHFLOW", "Cash flow"},
        {"COTIW_INCOME", "Income"},
        {"COTIW_EXPENSE", "Expenses"},
        {"IWPOL_CAMPAIGN", "Election campaign under way"},
        {"IWPOL_RULING", "Ruling party"},
        {"COIW_NORESEARCH", "Nothing is being researched"},
        {"COIW_RESEARCH_N", "Researching%s"},
        {"COIW_LITERACY", "Literacy %.1f%%"},
        // The politics window.
        {"IWPOL_PARTIES", "Parties"},
        {"IWPOL_PREFORMS", "Political reforms"},
        {"IWPOL_SREFORMS", "Social reforms"},
        {"IWPOL_GALLUP", "Opinion poll"},
        {"IWPOL_ELECTION", "Call an election"},
        {"POLITICAL_INFO", "Politics"},
        {"IWPOL_EXDES", "Executive: %s"},
        {"IWPOL_PARSY", "Party system: %s"},
        {"IWPOL_NATVA", "National value: %s"},
        {"IWPOL_PLURA", "Plurality %.1f%%"},
        {"IWPOL_ECO", "Economy"},
        {"IWPOL_TRA", "Trade"},
        {"IWPOL_REL", "Religion"},
        {"IWPOL_MIN", "Citizenship"},
        {"IWPOL_WAR", "War"},
        {"IWPOL_VRIGHT", "Voting rights"},
        {"IWPOL_PUBME", "Public meetings"},
        {"IWPOL_PRIG", "Press rights"},
        {"IWPOL_PPA", "Political parties"},
        {"IWPOL_TRAU", "Trade unions"},
        {"IWPOL_MWAGES", "Minimum wages"},
        {"IWPOL_MAXH", "Maximum workhours"},
        {"IWPOL_SAFRE", "Safety regulations"},
        {"IWPOL_HCARE", "Health care"},
        {"IWPOL_UES", "Unemployment subsidies"},
        {"IWPOL_PENS", "Pension funds"},
        {"IWPOL_NOCAMPAIGN", "No election campaign"},
        {"IWPOL_ELDATE", "Election on %s"},
        // The party overview.
        {"PARTYOVERVIEW", "Parties"},
        {"IWPOL_BAN", "Ban"},
        {"IWPOL_ALLOW", "Allow"},
        {"IWPOL_SELECT", "Appoint"},
        {"DOUBLEVOTER", "Its votes count twice"},
        {"THIRDPARTYVOTER", "A third party"},
        {"MINORITYPARTYVOTER", "Speaks for a minority"},
        {"CANTBANPARTIES", "Banning parties needs the right to ban"},
        {"CANTALLOW", "A banned party may only be allowed during a campaign"},
        {"CANTBAN", "Parties may only be banned during a campaign"},
        {"BANPARTY", "Ban the party"},
    };
    // The array's length is deduced, so a new row is added without touching a count.
    for (const auto& t : texts) worldgen::addText("newtext.csv", t[0], t[1]);

    // The reform levels: a name ("RA_") and a description ("RAD_") each; the
    // second trade-union level's description key is stored in another case.
    const char* levels[][2] = {
        {"VOTE_NONE", "No voting"},
        {"VOTE_LANDED", "Landed voting"},
        {"VOTE_WEALTH", "Wealth voting"},
        {"VOTE_SUFFRAGE", "Universal suffrage"},
        {"PUBLIC_MEETINGS_ALLOWED", "Meetings allowed"},
        {"PUBLIC_MEETINGS_DISALLOWED", "Meetings forbidden"},
        {"PRESS_RIGHTS_STATE", "State press"},
        {"PRESS_RIGHTS_CENSOR", "Censored press"},
        {"PRESS_RIGHTS_FREE", "Free press"},
        {"POLITICAL_PARTIES_NONE", "No parties"},
        {"POLITICAL_PARTIES_BAN", "Right to ban"},
        {"POLITICAL_PARTIES_ALL", "All parties allowed"},
        {"TRADE_UNIONS_NONE", "No trade unions"},
        {"TRADE_UNIONS_NONSOCIALIST", "Non-socialist unions"},
        {"TRADE_UNIONS_SOCIALIST", "Socialist unions"},
        {"TRADE_UNIONS_ALL", "All trade unions"},
        {"MAX_WORKHOURS_NONE", "No limit"},
        {"MAX_WORKHOURS_14", "14 hours"},
        {"MAX_WORKHOURS_12", "12 hours"},
        {"MAX_WORKHOURS_10", "10 hours"},
        {"MAX_WORKHOURS_8", "8 hours"},
    };
    // Each level yields two texts: VOTE_NONE gives RA_VOTE_NONE with "No voting" and RAD_VOTE_NONE
    // with "No voting: what it means for the people".
    for (const auto& l : levels) {
        worldgen::addText("newtext.csv", std::string("RA_") + l[0], l[1]);
        // Built before the call because it is both compared and passed on. Only this description
        // key gets the other spelling; the level's RA_ key keeps its plain form.
        const std::string description = std::string("RAD_") + l[0];
        worldgen::addText("newtext.csv",
                          description == "RAD_TRADE_UNIONS_NONSOCIALIST" ? "RAd_TRADE_UNIONS_NONSOCIALIST"
                                                                         : description,
                          std::string(l[1]) + ": what it means for the people");
    }
    // Five reforms that share one scale of grades, so their keys and texts are combined from two
    // tables instead of being written out like the levels above.
    const char* graded[][2] = {{"MINIMUM_WAGES", "Minimum wages"}, {"SAFETY", "Safety"},
                               {"HEALTHCARE", "Health care"},      {"UNEMPLOYMENT", "Unemployment subsidies"},
                               {"PENSION", "Pensions"}};
    // Each key part starts with an underscore because the loop joins it to the reform's key
    // without a separator.
    const char* grades[][2] = {{"_NONE", "none"},
                               {"_TRINKETS", "trinkets"},
                               {"_LOW", "low"},
                               {"_ACCEPTABLE", "acceptable"},
                               {"_GOOD", "good"}};
    // Five reforms times five grades make 25 levels and 50 texts. SAFETY with _LOW gives
    // RA_SAFETY_LOW, "Safety: low", and RAD_SAFETY_LOW, "Safety: low, for the people".
    for (const auto& g : graded)
        for (const auto& level : grades) {
            const std::string name = std::string(g[1]) + ": " + level[1];
            worldgen::addText("newtext.csv", std::string("RA_") + g[0] + level[0], name);
            worldgen::addText("newtext.csv", std::string("RAD_") + g[0] + level[0], name + ", for the people");
        }
    // Some of these are sentence pieces, so their leading or trailing spaces and commas matter, as
    // in " and " or ", then %.2f a month". CURRENT_REFORM doubles its backslash, so its text holds
    // a backslash and an n, whereas the pop texts below hold real line breaks.
    const char* reformTexts[][2] = {
        {"REFORMS_SCREEN", "Reforms"},
        {"RankingsOVERVIEW", "Rankings"},
        {"HEAD_VASSAL", "Release a nation"},
        {"VASSAL_GRANT", "Grant independence"},
        {"VASSAL_CURRENT", "Selected: %s"},
        {"VASSAL_NONE", "No nation selected"},
        {"LIBVAS_TITLE", "%s may be released from "},
        {"INVAND", " and "},
        {"REFORM_COST_IRO", "Costs %.0f at once"},
        {"REFORM_MONTHLY_COST_IRO", ", then %.2f a month"},
        {"RAD_SOCIAL_REFORMS", "Social reforms take effect for every pop of the country."},
        {"CURRENT_REFORM", "Today's effect:\\n"},
    };
    // RAD_SOCIAL_REFORMS comes from this table alone; neither loop above produces it, although it
    // shares their prefix.
    for (const auto& t : reformTexts) worldgen::addText("newtext.csv", t[0], t[1]);

    // The names of governments, executives, party systems, national values
    // and reform levels the politics window summarises.
    const char* names[][2] = {
        {"DEMOCRACY", "Democracy"},
        {"CONSTITUTIONAL_MONARCHY", "Constitutional monarchy"},
        {"MONARCHY", "Absolute monarchy"},
        {"PRESIDENTIAL_DICTATORSHIP", "Presidential dictatorship"},
        {"PROLETARIAN_DICTATORSHIP", "Proletarian dictatorship"},
        {"PARLIAMENTARISM", "Parliament"},
        {"HMS_GOVERNMENT", "The crown's government"},
        {"LAWS_BY_DECREE", "Laws by decree"},
        {"MULTI_PARTY", "Many parties"},
        {"TWO_PARTY", "Two parties"},
        {"ONE_PARTY", "One party"},
        {"LIBERTY", "Liberty"},
        {"ORDER", "Order"},
        {"EQUALITY", "Equality"},
        {"LANDED", "Landed"},
        {"WEALTH", "Wealth"},
        {"SUFFRAGE", "Suffrage"},
        {"STATE_PRESS", "State press"},
        {"CENSORSHIP", "Censorship"},
        {"FREE_PRESS", "Free press"},
        {"NONE_ALLOWED", "None allowed"},
        {"RIGHT_TO_BAN", "Right to ban"},
        {"ALL_ALLOWED", "All allowed"},
        {"NON_SOCIALIST", "Non-socialist"},
        {"ID_SOCIALIST", "Socialist"},
        {"ALL", "All"},
        {"TRINKETS", "Trinkets"},
        {"LOW", "Low"},
        {"ACCEPTABLE", "Acceptable"},
        {"GOOD", "Good"},
        {"WORKH_NO", "No limit"},
        {"WORKH_14", "14 hours"},
        {"WORKH_12", "12 hours"},
        {"WORKH_10", "10 hours"},
        {"WORKH_8", "8 hours"},
    };
    // These keys carry no RA_ or RAD_ prefix, so WEALTH stays separate from RA_VOTE_WEALTH. Some
    // texts appear in both sets, such as "8 hours" for WORKH_8 and RA_MAX_WORKHOURS_8, and must be
    // edited in both places to stay alike.
    for (const auto& t : names) worldgen::addText("newtext.csv", t[0], t[1]);

    // The pop list and the pop information window.
    const char* popTexts[][2] = {
        {"POPLISTOVERVIEW", "Pops of %s"},
        {"POPINFO", "Pop"},
        {"PI_SUPPLIES", "Supplies"},
        {"PL_CONVERT_ARISTOCRATS", "To aristocrats"},
        {"PL_CONVERT_OFFICERS", "To officers"},
        {"PL_CONVERT_CLERGYMEN", "To clergymen"},
        {"PL_CONVERT_CAPITALISTS", "To capitalists"},
        {"PL_CONVERT_CLERKS", "To clerks"},
        {"PL_CONVERT_CRAFTSMEN", "To craftsmen"},
        {"PL_CONVERT_SOLDIERS", "To soldiers"},
        {"PL_CONVERT_FARMERS", "To farmers"},
        {"PL_CONVERT_LABOURERS", "To labourers"},
        {"PL_CONVERT_SLAVES", "To slaves"},
        {"PL_DECONVERT_SOLDIER", "Demobilise"},
        {"SPLIT_BUTTON", "Split"},
        {"SPLIT_BUTTON_TOOL_TIP_OK", "Split the pop in two"},
        {"SPLIT_BUTTON_TOOL_TIP_FAIL", "The pop is too small to split"},
        {"PL_DEMOB_IRO_1", "Send the soldiers home as labourers"},
        {"PL_DEMOB_IRO_0", "The soldiers cannot be sent home now"},
        {"PL_NOCOST", "Converting costs nothing"},
        {"PL_CON_IRO_1", "Converting costs:\n%s"},
        {"PL_CON_IRO_0", "Converting costs:\n%s"},
        {"PL_CON_ERR", "\nMissing:\n"},
        {"PL_CON_NOCONTROL", "We do not control the province"},
        {"PL_CON_1", "Pacifists raise no soldiers (%s)"},
        {"PL_CON_2", "Jingoists keep their soldiers (%s)"},
        {"PL_CON_3", "No new clergy under this religious policy (%s)"},
        {"PL_CON_4", "Moralists keep their clergy (%s)"},
        {"PL_CON_5", "No new capitalists under this economic policy (%s)"},
        {"PL_CON_6", "Capitalists stay under laissez faire (%s)"},
        {"PL_CON_7", "Their culture lacks full citizenship (%s)"},
        {"PL_CON_8", "Their culture may not serve (%s)"},
        {"PI_MIL", "Militancy"},
        {"PI_CON", "Consciousness"},
        {"PI_NAT", "Nationality"},
        {"PI_REL", "Religion"},
        {"PI_IDE", "Ideology"},
        {"PI_ISS", "Issues"},
        {"C_WORK", "Works at"},
        {"PI_CASH", "Cash"},
        {"POP_LIFE", "Life needs"},
        {"POP_EVERY", "Everyday needs"},
        {"POP_LUXURY", "Luxury needs"},
        {"UNEMPLOYED", "Unemployed"},
    };
    // The numbered texts PL_CON_1 to PL_CON_8 each contain exactly one %s, which a reworded text
    // has to keep.
    for (const auto& t : popTexts) worldgen::addText("newtext.csv", t[0], t[1]);
}

} // namespace

// Nothing else in this file calls the function, and its unnamed namespace hides it from other
// files, so this line is what makes it a step of the generator.
HALBRENT_WORLDGEN_STEP(35, "country window art", WriteCountryWindowArt);
