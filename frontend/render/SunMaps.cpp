/*
 * Makes three square depth textures of equal size, each with a framebuffer that draws into it, and
 * can read one back to the CPU. Create has to succeed before the maps are drawn into. Until
 * something else is chosen, `sampled` names the still map.
 */
#include "frontend/render/SunMaps.h"

namespace render {

namespace {

bool MakeMap(int size, GLuint& texture, GLuint& fbo) {
    gl::GenTextures(1, &texture);
    gl::BindTexture(GL_TEXTURE_2D, texture);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                   nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A shader lookup then returns the result of comparing its reference depth with the stored
    // one, passing where the reference is less or equal, instead of the depth itself.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::GenFramebuffers(1, &fbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so colour drawing and reading are switched off; some GL
    // versions otherwise report the framebuffer as incomplete.
    gl::DrawBuffers(1, &none);
    gl::ReadBuffer(GL_NONE);
    const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

}  // namespace

bool SunMaps::Create() {
    // The chain stops at the first map that fails. Names not reached stay 0, which GL ignores on
    // deletion, so Destroy also works after a failure.
    const bool ok = MakeMap(size, map, fbo) && MakeMap(size, standingMap, standingFbo) &&
                    MakeMap(size, stillMap, stillFbo);
    sampled = stillMap;
    return ok;
}

void SunMaps::Destroy() {
    gl::DeleteTextures(1, &map);
    gl::DeleteFramebuffers(1, &fbo);
    gl::DeleteTextures(1, &standingMap);
    gl::DeleteFramebuffers(1, &standingFbo);
    gl::DeleteTextures(1, &stillMap);
    gl::DeleteFramebuffers(1, &stillFbo);
    map = fbo = standingMap = standingFbo = stillMap = stillFbo = sampled = 0;
    // The keys must go with the textures, or maps made later would pass for already drawn.
    Forget();
}

std::vector<float> SunMaps::ReadSampled() const {
    std::vector<float> depth(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0.0f);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, FramebufferOf(sampled));
    gl::PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl::ReadPixels(0, 0, size, size, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return depth;
}

}  // namespace render
