#pragma once
// A jointed figure (a walk-in customer) drawn as one mesh that its joints move. Its pieces stay ordinary
// MeshRenderers on objects hung on the joints, shown and hidden as before (an outfit is put on by
// showing its pieces); a piece the skin has adopted is drawn through the skin and not on its own. The
// renderer builds the skin's mesh again only when a piece is shown or hidden, and each frame only moves
// its vertices by their joints: looking up and placing the forty-odd small pieces of every person one by
// one, every frame, cost more than drawing them, and a software rasteriser pays for every triangle.
//
// A piece must hang rigidly on its joint (the animator turns joints, never pieces), be plain-coloured,
// lit and opaque; its mesh and colour are read when the skin is built. Beyond `coarseDistance` from the eye
// the skin draws its coarse version: every piece simplified (Mesh::Coarse) and the details (pieces whose
// largest side is under `detailSize`: eyes, buttons, a ring) left out, where they would be a pixel or
// two. The sun's shadow map takes the faces of the version drawn. A skin that is hidden or disabled draws
// nothing, its adopted pieces included.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/Color.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

class MeshRenderer;
class Transform;

class RigidSkin : public Behaviour, public Registered<RigidSkin> {
public:
    // The most joints a skin's pieces can hang on (the renderer keeps a fixed table per joint).
    static constexpr int kMaxJoints = 24;

    ~RigidSkin() override;

    // The joints, each piece hangs on one of them (by its place in this list).
    std::vector<Ref<Transform>> joints;
    bool castShadows = true;
    float detailSize = 0.05f;
    float coarseDistance = 6.0f;

    // Takes `piece` into the skin, hung on `joints[joint]`; a `nearOnly` piece (skin that clothes cover
    // but for a sliver) is left out of the coarse version. False (and the piece draws on its own) when the
    // joint is not in the list or the piece's material is textured, unlit or see-through.
    bool Adopt(MeshRenderer& piece, int joint, bool nearOnly = false);
    std::size_t pieceCount() const { return pieces_.size(); }

    // One version of the figure: the adopted pieces shown now, every vertex in its joint's space, three
    // indices a triangle, counter-clockwise about the outward normal.
    struct Lod {
        std::vector<glm::vec3> positions;
        std::vector<glm::vec3> normals;
        std::vector<Color> colours;
        std::vector<std::uint8_t> jointOf;
        std::vector<std::uint32_t> indices;
    };
    struct Built {
        Lod full, coarse;
        // A sphere round the figure in the skin's own space, as it stands when built, with room for the
        // limbs to swing.
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
        // How far each joint's pieces reach from it (by the joint's place in `joints`; 0 for a joint
        // with none): the figure as it stands this frame lies within these spheres round its joints.
        std::vector<float> reach;
    };
    void Build(Built& out) const;
    // Changes whenever an adopted piece is shown or hidden: the renderer builds again when it differs
    // from the one it built at.
    std::uint64_t version() const { return version_; }
    void PieceShownOrHidden() { ++version_; }

    // The renderer's word, each frame it draws the figure, that it drew it in frame `frame` (the
    // runtime's frameCount). Where the animation service goes by these marks (AnimatorSystem::Sight),
    // only a figure drawn in the frame before has its joints posed and its hands pulled to their targets.
    void MarkDrawn(long long frame) { drawnFrame_ = frame; }
    long long drawnFrame() const { return drawnFrame_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Piece {
        Ref<MeshRenderer> renderer;
        int joint = 0;
        bool nearOnly = false;
    };
    std::vector<Piece> pieces_;
    std::uint64_t version_ = 1;
    long long drawnFrame_ = -1;
};
