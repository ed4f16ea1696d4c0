// The system meshes and icons loaded once before the first frame: the shared camera, marker
// and arrow meshes and the seven gold-coin meshes with their icons (game/objects'
// shared_object_models). A missing file leaves its entry null. Main thread only.
#pragma once

void KREPA_LoadSystemMeshes();
