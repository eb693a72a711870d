/*
 * Turns a fired event into a window and a button press into a posted choice. The installed hook
 * creates the window and calls Layout, which fills the text areas, adds the buttons, adds up the
 * heights and only then opens the window and draws into its image. A press leads to OnChoice,
 * which posts the action's index through the event. The event is borrowed, not copied, so it has
 * to outlive the window.
 */
#include "events/EventWindow.h"

#include "core/GameClock.h"
#include "core/NamedObject.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "events/GameEvent.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/Palette.h"
#include "gfx/ScrollList.h"
#include "gfx/Sprite.h"
#include "platform/Files.h"
#include "world/Country.h"
#include "world/CountryServices.h"
#include "world/Globals.h"

namespace {

constexpr int kActions = 4;

bool HasCommands(const CGameEvent& e, int i) { return !e.actions[i].IsEmpty(); }

} // namespace

// m_Holds remembers whether this window took the time hold, so the destructor gives back just that
// hold even when the switch or the set of players has changed meanwhile.
CEventWindow::CEventWindow(CGameEvent& shown) : CChoiceWindow(false, LocalPlayerIndex()), event(&shown) {
    const bool handsOff = Globals().switches.handsOff;
    if (!IsMultiplayerWithOthers() && !handsOff) {
        HoldLocalPlayerTime();
        m_Holds = true;
    }
}

CEventWindow::~CEventWindow() {
    if (m_Holds) ReleaseLocalPlayerTime();
}

int CEventWindow::TextWidth(size_t length) {
    if (length > 2000) return 600;
    if (length >= 1501) return 500;
    return 400;
}

std::string CEventWindow::PictureFile(const std::string& name) {
    const std::string fallback = "gfx\\interface\\events\\default.bmp";
    // A name with a separator, a colon or two dots could lead out of the events folder, so it gets
    // the default picture without a look at the disk.
    const bool plain = !name.empty() && name.find_first_of("/\\:") == std::string::npos &&
                       name.find("..") == std::string::npos;
    if (!plain) return fallback;
    const std::string file = "gfx\\interface\\events\\" + name + ".bmp";
    return platform::fileExists(file) ? file : fallback;
}

std::string CEventWindow::DescribeChoice(int id) const {
    if (id < 0 || id >= kActions || !event) return std::string();
    std::string out;
    const CCommandList& list = event->actions[id];
    for (int i = 0; i < list.GetCommandCount(); ++i) out += list.Describe(i) + "\n";
    return out;
}

void CEventWindow::Layout() {
    if (!event) return;
    textWidth = TextWidth(event->GetDescription().size());
    const int w = textWidth;
    struct Style {
        CFont* font;
        int r, g, b;
    };
    const Style styles[kAreas] = {
        {&FontProforma12, 208, 232, 248}, {&FontCorvanell30, 255, 255, 255}, {&FontProforma12, 208, 232, 248},
        {&FontProformaB12, 255, 255, 255}, {&FontProforma12, 208, 232, 248}, {&FontProformaB12, 255, 255, 255},
        {&FontProforma12, 208, 232, 248}, {&FontProforma12, 208, 232, 248},
    };
    for (int i = 0; i < kAreas; ++i)
        SetArea(i, styles[i].font, CGfxAccess::PackColor(styles[i].r, styles[i].g, styles[i].b), w);

    // What the information line says: the commands of a single action, or
    // the general hint.
    const bool onlyA = HasCommands(*event, 0) && event->actions[0].GetCommandCount() <= 4 &&
                       !HasCommands(*event, 1) && !HasCommands(*event, 2) && !HasCommands(*event, 3);
    information = onlyA ? DescribeChoice(0) : CTextDb::GetText("EVENTBUTTON_INFO");
    GetArea(1)->AddText(event->GetDisplayName());
    GetArea(2)->AddText(event->GetDescription());
    GetArea(3)->AddText(information);

    // One button per action with commands; an event none of whose actions
    // holds a command still gets action A's button, so that its choice is
    // posted and the event completes everywhere.
    int buttons = 0;
    for (int i = 0; i < kActions; ++i) {
        const bool any = HasCommands(*event, 0) || HasCommands(*event, 1) || HasCommands(*event, 2) ||
                         HasCommands(*event, 3);
        if (!HasCommands(*event, i) && (any || i != 0)) continue;
        // The action's index serves as the button's id, so gaps survive: with only A and C filled,
        // the ids are 0 and 2, and OnChoice posts them unchanged.
        CTextButton* b = CTextButton::CTextButtonBold(event->GetActionText(i), i, 0, 0, w, nullptr);
        AddChoice(b);
        ++buttons;
    }
    // Only a lone button gets the hot key; among several, the key could not tell which choice is
    // meant.
    if (buttons == 1)
        for (CGfxObject* o : *GetChoices())
            if (auto* b = dynamic_cast<CButton*>(o)) b->hotKey = 13;

    CSprite picture(PictureFile(event->GetPicture()));
    picture.SetPalette(GetPalette("events_picture_palette.bmp"));
    const int pictureHeight = picture.GetHeight();
    auto linesHeight = [&](int area) { return GetArea(area)->GetCount() * GetArea(area)->font->GetLineHeight(); };
    // The picture is drawn 16 pixels down, so the title starts 16 below its lower edge: a picture
    // 100 high puts it at 132, and a title line of 30 puts the description at 132 + 30 + 28 = 190.
    const int titleY = pictureHeight + 32;
    const int descriptionY = titleY + linesHeight(1) + 28;
    const int infoY = descriptionY + linesHeight(2) + 21;
    int py = infoY + linesHeight(3) + 5;
    for (CGfxObject* o : *GetChoices())
        if (auto* b = dynamic_cast<CButton*>(o)) {
            b->SetPosition(32 + (w - b->GetFrameWidth()) / 2, py);
            py += b->GetHeight() + 4;
        }
    // Rounds up to a multiple of 16 and adds 16: 400 becomes 416, 401 becomes 432.
    const int height = (py + 15) / 16 * 16 + 16;
    // Centres the window in the screen right of a 244-pixel strip: at width 1024 with text width
    // 400, x is 390 + 244 - 232 = 402. A window taller than the screen starts at 0, which keeps
    // its top visible.
    const WindowPos at{(CGfxAccess::GetScreenWidth() - 244) / 2 + 244 - (w + 64) / 2,
                       std::max(0, (CGfxAccess::GetScreenHeight() - height) / 2)};
    Init(&at, w + 64, height, 16);
    picture.SetTargetSurface(image);
    picture.clip = {0, 0, image->width, image->height};
    picture.SetPosition((image->width - picture.GetFrameWidth()) / 2, 16);
    picture.Draw(0);
    const int ys[4] = {0, titleY, descriptionY, infoY};
    for (int i = 1; i <= 3; ++i) {
        GetArea(i)->SetTargetSurface(image);
        GetArea(i)->SetPosition(32, ys[i]);
        GetArea(i)->Draw(0);
    }
    // Each button's place keeps its own row; the choice window draws them
    // into the window's picture and hit-tests them on screen.
    for (CGfxObject* o : *GetChoices())
        if (auto* b = dynamic_cast<CButton*>(o)) b->SetTargetSurface(image);
}

int CEventWindow::OnChoice(int id) {
    if (id < 0 || id >= kActions || !event) return 0;
    // The event object is shared by all countries, and a firing or choice for another one may have
    // changed currentCountry while the window was open. PostChoice reads it, so it is set back to
    // the local player's country first.
    event->currentCountry = GetCountryByIndex(LocalPlayerIndex());
    event->PostChoice(id);
    return kEventDeleteMe;
}

// The choice window gets the message first. Clicks and keys it leaves are reported as taken, so
// they do not pass through to what lies behind.
int CEventWindow::HandleEvent(CZUEvent* message) {
    const int answer = CChoiceWindow::HandleEvent(message);
    if (answer != kEventNotTaken) return answer;
    if (!message) return kEventNotTaken;
    switch (message->GetId()) {
    case kInputLeftUp:
    case kInputLeftDown:
    case kInputLeftDoubleClick:
    case kInputKey: return kEventTaken;
    default: break;
    }
    return GetChoices()->IsEmpty() ? kEventDeleteMe : kEventNotTaken;
}

void InstallEventWindow() {
    GameEventHooks().openWindow = [](CGameEvent& e) {
        auto* window = new CEventWindow(e);
        window->Layout();
    };
}
