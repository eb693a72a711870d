// The front end's shared labels drawn onto buttons.
#pragma once

class CButton;
class CFont;

// Draws the text of the key with a shadow, centred on each of the button's
// four frames: white on the normal frame, pale blue (208, 232, 248) on the
// hover and pressed frames, grey (128, 128, 128) on the disabled frame.
void FEDrawLabel4(const char* key, CButton* button, CFont* font);
