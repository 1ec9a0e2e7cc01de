#pragma once
// Draws the world of the loaded scenes: every enabled MeshRenderer, LineRenderer and SpriteRenderer
// (render model in platform/render), lit by the sun and the ambient light, shadowed from the sun,
// fogged toward the horizon under a sky gradient. Called by the game window in the render phase of the
// frame, after the camera brain has chosen the view.
//
// Plain-coloured opaque surfaces (almost all of the station) are kept in vertex buffers in world space:
// once a surface has stood still for a moment it joins a still batch, which is built and uploaded only
// when one of its members moves, changes or goes away, and drawn in as few ranges as the visible
// members allow. What came with its scene joins the station's batch; what was spawned, shown again or
// moved once its scene had settled (a car at the road's end, litter, a door) joins a small one of its
// own, so that its coming and going never builds the station's again (StillBatch.h). Moving surfaces (a
// carried crate, cars) are gathered into a stream of their own every frame, and so are plain see-through
// ones, sorted back to front; only textured surfaces and sprites cost a draw call each. On a software
// rasteriser, gathering and uploading the station every frame cost more than drawing it.
//
// Jointed figures (RigidSkin.h: the customers) have a stream of their own, flat-shaded: only the faces
// turned to the eye are placed, by their joints, on a thread of their own (BackgroundJob.h) while the
// still station is drawn, and they are drawn after it; a figure standing wholly in the still station's
// shadow is drawn without the sun. The sun's map is drawn for the station's batch only when it changes;
// the small batch and whatever has stood still for a few frames over a copy of it, when one of those
// changes; what moves over a copy of that, each frame it moves, and only where the station's shadow does
// not already cover it (StillShade.h), so with customers under the shop's roof there is no shadow pass
// at all (SunMaps.h).
//
// A frame is a list of stages, each a function in a file of its own under render/ and timed into the
// frame's statistics (RenderStats.h, shown by F3): the frame context gathered once (FrameContext.h),
// then gather (GatherStage.cpp; Figures.cpp for the jointed figures), the sun's shadow
// (ShadowStage.cpp), the opaque surfaces and the sky (OpaqueStage.cpp), the see-through surfaces and
// sprites (BlendedStage.cpp), and the hand-off to the UI painter (UiHandOff.cpp). What the device holds
// has owners of its own: meshes and textures (GpuResources.h), the streams (Stream.h), the still batch
// (StillBatch.h), the figures' stream and its thread (FigureStream.h), the sun's maps (SunMaps.h), and
// the programs (Program.h) built from render/shaders/*.glsl, which are written once for GLSL 3.30 core
// and GLSL ES 3.00 (only the #version line differs) and built into the program. Geometry.h has the CPU
// geometry the stages share.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/Gl.h"
#include "frontend/StillShade.h"
#include "frontend/render/FigureStream.h"
#include "frontend/render/FrameContext.h"
#include "frontend/render/Geometry.h"
#include "frontend/render/GpuResources.h"
#include "frontend/render/Program.h"
#include "frontend/render/RenderStats.h"
#include "frontend/render/StillBatch.h"
#include "frontend/render/Stream.h"
#include "frontend/render/SunMaps.h"
#include "platform/BackgroundJob.h"
#include "platform/render/CameraPose.h"
#include "platform/render/Mesh.h"
#include "platform/render/RigidSkin.h"
#include "platform/render/Texture2D.h"

class MeshRenderer;
class SpriteRenderer;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs the GL context current. False and a reason when a shader does not build.
    bool Init(std::string& error);
    void Shutdown();

    // Draws the scene from `view` into the default framebuffer of `width` × `height` pixels.
    void Draw(const CameraPose& view, int width, int height);
    // Clears the framebuffer to the sky's horizon colour and nothing else (the benchmark's bare loop).
    void Clear(int width, int height);
    // Clears the framebuffer and shades every pixel of it once with the lit program, seen from `view`:
    // one plain face across the whole view, lit by the sun with its map looked up, and fogged (the frame
    // benchmark's measure of a frame that shades the screen once and does nothing else).
    void DrawLitPass(const CameraPose& view, int width, int height);

    // The device texture of a CPU texture, uploaded now if its pixels changed since (0 for none).
    GLuint TextureFor(const TextureRef& texture) { return gpu_.TextureFor(texture); }

    // The frame context, gather and the sun's shadow alone, with both of the sun's maps drawn afresh and
    // nothing drawn on screen: what the shadow stage makes of the scene as it is now (for tests; it
    // gathers as a frame does, so the still batch counts it as a frame).
    void DrawShadowOnly(const CameraPose& view, int width, int height);
    // The depth of every texel of the sun's map the last frame looked up (see SunMaps::ReadSampled).
    std::vector<float> ReadSunMap() const { return sunMaps_.ReadSampled(); }

    bool shadows = true;
    // Soft, acne-free shadows: the sun's map looked up twice, half a texel apart (percentage-closer
    // filtering), with a bias scaled by each face's slope to the sun. Off, one look-up with a large fixed
    // bias (the frame benchmark compares the two). Rebuilds the lit shaders when it changes.
    void SetShadowFiltering(bool on);
    bool shadowFiltering() const { return shadowFiltering_; }
    const RenderStats& stats() const { return stats_; }

    using Vertex = render::Vertex;
    using SkinLook = render::SkinLook;
    // Makes one version of a figure ready to be drawn flat-shaded (see render/Figures.cpp).
    static void FlatLook(const RigidSkin::Lod& lod, SkinLook& out);

private:
    using Stream = render::Stream;
    using Program = render::Program;

    // The stages, in the order Draw runs them; each takes the frame's context.
    void BeginFrame(FrameContext& f) const;
    void Gather(FrameContext& f);
    void Shadow(FrameContext& f);
    void Opaque(FrameContext& f);
    void Blended(FrameContext& f);
    void HandOffToUi();

    // Gathering: the mesh renderers (into the still batch, or drawn one by one, or streamed), the
    // jointed figures, then the streams filled and uploaded.
    void GatherMeshes(FrameContext& f);
    void GatherFigures(FrameContext& f);
    void GatherLines(const FrameContext& f);
    void FillStreams(FrameContext& f);
    // The CPU copy of the still station's shadow, built again when the still map has changed.
    StillShade& Shade(const FrameContext& f);
    // Waits for the figures placed on the other thread and uploads them (once a frame).
    void AwaitFigures(FrameContext& f);
    // The sun's map: drawing into `fbo` with the depth program, and back to the screen.
    void BeginSunMap(const FrameContext& f, GLuint fbo, bool clear);
    void EndSunMap();
    // The casters gathered this frame that stand still (or those that move), into the map being drawn.
    void DrawMovingCasters(const FrameContext& f, bool standing);
    // The opaque stage's draws: the frame's uniforms, the program in use, plain-coloured streams, one
    // textured surface, the sky.
    void SetUpLit(const FrameContext& f, Program& p);
    void Use(Program& program);
    void BindPlain(Program& p);
    void DrawSingle(MeshRenderer& r, const glm::mat4& model);
    void DrawSprites(const FrameContext& f);
    void DrawSky(const glm::mat4& viewProj, const glm::vec3& eye);
    // The lit program's variants, with or without the shadow filter.
    bool BuildLitPrograms(std::string& error);
    void CollectGarbage();

    render::GpuResources gpu_;
    render::SunMaps sunMaps_;
    Program lit_, sunless_, textured_, depth_, skyProgram_;
    Program flatLit_;     // the lit program with the shade taken from each face's last corner (figures)
    Program shadedFlat_;  // ... for figures wholly in the still station's shadow: no sun, no look-up
    Program* current_ = nullptr;  // the program in use in the opaque and blended stages
    Stream sky_, litPass_;
    std::array<float, 9> skyKey_{};
    // What moves, what is seen through, the line strips: gathered again every frame.
    Stream opaque_, blended_, lines_;
    render::StillSurfaces still_;
    render::FigureStream figures_;

    // Something moving casts into the sun's map only where it stands this far behind the still
    // station's shadow or less (nobody sees a customer's shadow under the shop's roof).
    static constexpr float kShadeMargin = 0.25f;
    // Something moving that has stood still for this many frames casts into the sun's map of what
    // stands still, drawn again only when one of those changes, and leaves the one drawn again each
    // frame something moves (one frame is not enough: a caster that moves every other frame would have
    // both drawn again every frame).
    static constexpr int kStandFrames = 3;
    StillShade shade_;  // the station's batch's casters drawn into a map of their own on this side
    std::uint64_t shadeKey_ = 0;
    // What a frame gathers to draw, kept from frame to frame so gathering allocates nothing.
    struct DrawItem {
        MeshRenderer* renderer;
        glm::mat4 model;
        float depth;
        glm::vec3 center;  // its bounding sphere in the world
        float radius;
        bool casts;               // drawn into the sun's map this frame,
        bool standing;            // ... into the map of what stands still (it has for kStandFrames)
        std::uint64_t placement;  // changes whenever it does (StillBatch::Tracked::placement)
    };
    std::vector<DrawItem> singles_, opaques_, blends_;
    struct SpriteDraw {
        SpriteRenderer* sprite;
        float depth;
    };
    std::vector<SpriteDraw> sprites_;
    std::vector<glm::vec3> linePoints_;  // a line strip's points in the world
    std::vector<std::uint32_t> shadowFaces_, standingFaces_;
    // The moving stream's indices: the faces seen, then the faces cast into the sun's map by what
    // stands still, then by what moves.
    std::size_t opaqueViewIndices_ = 0, opaqueStandingIndices_ = 0;
    RenderStats stats_;
    long long frame_ = 0;
    bool ready_ = false;
    bool shadowFiltering_ = true;
};
