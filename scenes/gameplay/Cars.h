#pragma once
// The cars of the forecourt, built as templates: hatchbacks, saloons and pickups in several paints.
// Every car has its four wheels as its first four children (the wheel spinner takes them by index).
// Customer cars carry the "Car" trigger on their root (it meets the bay's "park" collider and the
// road's end), a front sensor that queues them behind the car ahead's "back" collider, a fuel flap
// on the left rear that swings open, the filler behind it with a pulsing highlight, and a demand
// bubble over the roof. The flap, the filler, the sensor and the back collider each ride on a
// kinematic body of their own, so the interaction probe reports the flap and the filler as themselves
// and the car's own triggers never answer for one another.
#include <memory>
#include <vector>

#include "platform/Color.h"
#include "platform/Runtime.h"

class SplinePath;
class AnimatorController;
class MeshKit;

enum class CarShape { Hatchback, Saloon, Pickup };

struct CarLook {
    CarShape shape;
    Color paint;
};

struct CarParts {
    Ref<SplinePath> path;  // the forecourt path (customer cars)
    std::shared_ptr<const AnimatorController> flapStates;
    // The meshes and paints the copies share (MeshKit.h); null: the template keeps a kit of its own.
    std::shared_ptr<MeshKit> kit;
};

Template CustomerCarTemplate(const CarLook& look, const CarParts& parts);
// `kit`: as in CarParts, so the road's cars and the customers' cars of one shape share their meshes.
Template TrafficCarTemplate(const CarLook& look, std::shared_ptr<MeshKit> kit = {});
// The looks the station's templates are made in.
std::vector<CarLook> CustomerCarLooks();
std::vector<CarLook> TrafficCarLooks();
