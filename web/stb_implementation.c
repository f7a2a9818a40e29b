/* The stb libraries' code, which the desktop build links from the system's libstb. The
   text atlas comes baked in the content, so the page carries no font rasteriser. */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG /* the UI's pictures are all PNG */
#include <stb_image.h>
#include <stb_image_write.h>
