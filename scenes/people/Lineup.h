#pragma once
// A line-up of every outfit in the wardrobe, the men on the left and the women on the right, standing
// on a strip of shop floor in the station's daylight and seen from `distance` metres at eye height:
// how the customers read from across the shop. Built for the look checks of the people's art.
class Scene;

void BuildPeopleLineup(Scene& scene, float distance);
