// The unlock show of a new counter: the counter manager with its near and far shots, and the
// first-person shot that the show hides while it films the counter.
#include "core/GameManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/Camera.h"
#include "scenes/gameplay/GameplayContext.h"
#include "shop/CounterManager.h"

void BuildUnlockShow(GameplayContext& ctx) {
    Scene& scene = ctx.scene;
    GameManager& hub = ctx.hub;

    // The first-person shot rides on the player's eye with the eye's own lens, so while it is live the
    // screen shows exactly what the eye sees. Hiding it (the show does) leaves the rendering camera, the
    // probe's rays and the carried objects on the eye untouched.
    if (Transform* eye = hub.fpscam.get()) {
        GameObject& shot = scene.CreateObject("FirstPersonShot", eye);
        VirtualCamera& cam = shot.AddComponent<VirtualCamera>();
        if (const Camera* lens = eye->gameObject().GetComponent<Camera>())
            cam.fieldOfView = lens->fieldOfView;
        hub.fpCamera = shot;
    }

    CounterManager& manager = scene.CreateObject("CounterManager").AddComponent<CounterManager>();
    hub.counterManager = manager;

    // Both shots look at the counter's foot from the customers' side (counters face -z, the shop's front
    // wall stands 6.8 m from them). The near shot stands close, a little to one side, so the goods and
    // the shower fill the frame; the far one, from just inside the front wall, takes in the counter, its
    // shelves and the bays beside it.
    GameObject& nearShot = scene.CreateObject("UnlockCameraNear");
    VirtualCamera& nearCam = nearShot.AddComponent<VirtualCamera>();
    nearCam.followOffset = {0.9f, 1.5f, -3.4f};
    nearCam.lookAtOffset = {0.0f, 1.1f, 0.0f};
    nearCam.fieldOfView = 66.0f;
    nearCam.keepClear = 0.3f;  // out of a customer or the player standing in front of the counter
    manager.vCameraNear = nearCam;
    nearShot.SetActive(false);

    GameObject& farShot = scene.CreateObject("UnlockCameraFar");
    VirtualCamera& farCam = farShot.AddComponent<VirtualCamera>();
    farCam.followOffset = {-1.6f, 2.3f, -5.4f};
    farCam.lookAtOffset = {0.0f, 1.0f, 0.0f};
    farCam.fieldOfView = 62.0f;
    farCam.keepClear = 0.3f;
    manager.vCameraFar = farCam;
    farShot.SetActive(false);
}
