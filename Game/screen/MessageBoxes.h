// The boxes of game messages: a text window with the country's shield, the
// message's header and lines and one to three buttons at the bottom; the
// confirmation box with its two answers. A box holds game time in a game
// without other players when its kind says so; the hold goes back when the
// last holder closes.
#pragma once

#include <string>
#include <vector>

#include "gfx/TextWindow.h"

class CTextButton;

class CMessageBoxBase : public CMessagePopup {
public:
    ~CMessageBoxBase() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetLayoutHeight() override;

    CTextButton* GetButton(size_t i) const { return i < m_Buttons.size() ? m_Buttons[i] : nullptr; }
    size_t GetButtonCount() const { return m_Buttons.size(); }
    // The centre x of each button, relative to the window.
    virtual std::vector<int> ButtonCentres() const;

protected:
    CMessageBoxBase(int country, int kind, const std::string& text);
    // Adds the buttons (B1 first, then the second and third), lays the
    // window out and places them.
    void Finish(const std::vector<std::string>& captions);
    // The second button was pressed.
    virtual void OnSecond() {}
    void PlaceButtons();

    std::vector<CTextButton*> m_Buttons;
};

class CMessageBoxPlain : public CMessageBoxBase {
public:
    CMessageBoxPlain(int country, int kind, const std::string& text, const std::string& b1);
};

class CMessageBoxProvince : public CMessageBoxBase {
public:
    CMessageBoxProvince(int country, int kind, const std::string& text, const std::string& b1,
                        const std::string& b2, int province);
    int province;

protected:
    void OnSecond() override;
};

class CMessageBoxWindow : public CMessageBoxBase {
public:
    CMessageBoxWindow(int country, int kind, const std::string& text, const std::string& b1,
                      const std::string& b2, int window);
    int window;

protected:
    void OnSecond() override;
};

// Event-style boxes: B1 in the middle, the go-to or open-window button at the
// right, a history button at the left (which has no action).
class CEventBoxWindow : public CMessageBoxBase {
public:
    CEventBoxWindow(int country, int kind, const std::string& text, const std::string& b1, int window);
    std::vector<int> ButtonCentres() const override;
    int window;

protected:
    void OnSecond() override;
};

class CEventBoxProvince : public CMessageBoxBase {
public:
    CEventBoxProvince(int country, int kind, const std::string& text, const std::string& b1, int province);
    std::vector<int> ButtonCentres() const override;
    int province;

protected:
    void OnSecond() override;
};

class CEventBoxPlain : public CMessageBoxBase {
public:
    CEventBoxPlain(int country, int kind, const std::string& text, const std::string& b1, const std::string& b2);
    std::vector<int> ButtonCentres() const override;
};

// A two-button question keyed by a text key stem: the first button queues
// message 266, the second 267, each with the value, for this machine only.
class CConfirmBox : public CTextWindow {
public:
    static constexpr int kYes = 266;
    static constexpr int kNo = 267;

    CConfirmBox(const std::string& stem, int value);
    ~CConfirmBox() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetLayoutHeight() override;

    CTextButton* GetButton(int i) const { return i == 0 ? m_Yes : m_No; }
    std::string stem;
    int value;

private:
    void PlaceButtons();
    CTextButton* m_Yes = nullptr;
    CTextButton* m_No = nullptr;
    bool m_Holds = false;
};

// The box's text: header, line 1, and lines 2 to 6 up to the first empty one.
std::string ConfirmBoxText(const std::string& stem);
