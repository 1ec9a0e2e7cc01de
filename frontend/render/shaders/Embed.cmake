# Turns the renderer's GLSL files into one C++ header of raw strings, so the program carries its shaders
# and needs no files beside it. Run at build time by the front end's custom command:
#   cmake -DOUTPUT=<header> -DINPUTS=<a.glsl;b.glsl;...> -P Embed.cmake
# Each file `name.stage.glsl` becomes `shaders::kNameStage` (lit.vert.glsl: shaders::kLitVert). The
# texts hold no #version line: the renderer puts the one its context wants (GLSL 3.30 core or ES 3.00)
# in front, with the variant's defines.
set(text "// Generated from frontend/render/shaders/*.glsl by Embed.cmake: edit those files, not this one.\n")
string(APPEND text "#pragma once\n\nnamespace shaders {\n")
foreach(input ${INPUTS})
  get_filename_component(file ${input} NAME)
  string(REGEX REPLACE "\\.glsl$" "" stem ${file})
  string(REPLACE "." ";" parts ${stem})
  set(name "k")
  foreach(part ${parts})
    string(SUBSTRING ${part} 0 1 first)
    string(TOUPPER ${first} first)
    string(SUBSTRING ${part} 1 -1 rest)
    string(APPEND name "${first}${rest}")
  endforeach()
  file(READ ${input} body)
  string(FIND "${body}" ")glsl\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${input} holds the raw string's closing mark )glsl\"")
  endif()
  string(APPEND text "inline constexpr const char* ${name} = R\"glsl(\n${body})glsl\";\n")
endforeach()
string(APPEND text "}  // namespace shaders\n")
file(WRITE ${OUTPUT} "${text}")
