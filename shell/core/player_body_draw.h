// The frame's draw of the player's own body (its arms and weapon in front of the world): the
// player camera's focal length, the configured texture filter and the first-person switch
// set for the draw and each given back after it. Main thread only.
#pragma once

// The focal length the player camera is configured with (before the width factor).
constexpr float KREPA_CONFIGURED_FOCAL = 350.0f;

// Draws the body as posed this frame, when it is posed. external: the view is not the
// player's eyes (the focal length and the first-person switch are then left alone, as they
// are while the bow is charged for the focal length).
void KREPA_DrawPlayerBody(bool external);
