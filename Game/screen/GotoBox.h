// The go-to box: opened with the key left of "1" or "?", it takes a province
// number, a province name or a country name and centres the map there.
#pragma once

#include <memory>
#include <string>

#include "gfx/Sprite.h"

class CEditField;

class CGotoBox : public CGfxObject {
public:
    static constexpr int kOpenKey = -89; // the key with virtual key 220
    static constexpr int kEscape = 14;

    CGotoBox();
    ~CGotoBox() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    bool IsOpen() const { return m_Open; }
    void Open();
    void Close();
    // Centres the map on what the text names: true when it named something.
    bool GoTo(const std::string& text);
    // The status line's text.
    const std::string& Status() const { return m_Status; }
    CEditField* Field() const { return m_Field.get(); }

private:
    std::unique_ptr<CSprite> m_Panel;
    std::unique_ptr<CEditField> m_Field;
    bool m_Open = false;
    bool m_Holding = false;
    std::string m_Status;
};
