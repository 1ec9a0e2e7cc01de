#pragma once
// The --load-async flag: scenes loaded in the background one after the other, as the game's own flow
// will load them, so a whole-process run (bench/scene_loads.sh) can time them from outside by the
// runtime's "Scene ... loaded in ..." lines. Each load starts once the scene before it has run
// kSettleFrames frames (and, for "FROM:SCENE", once FROM is the active scene) and no other load is
// under way. Joins the frame as an outside service, after LateUpdate.
#include <string>
#include <vector>

#include "platform/Runtime.h"

class LoadSequence : public RuntimeService {
public:
    static constexpr int kSettleFrames = 30;

    // Each entry "SCENE" or "FROM:SCENE".
    explicit LoadSequence(std::vector<std::string> entries);
    // Joins `runtime`'s frames until the runtime or this goes (nothing to do without entries).
    void Attach(Runtime& runtime);
    ~LoadSequence() override;
    LoadSequence(const LoadSequence&) = delete;
    LoadSequence& operator=(const LoadSequence&) = delete;

    void AfterLateUpdate(float deltaTime) override;
    // Every scene the entries name (FROM ones too), to check them before the run starts.
    std::vector<std::string> SceneNames() const;

private:
    struct Step {
        std::string from;  // empty: whichever scene is active
        std::string scene;
    };
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    Runtime* runtime_ = nullptr;
    const Scene* settling_ = nullptr;
    int framesShown_ = 0;
};
