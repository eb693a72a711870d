// The window that shows the local player an event that fired for his
// country: picture, title, description, a line about the actions and one
// button per action. A button sends the player's choice to every machine.
// A game without other players holds its time while the window is open.
#pragma once

#include <string>

#include "gfx/TextWindow.h"

class CGameEvent;

class CEventWindow : public CChoiceWindow {
public:
    explicit CEventWindow(CGameEvent& event);
    ~CEventWindow() override;

    void Layout() override;
    int HandleEvent(CZUEvent* message) override;
    int OnChoice(int id) override;
    std::string DescribeChoice(int id) const;

    // The text width the description asks for: 400, 500 from 1501
    // characters, 600 above 2000.
    static int TextWidth(size_t descriptionLength);
    // The picture file of a picture name: a plain name in the events folder;
    // anything else, or a missing file, gives the default picture.
    static std::string PictureFile(const std::string& name);

    CGameEvent* event;
    int textWidth = 400;
    std::string information;

private:
    bool m_Holds = false;
};

// Opens the event window for the local player's prepared event.
void InstallEventWindow();
