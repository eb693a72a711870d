// The one operation through which a button hands its command index to
// whoever listens to it: the player's country, or a window that handles a
// button's command itself.
#pragma once

class CCommandTarget {
public:
    virtual ~CCommandTarget() = default;
    virtual void OnCommand(int code) = 0;
};
