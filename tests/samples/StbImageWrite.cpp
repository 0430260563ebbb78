// The encoder the tests write their pictures with. Built alone so its known
// shifts of negative values (in the JPEG writer) can be left unchecked by the
// sanitizer presets without hiding anything in the engines.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
