// The screen's back image (BackImage) between presents.
#pragma once

// The caller is about to draw every pixel of the back image before anything
// reads it: what the last present left there need not be filled in again.
void WillDrawWholeBackImage();
