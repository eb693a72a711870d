// The country class of a country the computer plays, made only on the machine
// that runs the simulation: it owns a King, starts and stops it, keeps the
// King's stocks in step with the country and answers the proposals that
// reach the country.
#pragma once

#include "world/Country.h"

class CAIForeignMinister;
class CAIKing;

class CAICountry : public CCountry {
public:
    explicit CAICountry(int index);
    ~CAICountry() override;

    CAIKing* GetKing() const { return m_King; }
    bool HasKing() const { return m_King != nullptr; }
    bool IsAIDestroyed() const { return m_AIDestroyed; }
    bool GetSkipFrontUpdate() const { return m_SkipFrontUpdate; }
    void SetSkipFrontUpdate(bool on) { m_SkipFrontUpdate = on; }

    void StartAI();
    // The King is cancelled (deleted through its kill message); the country
    // goes on without a computer opponent.
    void StopAI();
    // The King and its whole tree are deleted at once (the end of a game).
    void DestroyAI();

    int StartComputerPlay() override;
    void StopComputerPlay() override { StopAI(); }
    int OnGameEnd() override;
    bool IsAI() const override { return true; }
    void AddManpower(float amount) override;
    void AddMoney(float amount, int toKing) override;
    MoneyPath GetMoneyPath() const override {
        return KingStarted() ? MoneyPath::kCashAndMirror : MoneyPath::kCashUnlessZero;
    }
    // The King's money is the mirror of the cash.
    float MirroredMoney() const override;
    void EndMoneyBatch(float mirrored, bool gained) override;
    int DeleteUnit(const CObjectId& unit) override;
    // With a started King its Generals follow the land clusters: a new one
    // for a cluster gained, the cluster's cancelled for one lost.
    void AddCluster(CProvinceCluster* cluster) override;
    bool RemoveCluster(CProvinceCluster* cluster) override;

    int ExecuteDiplomaticAction(CZUEvent* message) override;
    int OnAskMilitaryAccess(CZUEvent* message) override;
    int OnOfferPeace(CZUEvent* message) override;
    int OnInviteToAlliance(CZUEvent* message) override;
    int OnAskToJoinAlliance(CZUEvent* message) override;
    int OnRequestHonorAlliance(CZUEvent* message) override;
    int OnRequestHonorGuarantee(CZUEvent* message) override;

private:
    bool KingStarted() const;
    // The minister of a started King, else null.
    CAIForeignMinister* Minister() const;

    CAIKing* m_King = nullptr;
    bool m_AIDestroyed = false;
    bool m_SkipFrontUpdate = false;
};

// Registers the computer country's class and fills the seams through which
// units, provinces, the country simulation and the router reach the agents.
void InstallComputerOpponents();
// Empties the seams again (tests).
void RemoveComputerOpponents();
// The headless runner's --no-computer-military: while it is set no agents
// are made (the computer countries run their economy only).
bool& NoComputerMilitary();
