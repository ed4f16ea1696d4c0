// The interface's fades put back for a level load or a full reset. Main thread only.
#pragma once

// The slide at rest and shown, the cinemascope borders off and the controls-off switch
// cleared (a level load and the full reset).
void ORV_INTERFACE_ResetFades();
