// The sky: a dome around the eye with its colours on the vertices, pushed onto the far plane so only
// the pixels nothing else covers are shaded, and those only pass their colour on.
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec4 vColor;
void main() {
    vColor = aColor;
    vec4 p = uViewProj * vec4(uEye + aPosition, 1.0);
    p.z = p.w * 0.999999;
    gl_Position = p;
}
