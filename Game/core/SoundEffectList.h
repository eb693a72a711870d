// The 42 sound effects in slot order, all under sfx\wave\. Slots 0..11 get
// extra voices for overlapping plays. Plain data, shared with the sample
// world generator.
#pragma once

// This sizes the array below: a surplus name does not compile, but a missing one leaves a null
// pointer at the end, so count and list change together.
inline constexpr int kSoundEffectCount = 42;
// Covers the twelve Combat_ files, three each for four unit kinds, which therefore have to stay at
// the front.
inline constexpr int kOverlappingEffects = 12;
// The position is the slot number, from 0 for Combat_Cavalry_1.wav to 41 for
// UI_TechnologyFinished.wav, so inserting a name renumbers all later ones.
inline constexpr const char* kSoundEffectFiles[kSoundEffectCount] = {
    "Combat_Cavalry_1.wav",   "Combat_Cavalry_2.wav",     "Combat_Cavalry_3.wav",
    "Combat_Infantry_1.wav",  "Combat_Infantry_2.wav",    "Combat_Infantry_3.wav",
    "Combat_MajorShip_1.wav", "Combat_MajorShip_2.wav",   "Combat_MajorShip_3.wav",
    "Combat_MinorShip_1.wav", "Combat_MinorShip_2.wav",   "Combat_MinorShip_3.wav",
    "DeclarationofWar.wav",   "GI_ChatMessage.wav",       "GI_ErrorBlip.wav",
    "GI_FailureBlip.wav",     "GI_InfantryMove.wav",      "GI_InfantrySelected.wav",
    "GI_MessageWindow.wav",   "GI_MinorBlip.wav",         "GI_SuccessBlip.wav",
    "GI_ValidClick.wav",      "Misc_AddWorkers.wav",      "Misc_Attention.wav",
    "Misc_CoalingStation.wav", "Misc_ElectionHeld.wav",   "Misc_Fortification.wav",
    "Misc_Infrastructure.wav", "Misc_Missionary.wav",     "Misc_NewFactory.wav",
    "Misc_Peace.wav",         "Misc_revolt.wav",          "Misc_TradingPost.wav",
    "UI_CavalryMove.wav",     "UI_CavalrySelect.wav",     "UI_LandUnitFinished.wav",
    "UI_NavalUnitFinished.wav", "UI_SailMove.wav",        "UI_SailSelected.wav",
    "UI_SteamMove.wav",       "UI_SteamSelected.wav",     "UI_TechnologyFinished.wav",
};
