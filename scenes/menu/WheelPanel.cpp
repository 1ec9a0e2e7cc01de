#include "scenes/menu/WheelPanel.h"

#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "flow/WheelOfFortune.h"
#include "platform/GameObject.h"
#include "scenes/UiBuilder.h"

namespace {
constexpr float kWheelSize = 600.0f;  // reference pixels across
constexpr float kWheelY = 10.0f;      // its centre above the dialog's
constexpr Color kRim = Color::Rgb(250, 248, 240);
constexpr Color kHub = Color::Rgb(16, 24, 36);
constexpr Color kSegmentColours[] = {palette::kButton, Color::Rgb(58, 120, 176)};
}  // namespace

GameObject& BuildWheelPanel(UiBuilder& ui, GameObject& canvas) {
    GameObject* body = nullptr;
    // As tall as fits under the advert banner's band on a 1920 x 1080 canvas.
    GameObject& panel = ui.Dialog("WheelPanel", canvas, "Wheel of Fortune", {1000, 980}, body);

    Image& rim = ui.Panel("Wheel", *body, Place{{0.5f, 0.5f}, {0, kWheelY}, {kWheelSize, kWheelSize}}, kRim);
    rim.sprite = "Circle";
    GameObject& wheelObject = rim.gameObject();
    WheelOfFortune& wheel = wheelObject.AddComponent<WheelOfFortune>();
    wheel.spinCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);

    // The wheel turns anticlockwise by its angle, so the segment the pointer shows when it stands at
    // `angle` is the one drawn `angle` clockwise from the top: number k is centred there for the k-th
    // stop angle, upright when it reaches the pointer. The same whole degrees per segment as the wheel.
    const int segments = wheel.segments;
    const int perSegment = segments >= 1 ? 360 / segments : 0;
    const float inner = kWheelSize - 36.0f;
    for (int k = 1; k <= segments; ++k) {
        const std::string n = std::to_string(k);
        const float stop = static_cast<float>(perSegment * (k - 1));
        // A pie piece fills clockwise from the top: turned back by half a segment less than its stop
        // angle, it lies centred on that angle.
        Image& piece = ui.Panel("WheelSegment" + n, wheelObject, Place{{0.5f, 0.5f}, {0, 0}, {inner, inner}},
                                kSegmentColours[(k - 1) % 2]);
        piece.type = Image::Type::Filled;
        piece.fillMethod = Image::FillMethod::Radial360;
        piece.SetFillAmount(static_cast<float>(perSegment) / 360.0f);
        piece.transform().SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(perSegment) * 0.5f - stop});

        const float a = glm::radians(stop);
        const glm::vec2 at = inner * 0.34f * glm::vec2(std::sin(a), std::cos(a));
        Text& label = ui.Label("WheelNumber" + n, wheelObject, Place{{0.5f, 0.5f}, at, {140, 100}}, n, 80.0f);
        label.transform().SetLocalEulerAngles({0.0f, 0.0f, -stop});
    }
    ui.Panel("WheelHub", wheelObject, Place{{0.5f, 0.5f}, {0, 0}, {96, 96}}, kHub).sprite = "Circle";

    // The pointer: a diamond over the rim at the top, its lower corner reaching into the segments.
    Image& pointer = ui.Panel("WheelPointer", *body,
                              Place{{0.5f, 0.5f}, {0, kWheelY + kWheelSize * 0.5f + 6.0f}, {64, 64}},
                              Color::Rgb(230, 60, 60));
    pointer.transform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});

    Button& spin =
        ui.MakeButton("SpinButton", *body, Place{{0.5f, 0.0f}, {-200, 40}, {360, 100}}, "Spin", {});
    spin.onClick.AddListener(wheel, [w = &wheel] { w->Spin(); });
    Button& close = ui.MakeButton("WheelCloseButton", *body, Place{{0.5f, 0.0f}, {200, 40}, {360, 100}},
                                  "Close", {}, palette::kButtonDark);
    GameObject* shown = &panel;
    close.onClick.AddListener(panel, [shown] { shown->SetActive(false); });
    return panel;
}
