// The country's command messages: one class per payload record that the
// country's commands, its handlers and the host executors build. Each record
// is a wire format: the offsets below are binding, and every byte a record
// does not name (reserved bytes, the unused half-word of an object id, the
// first word of a date) is written as zero.
//
// Every class has three constructors: one with the record's fields, one with
// the id and recipient alone (a zero-filled record the caller fills through
// the offsets, as the executors do), and the received-copy constructor the
// receive factory uses. Field values are read through the getters.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/EventClasses.h"

// --- 28 bytes -------------------------------------------------------------------

// A policy, reform or party choice (294, 369-379, 399): int value at 20; byte
// flag at 24 (clear from the player's commands, set by the effects).
class CPolicyEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 28;
    static constexpr int kValueOffset = 20;
    static constexpr int kFlagOffset = 24;
    CPolicyEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CPolicyEvent(int32_t id, const CObjectId& recipient, int32_t value, uint8_t flag)
        : CPolicyEvent(id, recipient) {
        SetInt(kValueOffset, value);
        SetByte(kFlagOffset, flag);
    }
    CPolicyEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int32_t GetValue() const { return GetInt(kValueOffset); }
    uint8_t GetFlag() const { return GetByte(kFlagOffset); }
};

// A country and an amount (162 tariff, 295 loan, 296 repayment): country at
// 20; float amount at 24.
class CCountryAmountEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 28;
    static constexpr int kCountryOffset = 20;
    static constexpr int kAmountOffset = 24;
    CCountryAmountEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CCountryAmountEvent(int32_t id, const CObjectId& recipient, int32_t country, float amount)
        : CCountryAmountEvent(id, recipient) {
        SetInt(kCountryOffset, country);
        SetFloat(kAmountOffset, amount);
    }
    CCountryAmountEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int32_t GetCountry() const { return GetInt(kCountryOffset); }
    float GetAmount() const { return GetFloat(kAmountOffset); }
};

// A country and a flag (121 new leader: 0 admiral, any other value general;
// 360-363 military size and mobilisation): country at 20; byte flag at 24.
class CCountryFlagEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 28;
    static constexpr int kCountryOffset = 20;
    static constexpr int kFlagOffset = 24;
    CCountryFlagEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CCountryFlagEvent(int32_t id, const CObjectId& recipient, int32_t country, uint8_t flag)
        : CCountryFlagEvent(id, recipient) {
        SetInt(kCountryOffset, country);
        SetByte(kFlagOffset, flag);
    }
    CCountryFlagEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int32_t GetCountry() const { return GetInt(kCountryOffset); }
    uint8_t GetFlag() const { return GetByte(kFlagOffset); }
};

// Prestige (411 add, 412): float amount at 20; byte flag at 24.
class CAddPrestigeEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 28;
    static constexpr int kAmountOffset = 20;
    static constexpr int kFlagOffset = 24;
    CAddPrestigeEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CAddPrestigeEvent(int32_t id, const CObjectId& recipient, float amount, uint8_t flag)
        : CAddPrestigeEvent(id, recipient) {
        SetFloat(kAmountOffset, amount);
        SetByte(kFlagOffset, flag);
    }
    CAddPrestigeEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    float GetAmount() const { return GetFloat(kAmountOffset); }
    uint8_t GetFlag() const { return GetByte(kFlagOffset); }
};

// A railroad (293): int province id at 20; byte flags at 24 and 25; two
// reserved bytes.
class CRailroadEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 28;
    static constexpr int kProvinceOffset = 20;
    static constexpr int kFirstFlagOffset = 24;
    static constexpr int kSecondFlagOffset = 25;
    CRailroadEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CRailroadEvent(int32_t id, const CObjectId& recipient, int32_t province, uint8_t first,
                   uint8_t second)
        : CRailroadEvent(id, recipient) {
        SetInt(kProvinceOffset, province);
        SetByte(kFirstFlagOffset, first);
        SetByte(kSecondFlagOffset, second);
    }
    CRailroadEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int32_t GetProvince() const { return GetInt(kProvinceOffset); }
    uint8_t GetFirstFlag() const { return GetByte(kFirstFlagOffset); }
    uint8_t GetSecondFlag() const { return GetByte(kSecondFlagOffset); }
};

// One object (62, 126, 127, 150-152, 221, 240, 241, 282, 427): object id at 20.
class CObjectIdEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 28;
    static constexpr int kSubjectOffset = 20;
    CObjectIdEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CObjectIdEvent(int32_t id, const CObjectId& recipient, const CObjectId& subject)
        : CObjectIdEvent(id, recipient) {
        SetObjectId(kSubjectOffset, subject);
    }
    CObjectIdEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetSubject() const { return GetObjectId(kSubjectOffset); }
};

// --- 32 bytes -------------------------------------------------------------------

// A unit and a flag (43, 46, 51, 60, 61, 154; for 154 set: the unit keeps its
// leader): unit at 20; byte flag at 28; three reserved bytes.
class CUnitFlagEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 32;
    static constexpr int kUnitOffset = 20;
    static constexpr int kFlagOffset = 28;
    CUnitFlagEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CUnitFlagEvent(int32_t id, const CObjectId& recipient, const CObjectId& unit, uint8_t flag)
        : CUnitFlagEvent(id, recipient) {
        SetObjectId(kUnitOffset, unit);
        SetByte(kFlagOffset, flag);
    }
    CUnitFlagEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetUnit() const { return GetObjectId(kUnitOffset); }
    uint8_t GetFlag() const { return GetByte(kFlagOffset); }
};

// An object and an index (394): object at 20; int index at 28.
class CObjectIndexEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 32;
    static constexpr int kObjectOffset = 20;
    static constexpr int kIndexOffset = 28;
    CObjectIndexEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CObjectIndexEvent(int32_t id, const CObjectId& recipient, const CObjectId& object,
                      int32_t index)
        : CObjectIndexEvent(id, recipient) {
        SetObjectId(kObjectOffset, object);
        SetInt(kIndexOffset, index);
    }
    CObjectIndexEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetObject() const { return GetObjectId(kObjectOffset); }
    int32_t GetIndex() const { return GetInt(kIndexOffset); }
};

// A unit's move (44): int value at 20; object id at 24.
class CUnitMoveEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 32;
    static constexpr int kValueOffset = 20;
    static constexpr int kObjectOffset = 24;
    CUnitMoveEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CUnitMoveEvent(int32_t id, const CObjectId& recipient, int32_t value, const CObjectId& object)
        : CUnitMoveEvent(id, recipient) {
        SetInt(kValueOffset, value);
        SetObjectId(kObjectOffset, object);
    }
    CUnitMoveEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int32_t GetValue() const { return GetInt(kValueOffset); }
    CObjectId GetObject() const { return GetObjectId(kObjectOffset); }
};

// A unit placed in a province (56): unit at 20; uint16 province id at 28; two
// reserved bytes.
class CUnitProvinceEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 32;
    static constexpr int kUnitOffset = 20;
    static constexpr int kProvinceOffset = 28;
    // The unit's arrival (56) only, a message the host sends itself: the
    // ticket of the scheduled leg, u16 at 30.
    static constexpr int kTicketOffset = 30;
    CUnitProvinceEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CUnitProvinceEvent(int32_t id, const CObjectId& recipient, const CObjectId& unit,
                       uint16_t province)
        : CUnitProvinceEvent(id, recipient) {
        SetObjectId(kUnitOffset, unit);
        SetU16(kProvinceOffset, province);
    }
    CUnitProvinceEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetUnit() const { return GetObjectId(kUnitOffset); }
    uint16_t GetProvince() const { return GetU16(kProvinceOffset); }
};

// Reinforcing a division (105): division at 20; float manpower at 28.
class CReinforceEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 32;
    static constexpr int kDivisionOffset = 20;
    static constexpr int kManpowerOffset = 28;
    CReinforceEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CReinforceEvent(int32_t id, const CObjectId& recipient, const CObjectId& division,
                    float manpower)
        : CReinforceEvent(id, recipient) {
        SetObjectId(kDivisionOffset, division);
        SetFloat(kManpowerOffset, manpower);
    }
    CReinforceEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetDivision() const { return GetObjectId(kDivisionOffset); }
    float GetManpower() const { return GetFloat(kManpowerOffset); }
};

// An expeditionary force (116): unit at 20; the receiving country at 28.
class CExpeditionEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 32;
    static constexpr int kUnitOffset = 20;
    static constexpr int kCountryOffset = 28;
    CExpeditionEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CExpeditionEvent(int32_t id, const CObjectId& recipient, const CObjectId& unit, int32_t country)
        : CExpeditionEvent(id, recipient) {
        SetObjectId(kUnitOffset, unit);
        SetInt(kCountryOffset, country);
    }
    CExpeditionEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetUnit() const { return GetObjectId(kUnitOffset); }
    int32_t GetCountry() const { return GetInt(kCountryOffset); }
};

// A division and a flag (102 disband): division at 20; byte flag at 28.
class CDivisionFlagEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 32;
    static constexpr int kDivisionOffset = 20;
    static constexpr int kFlagOffset = 28;
    CDivisionFlagEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CDivisionFlagEvent(int32_t id, const CObjectId& recipient, const CObjectId& division,
                       uint8_t flag)
        : CDivisionFlagEvent(id, recipient) {
        SetObjectId(kDivisionOffset, division);
        SetByte(kFlagOffset, flag);
    }
    CDivisionFlagEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetDivision() const { return GetObjectId(kDivisionOffset); }
    uint8_t GetFlag() const { return GetByte(kFlagOffset); }
};

// A country and two amounts: the shared shape of the convoy and maintenance
// records.
class CCountryTwoAmountsEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 32;
    static constexpr int kCountryOffset = 20;
    static constexpr int kFirstOffset = 24;
    static constexpr int kSecondOffset = 28;
    int32_t GetCountry() const { return GetInt(kCountryOffset); }

protected:
    CCountryTwoAmountsEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CCountryTwoAmountsEvent(int32_t id, const CObjectId& recipient, int32_t country, float first,
                            float second)
        : CCountryTwoAmountsEvent(id, recipient) {
        SetInt(kCountryOffset, country);
        SetFloat(kFirstOffset, first);
        SetFloat(kSecondOffset, second);
    }
    CCountryTwoAmountsEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
};

// Convoys to build (334): country at 20; float steamer convoys at 24; float
// clipper convoys at 28.
class CConvoyEvent : public CCountryTwoAmountsEvent {
public:
    static constexpr int kSteamersOffset = kFirstOffset;
    static constexpr int kClippersOffset = kSecondOffset;
    CConvoyEvent(int32_t id, const CObjectId& recipient) : CCountryTwoAmountsEvent(id, recipient) {}
    CConvoyEvent(int32_t id, const CObjectId& recipient, int32_t country, float steamers,
                 float clippers)
        : CCountryTwoAmountsEvent(id, recipient, country, steamers, clippers) {}
    CConvoyEvent(const CZUEvent& received, int size) : CCountryTwoAmountsEvent(received, size) {}
    float GetSteamers() const { return GetFloat(kSteamersOffset); }
    float GetClippers() const { return GetFloat(kClippersOffset); }
};

// Maintenance (163 request, 164 set): country at 20; float land maintenance
// at 24; float naval maintenance at 28.
class CMaintenanceEvent : public CCountryTwoAmountsEvent {
public:
    static constexpr int kLandOffset = kFirstOffset;
    static constexpr int kNavalOffset = kSecondOffset;
    CMaintenanceEvent(int32_t id, const CObjectId& recipient)
        : CCountryTwoAmountsEvent(id, recipient) {}
    CMaintenanceEvent(int32_t id, const CObjectId& recipient, int32_t country, float land,
                      float naval)
        : CCountryTwoAmountsEvent(id, recipient, country, land, naval) {}
    CMaintenanceEvent(const CZUEvent& received, int size)
        : CCountryTwoAmountsEvent(received, size) {}
    float GetLand() const { return GetFloat(kLandOffset); }
    float GetNaval() const { return GetFloat(kNavalOffset); }
};

// The request to claim a colony (141 to the country executor): the claimant's
// object id at 20; int area index at 28. Its execute message travels as the
// 24-byte CValueEvent.
class CColonyClaimEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 32;
    static constexpr int kCountryOffset = 20;
    static constexpr int kAreaOffset = 28;
    CColonyClaimEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CColonyClaimEvent(int32_t id, const CObjectId& recipient, const CObjectId& country,
                      int32_t area)
        : CColonyClaimEvent(id, recipient) {
        SetObjectId(kCountryOffset, country);
        SetInt(kAreaOffset, area);
    }
    CColonyClaimEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetCountry() const { return GetObjectId(kCountryOffset); }
    int32_t GetArea() const { return GetInt(kAreaOffset); }
};

// Annexation (183, 184, 200-202): the other party at 20 (the sender); the
// answering country at 24; byte flag at 28.
class CAnnexationEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 32;
    static constexpr int kOtherOffset = 20;
    static constexpr int kAnsweringOffset = 24;
    static constexpr int kFlagOffset = 28;
    CAnnexationEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CAnnexationEvent(int32_t id, const CObjectId& recipient, int32_t other, int32_t answering,
                     uint8_t flag)
        : CAnnexationEvent(id, recipient) {
        SetInt(kOtherOffset, other);
        SetInt(kAnsweringOffset, answering);
        SetByte(kFlagOffset, flag);
    }
    CAnnexationEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetSender() const override { return CObjectId(kIdTypeCountry, GetOther()); }
    int32_t GetOther() const { return GetInt(kOtherOffset); }
    int32_t GetAnswering() const { return GetInt(kAnsweringOffset); }
    uint8_t GetFlag() const { return GetByte(kFlagOffset); }
};

// Military or naval access, guarantees and releases (222-226, 229, 231-237):
// the target at 20 (for 237 the nation to release); the actor at 24; byte
// naval at 28 (0 military, 1 naval; for 237 the units flag); byte flag at 29
// (1 from the commands; for 237 the overlord flag).
class CAccessEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 32;
    static constexpr int kTargetOffset = 20;
    static constexpr int kActorOffset = 24;
    static constexpr int kNavalOffset = 28;
    static constexpr int kFlagOffset = 29;
    CAccessEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CAccessEvent(int32_t id, const CObjectId& recipient, int32_t target, int32_t actor,
                 uint8_t naval, uint8_t flag)
        : CAccessEvent(id, recipient) {
        SetInt(kTargetOffset, target);
        SetInt(kActorOffset, actor);
        SetByte(kNavalOffset, naval);
        SetByte(kFlagOffset, flag);
    }
    CAccessEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int32_t GetTarget() const { return GetInt(kTargetOffset); }
    int32_t GetActor() const { return GetInt(kActorOffset); }
    uint8_t GetNaval() const { return GetByte(kNavalOffset); }
    uint8_t GetFlag() const { return GetByte(kFlagOffset); }
};

// A construction that runs out (119): construction at 20; int value at 28.
class CExpireConstructionEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 32;
    static constexpr int kConstructionOffset = 20;
    static constexpr int kValueOffset = 28;
    CExpireConstructionEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CExpireConstructionEvent(int32_t id, const CObjectId& recipient, const CObjectId& construction,
                             int32_t value)
        : CExpireConstructionEvent(id, recipient) {
        SetObjectId(kConstructionOffset, construction);
        SetInt(kValueOffset, value);
    }
    CExpireConstructionEvent(const CZUEvent& received, int size)
        : CCatalogueEvent(received, size) {}
    CObjectId GetConstruction() const { return GetObjectId(kConstructionOffset); }
    int32_t GetValue() const { return GetInt(kValueOffset); }
};

// A diplomatic send date (153): country X at 20; at 24 the date before which
// the recipient sends nothing further to X.
class CSendDateEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 32;
    static constexpr int kCountryOffset = 20;
    static constexpr int kDateOffset = 24;
    CSendDateEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CSendDateEvent(int32_t id, const CObjectId& recipient, int32_t country, const CDate& date)
        : CSendDateEvent(id, recipient) {
        SetInt(kCountryOffset, country);
        SetDate(kDateOffset, date);
    }
    CSendDateEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int32_t GetCountry() const { return GetInt(kCountryOffset); }
    CDate GetSendDate() const { return GetDate(kDateOffset); }
};

// --- 36 bytes -------------------------------------------------------------------

// Two object ids at 20 and 28: the shared shape of several records.
class CTwoObjectsEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 36;
    static constexpr int kFirstOffset = 20;
    static constexpr int kSecondOffset = 28;

protected:
    CTwoObjectsEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CTwoObjectsEvent(int32_t id, const CObjectId& recipient, const CObjectId& first,
                     const CObjectId& second)
        : CTwoObjectsEvent(id, recipient) {
        SetObjectId(kFirstOffset, first);
        SetObjectId(kSecondOffset, second);
    }
    CTwoObjectsEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
};

// A research entry to remove (430): country at 20; research entry at 28.
class CResearchEntryEvent : public CTwoObjectsEvent {
public:
    static constexpr int kCountryOffset = kFirstOffset;
    static constexpr int kEntryOffset = kSecondOffset;
    CResearchEntryEvent(int32_t id, const CObjectId& recipient) : CTwoObjectsEvent(id, recipient) {}
    CResearchEntryEvent(int32_t id, const CObjectId& recipient, const CObjectId& country,
                        const CObjectId& entry)
        : CTwoObjectsEvent(id, recipient, country, entry) {}
    CResearchEntryEvent(const CZUEvent& received, int size) : CTwoObjectsEvent(received, size) {}
    CObjectId GetCountry() const { return GetObjectId(kCountryOffset); }
    CObjectId GetEntry() const { return GetObjectId(kEntryOffset); }
};

// A leader for a unit (123, 239): unit at 20; leader at 28 (the null id
// removes the unit's leader).
class CAssignLeaderEvent : public CTwoObjectsEvent {
public:
    static constexpr int kUnitOffset = kFirstOffset;
    static constexpr int kLeaderOffset = kSecondOffset;
    CAssignLeaderEvent(int32_t id, const CObjectId& recipient) : CTwoObjectsEvent(id, recipient) {}
    CAssignLeaderEvent(int32_t id, const CObjectId& recipient, const CObjectId& unit,
                       const CObjectId& leader)
        : CTwoObjectsEvent(id, recipient, unit, leader) {}
    CAssignLeaderEvent(const CZUEvent& received, int size) : CTwoObjectsEvent(received, size) {}
    CObjectId GetUnit() const { return GetObjectId(kUnitOffset); }
    CObjectId GetLeader() const { return GetObjectId(kLeaderOffset); }
};

// Two units to merge (69): the unit that stays at 20; the unit merged into
// it at 28.
class CMergeEvent : public CTwoObjectsEvent {
public:
    static constexpr int kStaysOffset = kFirstOffset;
    static constexpr int kMergedOffset = kSecondOffset;
    CMergeEvent(int32_t id, const CObjectId& recipient) : CTwoObjectsEvent(id, recipient) {}
    CMergeEvent(int32_t id, const CObjectId& recipient, const CObjectId& stays,
                const CObjectId& merged)
        : CTwoObjectsEvent(id, recipient, stays, merged) {}
    CMergeEvent(const CZUEvent& received, int size) : CTwoObjectsEvent(received, size) {}
    CObjectId GetStays() const { return GetObjectId(kStaysOffset); }
    CObjectId GetMerged() const { return GetObjectId(kMergedOffset); }
};

// A pop of a country (456 split): country at 20; pop at 28.
class CPopEvent : public CTwoObjectsEvent {
public:
    static constexpr int kCountryOffset = kFirstOffset;
    static constexpr int kPopOffset = kSecondOffset;
    CPopEvent(int32_t id, const CObjectId& recipient) : CTwoObjectsEvent(id, recipient) {}
    CPopEvent(int32_t id, const CObjectId& recipient, const CObjectId& country,
              const CObjectId& pop)
        : CTwoObjectsEvent(id, recipient, country, pop) {}
    CPopEvent(const CZUEvent& received, int size) : CTwoObjectsEvent(received, size) {}
    CObjectId GetCountry() const { return GetObjectId(kCountryOffset); }
    CObjectId GetPop() const { return GetObjectId(kPopOffset); }
};

// Workers of a factory (286 add, 287 remove, 292 expand with the null pop):
// building at 20; pop at 28.
class CFactoryWorkerEvent : public CTwoObjectsEvent {
public:
    static constexpr int kBuildingOffset = kFirstOffset;
    static constexpr int kPopOffset = kSecondOffset;
    CFactoryWorkerEvent(int32_t id, const CObjectId& recipient) : CTwoObjectsEvent(id, recipient) {}
    CFactoryWorkerEvent(int32_t id, const CObjectId& recipient, const CObjectId& building,
                        const CObjectId& pop)
        : CTwoObjectsEvent(id, recipient, building, pop) {}
    CFactoryWorkerEvent(const CZUEvent& received, int size) : CTwoObjectsEvent(received, size) {}
    CObjectId GetBuilding() const { return GetObjectId(kBuildingOffset); }
    CObjectId GetPop() const { return GetObjectId(kPopOffset); }
};

// Tax rates (291): country at 20; float rich, middle and poor tax at 24, 28
// and 32.
class CTaxEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 36;
    static constexpr int kCountryOffset = 20;
    static constexpr int kRichOffset = 24;
    static constexpr int kMiddleOffset = 28;
    static constexpr int kPoorOffset = 32;
    CTaxEvent(int32_t id, const CObjectId& recipient) : CCatalogueEvent(id, recipient, 0, kSize) {}
    CTaxEvent(int32_t id, const CObjectId& recipient, int32_t country, float rich, float middle,
              float poor)
        : CTaxEvent(id, recipient) {
        SetInt(kCountryOffset, country);
        SetFloat(kRichOffset, rich);
        SetFloat(kMiddleOffset, middle);
        SetFloat(kPoorOffset, poor);
    }
    CTaxEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int32_t GetCountry() const { return GetInt(kCountryOffset); }
    float GetRich() const { return GetFloat(kRichOffset); }
    float GetMiddle() const { return GetFloat(kMiddleOffset); }
    float GetPoor() const { return GetFloat(kPoorOffset); }
};

// The answer to a peace offer (181, 192, 193, 210, 211): the country that
// made the offer at 20; the offer at 24; the answering country at 32 (the
// sender).
class CPeaceAnswerEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 36;
    static constexpr int kOffererOffset = 20;
    static constexpr int kOfferOffset = 24;
    static constexpr int kAnsweringOffset = 32;
    CPeaceAnswerEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CPeaceAnswerEvent(int32_t id, const CObjectId& recipient, int32_t offerer,
                      const CObjectId& offer, int32_t answering)
        : CPeaceAnswerEvent(id, recipient) {
        SetInt(kOffererOffset, offerer);
        SetObjectId(kOfferOffset, offer);
        SetInt(kAnsweringOffset, answering);
    }
    CPeaceAnswerEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetSender() const override { return CObjectId(kIdTypeCountry, GetAnswering()); }
    int32_t GetOfferer() const { return GetInt(kOffererOffset); }
    CObjectId GetOffer() const { return GetObjectId(kOfferOffset); }
    int32_t GetAnswering() const { return GetInt(kAnsweringOffset); }
};

// An object and two countries at 28 and 32: the shared shape of the peace
// treaty and the technology gift.
class CObjectTwoCountriesEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 36;
    static constexpr int kObjectOffset = 20;
    static constexpr int kFirstCountryOffset = 28;
    static constexpr int kSecondCountryOffset = 32;

protected:
    CObjectTwoCountriesEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CObjectTwoCountriesEvent(int32_t id, const CObjectId& recipient, const CObjectId& object,
                             int32_t first, int32_t second)
        : CObjectTwoCountriesEvent(id, recipient) {
        SetObjectId(kObjectOffset, object);
        SetInt(kFirstCountryOffset, first);
        SetInt(kSecondCountryOffset, second);
    }
    CObjectTwoCountriesEvent(const CZUEvent& received, int size)
        : CCatalogueEvent(received, size) {}
};

// A peace treaty (174): war at 20; a country on the attacking side at 28; one
// on the defending side at 32.
class CPeaceTreatyEvent : public CObjectTwoCountriesEvent {
public:
    static constexpr int kWarOffset = kObjectOffset;
    static constexpr int kAttackerOffset = kFirstCountryOffset;
    static constexpr int kDefenderOffset = kSecondCountryOffset;
    CPeaceTreatyEvent(int32_t id, const CObjectId& recipient)
        : CObjectTwoCountriesEvent(id, recipient) {}
    CPeaceTreatyEvent(int32_t id, const CObjectId& recipient, const CObjectId& war,
                      int32_t attacker, int32_t defender)
        : CObjectTwoCountriesEvent(id, recipient, war, attacker, defender) {}
    CPeaceTreatyEvent(const CZUEvent& received, int size)
        : CObjectTwoCountriesEvent(received, size) {}
    CObjectId GetWar() const { return GetObjectId(kWarOffset); }
    int32_t GetAttacker() const { return GetInt(kAttackerOffset); }
    int32_t GetDefender() const { return GetInt(kDefenderOffset); }
};

// A technology given to another country (388): technology at 20; the giving
// country at 28; the receiving country at 32.
class CGainTechnologyEvent : public CObjectTwoCountriesEvent {
public:
    static constexpr int kTechnologyOffset = kObjectOffset;
    static constexpr int kGiverOffset = kFirstCountryOffset;
    static constexpr int kReceiverOffset = kSecondCountryOffset;
    CGainTechnologyEvent(int32_t id, const CObjectId& recipient)
        : CObjectTwoCountriesEvent(id, recipient) {}
    CGainTechnologyEvent(int32_t id, const CObjectId& recipient, const CObjectId& technology,
                         int32_t giver, int32_t receiver)
        : CObjectTwoCountriesEvent(id, recipient, technology, giver, receiver) {}
    CGainTechnologyEvent(const CZUEvent& received, int size)
        : CObjectTwoCountriesEvent(received, size) {}
    CObjectId GetTechnology() const { return GetObjectId(kTechnologyOffset); }
    int32_t GetGiver() const { return GetInt(kGiverOffset); }
    int32_t GetReceiver() const { return GetInt(kReceiverOffset); }
};

// Two dates (45, a unit's move start and arrival): dates at 20 and 28.
class CTwoDateEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 36;
    static constexpr int kFirstOffset = 20;
    static constexpr int kSecondOffset = 28;
    CTwoDateEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CTwoDateEvent(int32_t id, const CObjectId& recipient, const CDate& first, const CDate& second)
        : CTwoDateEvent(id, recipient) {
        SetDate(kFirstOffset, first);
        SetDate(kSecondOffset, second);
    }
    CTwoDateEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CDate GetFirst() const { return GetDate(kFirstOffset); }
    CDate GetSecond() const { return GetDate(kSecondOffset); }
};

// --- 40 bytes -------------------------------------------------------------------

// A unit in a battle (32): battle at 20; unit at 28; byte side flag at 36.
class CCombatUnitEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 40;
    static constexpr int kBattleOffset = 20;
    static constexpr int kUnitOffset = 28;
    static constexpr int kSideOffset = 36;
    CCombatUnitEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CCombatUnitEvent(int32_t id, const CObjectId& recipient, const CObjectId& battle,
                     const CObjectId& unit, uint8_t side)
        : CCombatUnitEvent(id, recipient) {
        SetObjectId(kBattleOffset, battle);
        SetObjectId(kUnitOffset, unit);
        SetByte(kSideOffset, side);
    }
    CCombatUnitEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetBattle() const { return GetObjectId(kBattleOffset); }
    CObjectId GetUnit() const { return GetObjectId(kUnitOffset); }
    uint8_t GetSide() const { return GetByte(kSideOffset); }
};

// A battle (28 create, 29 delete, 34 started): int kind at 20; battle at 24;
// the date at 32.
class CBattleEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 40;
    static constexpr int kKindOffset = 20;
    static constexpr int kBattleOffset = 24;
    static constexpr int kDateOffset = 32;
    CBattleEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CBattleEvent(int32_t id, const CObjectId& recipient, int32_t kind, const CObjectId& battle,
                 const CDate& date)
        : CBattleEvent(id, recipient) {
        SetInt(kKindOffset, kind);
        SetObjectId(kBattleOffset, battle);
        SetDate(kDateOffset, date);
    }
    CBattleEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int32_t GetKind() const { return GetInt(kKindOffset); }
    CObjectId GetBattle() const { return GetObjectId(kBattleOffset); }
    CDate GetBattleDate() const { return GetDate(kDateOffset); }
};

// Two objects and an int at 36: the shared shape of the transfer and the
// division move.
class CTwoObjectsValueEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 40;
    static constexpr int kFirstOffset = 20;
    static constexpr int kSecondOffset = 28;
    static constexpr int kValueOffset = 36;

protected:
    CTwoObjectsValueEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CTwoObjectsValueEvent(int32_t id, const CObjectId& recipient, const CObjectId& first,
                          const CObjectId& second, int32_t value)
        : CTwoObjectsValueEvent(id, recipient) {
        SetObjectId(kFirstOffset, first);
        SetObjectId(kSecondOffset, second);
        SetInt(kValueOffset, value);
    }
    CTwoObjectsValueEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
};

// Every army or leader moved to another unit (81, 82): source unit at 20;
// target unit at 28; int value at 36.
class CTransferEvent : public CTwoObjectsValueEvent {
public:
    static constexpr int kSourceOffset = kFirstOffset;
    static constexpr int kTargetOffset = kSecondOffset;
    CTransferEvent(int32_t id, const CObjectId& recipient) : CTwoObjectsValueEvent(id, recipient) {}
    CTransferEvent(int32_t id, const CObjectId& recipient, const CObjectId& source,
                   const CObjectId& target, int32_t value)
        : CTwoObjectsValueEvent(id, recipient, source, target, value) {}
    CTransferEvent(const CZUEvent& received, int size) : CTwoObjectsValueEvent(received, size) {}
    CObjectId GetSource() const { return GetObjectId(kSourceOffset); }
    CObjectId GetTarget() const { return GetObjectId(kTargetOffset); }
    int32_t GetValue() const { return GetInt(kValueOffset); }
};

// A division moved to a unit or detached (101, 103): unit at 20 (for 103 the
// division again); division at 28; int deployment target at 36.
class CDivisionMoveEvent : public CTwoObjectsValueEvent {
public:
    static constexpr int kUnitOffset = kFirstOffset;
    static constexpr int kDivisionOffset = kSecondOffset;
    static constexpr int kTargetOffset = kValueOffset;
    CDivisionMoveEvent(int32_t id, const CObjectId& recipient)
        : CTwoObjectsValueEvent(id, recipient) {}
    CDivisionMoveEvent(int32_t id, const CObjectId& recipient, const CObjectId& unit,
                       const CObjectId& division, int32_t target)
        : CTwoObjectsValueEvent(id, recipient, unit, division, target) {}
    CDivisionMoveEvent(const CZUEvent& received, int size)
        : CTwoObjectsValueEvent(received, size) {}
    CObjectId GetUnit() const { return GetObjectId(kUnitOffset); }
    CObjectId GetDivision() const { return GetObjectId(kDivisionOffset); }
    int32_t GetTarget() const { return GetInt(kTargetOffset); }
};

// A country and four amounts at 24, 28, 32 and 36: the shared shape of the
// investment and budget records.
class CCountryFourAmountsEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 40;
    static constexpr int kCountryOffset = 20;
    static constexpr int kAmountsOffset = 24;
    int32_t GetCountry() const { return GetInt(kCountryOffset); }

protected:
    CCountryFourAmountsEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CCountryFourAmountsEvent(int32_t id, const CObjectId& recipient, int32_t country, float a,
                             float b, float c, float d)
        : CCountryFourAmountsEvent(id, recipient) {
        SetInt(kCountryOffset, country);
        SetFloat(kAmountsOffset, a);
        SetFloat(kAmountsOffset + 4, b);
        SetFloat(kAmountsOffset + 8, c);
        SetFloat(kAmountsOffset + 12, d);
    }
    CCountryFourAmountsEvent(const CZUEvent& received, int size)
        : CCatalogueEvent(received, size) {}
};

// Investment (136 request, 137 change): country at 20; float consumer at 24,
// supply at 28, research at 32, production at 36.
class CInvestmentEvent : public CCountryFourAmountsEvent {
public:
    static constexpr int kConsumerOffset = 24;
    static constexpr int kSupplyOffset = 28;
    static constexpr int kResearchOffset = 32;
    static constexpr int kProductionOffset = 36;
    CInvestmentEvent(int32_t id, const CObjectId& recipient)
        : CCountryFourAmountsEvent(id, recipient) {}
    CInvestmentEvent(int32_t id, const CObjectId& recipient, int32_t country, float consumer,
                     float supply, float research, float production)
        : CCountryFourAmountsEvent(id, recipient, country, consumer, supply, research, production) {
    }
    CInvestmentEvent(const CZUEvent& received, int size)
        : CCountryFourAmountsEvent(received, size) {}
    float GetConsumer() const { return GetFloat(kConsumerOffset); }
    float GetSupply() const { return GetFloat(kSupplyOffset); }
    float GetResearch() const { return GetFloat(kResearchOffset); }
    float GetProduction() const { return GetFloat(kProductionOffset); }
};

// Spending (228): country at 20; float education at 24, police at 28, social
// at 32, defense at 36.
class CBudgetEvent : public CCountryFourAmountsEvent {
public:
    static constexpr int kEducationOffset = 24;
    static constexpr int kPoliceOffset = 28;
    static constexpr int kSocialOffset = 32;
    static constexpr int kDefenseOffset = 36;
    CBudgetEvent(int32_t id, const CObjectId& recipient)
        : CCountryFourAmountsEvent(id, recipient) {}
    CBudgetEvent(int32_t id, const CObjectId& recipient, int32_t country, float education,
                 float police, float social, float defense)
        : CCountryFourAmountsEvent(id, recipient, country, education, police, social, defense) {}
    CBudgetEvent(const CZUEvent& received, int size) : CCountryFourAmountsEvent(received, size) {}
    float GetEducation() const { return GetFloat(kEducationOffset); }
    float GetPolice() const { return GetFloat(kPoliceOffset); }
    float GetSocial() const { return GetFloat(kSocialOffset); }
    float GetDefense() const { return GetFloat(kDefenseOffset); }
};

// Something built in a province (106): int building kind at 20; province at
// 24; country at 32; byte value at 36.
class CBuildInProvinceEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 40;
    static constexpr int kKindOffset = 20;
    static constexpr int kProvinceOffset = 24;
    static constexpr int kCountryOffset = 32;
    static constexpr int kValueOffset = 36;
    CBuildInProvinceEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CBuildInProvinceEvent(int32_t id, const CObjectId& recipient, int32_t kind,
                          const CObjectId& province, int32_t country, uint8_t value)
        : CBuildInProvinceEvent(id, recipient) {
        SetInt(kKindOffset, kind);
        SetObjectId(kProvinceOffset, province);
        SetInt(kCountryOffset, country);
        SetByte(kValueOffset, value);
    }
    CBuildInProvinceEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int32_t GetKind() const { return GetInt(kKindOffset); }
    CObjectId GetProvince() const { return GetObjectId(kProvinceOffset); }
    int32_t GetCountry() const { return GetInt(kCountryOffset); }
    uint8_t GetValue() const { return GetByte(kValueOffset); }
};

// Alliance requests and their execution (171, 172, 185-191, 203-209 but
// 188 and 206): the first party at 20; alliance at 24; the second party at 32
// (the sender); byte flag at 36.
class CAllianceRequestEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 40;
    static constexpr int kFirstOffset = 20;
    static constexpr int kAllianceOffset = 24;
    static constexpr int kSecondOffset = 32;
    static constexpr int kFlagOffset = 36;
    CAllianceRequestEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CAllianceRequestEvent(int32_t id, const CObjectId& recipient, int32_t first,
                          const CObjectId& alliance, int32_t second, uint8_t flag)
        : CAllianceRequestEvent(id, recipient) {
        SetInt(kFirstOffset, first);
        SetObjectId(kAllianceOffset, alliance);
        SetInt(kSecondOffset, second);
        SetByte(kFlagOffset, flag);
    }
    CAllianceRequestEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetSender() const override { return CObjectId(kIdTypeCountry, GetSecond()); }
    int32_t GetFirst() const { return GetInt(kFirstOffset); }
    CObjectId GetAlliance() const { return GetObjectId(kAllianceOffset); }
    int32_t GetSecond() const { return GetInt(kSecondOffset); }
    uint8_t GetFlag() const { return GetByte(kFlagOffset); }
};

// A factory or resource building (288 build, 289, 290): the new building at
// 20; int building type at 28; int province id at 32; byte flag at 36 (for
// 288 set: placed without paying its cost).
class CBuildFactoryEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 40;
    static constexpr int kBuildingOffset = 20;
    static constexpr int kTypeOffset = 28;
    static constexpr int kProvinceOffset = 32;
    static constexpr int kFlagOffset = 36;
    CBuildFactoryEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CBuildFactoryEvent(int32_t id, const CObjectId& recipient, const CObjectId& building,
                       int32_t type, int32_t province, uint8_t flag)
        : CBuildFactoryEvent(id, recipient) {
        SetObjectId(kBuildingOffset, building);
        SetInt(kTypeOffset, type);
        SetInt(kProvinceOffset, province);
        SetByte(kFlagOffset, flag);
    }
    CBuildFactoryEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetBuilding() const { return GetObjectId(kBuildingOffset); }
    int32_t GetType() const { return GetInt(kTypeOffset); }
    int32_t GetProvince() const { return GetInt(kProvinceOffset); }
    uint8_t GetFlag() const { return GetByte(kFlagOffset); }
};

// --- 44 to 56 bytes ---------------------------------------------------------------

// A pop converted to another type (333), 44 bytes: country at 20; pop at 28;
// int new pop type at 36; byte free flag at 40 (clear: the conversion is paid).
class CConvertPopEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 44;
    static constexpr int kCountryOffset = 20;
    static constexpr int kPopOffset = 28;
    static constexpr int kTypeOffset = 36;
    static constexpr int kFreeOffset = 40;
    CConvertPopEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CConvertPopEvent(int32_t id, const CObjectId& recipient, const CObjectId& country,
                     const CObjectId& pop, int32_t type, uint8_t free)
        : CConvertPopEvent(id, recipient) {
        SetObjectId(kCountryOffset, country);
        SetObjectId(kPopOffset, pop);
        SetInt(kTypeOffset, type);
        SetByte(kFreeOffset, free);
    }
    CConvertPopEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetCountry() const { return GetObjectId(kCountryOffset); }
    CObjectId GetPop() const { return GetObjectId(kPopOffset); }
    int32_t GetType() const { return GetInt(kTypeOffset); }
    uint8_t GetFree() const { return GetByte(kFreeOffset); }
};

// Research to start (431), 48 bytes: country at 20; technology at 28; the new
// research entry at 36; byte flag at 44.
class CStartResearchEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 48;
    static constexpr int kCountryOffset = 20;
    static constexpr int kTechnologyOffset = 28;
    static constexpr int kEntryOffset = 36;
    static constexpr int kFlagOffset = 44;
    CStartResearchEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CStartResearchEvent(int32_t id, const CObjectId& recipient, const CObjectId& country,
                        const CObjectId& technology, const CObjectId& entry, uint8_t flag)
        : CStartResearchEvent(id, recipient) {
        SetObjectId(kCountryOffset, country);
        SetObjectId(kTechnologyOffset, technology);
        SetObjectId(kEntryOffset, entry);
        SetByte(kFlagOffset, flag);
    }
    CStartResearchEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetCountry() const { return GetObjectId(kCountryOffset); }
    CObjectId GetTechnology() const { return GetObjectId(kTechnologyOffset); }
    CObjectId GetEntry() const { return GetObjectId(kEntryOffset); }
    uint8_t GetFlag() const { return GetByte(kFlagOffset); }
};

// A trade order (428), 48 bytes: country at 20; int goods index at 28; byte
// sell at 32; float price at 36, demand at 40, amount at 44.
class CTradeOrderEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 48;
    static constexpr int kCountryOffset = 20;
    static constexpr int kGoodsOffset = 28;
    static constexpr int kSellOffset = 32;
    static constexpr int kPriceOffset = 36;
    static constexpr int kDemandOffset = 40;
    static constexpr int kAmountOffset = 44;
    CTradeOrderEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CTradeOrderEvent(int32_t id, const CObjectId& recipient, const CObjectId& country,
                     int32_t goods, uint8_t sell, float price, float demand, float amount)
        : CTradeOrderEvent(id, recipient) {
        SetObjectId(kCountryOffset, country);
        SetInt(kGoodsOffset, goods);
        SetByte(kSellOffset, sell);
        SetFloat(kPriceOffset, price);
        SetFloat(kDemandOffset, demand);
        SetFloat(kAmountOffset, amount);
    }
    CTradeOrderEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetCountry() const { return GetObjectId(kCountryOffset); }
    int32_t GetGoods() const { return GetInt(kGoodsOffset); }
    uint8_t GetSell() const { return GetByte(kSellOffset); }
    float GetPrice() const { return GetFloat(kPriceOffset); }
    float GetDemand() const { return GetFloat(kDemandOffset); }
    float GetAmount() const { return GetFloat(kAmountOffset); }
};

// An alliance founded or an invitation to one (170, 188, 206), 56 bytes: the
// invited country at 20 (188 and 206 only); alliance at 24; founder at 32;
// start date at 40; byte defensive at 48; the excepted country at 52.
class CAllianceEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 56;
    static constexpr int kInvitedOffset = 20;
    static constexpr int kAllianceOffset = 24;
    static constexpr int kFounderOffset = 32;
    static constexpr int kStartOffset = 40;
    static constexpr int kDefensiveOffset = 48;
    static constexpr int kExceptionOffset = 52;
    CAllianceEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CAllianceEvent(int32_t id, const CObjectId& recipient, int32_t invited,
                   const CObjectId& alliance, int32_t founder, const CDate& start,
                   uint8_t defensive, int32_t exception)
        : CAllianceEvent(id, recipient) {
        SetInt(kInvitedOffset, invited);
        SetObjectId(kAllianceOffset, alliance);
        SetInt(kFounderOffset, founder);
        SetDate(kStartOffset, start);
        SetByte(kDefensiveOffset, defensive);
        SetInt(kExceptionOffset, exception);
    }
    CAllianceEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int32_t GetInvited() const { return GetInt(kInvitedOffset); }
    CObjectId GetAlliance() const { return GetObjectId(kAllianceOffset); }
    int32_t GetFounder() const { return GetInt(kFounderOffset); }
    CDate GetStart() const { return GetDate(kStartOffset); }
    uint8_t GetDefensive() const { return GetByte(kDefensiveOffset); }
    int32_t GetException() const { return GetInt(kExceptionOffset); }
};

// War declared, set up or joined (176, 177, 180, 195, 213), 56 bytes: war at
// 20; the side of the country at 44 at 28; the other side at 36; the
// attacking or joining country at 44 (the sender); the enemy at 48; byte
// colonial war at 52.
class CWarEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 56;
    static constexpr int kWarOffset = 20;
    static constexpr int kSideOffset = 28;
    static constexpr int kOtherSideOffset = 36;
    static constexpr int kCountryOffset = 44;
    static constexpr int kEnemyOffset = 48;
    static constexpr int kColonialOffset = 52;
    CWarEvent(int32_t id, const CObjectId& recipient) : CCatalogueEvent(id, recipient, 0, kSize) {}
    CWarEvent(int32_t id, const CObjectId& recipient, const CObjectId& war, const CObjectId& side,
              const CObjectId& otherSide, int32_t country, int32_t enemy, uint8_t colonial)
        : CWarEvent(id, recipient) {
        SetObjectId(kWarOffset, war);
        SetObjectId(kSideOffset, side);
        SetObjectId(kOtherSideOffset, otherSide);
        SetInt(kCountryOffset, country);
        SetInt(kEnemyOffset, enemy);
        SetByte(kColonialOffset, colonial);
    }
    CWarEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetSender() const override { return CObjectId(kIdTypeCountry, GetCountry()); }
    CObjectId GetWar() const { return GetObjectId(kWarOffset); }
    CObjectId GetSide() const { return GetObjectId(kSideOffset); }
    CObjectId GetOtherSide() const { return GetObjectId(kOtherSideOffset); }
    int32_t GetCountry() const { return GetInt(kCountryOffset); }
    int32_t GetEnemy() const { return GetInt(kEnemyOffset); }
    uint8_t GetColonial() const { return GetByte(kColonialOffset); }
};

// A call to arms and its answers (178, 179, 196-199, 214-217), 56 bytes: the
// answering ally at 20; alliance or guarantee at 24; the caller's war side at
// 32; war at 40; the enemy at 48; the caller at 52.
class CHonorEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 56;
    static constexpr int kAllyOffset = 20;
    static constexpr int kAllianceOffset = 24;
    static constexpr int kSideOffset = 32;
    static constexpr int kWarOffset = 40;
    static constexpr int kEnemyOffset = 48;
    static constexpr int kCallerOffset = 52;
    CHonorEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CHonorEvent(int32_t id, const CObjectId& recipient, int32_t ally, const CObjectId& alliance,
                const CObjectId& side, const CObjectId& war, int32_t enemy, int32_t caller)
        : CHonorEvent(id, recipient) {
        SetInt(kAllyOffset, ally);
        SetObjectId(kAllianceOffset, alliance);
        SetObjectId(kSideOffset, side);
        SetObjectId(kWarOffset, war);
        SetInt(kEnemyOffset, enemy);
        SetInt(kCallerOffset, caller);
    }
    CHonorEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int32_t GetAlly() const { return GetInt(kAllyOffset); }
    CObjectId GetAlliance() const { return GetObjectId(kAllianceOffset); }
    CObjectId GetSide() const { return GetObjectId(kSideOffset); }
    CObjectId GetWar() const { return GetObjectId(kWarOffset); }
    int32_t GetEnemy() const { return GetInt(kEnemyOffset); }
    int32_t GetCaller() const { return GetInt(kCallerOffset); }
};

// A completed recruitment deployed (281, 284 at the capital), 56 bytes:
// country at 20; ready unit at 28; the new division at 36; the unit to join
// (or the id of the army or navy made for the division) at 44; int province
// id at 52.
class CDeployUnitEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 56;
    static constexpr int kCountryOffset = 20;
    static constexpr int kReadyUnitOffset = 28;
    static constexpr int kDivisionOffset = 36;
    static constexpr int kUnitOffset = 44;
    static constexpr int kProvinceOffset = 52;
    CDeployUnitEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CDeployUnitEvent(int32_t id, const CObjectId& recipient, const CObjectId& country,
                     const CObjectId& readyUnit, const CObjectId& division, const CObjectId& unit,
                     int32_t province)
        : CDeployUnitEvent(id, recipient) {
        SetObjectId(kCountryOffset, country);
        SetObjectId(kReadyUnitOffset, readyUnit);
        SetObjectId(kDivisionOffset, division);
        SetObjectId(kUnitOffset, unit);
        SetInt(kProvinceOffset, province);
    }
    CDeployUnitEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetCountry() const { return GetObjectId(kCountryOffset); }
    CObjectId GetReadyUnit() const { return GetObjectId(kReadyUnitOffset); }
    CObjectId GetDivision() const { return GetObjectId(kDivisionOffset); }
    CObjectId GetUnit() const { return GetObjectId(kUnitOffset); }
    int32_t GetProvince() const { return GetInt(kProvinceOffset); }
};

// --- larger records -----------------------------------------------------------------

// The fields of a new division.
struct SDivisionRecord {
    CObjectId division;
    int32_t unitType = 0;
    int32_t extraType = 0;
    int32_t province = 0; // also the division's home
    int32_t culture = 0;
    int32_t quality = 0; // 0 regular, 1 reserve, 2 colonial, 3 natives
    int32_t model = 0;
    int32_t days = 0; // from today to the division's date
    float strengthFactor = 0;
    CObjectId pop; // the pop it is recruited from, or null
    uint8_t partisan = 0;
};

// A division created (100), 72 bytes: division at 20; int unit type at 28,
// extra type at 32, province id at 36, culture at 40, quality at 44, model at
// 48, days at 52; float strength factor at 56; pop at 60; byte partisan at 68.
class CCreateUnitEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 72;
    static constexpr int kDivisionOffset = 20;
    static constexpr int kUnitTypeOffset = 28;
    static constexpr int kExtraTypeOffset = 32;
    static constexpr int kProvinceOffset = 36;
    static constexpr int kCultureOffset = 40;
    static constexpr int kQualityOffset = 44;
    static constexpr int kModelOffset = 48;
    static constexpr int kDaysOffset = 52;
    static constexpr int kStrengthOffset = 56;
    static constexpr int kPopOffset = 60;
    static constexpr int kPartisanOffset = 68;
    CCreateUnitEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CCreateUnitEvent(int32_t id, const CObjectId& recipient, const SDivisionRecord& division);
    CCreateUnitEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    SDivisionRecord GetRecord() const;
};

// The fields of a new army or fleet.
struct SNewUnitRecord {
    int32_t province = 0; // where the unit is created
    CDate date;           // zero
    CObjectId agent;      // the computer opponent's agent, or null
    CDate creationDate;
    CObjectId unit;     // chosen by the caller
    CObjectId secondId; // a second fresh id the receivers do not use
    CObjectId leader;   // or null
};

// An army or fleet created (96 army, 99 fleet; 98, an army aboard a fleet,
// reads the fields as its handler says), 76 bytes: int province id at 20;
// four reserved bytes; date at 28; agent at 36; creation date at 44; the new
// unit at 52; a second fresh id at 60; leader at 68.
class CCreateArmyEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 76;
    static constexpr int kProvinceOffset = 20;
    static constexpr int kDateOffset = 28;
    static constexpr int kAgentOffset = 36;
    static constexpr int kCreationDateOffset = 44;
    static constexpr int kUnitOffset = 52;
    static constexpr int kSecondIdOffset = 60;
    static constexpr int kLeaderOffset = 68;
    CCreateArmyEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CCreateArmyEvent(int32_t id, const CObjectId& recipient, const SNewUnitRecord& unit);
    CCreateArmyEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    SNewUnitRecord GetRecord() const;
};

class CCreateFleetEvent : public CCreateArmyEvent {
public:
    CCreateFleetEvent(int32_t id, const CObjectId& recipient) : CCreateArmyEvent(id, recipient) {}
    CCreateFleetEvent(int32_t id, const CObjectId& recipient, const SNewUnitRecord& unit)
        : CCreateArmyEvent(id, recipient, unit) {}
    CCreateFleetEvent(const CZUEvent& received, int size) : CCreateArmyEvent(received, size) {}
};

// A war split in two (175), 84 bytes: war at 20; six new object ids at 28,
// 36, 44, 52, 60 and 68; country A at 76; country B at 80.
class CWarSplitEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 84;
    static constexpr int kWarOffset = 20;
    static constexpr int kNewIdsOffset = 28;
    static constexpr int kNewIdCount = 6;
    static constexpr int kCountryAOffset = 76;
    static constexpr int kCountryBOffset = 80;
    CWarSplitEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CWarSplitEvent(int32_t id, const CObjectId& recipient, const CObjectId& war,
                   const std::array<CObjectId, kNewIdCount>& newIds, int32_t a, int32_t b);
    CWarSplitEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetWar() const { return GetObjectId(kWarOffset); }
    // New id i (0..5); the null id outside that range.
    CObjectId GetNewId(int i) const {
        return i >= 0 && i < kNewIdCount ? GetObjectId(kNewIdsOffset + 8 * i) : kNullId;
    }
    int32_t GetCountryA() const { return GetInt(kCountryAOffset); }
    int32_t GetCountryB() const { return GetInt(kCountryBOffset); }
};

// An object renamed (55), 92 bytes: object at 20; the new name from 28, 64
// bytes with its NUL (cut to 63 characters when written).
class CRenameEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 92;
    static constexpr int kObjectOffset = 20;
    static constexpr int kNameOffset = 28;
    static constexpr int kNameWidth = 64;
    CRenameEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CRenameEvent(int32_t id, const CObjectId& recipient, const CObjectId& object,
                 std::string_view name)
        : CRenameEvent(id, recipient) {
        SetObjectId(kObjectOffset, object);
        SetText(kNameOffset, kNameWidth, name);
    }
    CRenameEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetObject() const { return GetObjectId(kObjectOffset); }
    std::string GetNewName() const { return GetText(kNameOffset, kNameWidth); }
};

// The fields of a leader that the leader record carries.
struct SLeaderRecord {
    int32_t personality = 0;
    int32_t background = 0;
    int32_t type = 0; // 0 general, 1 admiral
    CObjectId id;
    std::string_view name;
    CDate endDate;
    CDate startDate;
};

// A leader created (122), 120 bytes: int personality at 20, background at 24,
// type at 28; leader at 32; name from 40 (64 bytes with its NUL, cut to 63
// characters when written); end date at 104 and start date at 112.
class CCreateLeaderEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 120;
    static constexpr int kPersonalityOffset = 20;
    static constexpr int kBackgroundOffset = 24;
    static constexpr int kTypeOffset = 28;
    static constexpr int kLeaderOffset = 32;
    static constexpr int kNameOffset = 40;
    static constexpr int kNameWidth = 64;
    static constexpr int kEndDateOffset = 104;
    static constexpr int kStartDateOffset = 112;
    CCreateLeaderEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CCreateLeaderEvent(int32_t id, const CObjectId& recipient, const SLeaderRecord& leader);
    CCreateLeaderEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int32_t GetPersonality() const { return GetInt(kPersonalityOffset); }
    int32_t GetBackground() const { return GetInt(kBackgroundOffset); }
    int32_t GetType() const { return GetInt(kTypeOffset); }
    CObjectId GetLeader() const { return GetObjectId(kLeaderOffset); }
    std::string GetLeaderName() const { return GetText(kNameOffset, kNameWidth); }
    CDate GetEndDate() const { return GetDate(kEndDateOffset); }
    CDate GetStartDate() const { return GetDate(kStartDateOffset); }
};

// A cost to pay (165, 429), 240 bytes: the object that pays at 20; the cost
// record from 28: four bytes without meaning, then 52 floats from 32 (cash,
// manpower, leadership and the 49 goods amounts).
class CCostEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 240;
    static constexpr int kPayerOffset = 20;
    static constexpr int kCostOffset = 28;
    static constexpr int kValuesOffset = 32;
    static constexpr int kValueCount = 52;
    CCostEvent(int32_t id, const CObjectId& recipient) : CCatalogueEvent(id, recipient, 0, kSize) {}
    // Values beyond the 52 of the record are not written; missing ones are 0.
    CCostEvent(int32_t id, const CObjectId& recipient, const CObjectId& payer,
               std::span<const float> values);
    CCostEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetPayer() const { return GetObjectId(kPayerOffset); }
    // Cost value i (0..51); 0 outside that range.
    float GetValue(int i) const {
        return i >= 0 && i < kValueCount ? GetFloat(kValuesOffset + 4 * i) : 0.0f;
    }
    void SetValue(int i, float value) {
        if (i >= 0 && i < kValueCount) SetFloat(kValuesOffset + 4 * i, value);
    }
};

// The fields of a recruitment.
struct SRecruitmentRecord {
    CObjectId country;
    CObjectId recruitment; // chosen by the caller
    int32_t unitType = 0;
    int32_t extraType = 0;
    int32_t location = 0; // province id
    int32_t culture = 0;
    int32_t quality = 0;
    CDate completion;
    std::string_view name;
    int32_t model = 0;
};

// A unit to recruit (280), 132 bytes: country at 20; the new recruitment at
// 28; int unit type at 36, extra type at 40, location at 44, culture at 48,
// quality at 52; completion date at 56; name from 64 (64 bytes with its NUL,
// cut to 63 characters when written); int model at 128.
class CBuildUnitEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 132;
    static constexpr int kCountryOffset = 20;
    static constexpr int kRecruitmentOffset = 28;
    static constexpr int kUnitTypeOffset = 36;
    static constexpr int kExtraTypeOffset = 40;
    static constexpr int kLocationOffset = 44;
    static constexpr int kCultureOffset = 48;
    static constexpr int kQualityOffset = 52;
    static constexpr int kCompletionOffset = 56;
    static constexpr int kNameOffset = 64;
    static constexpr int kNameWidth = 64;
    static constexpr int kModelOffset = 128;
    CBuildUnitEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CBuildUnitEvent(int32_t id, const CObjectId& recipient, const SRecruitmentRecord& unit);
    CBuildUnitEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    CObjectId GetCountry() const { return GetObjectId(kCountryOffset); }
    CObjectId GetRecruitment() const { return GetObjectId(kRecruitmentOffset); }
    int32_t GetUnitType() const { return GetInt(kUnitTypeOffset); }
    int32_t GetExtraType() const { return GetInt(kExtraTypeOffset); }
    int32_t GetLocation() const { return GetInt(kLocationOffset); }
    int32_t GetCulture() const { return GetInt(kCultureOffset); }
    int32_t GetQuality() const { return GetInt(kQualityOffset); }
    CDate GetCompletion() const { return GetDate(kCompletionOffset); }
    std::string GetUnitName() const { return GetText(kNameOffset, kNameWidth); }
    int32_t GetModel() const { return GetInt(kModelOffset); }
};

// A country split off another (145), 40 + 4n bytes: int index of the new
// country at 20; the country it splits from at 24; byte flags at 28 and 29;
// two unused bytes; uint16 n at 32; two unused bytes; n int province ids from
// 36; four unused bytes.
class CCreateCountryEvent : public CCatalogueEvent {
public:
    static constexpr int kNewOffset = 20;
    static constexpr int kOldOffset = 24;
    static constexpr int kFirstFlagOffset = 28;
    static constexpr int kSecondFlagOffset = 29;
    static constexpr int kCountOffset = 32;
    static constexpr int kProvincesOffset = 36;
    // A record for `count` provinces, all 0, for the caller to fill.
    CCreateCountryEvent(int32_t id, const CObjectId& recipient, int count = 0);
    CCreateCountryEvent(int32_t id, const CObjectId& recipient, int32_t newIndex, int32_t oldIndex,
                        std::span<const int32_t> provinces, uint8_t firstFlag, uint8_t secondFlag);
    CCreateCountryEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    int32_t GetNew() const { return GetInt(kNewOffset); }
    int32_t GetOld() const { return GetInt(kOldOffset); }
    uint8_t GetFirstFlag() const { return GetByte(kFirstFlagOffset); }
    uint8_t GetSecondFlag() const { return GetByte(kSecondFlagOffset); }
    int GetProvinceCount() const { return GetU16(kCountOffset); }
    // Province i; 0 outside the list.
    int32_t GetProvince(int i) const {
        return i >= 0 && i < GetProvinceCount() ? GetInt(kProvincesOffset + 4 * i) : 0;
    }
};

// The fields of a diplomatic action.
struct SDiplomaticAction {
    static constexpr int kItemLists = 6;
    static constexpr int kItemsPerList = 5;
    int32_t action = 0; // the action type
    int32_t answer = 0; // 0 request, 1 refused, 2 accepted, 3 cancelled
    int32_t sender = 0;
    int32_t target = 0;
    int32_t result = 0;
    int32_t extra = 0;
    std::array<std::array<int32_t, kItemsPerList>, kItemLists> items{};
    float money = 0;
    int32_t value2 = 0;
};

// A diplomatic action request and its execution (117), 172 bytes: int action
// at 20, answer at 24, sender at 28, target at 32, result at 36, extra at 40;
// six lists of five ints from 44 (20 bytes each); float money at 164; int
// second value at 168.
class CDiplomaticActionEvent : public CCatalogueEvent {
public:
    static constexpr int kSize = 172;
    static constexpr int kActionOffset = 20;
    static constexpr int kAnswerOffset = 24;
    static constexpr int kSenderOffset = 28;
    static constexpr int kTargetOffset = 32;
    static constexpr int kResultOffset = 36;
    static constexpr int kExtraOffset = 40;
    static constexpr int kItemsOffset = 44;
    static constexpr int kMoneyOffset = 164;
    static constexpr int kValue2Offset = 168;
    CDiplomaticActionEvent(int32_t id, const CObjectId& recipient)
        : CCatalogueEvent(id, recipient, 0, kSize) {}
    CDiplomaticActionEvent(int32_t id, const CObjectId& recipient, const SDiplomaticAction& action);
    CDiplomaticActionEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    SDiplomaticAction GetAction() const;
    // Offset of item `slot` of list `list`, or -1 outside the lists.
    static constexpr int ItemOffset(int list, int slot) {
        return list >= 0 && list < SDiplomaticAction::kItemLists && slot >= 0 &&
                       slot < SDiplomaticAction::kItemsPerList
                   ? kItemsOffset + 20 * list + 4 * slot
                   : -1;
    }
};

// One province that a peace offer hands over.
struct SPeaceOfferPair {
    int32_t province = 0;
    int32_t owner = 0;
};

// The fields of a peace offer other than its provinces.
struct SPeaceOfferRecord {
    static constexpr int kTermCount = 8;
    int32_t country = 0; // the country that makes the offer
    CObjectId offer;     // allocated by the sender
    CObjectId war;
    int32_t from = 0;
    int32_t to = 0;
    int32_t type = 0;
    int32_t further = 0; // carried into the created offer
    uint8_t separateFrom = 0;
    uint8_t separateTo = 0;
    uint8_t demanding = 0;
    int32_t years = 0;
    float value = 0;
    int32_t cost = 0; // the offer's war-score cost
    int32_t continent = 0;
    // annexation, exclusion act, colony stop, satellite, war indemnities,
    // access, humiliate, disarm
    std::array<uint8_t, kTermCount> terms{};
};

// A peace offer (194 request, 212 execute), 96 + 8n bytes: country at 20;
// offer at 24; war at 32; from at 40, to at 44; int type at 48; int further
// value at 52; bytes separate-from at 56, separate-to at 57, demanding at 58;
// one reserved byte; int years at 60; float value at 64; int cost at 68; int
// continent at 72; reserved to 76; eight term bytes at 76; uint16 n at 84;
// two reserved bytes; n pairs {int province id; int new owner} from 88;
// eight bytes after the list without meaning.
class CPeaceOfferEvent : public CCatalogueEvent {
public:
    static constexpr int kCountryOffset = 20;
    static constexpr int kOfferOffset = 24;
    static constexpr int kWarOffset = 32;
    static constexpr int kFromOffset = 40;
    static constexpr int kToOffset = 44;
    static constexpr int kTypeOffset = 48;
    static constexpr int kFurtherOffset = 52;
    static constexpr int kSeparateFromOffset = 56;
    static constexpr int kSeparateToOffset = 57;
    static constexpr int kDemandingOffset = 58;
    static constexpr int kYearsOffset = 60;
    static constexpr int kValueOffset = 64;
    static constexpr int kCostOffset = 68;
    static constexpr int kContinentOffset = 72;
    static constexpr int kTermsOffset = 76;
    static constexpr int kCountOffset = 84;
    static constexpr int kPairsOffset = 88;
    // A record for `count` pairs, all 0, for the caller to fill.
    CPeaceOfferEvent(int32_t id, const CObjectId& recipient, int count = 0);
    CPeaceOfferEvent(int32_t id, const CObjectId& recipient, const SPeaceOfferRecord& offer,
                     std::span<const SPeaceOfferPair> pairs);
    CPeaceOfferEvent(const CZUEvent& received, int size) : CCatalogueEvent(received, size) {}
    SPeaceOfferRecord GetRecord() const;
    int GetPairCount() const { return GetU16(kCountOffset); }
    // Pair i; {0, 0} outside the list.
    SPeaceOfferPair GetPair(int i) const;
};
