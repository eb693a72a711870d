// The peace offer window (id 44): toward the diplomacy target the player is
// at war with, it offers annexation when the target can be annexed, then a
// peace that offers, demands or pays nothing; for an offer or a demand the
// player picks the provinces that change hands and, demanding, extra terms,
// while the peace meter shows the war score.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ObjectId.h"
#include "gfx/ListItem.h"
#include "windows/InfoWindow.h"

class CAlliance;
class CCountry;
class CPeaceOffer;
class CScrollList;
class CTextButton;
class CWar;

// One province of the peace: its value, its name and who would receive it.
class CPeaceRow : public CListItem {
public:
    CPeaceRow(int value, CScrollList* list, CScrollList* other, const std::string& receiver,
              const std::string& province, int id);

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override { return 10; }
    int GetWidth() const override { return 90; }
    const char* GetInstantTooltip() const override { return province.c_str(); }

    int value = 0;
    CScrollList* list = nullptr;
    CScrollList* other = nullptr;
    std::string receiver;
    std::string province;
    int id = 0;
};

class CPeaceOfferWindow : public CInfoWindow {
public:
    static constexpr int kId = 44;
    static constexpr int kTerms = 5;
    enum { kChoose = 0, kCompose = 1, kAnnex = 2 };

    explicit CPeaceOfferWindow(CPlayerCountry* owner);
    ~CPeaceOfferWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int OnOpen() override;
    const char* GetInstantTooltip(int px, int py) override;
    const char* GetDelayedTooltip(int, int) override { return nullptr; }

    // The war with the target (null when it is over) and its two sides seen
    // from the player.
    CWar* FindTheWar();
    // The score, the offer's provinces and terms, the shields and the lists
    // back at their start.
    void Reset();
    void FillEligibleList();
    int ComputeScore();
    // The offer's parties and receivers filled in (not posted).
    void Complete();
    // Completed and posted: as the annexation request or as the offer.
    void Post();
    // The offer's terms from the boxes (demanding), the boxes enabled or
    // disabled.
    void ApplyTerms();
    // A colonial war between two civilised countries: no term applies.
    bool TermsBarred() const;
    // The marker's offset m and the score text's centre x offset for a score.
    int MeterOffset(int score) const;
    int ScoreTextCentre(int score) const;
    static std::string ScoreText(int score);

    const CPeaceOffer* Offer() const { return offer.get(); }
    int GetState() const { return state; }

    std::unique_ptr<CButton> ourShieldButton, theirShieldButton;
    std::unique_ptr<CTextButton> proceedButton;
    std::unique_ptr<CScrollList> messageList;
    int target = 0;
    int score = 0;
    CObjectId warId;
    CAlliance* ourSide = nullptr;
    CAlliance* enemySide = nullptr;
    std::unique_ptr<CPeaceOffer> offer;
    std::vector<int> receiverOf;
    std::unique_ptr<CSprite> meterSprite;
    std::unique_ptr<CScrollList> eligibleList, selectedList;
    std::unique_ptr<CBoxPanel> eligibleBox, selectedBox;
    int state = kChoose;
    uint8_t isDemand = 1;
    uint8_t ourAlone = 0;
    uint8_t theirAlone = 0;
    std::unique_ptr<CSprite> heavensSprite;
    std::unique_ptr<CTextButton> sendButton;
    std::unique_ptr<CTextButton> annexButton;
    std::unique_ptr<CButton> termBoxes[kTerms];
    std::unique_ptr<CButton> offerButton, noTributeButton, demandButton;

private:
    void Layout();
    void EnterKind();
    void MakeLists();
    void SetBackground(const char* file);
    void ShowShield(CButton& button, int country);
    std::string m_Tooltip;
};

// The window of slot 44; null for any other id.
CPanelWindow* MakePeaceOfferWindow(int id, CPlayerCountry* owner);
