// Texts of the game screen's hover tooltip: the map's province lines, the
// ownership and war lines, the construction cogwheel, the top bar's icons,
// the minimap and the ports. Those that take values carry their codes; a
// percent sign that is shown is written "\%" (the fonts read '%' as a colour
// code).
#include "WorldGen.h"

namespace {

void WriteTooltipTexts(const worldgen::Writer&) {
    const char* texts[][2] = {
        {"BORDER", "Border"},
        {"RINFO", "%s"},
        {"ROWN", "Owned by %s"},
        {"ROWNCON", "Owned by %s, held by %s"},
        {"ROWN2", "Owned by %s (relations %d)"},
        {"ALR_WAR", "\\n%s is at war with %s"},
        {"COGWHEEL_IRO", "Work in %s, done on %s"},
        {"RPPORT", "Port of"},
        {"MINIMAP_DRO", "Click to move the map there"},
        {"RINFO_CULTURE", "Culture: %s\\n"},
        {"RINFO_POP", "Population: %s\\n"},
        {"RINFO_AVMIL", "Average militancy: %.2f\\n"},
        {"RINFO_AVCON", "Average consciousness: %.2f\\n"},
        {"RINFO_REVRISK", "Revolt risk: %.1f\\%%\\n"},
        {"RINFO_PRODUCED", "Produced: %.2f %s\\n"},
        {"RINFO_FAC", "Factories in the state: %d\\n"},
        {"RINFO_UNEMPLOYED", "Pops without a job: %d"},
        {"RINFO_CORRUPTION", "Corruption: %s"},
        {"RINFO_RESOURCE", "Resource: %s\\n"},
        {"LEADERSHIP_IRO", "Leadership"},
        {"LEADERSHIP_DRO", "Officers give %.1f a month\\n"},
        {"LEADERSHIP_CAP", "At most %.0f"},
        {"MANPOWER_IRO", "Manpower"},
        {"MANPOWER_DRO", "Soldiers give %.0f a month\\n"},
        {"MANPOWER_CAP", "At most %.0f\\n"},
        {"MANPOWER_INFO_DIVS", "Divisions by culture, raised/raisable:\\n"},
        {"CASH_IRO", "Treasury"},
        {"CASH_DRO", "Yesterday %.2f: income %.2f, spending %.2f\\nImports %.2f, exports "
                     "%.2f\\nTariffs %s%.2f"},
        {"PRESTIGE_IRO", "Prestige"},
        {"PRESTIGE_DRO", "Won by victories, great works and a strong economy"},
        {"MONTHLY_DI", "Diplomats: %.1f a year"},
    };
    for (const auto& t : texts)
        worldgen::addText("newtext.csv", t[0], t[1]);
}

} // namespace

HALBRENT_WORLDGEN_STEP(35, "tooltip texts", WriteTooltipTexts);
