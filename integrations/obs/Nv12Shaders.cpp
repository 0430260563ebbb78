#include "integrations/obs/Nv12Shaders.h"

namespace vxa::obs {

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

#define VXA_EFFECT_TECHNIQUE(pixelShader)  \
  "technique Draw {\n"                     \
  "  pass {\n"                             \
  "    vertex_shader = VSDefault(v_in);\n" \
  "    pixel_shader = " pixelShader        \
  "(v_in);\n"                              \
  "  }\n"                                  \
  "}\n"

const char kRgbToNv12Effect[] = VXA_EFFECT_COMMON
    "float4 PSToNv12(VertData v_in) : TARGET {\n"
    "  float2 pixel = floor(v_in.uv * float2(size.x, size.y * 1.5));\n"
    "  float value;\n"
    "  if (pixel.y < size.y) {\n"
    "    float3 rgb = image.Sample(pointSampler, (pixel + 0.5) / size).rgb;\n"
    "    value = dot(rgb, float3(0.256788, 0.504129, 0.097906)) + 0.062745;\n"
    "  } else {\n"
    "    float2 block = float2(floor(pixel.x * 0.5), pixel.y - size.y);\n"
    // The block's centre: linear sampling averages its four pixels.
    "    float3 rgb = image.Sample(linearSampler, (block * 2.0 + 1.0) / size).rgb;\n"
    "    float3 weights = pixel.x - block.x * 2.0 < 0.5\n"
    "        ? float3(-0.148223, -0.290993, 0.439216)\n"
    "        : float3(0.439216, -0.367788, -0.071427);\n"
    "    value = dot(rgb, weights) + 0.501961;\n"
    "  }\n"
    "  return float4(value, value, value, 1.0);\n"
    "}\n" VXA_EFFECT_TECHNIQUE("PSToNv12");

const char kNv12ToRgbEffect[] = VXA_EFFECT_COMMON
    "uniform texture2d alpha_source;\n"
    "float4 PSFromNv12(VertData v_in) : TARGET {\n"
    "  float2 pixel = floor(v_in.uv * size);\n"
    "  float2 chroma = float2(floor(pixel.x * 0.5) * 2.0, size.y + floor(pixel.y * 0.5));\n"
    "  float y = image.Load(int3(int(pixel.x), int(pixel.y), 0)).r - 0.062745;\n"
    "  float u = image.Load(int3(int(chroma.x), int(chroma.y), 0)).r - 0.501961;\n"
    "  float v = image.Load(int3(int(chroma.x) + 1, int(chroma.y), 0)).r - 0.501961;\n"
    "  float3 rgb = float3(1.164384 * y + 1.596027 * v,\n"
    "                      1.164384 * y - 0.391762 * u - 0.812968 * v,\n"
    "                      1.164384 * y + 2.017232 * u);\n"
    "  float alpha = alpha_source.Sample(pointSampler, (pixel + 0.5) / size).a;\n"
    "  return float4(saturate(rgb), alpha);\n"
    "}\n" VXA_EFFECT_TECHNIQUE("PSFromNv12");

#undef VXA_EFFECT_TECHNIQUE
#undef VXA_EFFECT_COMMON

}  // namespace vxa::obs
