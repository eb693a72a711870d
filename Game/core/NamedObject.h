// Root class of game objects, widgets and sprites, and the answer convention
// of HandleEvent that every receiver of game messages follows.
#pragma once

#include <string>

class CZUEvent;
class CParser;

// Answers of HandleEvent.
enum EventAnswer : int {
    kEventNotTaken = 0, // offer the message to the next receiver
    kEventDeleteMe = 1, // taken; the list that offered it deletes the receiver
    kEventMoveToEnd = 2, // taken; move the receiver to the end of its list
    kEventTaken = 3,
};

class CNamedObject {
public:
    CNamedObject() = default;
    explicit CNamedObject(const char* name) : m_Name(name ? name : "") {}
    explicit CNamedObject(std::string name) : m_Name(std::move(name)) {}
    CNamedObject(const CNamedObject&) = default;
    CNamedObject& operator=(const CNamedObject&) = default;
    virtual ~CNamedObject() = default;

    virtual int HandleEvent(CZUEvent* message);
    // Reads the object's block from a script; -2 when the class reads nothing.
    virtual int Read(CParser* parser);
    virtual const char* GetName() const { return m_Name.c_str(); }

    // Out of line: inlined into a caller that passes a short literal, the
    // string assignment makes GCC 12 warn about an overlap that cannot occur.
    void SetName(const char* name);

protected:
    std::string m_Name; // never null; empty by default
};

// A named object that the display list can draw. Drawable game objects
// (sprites, widgets, the map window) derive from it.
class CDrawable : public CNamedObject {
public:
    using CNamedObject::CNamedObject;
    // Draws one pass of the object; the display list passes the pass number of
    // the entry it draws.
    virtual int Draw(int pass) = 0;
};
