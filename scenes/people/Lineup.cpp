/*
 * Sets the sky, fog and one sun, lays a floor and a back wall, then builds one figure per wardrobe
 * outfit in a row along x and puts the main camera in front of it. The figures come from
 * BuildPerson and share one PersonKit, so outfits with the same shapes or colours reuse meshes and
 * materials. RenderSettings is global state, so it is reset before its colours are set.
 */
#include "scenes/people/Lineup.h"

#include <memory>
#include <string>

#include "platform/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "scenes/people/PersonBuilder.h"

void BuildPeopleLineup(Scene& scene, float distance) {
    RenderSettings::ResetToDefaults();
    RenderSettings::skyZenith = Color::Rgb(86, 150, 224);
    RenderSettings::skyHorizon = Color::Rgb(206, 228, 244);
    RenderSettings::fogColor = Color::Rgb(206, 228, 244);
    RenderSettings::ambientSky = Color::Rgb(134, 144, 162);
    RenderSettings::ambientGround = Color::Rgb(118, 112, 104);
    GameObject& sun = scene.CreateObject("Sun");
    sun.transform().SetLocalEulerAngles({52.0f, 28.0f, 0.0f});
    Light& light = sun.AddComponent<Light>();
    light.color = Color::Rgb(255, 242, 222);
    light.intensity = 0.62f;

    GameObject& floor = scene.CreateObject("Floor");
    // The box is 0.1 high, so its centre at -0.05 puts the top face at y = 0, where the figures
    // stand.
    floor.transform().localPosition = {0.0f, -0.05f, 0.0f};
    floor.AddComponent<MeshRenderer>(Mesh::Box({14.0f, 0.1f, 6.0f}),
                                     Material::Create(Color::Rgb(226, 222, 210)));
    GameObject& wall = scene.CreateObject("Wall");
    wall.transform().localPosition = {0.0f, 1.8f, 2.5f};
    wall.AddComponent<MeshRenderer>(Mesh::Box({14.0f, 3.6f, 0.2f}),
                                    Material::Create(Color::Rgb(244, 236, 220)));

    const Wardrobe wardrobe = Wardrobe::Load(Wardrobe::DefaultFile());
    auto kit = std::make_shared<PersonKit>();
    const float spacing = 0.85f;
    const std::size_t count = wardrobe.male.size() + wardrobe.female.size();
    // Centres the row on x = 0, in line with the camera: four outfits start at -0.85 * 3 / 2 =
    // -1.275 and end at +1.275.
    float x = -spacing * static_cast<float>(count - 1) * 0.5f;
    for (int gender : {0, 1})
        for (const Outfit& outfit : wardrobe.For(gender)) {
            GameObject& spot = scene.CreateObject("Person" + outfit.name);
            spot.transform().localPosition = {x, 0.0f, 0.0f};
            // Facing the camera, which looks along +Z from in front of the line.
            spot.transform().localRotation = Transform::Euler({0.0f, 180.0f, 0.0f});
            BuildPerson(scene, &spot.transform(), gender, outfit, *kit);
            x += spacing;
        }

    GameObject& eye = scene.CreateObject("MainCamera");
    eye.tag = "MainCamera";
    eye.transform().SetPosition({0.0f, 1.6f, -distance});
    Camera& camera = eye.AddComponent<Camera>();
    camera.isMain = true;
    camera.fieldOfView = 60.0f;
}
