// The base prices of the world market: db\economy\resource-prices.txt, one
// statement per good. Raw goods are cheap, manufactured goods dearer, and
// convoys and the late machines dearest; the spread inside each band is fixed
// by the good's index so the file is the same on every run.
#include "WorldGen.h"

#include <cstdio>
#include <string>

#include "world/Goods.h"

namespace {

double BasePrice(int good) {
    if (good <= 20) return 8.0 + (good * 7) % 17;               // raw goods
    if (good == kGoodsClipperConvoy || good == kGoodsSteamerConvoy) return 180.0 + good;
    if (good >= 34 && good <= 37) return 120.0 + (good * 11) % 40; // late machines
    if (good == kGoodsRadio) return 150.0;
    return 35.0 + (good * 13) % 45; // other manufactured goods
}

} // namespace

HALBRENT_WORLDGEN_STEP(205, "market", [](const worldgen::Writer& w) {
    std::string s = "# base prices of the world market\n";
    for (int g = 1; g <= kGoodsLast; ++g) {
        char line[64];
        std::snprintf(line, sizeof line, "%s = %.2f\n", GoodsWord(g), BasePrice(g));
        s += line;
    }
    w.file("db\\economy\\resource-prices.txt", s);
});
