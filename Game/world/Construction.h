// Constructions: work under way in a province, shown on the map as a marker
// with a progress bar in the colour of the building country and a hover text
// with the months that remain. A construction lives in its province's list
// until the expiry message (119) scheduled for its end date reaches the
// province.
#pragma once

#include <string>

#include "core/Date.h"
#include "core/IdTable.h"
#include "core/List.h"
#include "core/NamedObject.h"

class CBarSprite;
class CFieldDescriptor;
class CParser;
class CProvince;
class CUnitSprite;
class CZUEvent;

class CConstruction : public CNamedObject, public CIdentified {
public:
    // Empty name, null id, start date today, end date zero, lastPercent -1,
    // a new marker and bar.
    // The province whose list will hold it, when known, is where its expiry
    // message goes whatever the block says.
    explicit CConstruction(int owningProvince = 0);
    // Deletes the marker and the bar and leaves the id table.
    ~CConstruction() override;
    CConstruction(const CConstruction&) = delete;
    CConstruction& operator=(const CConstruction&) = delete;

    // The loop tick (26) updates the bar; every message then goes to the
    // marker, whose answer is returned.
    int HandleEvent(CZUEvent* message) override;
    // Reads the block after its opening brace: 0 at the closing brace (taken),
    // -1 at the end of the file, -2 on an unknown key (reported; the rest of
    // the block is left to the caller). Once the block ends with an end date
    // read, the expiry message is scheduled for it.
    int Read(CParser* parser) override;
    int Read(CParser& parser) { return Read(&parser); }
    // The save block: id, action, province, flags, startdate, enddate, x, y,
    // tag.
    CFieldDescriptor* BuildDescriptor() const;

    // 1 when the screen point lies on the bar or the marker.
    int HitTest(int x, int y) const;
    // Null off the construction; otherwise the remaining time (a buffer shared
    // by every construction, left as it stands once the end date has come).
    const char* GetHoverText(int x, int y) const;

    // The progress shown for today: elapsed days x 100 / total days; a
    // construction whose end date is its start date shows 100.
    int ProgressPercent() const;

    int GetProvinceIndex() const { return province; }
    const char* GetName() const override { return CNamedObject::GetName(); }

    CUnitSprite* marker; // owned: the figure on the map, with its action and variant
    bool success = false;
    int flags = 0; // map display mask
    int lastPercent = -1;
    CDate startDate;
    CDate endDate;
    CBarSprite* bar;  // owned: the progress in the building country's colour
    int country = 0;  // the building country's index
    int province = 0; // the province id

private:
    void ScheduleExpiry(CParser& parser);

    int m_OwningProvince = 0;
    bool m_EndRead = false;
    int m_X = 0, m_Y = 0;
};

// The operations of a province's construction list.
// Draws, in list order, every construction whose flags share a bit with the
// map view's display flags: the marker, then the bar. Returns the number
// drawn.
int ConstructionListDrawAll(const CList<CConstruction*>& list, int pass, int displayFlags);
// Passes the message to every construction in list order.
int ConstructionListBroadcast(CList<CConstruction*>& list, CZUEvent* message);
// The first hover text of the constructions in list order, else null.
const char* ConstructionListGetHoverText(const CList<CConstruction*>& list, int x, int y);

// Creates a construction for the province, reads its block and appends it to
// the province's list; the answer of the read. The province block reader's
// step for each `construction` key.
int ReadProvinceConstruction(CProvince& province, CParser& parser);
