// The popups in which the local player answers what other countries ask of
// the player's country: an alliance invitation, a request to join, calls to
// honour an alliance or a guarantee, a peace offer, an annexation offer,
// military or naval access, a trade deal, a demand to stop colonising, an
// exclusion act, and the player's own call to arms. A popup waits as a strip
// in a stack at the right edge of the screen and opens into a text window
// with an accept and a decline button. An answer is a country command to the
// host; nothing here changes the game state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/ObjectId.h"
#include "gfx/TextWindow.h"
#include "screen/HoverTooltip.h"

class CPlayerCountry;
class CSprite;
class CTextButton;
class CZUEvent;

class CRequestPopup : public CTextWindow, public CRollOverSource {
public:
    static constexpr int kShieldCountry = 77;
    static constexpr int kDefaultKind = 27;
    static constexpr int kStripStep = 26;

    // Registers the popup with the owner's popup layer (which owns it from
    // then on) and takes it out of the overlay windows until it opens.
    explicit CRequestPopup(CPlayerCountry* owner);
    ~CRequestPopup() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    // Puts "POPRESP" into area 7, lays the window out, and opens the popup at
    // once when the player shows the kind in a box.
    void Layout() override;
    virtual void Accept() {}
    virtual void Decline() {}
    std::string GetRollOverText() const override = 0;
    virtual bool IsStillValid() const { return false; }

    // The collapsed popup's strip icon lies under the point.
    bool HitTooltipArea(int px, int py) const override;
    // From a strip to a window among the overlay windows.
    void Open();

    bool IsCollapsed() const { return collapsed; }
    int GetKind() const { return kind; }
    int GetBandFrame() const { return bandFrame; }
    int GetBlinkCounter() const { return blinkCounter; }
    const CDate& GetExpiry() const { return expiry; }
    // The strip band's blend level for a blink counter: 31 at 0, else a
    // triangle wave 0..32 over 64 counts.
    static int BlendLevel(int counter);
    CTextButton* GetAcceptButton() const { return m_Accept; }
    CTextButton* GetDeclineButton() const { return m_Decline; }
    // Where the strip icon was drawn last (-1 before it was).
    int stripX = -1, stripY = -1;

protected:
    // The subclass's common last steps: texts of areas 0 and 1 for the
    // named country (when it exists), the layout, the shield and the band.
    void Finish(int namedCountry, int frame);
    void SetAreaText(int area, const std::string& text);
    CPlayerCountry* Owner() const { return m_Owner; }
    int Player() const;

    int kind = kDefaultKind;
    int bandFrame = 0;

private:
    void PlaceButtons(int originX, int originY);

    CPlayerCountry* m_Owner;
    CSprite* m_Strip = nullptr;
    CSprite* m_Band = nullptr;
    CSprite* m_Flag = nullptr; // the shield country's flag on the strip
    CTextButton* m_Accept = nullptr;
    CTextButton* m_Decline = nullptr;
    bool collapsed = true;
    CDate expiry;
    int blinkCounter = 0;
};

// Invitation to an alliance (206).
class CInvitePopup : public CRequestPopup {
public:
    CInvitePopup(CPlayerCountry* owner, int inviter, const CObjectId& alliance);
    void Accept() override;
    void Decline() override;
    std::string GetRollOverText() const override;
    bool IsStillValid() const override;
    int inviter;
    CObjectId alliance;
};

// A demand to stop colonising a continent (117, action 20).
class CColonialStopPopup : public CRequestPopup {
public:
    CColonialStopPopup(CPlayerCountry* owner, int sender, int continent);
    void Accept() override;
    void Decline() override;
    std::string GetRollOverText() const override;
    bool IsStillValid() const override;
    int sender;
    int continent;
};

// An exclusion act (117, action 22): only a notice.
class CNoticePopup : public CRequestPopup {
public:
    CNoticePopup(CPlayerCountry* owner, int sender, int value);
    std::string GetRollOverText() const override { return std::string(); }
    bool IsStillValid() const override { return true; }
    int sender;
    int value;
};

// A country asks to join the player's alliance (207).
class CJoinRequestPopup : public CRequestPopup {
public:
    CJoinRequestPopup(CPlayerCountry* owner, int asking, const CObjectId& alliance);
    void Accept() override;
    void Decline() override;
    std::string GetRollOverText() const override;
    bool IsStillValid() const override;
    int asking;
    CObjectId alliance;
};

// The five values of a call to honour an alliance or a guarantee.
struct SHonourCall {
    CObjectId alliance, side, war;
    int enemy = 0;
    int caller = 0;
};

// An ally calls the player to honour their alliance (178).
class CHonorAlliancePopup : public CRequestPopup {
public:
    CHonorAlliancePopup(CPlayerCountry* owner, const SHonourCall& call);
    void Accept() override;
    void Decline() override;
    std::string GetRollOverText() const override;
    bool IsStillValid() const override;
    SHonourCall call;

protected:
    CHonorAlliancePopup(CPlayerCountry* owner, const SHonourCall& call, int kind);
    void BuildTexts(const char* first, const char* second, const char* third);
    // The answer message: the call as it came, answered by the player.
    void Answer(bool honour, bool guarantee) const;
};

// A guaranteed country calls the player to honour the guarantee (179).
class CHonorGuaranteePopup : public CHonorAlliancePopup {
public:
    CHonorGuaranteePopup(CPlayerCountry* owner, const SHonourCall& call);
    void Accept() override;
    void Decline() override;
    std::string GetRollOverText() const override;
    bool IsStillValid() const override;
};

// A peace offer (181).
class CPeaceOfferPopup : public CRequestPopup {
public:
    CPeaceOfferPopup(CPlayerCountry* owner, int offering, const CObjectId& offer);
    void Accept() override;
    void Decline() override;
    std::string GetRollOverText() const override;
    bool IsStillValid() const override;
    int offering;
    CObjectId offer;
    // The terms as shown (a larger area 5), for the tests of the texts.
    std::string terms;
};

// An offer to be annexed by another country (200).
class CAnnexOfferPopup : public CRequestPopup {
public:
    CAnnexOfferPopup(CPlayerCountry* owner, int offering);
    void Accept() override;
    void Decline() override;
    std::string GetRollOverText() const override;
    bool IsStillValid() const override;
    int offering;
};

// A request for military access (231, naval flag clear).
class CMilitaryAccessPopup : public CRequestPopup {
public:
    CMilitaryAccessPopup(CPlayerCountry* owner, int asking);
    void Accept() override;
    void Decline() override;
    std::string GetRollOverText() const override;
    bool IsStillValid() const override;
    int asking;

protected:
    CMilitaryAccessPopup(CPlayerCountry* owner, int asking, bool naval);
};

// A request for naval access (231, naval flag set).
class CNavalAccessPopup : public CMilitaryAccessPopup {
public:
    CNavalAccessPopup(CPlayerCountry* owner, int asking);
    void Accept() override;
    void Decline() override;
    std::string GetRollOverText() const override;
    bool IsStillValid() const override;
};

// A trade deal (117, action 21): the whole message is kept for the answer.
class CTradeDealPopup : public CRequestPopup {
public:
    CTradeDealPopup(CPlayerCountry* owner, const CZUEvent& message);
    ~CTradeDealPopup() override;
    void Accept() override;
    void Decline() override;
    std::string GetRollOverText() const override { return std::string(); }
    bool IsStillValid() const override;
    int sender = 0;
    // What the sender gives (area 3) and asks for (area 5).
    std::string gives, asks;

private:
    std::unique_ptr<CZUEvent> m_Message;
};

// The player's own call to the allies in a war the player takes part in.
class CCallToArmsPopup : public CRequestPopup {
public:
    CCallToArmsPopup(CPlayerCountry* owner, int enemy, const CObjectId& war, const CObjectId& side,
                     bool attacks);
    void Accept() override;
    std::string GetRollOverText() const override;
    bool IsStillValid() const override { return true; }
    int enemy;
    CObjectId war, side;
    bool attacks;
    // The allies the call reaches (area 5).
    std::string allies;
};

// The allies of the player's alliances that a call to arms against the
// enemy reaches: no alliance excepting the enemy, no defensive alliance
// while the player attacks, none sharing a member other than the player
// with the player's side of the war. Indexes in the order of the world's
// alliances, each once.
std::vector<int> CallToArmsAllies(int player, int enemy, const CObjectId& side, bool attacks);

// Checks a request that reaches the player's country before a popup is built
// for it: the payload's size, the country indexes (existing, not the
// player), the alliance, war side, war and peace offer ids (existing), the
// continent (1..5), the trade deal's provinces, technologies and money. An
// answer (117 with an answer field other than 0) and a diplomatic action
// without a popup are not requests here. False with the reason when the
// request is malformed.
bool CheckRequestMessage(const CZUEvent& message, int player, std::string* why = nullptr);
