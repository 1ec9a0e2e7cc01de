// Scene events, callback lists and the UI model as buttons and panels use them.
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/ui/UI.h"

namespace {

// Two methods with the same signature, so removal has to match the method as well as the target.
// The values they store tell which one ran: 3 from Take, 6 from Twice for the same argument.
class Listener : public Behaviour {
public:
    std::vector<int> got;
    void Take(int v) { got.push_back(v); }
    void Twice(int v) { got.push_back(2 * v); }
};

TEST(CallbackListTest, AddRemoveByTargetAndMethodAndSkipDestroyedTargets) {
    Runtime rt;
    Listener& a = rt.CreateObject("a").AddComponent<Listener>();
    Listener& b = rt.CreateObject("b").AddComponent<Listener>();
    CallbackList<void(int)> list;
    list.Invoke(1);  // empty: nothing happens
    list.Add(&a, &Listener::Take);
    list.Add(&a, &Listener::Twice);
    list.Add(&b, &Listener::Take);
    list.Invoke(3);
    EXPECT_EQ(a.got, (std::vector<int>{3, 6}));
    // Takes away only this pair. Twice on the same target stays, so invoking with 4 adds an 8 to
    // a.
    list.Remove(&a, &Listener::Take);
    list.Remove(&b, &Listener::Twice);  // not subscribed: nothing removed
    list.Invoke(4);
    EXPECT_EQ(a.got, (std::vector<int>{3, 6, 8}));
    EXPECT_EQ(b.got, (std::vector<int>{3, 4}));
    // Destroy takes effect when the frame is stepped. From then on the reference b must not be
    // used, so only a is checked below.
    Destroy(b.gameObject());
    rt.Step(0.02f);
    list.Invoke(5);  // b is gone and must not be called
    EXPECT_EQ(a.got.back(), 10);
}

TEST(EventTest, ListenersRunInOrderAndBoundOnesDieWithTheirTarget) {
    Runtime rt;
    GameObject& target = rt.CreateObject("t");
    std::vector<std::string> calls;
    Event<> e;
    e.AddListener([&] { calls.push_back("free"); });
    e.AddListener(target, [&] { calls.push_back("bound"); });
    auto id = e.AddListener([&] { calls.push_back("removed"); });
    e.RemoveListener(id);
    // A listener that adds another during the raise: the new one runs from the next raise.
    e.AddListener([&] { e.AddListener([&] { calls.push_back("late"); }); });
    // The "late" listener is added during this raise and must not run in it, although the list
    // grows while it is being called.
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"free", "bound"}));
    Destroy(target);
    rt.Step(0.02f);
    calls.clear();
    e.Invoke();
    // The bound listener went with its target, and "late" runs now. This raise adds another copy,
    // which would run from a third raise on.
    EXPECT_EQ(calls, (std::vector<std::string>{"free", "late"}));
}

// Each condition is closed in turn while the others are open. The single click at the end shows
// that refused presses do not raise the event.
TEST(UiModelTest, OnlyShownEnabledInteractableButtonsReactToPresses) {
    Runtime rt;
    GameObject& panel = rt.CreateObject("Panel");
    GameObject& o = rt.CreateObject("Button", &panel.transform());
    Button& b = o.AddComponent<Button>();
    int clicks = 0;
    b.onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(b.Press());
    b.interactable = false;
    EXPECT_FALSE(b.Press());
    b.interactable = true;
    // The button itself stays active; its parent is what hides it.
    panel.SetActive(false);
    EXPECT_FALSE(b.Press());
    panel.SetActive(true);
    b.SetEnabled(false);
    EXPECT_FALSE(b.Press());
    EXPECT_EQ(clicks, 1);
}

TEST(UiModelTest, RectsFillsAndRichText) {
    Runtime rt;
    GameObject& canvas = rt.CreateObject("Canvas");
    canvas.AddComponent<Canvas>().referenceResolution = {1000, 500};
    GameObject& panel = rt.CreateObject("Panel", &canvas.transform());
    UIRect& pr = panel.AddComponent<UIRect>();
    pr.anchorMin = {0, 0};
    pr.anchorMax = {1, 1};
    // On the 1000 by 500 canvas the panel spans 50 to 950 across and 50 to 450 up.
    pr.sizeDelta = {-100, -100};  // 50 px margin all round
    GameObject& label = rt.CreateObject("Label", &panel.transform());
    UIRect& lr = label.AddComponent<UIRect>();
    lr.anchorMin = lr.anchorMax = lr.pivot = {0, 1};  // top-left corner
    lr.anchoredPosition = {10, -20};
    lr.sizeDelta = {200, 40};
    // The panel's top-left corner is (50, 450). The offset (10, -20) puts the label's own top-left
    // at (60, 430), and its height of 40 brings the bottom to 390.
    UIRectArea r = lr.CanvasRect();
    EXPECT_FLOAT_EQ(r.min.x, 60);
    EXPECT_FLOAT_EQ(r.max.y, 430);
    EXPECT_FLOAT_EQ(r.min.y, 390);

    Image& img = label.AddComponent<Image>();
    img.SetFillAmount(1.7f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 1.0f);
    img.SetFillAmount(-0.2f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 0.0f);

    Text& t = label.AddComponent<Text>();
    // Known tags vanish and their contents stay, while a "<" that opens no tag is ordinary text.
    t.text = "Pay <color=#ff0000><b>120</b></color> cash <3";
    EXPECT_EQ(t.PlainText(), "Pay 120 cash <3");
}

}  // namespace
