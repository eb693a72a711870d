/*
 * Draws yearly figures as coloured lines on a report page and stores them in the save text. The
 * base graph owns the lines, each of which is also its own legend button, and draws those switched
 * on against one common scale. Nation graphs make one line per nation, budget graphs one per kind
 * of income or expense, and RecordYear appends a sample to each line it finds. Lines are looked up
 * by name for recording, loading and renaming, so names must stay unique within a graph.
 */
#include "report/EyrGraph.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

#include "core/FieldDescriptor.h"
#include "core/GameClock.h"
#include "core/Parser.h"
#include "core/TextDb.h"
#include "core/Tokenizer.h"
#include "core/ZUEvent.h"
#include "gfx/Font.h"
#include "gfx/Palette.h"
#include "screen/PlayerCountry.h"
#include "session/ScenarioInfo.h"
#include "session/WorldState.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Ledger.h"
#include "world/Province.h"
#include "world/State.h"
#include "world/Technology.h"

namespace {

constexpr float kMaxSample = 1000000.0f;

// Needs both a country object and a place in the scenario header; the constructor and RecordYear
// use the same test.
bool IsNation(int slot) { return GetCountryByIndex(slot) && ScenarioHeader().HasNation(slot); }

int CurrentYear() {
    const CGameClock* clock = GetGameClock();
    // Without a clock the answer is the year the time axis starts at, which makes all the year
    // labels read 1835.
    return clock ? clock->GetDate()->year : 1835;
}

} // namespace

// ---- legend entries and lines -------------------------------------------------------------------

CEyrCheckButton::CEyrCheckButton(const std::string& name, int country, uint16_t colour)
    : CButton("gfx\\interface\\eyr\\eyr_btn_check_false.bmp", 0, -1), name(name), country(country), colour(colour) {
    // The down state has to last between clicks, as CEyrGraph::Draw reads it to decide whether the
    // line is shown.
    momentary = false;
}

int CEyrCheckButton::Draw(int pass) {
    CButton::Draw(pass);
    CImageBase* surface = target ? target : BackImage;
    if (!surface) return 0;
    // The text starts 3 pixels right of the button and moves further right by the flag's width
    // plus 2 when a flag is drawn. Budget lines pass country 0 and so have no flag.
    int textX = x + GetFrameWidth() + 3;
    if (country != 0)
        if (CCountry* c = GetCountryByIndex(country); c && c->flagSprite) {
            c->flagSprite->SetTargetSurface(surface);
            c->flagSprite->SetPosition(x + GetFrameWidth() + 4, y);
            c->flagSprite->Draw(pass);
            textX += c->flagSprite->GetFrameWidth() + 2;
        }
    int textEnd = textX;
    if (FontProforma12.IsLoaded()) {
        const char* text = CTextDb::GetText(name);
        const int textY = y + (GetHeight() - FontProforma12.GetLineHeight()) / 2;
        FontProforma12.DrawText(text, textX, textY, surface, CGfxAccess::PackColor(255, 255, 255));
        textEnd = textX + FontProforma12.GetTextWidth(text);
    }
    // The pen belongs to the shared surface, so it is put back after the underline. The underline
    // is two rows thick and runs to the end of the text in the colour of the graph line.
    const uint16_t pen = surface->penColor;
    surface->penColor = colour;
    for (int t = 0; t < 2; ++t) surface->DrawLine(x, y + GetHeight() + t, textEnd, y + GetHeight() + t);
    surface->penColor = pen;
    return 0;
}

void CEyrGraphSeries::AddValue(float value) {
    if (!(value >= 0.0f)) value = 0.0f; // below 0 and not-a-number
    if (value > kMaxSample) value = kMaxSample;
    // A full line drops further samples, and the test stands before the update of `largest` so
    // that a dropped sample cannot stretch the scale.
    if (Count() >= kMaxSamples) return;
    values.push_back(value);
    if (value > largest) largest = value;
}

int CEyrGraphSeries::Read(CParser* parser) {
    // Starts inside the block, with the opening brace already taken, and consumes the closing one.
    // Samples are added to those the line already has. Anything that is not a number is reported
    // and passed over, so one bad token does not cost the rest of the line.
    for (;;) {
        const CToken& token = parser->PeekToken();
        switch (token.kind) {
        case TOKEN_CLOSE_BRACE: parser->NextToken(); return 0;
        case TOKEN_COMMA: parser->NextToken(); break;
        case TOKEN_NUMBER: {
            // The value is copied out before NextToken, because `token` is a reference to what the
            // parser holds.
            const float value = token.GetFloat();
            parser->NextToken();
            AddValue(value);
            break;
        }
        // The text ended before the closing brace; -1 tells the callers to stop reading.
        case TOKEN_END: return -1;
        case TOKEN_OPEN_BRACE:
            parser->NextToken();
            parser->Error("not a number in a graph line");
            if (parser->SkipBlock() != 0) return -1;
            break;
        default:
            parser->NextToken();
            parser->Error("not a number in a graph line");
            break;
        }
    }
}

CFieldDescriptor* CEyrGraphSeries::Write() const {
    auto* block = new CBlockField;
    for (float v : values) block->AddChild(new CFloatField(v));
    return block;
}

// ---- the graph base -----------------------------------------------------------------------------

CEyrGraph::CEyrGraph(const std::string& title, int number) : CEyrPage(title, number) {
    vertical = new CSprite("gfx\\interface\\eyr\\eyr_graph_vline.bmp");
    vertical->SetPosition(100, 110);
    horizontal = new CSprite("gfx\\interface\\eyr\\eyr_graph_hline.bmp");
    // The horizontal axis is placed from the height of the vertical one, and the origin from the
    // horizontal one, so this order matters. With a vertical sprite 300 high the axis lies at y =
    // 110 + 300 - 4 = 406 and the origin at (102, 406).
    horizontal->SetPosition(100, vertical->y + vertical->GetHeight() - 4);
    originX = horizontal->x + 2;
    originY = horizontal->y;
}

CEyrGraph::~CEyrGraph() {
    delete vertical;
    delete horizontal;
}

void CEyrGraph::AddSeries(CEyrGraphSeries* line) {
    // Lines start switched on. The graph takes ownership of the pointer, so the caller must not
    // delete it.
    line->SetDown();
    series.emplace_back(line);
}

CEyrGraphSeries* CEyrGraph::FindSeries(const std::string& name) const {
    // The comparison ignores case and the first match wins; of two lines with the same name the
    // second would never be found.
    for (const auto& s : series)
        if (strcasecmp(s->name.c_str(), name.c_str()) == 0) return s.get();
    return nullptr;
}

int CEyrGraph::HandleEvent(CZUEvent* message) {
    // The first line to give a non-zero answer ends the walk, so later lines do not see that
    // event.
    for (const auto& s : series)
        if (int answer = s->HandleEvent(message)) return answer;
    return 0;
}

float CEyrGraph::ScaleTop() const {
    float top = 0.0f;
    // Hidden lines count too, so switching a line on or off leaves the scale and the value labels
    // as they are.
    for (const auto& s : series) top = std::max(top, s->largest);
    return std::max(top, GetMinimumTop());
}

float CEyrGraph::Scale() const {
    const float top = ScaleTop();
    // The 47 pixels taken off leave room above the highest sample. With a sprite 347 high and a
    // top of 60 the scale is 300 / 60 = 5 pixels per unit.
    const float height = static_cast<float>(vertical->GetHeight() - 47);
    // Without a sample above 0 there is no scale: the lines lie on the axis.
    return top > 0.0f ? height / top : 1.0f;
}

std::vector<std::string> CEyrGraph::ValueLabels(float top) const {
    std::vector<std::string> labels;
    // Runs from the top value down in fifths. A top of 3 gives 3, 2, 1, 1 and 0 after truncation,
    // and the second 1 is blanked. Blanked labels stay in the list, so that an index still matches
    // its row in Draw.
    for (int k = 5; k >= 1; --k) {
        std::string text = FormatValueLabel(static_cast<int>(static_cast<float>(k) * top * 0.2f));
        for (const std::string& written : labels)
            if (strcasecmp(written.c_str(), text.c_str()) == 0) text.clear();
        labels.push_back(text);
    }
    return labels;
}

std::vector<std::string> CEyrGraph::YearLabels(int year) {
    std::vector<std::string> labels;
    // The labels mark the start and the first four fifths of the span, not the current year
    // itself: for 1885 they are 1835, 1845, 1855, 1865 and 1875.
    for (int i = 0; i < 5; ++i)
        labels.push_back(std::to_string(static_cast<int>(1835 + (year - 1835) * i * 0.2)));
    return labels;
}

void CEyrGraph::LayoutLegend() {
    int x = 100, y = horizontal->y + 24;
    for (const auto& s : series) {
        // Five entries fit in a row, at x = 100, 257, 414, 571 and 728. The next would be at 885,
        // past 820, so it wraps to x = 100, 20 pixels lower.
        if (x > 820) {
            x = 100;
            y += 20;
        }
        s->SetPosition(x, y);
        x += 157;
        s->originX = horizontal->x + 5;
        s->originY = horizontal->y;
    }
}

int CEyrGraph::Draw(int pass) {
    CImageBase* surface = BackImage;
    if (!surface) return 0;
    CEyrPage::Draw(pass);
    // Must come before the lines are drawn, since it also sets the origin each line is plotted
    // from.
    LayoutLegend();
    const float top = ScaleTop();
    const float scale = Scale();
    // The sample count of the last line caps the number of points drawn for every line.
    const int n = series.empty() ? 0 : series.back()->Count();
    const uint16_t pen = surface->penColor;
    for (const auto& s : series) {
        if (!s->IsDown()) continue;
        const int m = std::min(n, s->Count());
        // One sample makes no segment, and m - 1 would be a zero divisor below.
        if (m < 2) continue;
        surface->penColor = s->colour;
        // The samples are spread over the full 864 pixels however many there are: 5 samples lie
        // 216 pixels apart, 9 lie 108 apart.
        const float step = 864.0f / static_cast<float>(m - 1);
        auto yOf = [&](int j) {
            const int y = static_cast<int>(static_cast<float>(s->originY) - scale * s->values[static_cast<size_t>(j)]);
            // Screen y grows downwards, so larger samples get a smaller y. The limit keeps samples
            // of 0 one pixel above the axis.
            return std::min(y, s->originY - 1);
        };
        // Kept as a float so that the fraction of each step adds up instead of being lost at every
        // segment.
        float x = static_cast<float>(s->originX);
        for (int j = 0; j + 1 < m; ++j) {
            surface->DrawSmoothLine(static_cast<int>(x), yOf(j), static_cast<int>(x + step), yOf(j + 1));
            x += step;
        }
    }
    surface->penColor = pen;
    // Legend and axes are drawn after the lines and so lie on top of them.
    for (const auto& s : series) {
        s->SetTargetSurface(surface);
        s->Draw(pass);
    }
    horizontal->SetTargetSurface(surface);
    horizontal->Draw(pass);
    vertical->SetTargetSurface(surface);
    vertical->Draw(pass);
    if (FontProforma12.IsLoaded()) {
        const std::vector<std::string> labels = ValueLabels(top);
        for (int k = 5; k >= 1; --k) {
            const std::string& text = labels[static_cast<size_t>(5 - k)];
            // Label 5 goes to the first sixth of the vertical sprite and label 1 to the fifth,
            // matching the order in which ValueLabels lists them.
            const int row = 6 - k;
            if (!text.empty())
                FontProforma12.DrawTextRight(text.c_str(), 100, vertical->y + row * (vertical->GetHeight() / 6),
                                             surface, CGfxAccess::PackColor(255, 255, 255));
        }
        const std::vector<std::string> years = YearLabels(CurrentYear());
        for (int i = 0; i < 5; ++i) {
            const std::string text = "%777" + years[static_cast<size_t>(i)];
            FontProforma12.DrawTextCentred(text.c_str(), horizontal->x + (i + 1) * (horizontal->GetFrameWidth() / 6),
                                           horizontal->y + 7, surface, CGfxAccess::PackColor(255, 255, 255));
        }
    }
    return 0;
}

CFieldDescriptor* CEyrGraph::Write() {
    auto* block = new CBlockField;
    for (const auto& s : series) block->AddChild(new CPairField(new CKeywordField(s->name.c_str()), s->Write()));
    return block;
}

int CEyrGraph::Read(CParser* parser) {
    return parser->ReadBlock([&]() -> int {
        const std::string key = parser->Lhs().Text();
        // A nation graph accepts any known country tag, even one without a line here; a budget
        // graph accepts only the names of its own lines.
        const bool known = byCountryTag ? GetCountryIdByTag(key) != 0 : FindSeries(key) != nullptr;
        if (!known) return parser->Reject(unknownKeyText, 0);
        if (!parser->RhsIsBlock()) return parser->Reject("a graph line needs a block", 0);
        if (CEyrGraphSeries* line = FindSeries(key)) return line->Read(parser) == -1 ? -1 : 0;
        // The tag is valid but has no line in this graph. Its samples are read into a temporary
        // line, which brings the parser past the block.
        CEyrGraphSeries discard(key, 0, 0);
        return discard.Read(parser) == -1 ? -1 : 0;
    }, CParser::kFailAtMissingEquals);
}

void CEyrGraph::RenameCountry(int newIndex, int oldIndex) {
    if (!byCountryTag) return;
    // Only the name and the country change; the samples and the colour stay, so the history goes
    // on under the new tag.
    if (CEyrGraphSeries* line = FindSeries(GetCountryTagById(oldIndex))) {
        line->name = GetCountryTagById(newIndex);
        line->country = newIndex;
    }
}

// ---- nation graphs ------------------------------------------------------------------------------

CEyrGraphPage::CEyrGraphPage(const std::string& title, int number, Kind kind, int category)
    : CEyrGraph(title, number), kind(kind), category(category) {
    // Lines are made only here, so a nation that joins the scenario later has none and RecordYear
    // passes it by.
    for (int slot = 0; slot < kCountryCount; ++slot) {
        if (!IsNation(slot)) continue;
        const CTagColour c = GetTagColour(slot);
        AddSeries(new CEyrGraphSeries(GetCountryTagById(slot), slot, CGfxAccess::PackColor(c.r, c.g, c.b)));
    }
}

void CEyrGraphPage::RecordYear() {
    for (int slot = 0; slot < kCountryCount; ++slot) {
        if (!IsNation(slot)) continue;
        if (CEyrGraphSeries* line = FindSeries(GetCountryTagById(slot))) line->AddValue(GetValue(slot));
    }
}

float CEyrGraphPage::GetValue(int index) const {
    CCountry* country = GetCountryByIndex(index);
    if (!country) return 0.0f;
    switch (kind) {
    case kPrestige: return country->prestige;
    case kPopulation:
    case kNationalPopulation: {
        float sum = 0.0f;
        if (!g_ProvinceArray) return 0.0f;
        country->ownedProvinces.ForEach([&](int id) {
            if (!IsProvinceId(id)) return;
            const CProvince* p = GetProvince(id);
            // National population leaves out provinces in colonial states and those without a
            // state; plain population counts both.
            if (kind == kNationalPopulation && (!p->state || p->state->IsColony())) return;
            sum += p->TotalPopSize();
        });
        // The summed sizes are scaled by 4000, so a sum of 2.5 is recorded as 10000.
        return 4000.0f * sum;
    }
    case kTechnology: {
        int known = 0;
        country->GetKnownTechList().ForEach([&](const CObjectId& id) {
            // Counts known technologies of this page's category; ids that lead to no technology
            // are skipped.
            if (const CTechnology* t = FindTechnology(id); t && t->categoryType == category) ++known;
        });
        return static_cast<float>(known);
    }
    }
    return 0.0f;
}

// ---- budget graphs ------------------------------------------------------------------------------

CEyrBudgetGraph::CEyrBudgetGraph(const std::string& title, int number, bool income)
    : CEyrGraph(title, number), income(income) {
    // Makes Read match keys against the line names instead of country tags, and makes
    // RenameCountry leave this graph alone.
    byCountryTag = false;
    unknownKeyText = "Unknown line type";
    CPalette* palette = GetPalette(income ? "income.bmp" : "expense.bmp");
    const int kinds = income ? static_cast<int>(INCOME_KIND_COUNT) : static_cast<int>(EXPENSE_KIND_COUNT);
    for (int k = 0; k < kinds; ++k) {
        // Entry k of the palette colours kind k, using its low 16 bits. Without a palette each
        // line gets colour 0.
        const uint16_t colour = palette ? static_cast<uint16_t>(palette->normal[k] & 0xFFFF) : 0;
        AddSeries(new CEyrGraphSeries(income ? IncomeKindKey(k) : ExpenseKindKey(k), 0, colour));
    }
}

void CEyrBudgetGraph::RecordYear() {
    const CCountry* player = GetPlayerCountry();
    const CLedger* ledger = player ? player->GetLedger() : nullptr;
    const int kinds = income ? static_cast<int>(INCOME_KIND_COUNT) : static_cast<int>(EXPENSE_KIND_COUNT);
    // Without a player country or ledger a 0 is recorded rather than nothing, so the lines keep
    // equal sample counts and stay aligned in time.
    for (int k = 0; k < kinds; ++k)
        if (CEyrGraphSeries* line = FindSeries(income ? IncomeKindKey(k) : ExpenseKindKey(k)))
            line->AddValue(ledger ? (income ? ledger->lastYearIncome[k] : ledger->lastYearExpense[k]) : 0.0f);
}
