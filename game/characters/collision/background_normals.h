// The background's vertex normals after a scene conversion: each vertex of every stored
// polygon gets the weighted mean of the face normals of the polygons around it (tiles from 4
// before to 3 after its own, the grid's last row and column never searched) that share that
// vertex within 2 units on every axis and face within 90 degrees of it. The lighting reads
// them (baking and dynamic lights). Also stores each polygon's bounding radius in its first
// vertex's rhw, as a fast-scene read does. Active grid; main thread only.
#pragma once

void HOLVA_SmoothBackgroundNormals();
