// The start logo ("misc\logo.bmp") and the maker's logo ("Graph\Interface\misc\Brisom.bmp"),
// shown by the start-up sequence: each is loaded on first use through the
// texture list and kept until freed. Main thread only.
#pragma once

// Clears the whole display to black and draws the logo centred on it, unscaled, in one
// scene (filters linear, addressing clamped, colour keying off while it draws); nothing
// without a device. The frame's presentation follows.
void ORV_INTERFACE_ShowLogo();
void ORV_INTERFACE_ShowMakerLogo();
void ORV_INTERFACE_FreeLogo();
void ORV_INTERFACE_FreeMakerLogo();
// Whether the logo's image has been loaded (tests).
bool ORV_INTERFACE_LogoLoaded();
bool ORV_INTERFACE_MakerLogoLoaded();
