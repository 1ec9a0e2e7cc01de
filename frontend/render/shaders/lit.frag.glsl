// The lit surfaces' pixels: the sun's shadow looked up, textures and dirt for TEXTURED.
precision mediump float;
precision highp sampler2DShadow;
#if !SHADED
in highp vec3 vShadow;
#if FLAT && PCF
flat in highp float vShadowBias;
#endif
#endif
#if TEXTURED
in vec2 vUv;
in vec4 vColor;
in vec3 vAmbient;
in vec3 vSun;
in float vFog;
// Uniforms the vertex shader declares too keep its precision (OpenGL ES links them only if they agree).
uniform highp vec4 uColor;
uniform sampler2D uMainTex;
uniform float uUseMainTex;
uniform float uMainTexScale;
uniform sampler2D uDirtMask;
uniform float uUseDirt;
uniform vec3 uDirtColor;
uniform highp vec3 uFogColor;
#elif FLAT
flat in vec4 vShade;
#if !SHADED
flat in vec3 vSunlit;
#endif
#else
in vec4 vShade;
in vec3 vSunlit;
#endif
uniform float uUseShadow;
uniform sampler2DShadow uShadowMap;
uniform highp vec2 uShadowTexel;  // half a texel of the map, in its coordinates
uniform highp vec3 uShadowBias;
layout(location = 0) out vec4 fragColor;

// Only faces the sun reaches look the shadow up. Each linear-filtered compare blends four texels; the
// filter (PCF) takes two of them half a texel either way along a diagonal, which together weigh seven
// of the three by three texels round the point, so a shadow's edge fades over about two texels instead
// of stepping from one to the next. Two look-ups with fixed offsets: on a software rasteriser each
// look-up costs several per cent of the frame, and four (or a pair whose diagonal turns from pixel to
// pixel) cost twice what the pair does. It pays for the look-up even where the test skips it, so faces
// known to be turned from the sun are drawn with a variant that has none.
#if !SHADED
float Sunlight(vec3 sun) {
#if SUNLESS
    return 1.0;
#endif
    if (uUseShadow > 0.5 && sun.r + sun.g + sun.b > 0.003 && all(greaterThan(vShadow, vec3(0.0))) &&
        all(lessThan(vShadow, vec3(1.0)))) {
#if PCF && FLAT
        highp vec3 at = vec3(vShadow.xy, vShadow.z - vShadowBias);
#elif PCF
        highp vec3 at = vShadow;
#else
        highp vec3 at = vec3(vShadow.xy, vShadow.z - uShadowBias.y);
#endif
#if PCF
        highp vec2 d = uShadowTexel;
        return 0.5 * (texture(uShadowMap, vec3(at.xy - d, at.z)) + texture(uShadowMap, vec3(at.xy + d, at.z)));
#else
        return texture(uShadowMap, at);
#endif
    }
    return 1.0;
}
#endif

void main() {
#if TEXTURED
    // Texture look-ups are the dearest thing a software rasteriser does: only textured surfaces,
    // drawn with this variant, pay for them.
    vec4 base = vColor * uColor;
    if (uUseMainTex > 0.5) base *= texture(uMainTex, vUv * uMainTexScale);
    if (uUseDirt > 0.5) base.rgb = mix(base.rgb, uDirtColor, clamp(texture(uDirtMask, vUv).g, 0.0, 1.0) * 0.92);
    vec3 lit = base.rgb * (vAmbient + vSun * Sunlight(vSun));
    fragColor = vec4(mix(lit, uFogColor, vFog), base.a);
#elif SHADED
    fragColor = vShade;
#else
    fragColor = vec4(vShade.rgb + vSunlit * Sunlight(vSunlit), vShade.a);
#endif
}
