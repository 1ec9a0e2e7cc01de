// The lit surfaces' vertices. Lighting and fog are worked out per vertex: the station is faceted
// low-poly, so a face's light is the same at every one of its pixels, and a software rasteriser pays for
// every instruction and every interpolated value per pixel (and for every interpolated value per
// triangle). Only the sun's shadow, the textures and the dirt are looked up per pixel. Colours are lit as
// they are given (no gamma round trip), which suits the flat toy look and costs nothing.
// Variants (defined before this text): TEXTURED, SUNLESS, FLAT, SHADED, PCF.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uUnlit;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec2 uFogRange;
uniform vec3 uEye;
uniform vec4 uColor;
uniform vec3 uFogColor;
#if !SHADED
// The sun's map: its texel in metres times the depth of a metre (x), the constant bias (y) and the
// steepest slope biased for (z), in the map's depth units.
uniform highp vec3 uShadowBias;
out vec3 vShadow;
#if FLAT && PCF
flat out float vShadowBias;
#endif
#endif
#if TEXTURED
out vec2 vUv;
out vec4 vColor;
out vec3 vAmbient;
out vec3 vSun;
out float vFog;
#else
// Everything but the sun's shadow is settled here: the colour in shade with the fog already mixed in,
// and what the sun adds where it is not shadowed. FLAT takes both from each face's last corner, so a
// faceted mesh can share its corners between faces; SHADED draws what stands wholly in the shadow of
// the still station, where the sun adds nothing.
#if FLAT
flat out vec4 vShade;
#if !SHADED
flat out vec3 vSunlit;
#endif
#else
out vec4 vShade;
out vec3 vSunlit;
#endif
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = uNormalMatrix * aNormal;
    float nl = length(n);
    vec3 ambient, sun;
    float facing = 1.0;
    if (uUnlit > 0.5 || nl < 0.1) {
        ambient = vec3(1.0);
        sun = vec3(0.0);
    } else {
        n /= nl;
        facing = max(dot(n, uSunDirection), 0.0);
        ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        sun = uSunColor * facing;
    }
    float distance = length(world.xyz - uEye);
    float fog = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    fog *= fog;
    // The sun's view is an orthographic projection, so its coordinates interpolate exactly as they are.
#if !SHADED
    vShadow = (uLightViewProj * world).xyz * 0.5 + 0.5;
    // Slope-scaled bias, worked out per vertex (the faces are flat): across one texel of the map, and
    // across the filter's footprint, a face the sun grazes changes its depth by the texel times the
    // tangent of the sun's angle to its normal; one the sun falls square on hardly at all.
    // Without the filter, the fixed allowance of the fragment shader alone.
#if PCF
    float slope = min(sqrt(max(1.0 - facing * facing, 0.0)) / max(facing, 0.001), uShadowBias.z);
    float bias = uShadowBias.y + uShadowBias.x * slope;
#if FLAT
    vShadowBias = bias;
#else
    vShadow.z -= bias;
#endif
#endif
#endif
#if TEXTURED
    vFog = fog;
    vUv = aUv;
    vColor = aColor;
    vAmbient = ambient;
    vSun = sun;
#else
    vec4 base = aColor * uColor;
    vShade = vec4(mix(base.rgb * ambient, uFogColor, fog), base.a);
#if !SHADED
    vSunlit = base.rgb * sun * (1.0 - fog);
#endif
#endif
    gl_Position = uViewProj * world;
}
