// Shader sources, written once in the GLSL ES 3.00 subset; GlContext::shaderHeader()
// supplies the #version line for ES or desktop core.
#pragma once

namespace render::shaders {

extern const char* const kWorldVs;
extern const char* const kWorldFs;
extern const char* const kShadowVs;
extern const char* const kShadowFs;
extern const char* const kParticleVs;
extern const char* const kParticleFs;
extern const char* const kSkyVs;
extern const char* const kSkyFs;
extern const char* const kPresentVs;
extern const char* const kPresentFs;
extern const char* const kUiVs;
extern const char* const kUiFs;

}  // namespace render::shaders
