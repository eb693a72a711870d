// Placeholder art and texts of the economy windows: the budget icons and
// slider ends, the convoy pictures and list backgrounds, the trade window's
// goods picture, sell/buy toggle and markers, the investment icons with
// their palette and the capital row's background, the check boxes, and the
// text keys the five windows show.
#include <algorithm>
#include <string>
#include <vector>

#include "Bitmaps.h"
#include "WorldGen.h"

namespace {

using worldgen::IndexedBitmap;
using worldgen::Rgb;
using worldgen::TrueColourBitmap;

// Pure green marks the pixels that are to stay empty: the whole of empty.bmp, the ground around
// the dots and entry 0 of the investment palette. No mark or background colour in this step equals
// it, and a new colour must not either.
constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kOutline{40, 32, 28};
constexpr Rgb kPanelDark{74, 62, 56};
constexpr Rgb kGold{205, 151, 73};
constexpr Rgb kPaper{168, 148, 137};

// True on the outer ring of one pixel. The strips pass the column inside a frame and the width of
// one frame, so each frame gets an outline of its own instead of one around the whole strip.
bool Edge(int x, int y, int w, int h) { return x == 0 || y == 0 || x == w - 1 || y == h - 1; }

// A framed icon with a disc of its own colour.
std::string Icon(int w, int h, Rgb mark) {
    return TrueColourBitmap(w, h, [=](int x, int y) {
        if (Edge(x, y, w, h)) return kOutline;
        // Coordinates are doubled because the centre of an even size falls between two pixels. In
        // a 20 by 16 icon x = 9 gives dx = -1 and x = 10 gives dx = 1. r is 16 - 4 = 12 in the
        // same doubled units, a disc of radius 6 pixels that stays clear of the outline.
        const int dx = 2 * x - (w - 1), dy = 2 * y - (h - 1), r = std::min(w, h) - 4;
        return dx * dx + dy * dy <= r * r ? mark : kPanelDark;
    });
}

// A list or panel background: a thin frame around a plain inside.
std::string Background(int w, int h, Rgb inside) {
    return TrueColourBitmap(w, h, [=](int x, int y) { return Edge(x, y, w, h) ? kOutline : inside; });
}

// Four frames of a check box: empty, hover, checked, disabled.
std::string CheckBox(int size) {
    return TrueColourBitmap(4 * size, size, [=](int px, int y) {
        // The quotient picks the frame and the remainder is the column inside it: with size 14, px
        // = 30 is column 2 of frame 2.
        const int f = px / size, x = px % size;
        if (Edge(x, y, size, size)) return kOutline;
        // Two crossing diagonals, drawn in frame 2 alone. The limits on x leave a gap to the
        // outline: columns 3 to 10 for size 14 and 3 to 6 for size 10.
        const bool tick = f == 2 && x > 2 && x < size - 3 && (y == x || y == size - 1 - x);
        if (tick) return Rgb{20, 20, 20};
        // Frames 0 and 2 share one ground colour, so a checked box differs from an empty one by
        // its cross alone.
        return f == 3 ? Rgb{140, 140, 140} : f == 1 ? Rgb{236, 226, 210} : Rgb{220, 208, 190};
    });
}

// Hands the pictures to the writer one by one and adds the texts last. A picture is given as a
// function from pixel to colour, or to palette index for the investment icons, so a size and its
// drawing rule must be changed together.
void WriteEconomyWindowArt(const worldgen::Writer& w) {
    const std::string gi = "gfx\\interface\\";
    // The budget window.
    const char* budget[12] = {"poor",      "middle", "rich",    "development", "education", "crime",
                              "social",    "defence", "army",   "navy",        "interest",  "tariffs"};
    // The colours stay within 0 to 255 for these twelve icons: red climbs from 60 to 225, green
    // falls from 200 to 68 and blue climbs from 90 to 200. Red would leave the range first, at i =
    // 14 with 270.
    for (int i = 0; i < 12; ++i)
        w.file(gi + "budget_" + budget[i] + ".bmp", Icon(20, 16, Rgb{60 + 15 * i, 200 - 12 * i, 90 + 10 * i}),
               false);
    // Slider ends that show nothing.
    w.file("gfx\\empty.bmp", TrueColourBitmap(16, 8, [](int, int) { return kKey; }), false);

    // The convoy window.
    w.file(gi + "transp_icon_steam.bmp", Icon(36, 32, Rgb{80, 80, 90}), false);
    w.file(gi + "transp_icon_clipper.bmp", Icon(36, 32, Rgb{230, 230, 220}), false);
    w.file(gi + "bground_convoy.bmp", Background(200, 44, kPaper), false);
    w.file(gi + "bground_resourcelist.bmp", Background(198, 26, Rgb{150, 132, 120}), false);
    // With four frames side by side this picture is 56 by 14 pixels and the half-size one 40 by
    // 10.
    w.file(gi + "btn_kryssruta_small.bmp", CheckBox(14), false);
    w.file(gi + "btn_kryssruta_halfsize.bmp", CheckBox(10), false);

    // The production and trade windows.
    w.file(gi + "bground_productionlist.bmp", Background(204, 494, Rgb{150, 132, 120}), false);
    w.file(gi + "bground_tradelist.bmp", Background(204, 359, Rgb{150, 132, 120}), false);
    w.file(gi + "btn_sell_buy.bmp", TrueColourBitmap(4 * 34, 14, [](int px, int y) {
               // Frames are 34 pixels wide. Frames 0 and 1 share the green, frame 2 is red and
               // frame 3 grey.
               const int f = px % 136 / 34, x = px % 34;
               if (Edge(x, y, 34, 14)) return kOutline;
               return f == 2 ? Rgb{170, 60, 50} : f == 3 ? Rgb{140, 140, 140} : Rgb{60, 130, 60};
           }),
           false);
    w.file(gi + "dots.bmp", TrueColourBitmap(12, 6, [](int px, int y) {
               const int f = px / 6, x = px % 6;
               const int dx = 2 * x - 5, dy = 2 * y - 5;
               // dx and dy are odd numbers from -5 to 5. On the outer ring the smallest sum is 25
               // + 1 = 26, so the whole ring is key colour; inside it the largest is 9 + 9 = 18,
               // so the inner 4 by 4 pixels carry the dot.
               if (dx * dx + dy * dy > 25) return kKey;
               return f == 0 ? Rgb{220, 40, 30} : Rgb{40, 160, 40};
           }),
           false);

    // The investment window: four icons drawn through one palette.
    std::vector<Rgb> table(256, Rgb{0, 0, 0});
    // The drawing function of the icons returns 0 for the ground and 1 for the outline, so these
    // two entries must keep their places.
    table[0] = kKey;
    table[1] = kOutline;
    const Rgb marks[4] = {{210, 160, 60}, {90, 150, 60}, {70, 110, 200}, {160, 80, 60}};
    // The marks fill entries 2 to 5, and icon i draws its disc with index i + 2.
    for (int i = 0; i < 4; ++i) table[size_t(i) + 2] = marks[i];
    // The icons use entries 0 to 5 only, so this white appears in none of them, just in the
    // palette picture.
    table[255] = {255, 255, 255};
    for (int i = 0; i < 4; ++i)
        w.file(gi + "production" + std::to_string(i + 1) + ".bmp", IndexedBitmap(40, 40, table, [i](int x, int y) {
                   if (Edge(x, y, 40, 40)) return 1;
                   const int dx = 2 * x - 39, dy = 2 * y - 39;
                   // Doubled units again: 30 means a radius of 15 pixels in the 40 by 40 icon.
                   return dx * dx + dy * dy <= 30 * 30 ? i + 2 : 0;
               }),
               false);
    // y * 16 + x runs from 0 to 255, so each palette entry appears exactly once, row by row. It
    // shares the table with the icons, and so stays in step with them.
    w.file("gfx\\palette\\production_palette.bmp",
           IndexedBitmap(16, 16, table, [](int x, int y) { return y * 16 + x; }), false);
    w.file(gi + "prodbck.bmp", Background(200, 38, kGold), false);

    // Each row is a key and its text. A doubled percent sign stands for a single one after
    // formatting, and a doubled backslash before n puts those two characters into the text instead
    // of a line break. The placeholders of a text must keep their number, order and type.
    const char* texts[][2] = {
        // Budget ("BUDGET_TARIFF" comes with the pops' texts).
        {"BUDGET_DEBIT", "Income"}, {"BUDGET_CREDIT", "Expenses"},
        {"BUDGET_ACCOUNT", "Treasury"}, {"BUDGET_REPAY", "Repay"}, {"BUDGET_GROSS", "Daily balance"},
        {"BUDGET_LOANS", "Debt"}, {"BIW_INTEREST", "Interest rate"}, {"FUND_DEV", "Cash"},
        {"DEB_POOR", "Poor tax"}, {"DEB_MIDDLE", "Middle class tax"}, {"DEB_RICH", "Rich tax"},
        {"DEB_STATEBONDS", "State bonds"}, {"COTIW_IMPORT", "Imports"}, {"ACC_EDUCATION", "Education"},
        {"ACC_POLICE", "Crime fighting"}, {"ACC_SOCIAL", "Social spending"}, {"ACC_DEFENSE", "Defence"},
        {"ACC_LANDMAIN", "Army maintenance"}, {"ACC_NAVALMAIN", "Navy maintenance"},
        {"ACC_INTERESTES", "Interest"},
        {"POORTAX_IRO", "Taxable income of the poor: %.1f\\n"},
        {"MIDDLETAX_IRO", "Taxable income of the middle class: %.1f\\n"},
        {"RICHTAX_IRO", "Taxable income of the rich: %.1f\\n"},
        {"EFFINCBON", "Tax efficiency %.1f%%, class modifier %.1f%%"},
        {"ACC_EDU_IRO", "Research points %.2f a day, literacy %s%.2f%% a month"},
        {"ACC_POL_IRO", "Crime fighting keeps order in the provinces"},
        {"ACC_SOC_IRO", "Half the social spending costs %.1f a day"},
        {"ACC_DEF_IRO", "Defence spending raises manpower"},
        {"TARIFF_IRO", "Duties on imported goods"},
        {"LANDMAIN_IRO", "Upkeep of the army"},
        {"NAVALMAIN_IRO", "Upkeep of the navy"},
        {"PAYLOAN_IRO2", "Pays %.0f of cash to lower the debt by %.1f%%"},
        {"SLIDER_INFO", "Drag the knob or click its arrows"},
        // Convoys.
        {"CONI_HEAD", "Convoys"}, {"CONI_CLIPPER", "Clippers"}, {"CONI_STEAMER", "Steamers"},
        {"CONI_RUNNING", "Running"}, {"CONI_NEEDED", "Needed"}, {"CONI_AVAIL", "Available"},
        {"CONI_EFF", "Coverage"}, {"CONI_PRIM", "Goods"}, {"CONI_BLOC", "Blockade"},
        {"ADD", "Add"}, {"REMOVE", "Remove"}, {"AUTOCONVOY", "Automatic convoys"},
        {"STATEIW_NOFAC", "No factories"},
        // Production.
        {"PROD_HEADER", "Production"}, {"RS_NAME", "Good"}, {"RS_STOCKPILE", "Stock"},
        {"RS_PRODUCTION", "Prod"}, {"RS_TRADE_FOR", "In"}, {"RS_TRADE_AWAY", "Out"},
        {"AUTOFACTORY", "Automatic factories"}, {"AUTORGO", "Automatic resource producers"},
        {"AUTOFACTORY_IRO", "The computer runs your factories"},
        {"AUTORGO_IRO", "The computer runs your resource producers"},
        {"NOT_PRODUCED_BY_US", "Not produced by us"},
        // Trade.
        {"WM_HEADER", "World market"}, {"WS_NAME", "Good"}, {"WS_STOCKPILE", "Stock"},
        {"WS_MARKET", "Market"}, {"WS_PRICE", "Price"}, {"WS_TRADED", "Order"},
        {"CLCK_GOODS", "Click a good to trade it"}, {"CONFIRM_TRADE", "Confirm"},
        {"CONFIRM_TRADE_IRO", "Places the new order"},
        {"WM_PRICE", "Price: %.2f"}, {"WM_MARKE", "On the market: %.0f"},
        {"WM_ORDER", "Order: %s"}, {"WM_NORDER", "New order: %s"},
        {"WM_SELL", "sell above %.0f"}, {"WM_BUY", "buy up to %.0f"},
        {"WM_S", "S"}, {"WM_B", "B"}, {"AUTOTRADE", "Automatic trade"},
        {"AUTO_SPEC_IRO_0", "Automatic trade is off"},
        {"AUTO_SPEC_IRO_1", "Automatic trade handles this good"},
        {"AUTO_SPEC_IRO_2", "Automatic trade leaves this good alone"},
        {"GOODS_FACTROV", "\\nMade in factories from:\\n%s"},
        {"GOODS_PRODPROV", "\\nGathered in provinces"},
        {"FACTORIS_ARE_RUNNING_TRY", "Factories are running out of it: try buying more"},
        // Investment.
        {"CONSUMER_IRO", "Consumer goods"}, {"CONSUMER_DRO", "The share spent on the pops' goods"},
        {"SUPPLY_IRO", "Supply"}, {"SUPPLY_DRO", "The share spent on supplying the forces"},
        {"RESEARCH_IRO", "Research"}, {"RESEARCH_DRO", "The share spent on research"},
        {"PRODUCTION_IRO", "Production"}, {"PRODUCTION_DRO", "The share spent on building"},
        {"CONVOY_BUT_IRO", "Opens the convoy window"}, {"CONVOY_BUT", "Convoys"},
    };
    for (const auto& t : texts) worldgen::addText("newtext.csv", t[0], t[1]);
}

} // namespace

// The macro stands outside the unnamed namespace; the function is still found because names from
// there are visible in the rest of the same source file.
HALBRENT_WORLDGEN_STEP(35, "economy window art", WriteEconomyWindowArt);
