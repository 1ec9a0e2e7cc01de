#pragma once
// Marks the static colliders (box and mesh) of its object and its children as walkable ground for the
// navigation bake: the forecourt, the shop floor, paths. Every other static solid collider in the
// scene is baked as an obstacle that agents walk around. Read only by NavMesh::Bake.
#include "platform/Component.h"

class NavMeshWalkable : public Component {};
