// A coalition of countries: an alliance of the world's list, or one side of a
// war.
#pragma once

#include <cstdint>

#include "core/Date.h"
#include "core/IdTable.h"
#include "core/List.h"
#include "core/NamedObject.h"

class CFieldDescriptor;
class CParser;
class CZUEvent;

// An alliance lasts five years unless renewed; a war side never expires.
constexpr int kAllianceYears = 5;

// The stamp of the last change of the members of any coalition (0 while
// none changed): while it holds, every coalition has the members it had.
std::uint64_t CoalitionMembersStamp();

class CAlliance : public CNamedObject, public CIdentified {
public:
    CAlliance();
    ~CAlliance() override = default;

    // Both lists empty, no open requests, not defensive, not dissolved, no
    // exception; starts today and expires five years from today.
    virtual void Init();

    int GetLeader() const;
    // A coalition that is no war side, has no open requests and fewer than 2
    // members holds nobody.
    bool IsMember(int country) const;
    // Moves the first human-played member to the front (not country 0).
    void ChooseLeader();
    // Alive: a war side, or open requests, or at least 2 members, or a
    // non-empty second list.
    bool IsAlive() const;
    // One that is no longer alive, or has expired, goes at the next loop
    // tick. Each machine reaches that tick at a moment of its own, so until
    // then it is neither saved nor counted among the ids in use: saves made
    // on two machines between the same two days agree.
    bool IsLeaving() const override;

    // On the loop tick (26): drops members that no longer exist; answers 1
    // when the alliance ends (expired or no longer alive), else 0.
    int HandleEvent(CZUEvent* message) override;
    // The tick itself, on a given day.
    int Tick();

    // Reads the body of an alliance or war-side block. 0 at the closing brace,
    // -1 at the end of the file, -2 on an error.
    int Read(CParser* parser) override;
    CFieldDescriptor* Write() const;

    void SetExpiryDate(const CDate& date) { expiryDate = date; }

    uint8_t warSide = 0;
    int openRequests = 0;
    uint8_t defensive = 0;
    uint8_t dissolved = 0;
    int exception = 0;
    CList<int> members;     // the first member leads
    CList<int> secondList;  // countries asked to honour it; keeps it alive
    CDate expiryDate;
    CDate startDate;
};
