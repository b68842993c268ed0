// renderer.cpp -- the choice between SDL's renderer and the window surface,
// and the renderer itself.
#include "sys/renderer.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <glob.h>
#include <initializer_list>

namespace {

SDL_Renderer *renderer = nullptr;

// Loading OpenGL to ask it costs a tenth of a second at start-up; where no
// GPU device is there at all, the answer is known without it.
bool gpu_device_there()
{
    glob_t found;
    const bool any =
        glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 || glob("/dev/nvidia0", 0, nullptr, &found) == 0;
    globfree(&found);
    return any;
}

// GL_RENDERER of the renderer's context, current once SDL has made it.
const char *gl_renderer_name(const char *renderer_name)
{
    if (!renderer_name || strncmp(renderer_name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext())
        return nullptr;
    using Get_string = const unsigned char *(*)(unsigned);
    const auto get = reinterpret_cast<Get_string>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned GL_RENDERER_NAME = 0x1F01;
    return get ? reinterpret_cast<const char *>(get(GL_RENDERER_NAME)) : nullptr;
}

} // namespace

bool Sys_Renderer_software(const char *name, bool software_flag, const char *gl_renderer)
{
    if (software_flag || !name || !strcmp(name, "software"))
        return true;
    if (!gl_renderer)
        return false;
    for (const char *soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (strstr(gl_renderer, soft))
            return true;
    return false;
}

unsigned Sys_Renderer_window_flags(int present)
{
    if (present == SYS_PRESENT_RENDERER || (present == SYS_PRESENT_AUTO && gpu_device_there()))
        return SDL_WINDOW_OPENGL;
    return 0;
}

void Sys_Renderer_start(SDL_Window *window, int present)
{
    if (present == SYS_PRESENT_SURFACE || (present == SYS_PRESENT_AUTO && !gpu_device_there()))
        return;
    // The game keeps its own pace: no waiting for the screen's refresh.
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        if (present == SYS_PRESENT_RENDERER)
            fprintf(stderr, "vennaroikka: no renderer (%s): presenting through the window surface\n",
                    SDL_GetError());
        return;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) {
        info.name = nullptr;
        info.flags = SDL_RENDERER_SOFTWARE;
    }
    if (present == SYS_PRESENT_AUTO &&
        Sys_Renderer_software(info.name, (info.flags & SDL_RENDERER_SOFTWARE) != 0,
                              gl_renderer_name(info.name))) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
}

SDL_Renderer *Sys_Renderer()
{
    return renderer;
}
