// The runtime owns its services and per-type lists: each runtime has its own, they are gone with it,
// and components leave the lists of the runtime they joined.
#include <gtest/gtest.h>

#include "platform/Runtime.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSystem.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/CameraSystem.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshWalkable.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace {

// A small yard with one of everything that registers somewhere.
void Populate(Runtime& rt) {
    // CreateGameObject is given no runtime and works on the current one, so the runtime passed in
    // must be the current one for the bake and the frames below to see these objects.
    GameObject& ground = CreateGameObject("Ground");
    // A box 1 high centred at -0.5 has its top at 0, the height the walker is placed at further
    // down.
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {20, 1, 20};
    ground.AddComponent<NavMeshWalkable>();
    // The mesh has to be there before the walker, whose agent is expected to stand on it. A failed
    // assertion in a helper leaves only the helper, so the caller's own checks would still run.
    ASSERT_TRUE(rt.Get<NavMesh>().Bake(rt.activeScene()));
    GameObject& crate = CreateGameObject("Crate");
    crate.transform().SetPosition({0, 2, 0});
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>();
    crate.AddComponent<MeshRenderer>(Mesh::Box(), Material::Create(Color::Rgb(200, 0, 0)));
    CreateGameObject("Sun").AddComponent<Light>();
    CreateGameObject("Brain").AddComponent<CameraBrain>();
    GameObject& walker = CreateGameObject("Walker");
    walker.transform().SetPosition({3, 0, 3});
    walker.AddComponent<NavMeshAgent>();
    AudioSource& source = CreateGameObject("Speaker").AddComponent<AudioSource>();
    auto clip = std::make_shared<AudioClip>();
    clip->name = "beep";
    clip->samples.assign(441, 0.0f);
    source.clip = clip;
    source.Play();
    rt.RunFrames(3, 0.02f);
}

TEST(ServicesTest, EachRuntimeHasItsOwnServicesAndListsAndSharesNothingWithTheNext) {
    const PhysicsWorld* firstWorld = nullptr;
    {
        Runtime rt;
        Populate(rt);
        firstWorld = &rt.Get<PhysicsWorld>();
        // The static lookup goes by the current runtime, so it must give the very same object as
        // the runtime's own Get.
        EXPECT_EQ(&PhysicsWorld::Get(), firstWorld);
        EXPECT_EQ(rt.registry<MeshRenderer>().size(), 1u);
        EXPECT_EQ(rt.registry<Light>().size(), 1u);
        EXPECT_EQ(rt.registry<Rigidbody>().size(), 1u);
        EXPECT_EQ(rt.registry<NavMeshAgent>().size(), 1u);
        EXPECT_TRUE(rt.registry<NavMeshAgent>().front()->isOnNavMesh());
        EXPECT_EQ(rt.Get<CameraSystem>().brain(), CameraBrain::current());
        EXPECT_NE(CameraBrain::current(), nullptr);
        // The record is keyed by clip name, so 1 means one clip was heard, not one call of Play.
        EXPECT_EQ(rt.Get<AudioSystem>().nullDevice().played.size(), 1u);
        // The ray falls from 10 through the middle of the yard, where crate and ground lie. The
        // hit is written to a temporary that lives until the call is over, as only the yes or no
        // matters.
        EXPECT_TRUE(
            Physics::Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0), *std::make_unique<RaycastHit>()));
    }
    EXPECT_FALSE(Runtime::HasCurrent());

    Runtime next;
    EXPECT_TRUE(next.registry<MeshRenderer>().empty());
    EXPECT_TRUE(next.registry<Light>().empty());
    EXPECT_TRUE(next.registry<Rigidbody>().empty());
    EXPECT_TRUE(next.registry<NavMeshAgent>().empty());
    EXPECT_EQ(CameraBrain::current(), nullptr);
    EXPECT_FALSE(next.Get<NavMesh>().hasMesh());
    EXPECT_TRUE(next.Get<AudioSystem>().nullDevice().played.empty());
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0), hit)) << "the old yard is gone";
    next.RunFrames(3, 0.02f);
}

TEST(ServicesTest, AComponentLeavesTheListOfTheRuntimeItJoined) {
    Runtime outer;
    GameObject& lamp = CreateGameObject("Lamp");
    Light& light = lamp.AddComponent<Light>();
    EXPECT_TRUE(outer.registry<Light>().Contains(&light));
    {
        Runtime inner;  // current while it lives, as a test's second runtime would be
        EXPECT_TRUE(inner.registry<Light>().empty());
        // The inner runtime is current here, so a removal that looked up the current list would
        // miss the light and leave it in the outer one.
        lamp.SetActive(false);
        EXPECT_FALSE(outer.registry<Light>().Contains(&light));
        EXPECT_TRUE(inner.registry<Light>().empty());
    }
    // With the inner runtime gone the outer one is current again, and switching on puts the light
    // back in its list.
    lamp.SetActive(true);
    EXPECT_TRUE(outer.registry<Light>().Contains(&light));
    DestroyImmediate(lamp);
    EXPECT_TRUE(outer.registry<Light>().empty());
}

TEST(ServicesTest, ServicesRunInTheirPlacesOfTheFrame) {
    // The camera brain runs after LateUpdate: a camera moved in LateUpdate is seen the same frame.
    Runtime rt;
    struct Mover : Behaviour {
        void LateUpdate() override { transform().SetPosition(transform().position() + glm::vec3(1, 0, 0)); }
    };
    GameObject& eye = CreateGameObject("Eye");
    eye.AddComponent<Camera>().isMain = true;
    eye.AddComponent<Mover>();
    CameraBrain& brain = CreateGameObject("Brain").AddComponent<CameraBrain>();
    // The eye moves 1 along x in each LateUpdate; a brain that ran before it would report a
    // position 1 behind.
    rt.RunFrames(2, 0.02f);
    EXPECT_FLOAT_EQ(brain.output().position.x, eye.transform().position().x);
}

}  // namespace

namespace {

// A long headless run plays its effects over and over on the null device: what it keeps stays the
// same size, a count for each clip and only the voices still sounding.
TEST(NullAudioDeviceTest, KeepsCountsAndOnlyTheVoicesStillSounding) {
    Runtime rt;
    NullAudioDevice& device = rt.Get<AudioSystem>().nullDevice();
    auto clip = std::make_shared<AudioClip>();
    clip->name = "beep";
    clip->samples.assign(441, 0.0f);  // 10 ms
    auto loop = std::make_shared<AudioClip>();
    loop->name = "tune";
    // At the rate of the 10 ms clip, 44100 samples last 1 s, so over the 20 s of the loop below
    // the tune survives only by repeating.
    loop->samples.assign(44100, 0.0f);
    const AudioDevice::Voice tune = device.Play(loop, true, 1.0f);
    AudioDevice::Voice last = 0;
    for (int i = 0; i < 1000; ++i) {
        last = device.Play(clip, false, 1.0f);
        // A frame lasts 20 ms, longer than the clip, so a beep is over before the next begins.
        rt.RunFrames(1, 0.02f);
    }
    EXPECT_EQ(device.played.at("beep"), 1000);
    EXPECT_EQ(device.played.at("tune"), 1);
    // This leaves room for the tune and a beep or two; a device that kept finished voices would
    // hold about 1001.
    EXPECT_LE(device.voiceCount(), 3u);
    EXPECT_TRUE(device.IsPlaying(tune));
    EXPECT_FALSE(device.IsPlaying(last)) << "its 10 ms are over";
    EXPECT_TRUE(device.IsPlaying(device.Play(clip, false, 1.0f)));
}

}  // namespace
