// The three screens between the main menu's multiplayer choice and a
// session: the player's name and the kind of connection (3), the sessions
// of the local network (4) and the address screen (5) that hosts or joins
// the session at a typed address. Each rebuilds the session object when it
// opens and after every failure, so a failed attempt never leaves a
// half-open session behind.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "frontend/FrontEndScreen.h"

class CDropDown;
class CEditField;
class CSprite;
struct NetSessionEntry;

// Closes and deletes the session, makes a new one, lists its providers and
// sets it up for TCP/IP at the address ("" or null: the local network);
// false when the connection cannot be set up.
bool RebuildNetSession(const char* address);

class CFEConnection : public CFrontEndScreen {
public:
    static constexpr int kNameLength = 16;

    CFEConnection();
    ~CFEConnection() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetId() const override { return 3; }
    int GetNextId() const override { return m_Next; }

    // The name as last typed; the manager stores it when the screen ends.
    std::string playerName;
    std::unique_ptr<CButton> buttons[4]; // local network, lobby, address, back
    std::unique_ptr<CSprite> box;
    std::unique_ptr<CEditField> nameField;

private:
    int m_Next = -1;
};

class CFETcpIpxChoose : public CFrontEndScreen {
public:
    CFETcpIpxChoose();
    ~CFETcpIpxChoose() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetId() const override { return 4; }
    int GetNextId() const override { return m_Next; }

    // A joinable session (its index in the session's table); a name already
    // listed is not added again.
    void AddSession(const std::string& name, int index);
    // A session of another version or data: a grey heading, not selectable.
    void AddForeignSession(const std::string& name);

    std::string playerName;
    std::unique_ptr<CButton> hostButton, joinButton, backButton;
    std::unique_ptr<CSprite> box;
    std::unique_ptr<CDropDown> sessions;

private:
    int m_Next = -1;
};

class CFEIpAddress : public CFrontEndScreen {
public:
    static constexpr int kAddressLength = 32;
    // The search for a session at the address: this many attempts, one
    // every so many milliseconds, run across frames so that the screen
    // keeps drawing and answering meanwhile.
    static constexpr int kSearchAttempts = 101;
    static constexpr int kAttemptMs = 100;

    CFEIpAddress();
    ~CFEIpAddress() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetId() const override { return 5; }
    int GetNextId() const override { return m_Next; }

    bool Searching() const { return m_Attempts >= 0; }
    // Tests shorten the search.
    static void SetSearchBudget(int attempts, int attemptMs);

    std::string playerName;
    std::unique_ptr<CButton> buttons[3]; // host, join, back
    std::unique_ptr<CSprite> box;
    std::unique_ptr<CEditField> addressField;

private:
    int StartJoin();
    int SearchStep();
    void StoreAddress(bool save);
    void ShowFailure(const char* textKey);

    int m_Next = -1;
    int m_Attempts = -1; // attempts made; -1 while no search runs
    std::chrono::steady_clock::time_point m_NextAttempt;
};
