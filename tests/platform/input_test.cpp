// Input as behaviours read it: the pointer's frames of down, held and up, and the axes by value and
// by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Runtime.h"

namespace {

TEST(Input, ThePointerIsDownForOneFrameHeldWhileHeldAndUpForOneFrame) {
    // What the device did before each frame, and what that frame sees.
    enum class Device { Nothing, Press, Release, Tap };
    struct Frame {
        Device device;
        bool held, down, up;
    };
    const std::vector<Frame> frames = {
        {Device::Nothing, false, false, false},
        {Device::Press, true, true, false},
        {Device::Nothing, true, false, false},
        {Device::Release, false, false, true},
        {Device::Nothing, false, false, false},
        // Pressed and let go between two frames: still one frame down, then one frame up.
        {Device::Tap, true, true, false},
        {Device::Nothing, false, false, true},
        {Device::Nothing, false, false, false},
    };
    InputState in;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].device == Device::Press) in.pointerHeld = true;
        if (frames[i].device == Device::Release) in.pointerHeld = false;
        if (frames[i].device == Device::Tap) in.TapPointer();
        in.Snapshot();
        EXPECT_EQ(in.framePointerHeld, frames[i].held) << "frame " << i;
        EXPECT_EQ(in.framePointerDown, frames[i].down) << "frame " << i;
        EXPECT_EQ(in.framePointerUp, frames[i].up) << "frame " << i;
    }
}

TEST(Input, APressThatBeganOnTheUIStaysTheUIsUntilTheNextPress) {
    Runtime rt;
    rt.input.pointerHeld = true;
    rt.input.pointerStartedOverUI = true;
    rt.input.pointerPosition = {10.0f, 20.0f};
    rt.input.Snapshot();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::pointerStartedOverUI());
    EXPECT_EQ(Input::mousePosition(), glm::vec2(10.0f, 20.0f));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));  // there is one pointer: button 0
    rt.input.pointerHeld = false;
    rt.input.Snapshot();
    // The frame of the release still tells where the press began.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::pointerStartedOverUI());
}

TEST(Input, AxesReadTheSameByValueAndByName) {
    Runtime rt;
    rt.input.axes[InputAxis::Horizontal] = -3.0f;
    rt.input.axes[InputAxis::Vertical] = 0.5f;
    rt.input.axes[InputAxis::MouseX] = 40.0f;
    rt.input.axes[InputAxis::MouseY] = -25.0f;
    rt.input.Snapshot();
    struct Case {
        std::string name;
        InputAxis axis;
        float value;  // movement is a stick's deflection, look a turn rate that may pass 1
    };
    const std::vector<Case> cases = {{"Horizontal", InputAxis::Horizontal, -1.0f},
                                     {"Vertical", InputAxis::Vertical, 0.5f},
                                     {"Mouse X", InputAxis::MouseX, 40.0f},
                                     {"Mouse Y", InputAxis::MouseY, -25.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(AxisNamed(c.name), c.axis) << c.name;
        EXPECT_EQ(AxisName(c.axis), c.name);
        EXPECT_EQ(Input::GetAxis(c.axis), c.value) << c.name;
        EXPECT_EQ(Input::GetAxis(c.name), c.value) << c.name;
    }
    EXPECT_FALSE(AxisNamed("mouse x"));
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
}

}  // namespace
