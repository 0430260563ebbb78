/*
 * Builds the SPA parameters with which the stream negotiates: the format it offers, then the
 * buffers and header it asks for once a format is agreed. Each function writes into the caller's
 * builder and returns a pointer into that memory, which must stay in place while the parameter is
 * used.
 */
#include "tools/vxa-camera/PipeWireParams.h"

#include <spa/buffer/buffer.h>
#include <spa/buffer/meta.h>
#include <spa/param/buffers.h>
#include <spa/param/param.h>
#include <spa/param/video/format-utils.h>

/* Enough for a camera and its consumers; more only adds latency. */
enum { kBuffers = 4 };

const struct spa_pod* VxaVideoFormatParam(struct spa_pod_builder* builder, uint32_t format,
                                          uint32_t width, uint32_t height, uint32_t rateNumerator,
                                          uint32_t rateDenominator) {
  struct spa_video_info_raw info = {0};
  info.format = (enum spa_video_format)format;
  info.size = SPA_RECTANGLE(width, height);
  /* Size and rate are single values, not ranges, so a consumer has no other to choose. */
  info.framerate = SPA_FRACTION(rateNumerator, rateDenominator);
  return spa_format_video_raw_build(builder, SPA_PARAM_EnumFormat, &info);
}

const struct spa_pod* VxaBuffersParam(struct spa_pod_builder* builder, uint32_t size,
                                      uint32_t stride) {
  /* Asks for 4 buffers but accepts 2 to 8. The single block matches Send, which writes all planes
     into datas[0]. dataType is a mask with one bit for each memory type accepted. */
  return (const struct spa_pod*)spa_pod_builder_add_object(
      builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
      SPA_POD_CHOICE_RANGE_Int(kBuffers, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
      SPA_PARAM_BUFFERS_size, SPA_POD_Int((int32_t)size), SPA_PARAM_BUFFERS_stride,
      SPA_POD_Int((int32_t)stride), SPA_PARAM_BUFFERS_dataType,
      SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd)));
}

const struct spa_pod* VxaHeaderMetaParam(struct spa_pod_builder* builder) {
  /* Without this request a buffer may carry no header, and Send then passes on neither time nor
     number. */
  return (const struct spa_pod*)spa_pod_builder_add_object(
      builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
      SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size, SPA_POD_Int(sizeof(struct spa_meta_header)));
}
