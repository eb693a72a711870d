/*
 * Follows dated work in a province from its text block to the message that ends it. The province
 * reader creates a construction, lets it read its block and appends it to the list; dates, id and
 * position are gathered first, and the expiry is scheduled when reading stops. After that,
 * messages sent through the list refresh the bar from today's date, and drawing and hovering walk
 * the same list. The hover texts share one static buffer, so a returned text holds only until the
 * next one is written.
 */
#include "world/Construction.h"

#include "core/EventCatalogue.h"
#include "core/FieldDescriptor.h"
#include "core/FormatText.h"
#include "core/Keywords.h"
#include "core/Log.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/BarSprite.h"
#include "gfx/UnitSprite.h"
#include "world/CountryTag.h"
#include "world/Province.h"

namespace {

constexpr int kMsgLoopTick = 26;
constexpr int kMsgExpireConstruction = 119;
// Where the expiry message carries the construction's id and its province. Whatever handles
// message 119 must read them at the same offsets.
constexpr int kExpireIdOffset = 20;
constexpr int kExpireProvinceOffset = 28;
constexpr int16_t kProvinceIdType = 4;

CDate Today() {
    // Without a current date a default one is used, so constructions can also be created when no
    // game date is set.
    const CDate* d = HookCurrentDate();
    return d ? *d : CDate();
}

// The hover texts of all constructions share one buffer.
std::string& HoverBuffer() {
    static std::string buffer;
    return buffer;
}

// False means that reading must stop with the answer in result. A value that is no block is
// reported and leaves the date as it was, and the caller carries on.
bool ReadDateBlock(CParser& parser, CDate& date, int& result) {
    result = 0;
    if (!parser.RhsIsBlock()) {
        parser.Error("construction: date is no block");
        return true;
    }
    if (parser.ReadValueBlock(date) == -1) {
        result = -1;
        return false;
    }
    return true;
}

} // namespace

// An owning province of 0 means that it is not known yet; only then may the block's own province
// key set it.
CConstruction::CConstruction(int owningProvince)
    : marker(new CUnitSprite()), startDate(Today()), bar(new CBarSprite()),
      province(owningProvince), m_OwningProvince(owningProvince) {
    // A block without `action` shows the figure standing.
    marker->SetAction(kUnitActionStand);
}

CConstruction::~CConstruction() {
    // Both were made by the constructor and copying is deleted, so each is freed exactly once.
    delete marker;
    delete bar;
    Unregister();
}

int CConstruction::ProgressPercent() const {
    // Widened before the subtraction, so that neither the difference nor the multiplication by 100
    // can overflow an int.
    const long long elapsed = static_cast<long long>(Today().DayCount()) - startDate.DayCount();
    const long long total = static_cast<long long>(endDate.DayCount()) - startDate.DayCount();
    // Work that starts and ends on the same day is done from the start; the
    // division by its empty span is never made.
    if (total == 0) return 100;
    // Multiplied first, because dividing first would give 0 for unfinished work: 10 of 30 days
    // give 1000 / 30 = 33. The result may leave 0 to 100: 45 of 30 days give 150, and a start date
    // still ahead gives a negative number.
    const long long pct = elapsed * 100 / total;
    return pct > 2147483647LL ? 2147483647 : pct < -2147483647LL ? -2147483647 : static_cast<int>(pct);
}

int CConstruction::HandleEvent(CZUEvent* message) {
    // A null message is allowed here and goes on to the marker.
    if (message && message->GetId() == kMsgLoopTick) {
        const int percent = ProgressPercent();
        // The bar is refilled only when the percentage has moved. lastPercent starts at -1, so the
        // first tick fills it even at 0 percent.
        if (percent != lastPercent) {
            bar->SetFillForCountry(percent, country);
            lastPercent = percent;
        }
    }
    return marker->HandleEvent(message);
}

void CConstruction::ScheduleExpiry(CParser& parser) {
    if (!m_EndRead) return;
    // Cleared so that one end date read schedules at most one message.
    m_EndRead = false;
    if (!FindProvince(province)) {
        // Without a province of the map no message could ever reach the
        // list that holds the construction.
        parser.Error("construction: province out of range");
        return;
    }
    // Addressed to the province, whose list holds the construction; the construction's own id
    // travels inside the message.
    auto* message = new CCatalogueEvent(kMsgExpireConstruction, CObjectId(kProvinceIdType, province));
    // The id is taken now, which is why this runs after the reading and not at the enddate key:
    // the id key may come later in the block.
    message->SetObjectId(kExpireIdOffset, GetId());
    message->SetInt(kExpireProvinceOffset, province);
    ScheduleEvent(message, endDate);
}

int CConstruction::Read(CParser* parserPointer) {
    if (!parserPointer) return -1;
    CParser& parser = *parserPointer;
    const int answer = parser.ReadBlock([&]() -> int {
        const CToken& rhs = parser.Rhs();
        int result = 0;
        switch (parser.Lhs().kind) {
        case KW_id:
            if (parser.RhsIsBlock()) {
                CObjectId id;
                if (parser.ReadValueBlock(id) == -1) return -1;
                // A null id in the block leaves the present one in place.
                if (!id.IsNull()) SetId(id);
            }
            break;
        case KW_action:
            marker->SetAction(rhs.GetInt());
            break;
        case KW_level:
            marker->SetVariant(rhs.GetInt());
            break;
        case KW_province: {
            const int value = rhs.GetInt();
            if (m_OwningProvince != 0) {
                // The list that holds it decides where its expiry goes.
                if (value != m_OwningProvince) parser.Error("construction: province does not match");
            } else {
                province = value;
            }
            break;
        }
        case KW_flags:
            flags = rhs.GetInt();
            break;
        case KW_startdate:
            if (!ReadDateBlock(parser, startDate, result)) return result;
            break;
        case KW_enddate:
            if (!ReadDateBlock(parser, endDate, result)) return result;
            // Only noted here; the message waits until the other keys have been read.
            m_EndRead = true;
            break;
        case KW_x:
            // x and y are held back until the block ends, because placing the figure needs both
            // and they may come in either order.
            m_X = rhs.GetInt();
            break;
        case KW_y:
            m_Y = rhs.GetInt();
            break;
        case KW_tag:
            country = GetCountryIdByTag(rhs.Text());
            break;
        case KW_success:
            // Any word other than yes gives false.
            success = rhs.kind == KW_yes;
            break;
        default:
            parser.Error("construction: Unexpected field");
            // ReadProvinceConstruction keeps a construction with an unknown key in the list, so it
            // still needs its expiry, made from what has been read so far.
            ScheduleExpiry(parser);
            return -2;
        }
        return 0;
    });
    if (answer == 0) {
        ScheduleExpiry(parser);
        marker->SetPosition(m_X, m_Y);
        // The bar sits half the figure's height below the figure's own position: with y 100 and a
        // height of 40 it is placed at 120.
        bar->SetPosition(m_X, m_Y + marker->GetMapSprite()->GetHeight() / 2);
    }
    return answer;
}

CFieldDescriptor* CConstruction::BuildDescriptor() const {
    auto* block = new CBlockField;
    block->AddPair(KW_id, GetId().BuildDescriptor());
    // Action and position are taken from the marker as it stands now, not from the values Read
    // collected.
    block->AddPair(KW_action, new CIntField(marker->GetKey().action));
    block->AddPair(KW_province, new CIntField(province));
    block->AddPair(KW_flags, new CIntField(flags));
    block->AddPair(KW_startdate, startDate.BuildDescriptor());
    block->AddPair(KW_enddate, endDate.BuildDescriptor());
    block->AddPair(KW_x, new CIntField(marker->GetMapSprite()->x));
    block->AddPair(KW_y, new CIntField(marker->GetMapSprite()->y));
    block->AddPair(KW_tag, new CObjectIdField(CObjectId(3, country)));
    return block;
}

int CConstruction::HitTest(int x, int y) const {
    return bar->HitTest(x, y) || marker->HitTest(x, y) ? 1 : 0;
}

const char* CConstruction::GetHoverText(int x, int y) const {
    if (!HitTest(x, y)) return nullptr;
    std::string& buffer = HoverBuffer();
    const CDate today = Today();
    if (!endDate.IsAfter(today)) return buffer.c_str();
    CDate left;
    endDate.Difference(left, today);
    // Days are dropped: 1 year and 3 months give 15, while less than a month gives 0 and selects
    // the second text, which takes no number.
    const int months = 12 * left.year + left.month;
    if (months > 0)
        buffer = FormatText(CTextDb::GetText("CONSTRUCTIONREMAIN"), months);
    else
        buffer = CTextDb::GetText("CONSTRUCTIONREMAIN2");
    return buffer.c_str();
}

// ---- The province's list ------------------------------------------------------------

int ConstructionListDrawAll(const CList<CConstruction*>& list, int pass, int displayFlags) {
    int drawn = 0;
    for (CConstruction* c : list)
        if (c->flags & displayFlags) {
            c->marker->Draw(pass);
            c->bar->Draw(pass);
            ++drawn;
        }
    return drawn;
}

int ConstructionListBroadcast(CList<CConstruction*>& list, CZUEvent* message) {
    // The answers of the single constructions are not used, and the result is always 0.
    for (CConstruction* c : list.Walk()) c->HandleEvent(message);
    return 0;
}

const char* ConstructionListGetHoverText(const CList<CConstruction*>& list, int x, int y) {
    for (CConstruction* c : list)
        if (const char* text = c->GetHoverText(x, y)) return text;
    return nullptr;
}

int ReadProvinceConstruction(CProvince& p, CParser& parser) {
    auto* c = new CConstruction(p.number);
    int result = c->Read(parser);
    // Appended before the result is looked at, so the list holds the construction even when the
    // file ended inside its block.
    p.constructions.AddTail(c);
    if (result == -2) {
        // The construction keeps what was read; the rest of its block (with
        // the value of the unknown key) is passed over so that the province
        // block goes on after it.
        if (parser.RhsIsBlock() && parser.SkipBlock() == -1) return -1;
        result = parser.SkipBlock() == -1 ? -1 : 0;
    }
    return result;
}

// ---- Province hooks ---------------------------------------------------------------------

int ConstructionHookHandle(CConstruction* c, CZUEvent* message) { return c->HandleEvent(message); }
CObjectId ConstructionHookId(const CConstruction* c) { return c->GetId(); }
// Leaves the province's list untouched. The list holds bare pointers, so the caller must drop this
// one from it.
void ConstructionHookDelete(CConstruction* c) { delete c; }
