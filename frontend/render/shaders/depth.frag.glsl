// The sun's map keeps depth only; the colour is thrown away.
precision mediump float;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
