/*
 * Holds two libobs effects as text: one packs an RGB picture into NV12 bytes carried by RGBA
 * texels, the other unpacks such texels and returns RGB. Both start with the same declarations and
 * vertex shader, and both must agree on the packing: four lumas, or two chroma pairs, to a texel.
 */
#include "integrations/obs/Nv12Shaders.h"

namespace vxa::obs {

// |image| is the source's picture in the first effect and the packed luma plane in the second;
// |size| is the picture's size in pixels in both. Clamping matters where the packed row is wider
// than the picture: at 1918 wide, the last luma texel also asks for columns 1918 and 1919 and gets
// 1917 again.
#define VXA_EFFECT_COMMON                                                \
  "uniform float4x4 ViewProj;\n"                                         \
  "uniform texture2d image;\n"                                           \
  "uniform float2 size;\n"                                               \
  "sampler_state pointSampler {\n"                                       \
  "  Filter = Point; AddressU = Clamp; AddressV = Clamp;\n"              \
  "};\n"                                                                 \
  "sampler_state linearSampler {\n"                                      \
  "  Filter = Linear; AddressU = Clamp; AddressV = Clamp;\n"             \
  "};\n"                                                                 \
  "struct VertData { float4 pos : POSITION; float2 uv : TEXCOORD0; };\n" \
  "VertData VSDefault(VertData v_in) {\n"                                \
  "  VertData vert_out;\n"                                               \
  "  vert_out.pos = mul(float4(v_in.pos.xyz, 1.0), ViewProj);\n"         \
  "  vert_out.uv = v_in.uv;\n"                                           \
  "  return vert_out;\n"                                                 \
  "}\n"

// Joins adjacent string literals, so both arguments must be literals themselves. The technique's
// name is what the drawing code asks for.
#define VXA_EFFECT_TECHNIQUE(name, pixelShader) \
  "technique " name                             \
  " {\n"                                        \
  "  pass {\n"                                  \
  "    vertex_shader = VSDefault(v_in);\n"      \
  "    pixel_shader = " pixelShader             \
  "(v_in);\n"                                   \
  "  }\n"                                       \
  "}\n"

// Luma texel 5 holds pixels 20 to 23; chroma texel 5 holds blocks 10 and 11, which cover the same
// columns. Block 3 is sampled at x = 7, the border between pixels 6 and 7, which is what makes the
// linear average even. Black gives luma 0.062745 (16 of 255) and white 0.921568 (235); for greys
// the chroma weights cancel out and leave 0.501961 (128).
const char kRgbToNv12Effect[] = VXA_EFFECT_COMMON
    "float LumaOf(float2 pixel) {\n"
    "  float3 rgb = image.Sample(pointSampler, (pixel + 0.5) / size).rgb;\n"
    "  return dot(rgb, float3(0.256788, 0.504129, 0.097906)) + 0.062745;\n"
    "}\n"
    // The block's centre: linear sampling averages its four pixels.
    "float2 ChromaOf(float2 block) {\n"
    "  float3 rgb = image.Sample(linearSampler, (block * 2.0 + 1.0) / size).rgb;\n"
    "  return float2(dot(rgb, float3(-0.148223, -0.290993, 0.439216)),\n"
    "                dot(rgb, float3(0.439216, -0.367788, -0.071427))) + 0.501961;\n"
    "}\n"
    "float4 PSLuma(VertData v_in) : TARGET {\n"
    "  float2 texel = floor(v_in.uv * float2(ceil(size.x * 0.25), size.y));\n"
    "  float2 pixel = float2(texel.x * 4.0, texel.y);\n"
    "  return float4(LumaOf(pixel), LumaOf(pixel + float2(1.0, 0.0)),\n"
    "                LumaOf(pixel + float2(2.0, 0.0)), LumaOf(pixel + float2(3.0, 0.0)));\n"
    "}\n"
    "float4 PSChroma(VertData v_in) : TARGET {\n"
    "  float2 texel = floor(v_in.uv * float2(ceil(size.x * 0.25), size.y * 0.5));\n"
    "  float2 block = float2(texel.x * 2.0, texel.y);\n"
    "  return float4(ChromaOf(block), ChromaOf(block + float2(1.0, 0.0)));\n"
    "}\n" VXA_EFFECT_TECHNIQUE("Luma", "PSLuma") VXA_EFFECT_TECHNIQUE("Chroma", "PSChroma");

// Undoes the packing for one pixel: x = 22 is texel 5, lane 2, so |pick| is (0, 0, 1, 0) and
// selects the third luma, while the step selects the second chroma pair; y = 7 reads chroma row 3.
// Load fetches exact texels, since filtering would mix bytes of unrelated pixels. Luma 235 comes
// back as 1.0, and the final saturate clips values that fall outside RGB's range.
const char kNv12ToRgbEffect[] = VXA_EFFECT_COMMON
    "uniform texture2d chroma;\n"
    "float4 PSFromNv12(VertData v_in) : TARGET {\n"
    "  float2 pixel = floor(v_in.uv * size);\n"
    "  float texel = floor(pixel.x * 0.25);\n"
    "  float lane = pixel.x - texel * 4.0;\n"
    "  float4 lumas = image.Load(int3(int(texel), int(pixel.y), 0));\n"
    "  float4 pick = saturate(1.0 - abs(float4(lane, lane, lane, lane) - float4(0.0, 1.0, 2.0, "
    "3.0)));\n"
    "  float4 pairs = chroma.Load(int3(int(texel), int(floor(pixel.y * 0.5)), 0));\n"
    "  float2 uv = lerp(pairs.xy, pairs.zw, step(1.5, lane)) - 0.501961;\n"
    "  float y = dot(lumas, pick) - 0.062745;\n"
    "  float3 rgb = float3(1.164384 * y + 1.596027 * uv.y,\n"
    "                      1.164384 * y - 0.391762 * uv.x - 0.812968 * uv.y,\n"
    "                      1.164384 * y + 2.017232 * uv.x);\n"
    "  return float4(saturate(rgb), 1.0);\n"
    "}\n" VXA_EFFECT_TECHNIQUE("Draw", "PSFromNv12");

#undef VXA_EFFECT_TECHNIQUE
#undef VXA_EFFECT_COMMON

}  // namespace vxa::obs
