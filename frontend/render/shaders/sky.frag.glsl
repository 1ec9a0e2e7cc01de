// The sky's pixels pass the dome's colour on.
precision mediump float;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
