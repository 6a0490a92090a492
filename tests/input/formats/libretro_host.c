/* A minimal libretro front-end, just enough to make a real save state with a
 * libretro core: it loads the core and a cartridge, runs a number of frames
 * without video, sound or input, and writes what retro_serialize gives.
 *
 *   libretro_host CORE.so CARTRIDGE.nes FRAMES OUT.state
 *
 * Only the few parts of the libretro interface that a host must provide are
 * declared here; the core is reached through dlopen and dlsym. */
#include <dlfcn.h>
#include <stdarg.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Loads a libretro core as a shared library, hands it a cartridge, steps it for the given number
   of frames and writes its serialised state to a file. The core calls back into the functions
   here: environment answers its questions about the host, while the video, audio and input
   callbacks discard output and report nothing pressed. main registers the callbacks before it
   loads the cartridge and runs the first frame. The structs' field order and types and the command
   numbers must match the libretro interface, since the core is compiled against it. */
struct game_info {
    const char* path;
    const void* data;
    size_t size;
    const char* meta;
};

struct log_callback {
    void (*log)(int level, const char* fmt, ...);
};

enum {
    ENV_GET_CAN_DUPE = 3,
    ENV_GET_SYSTEM_DIRECTORY = 9,
    ENV_SET_PIXEL_FORMAT = 10,
    ENV_GET_VARIABLE = 15,
    ENV_GET_VARIABLE_UPDATE = 17,
    ENV_GET_LOG_INTERFACE = 27,
    ENV_GET_SAVE_DIRECTORY = 31,
};

/* Serves as both the system and the save directory, relative to the working directory. Being
   static, it stays valid after the callback that hands it out has returned. */
static const char* system_directory = ".";

static void log_message(int level, const char* fmt, ...) {
    if (level < 2) return; /* debug and info stay quiet */
    va_list args;
    va_start(args, fmt);
    vfprintf(stderr, fmt, args);
    va_end(args);
}

/* The return value tells the core whether the host handled the command. The command also decides
   what data points to, so the casts differ from case to case. */
static bool environment(unsigned cmd, void* data) {
    switch (cmd) {
        case ENV_GET_CAN_DUPE:
            *(bool*)data = true;
            return true;
        case ENV_GET_SYSTEM_DIRECTORY:
        case ENV_GET_SAVE_DIRECTORY:
            *(const char**)data = system_directory;
            return true;
        /* Accepted without a look at the format, since the frames are thrown away. */
        case ENV_SET_PIXEL_FORMAT:
            return true;
        case ENV_GET_VARIABLE_UPDATE:
            *(bool*)data = false;
            return true;
        case ENV_GET_LOG_INTERFACE:
            ((struct log_callback*)data)->log = log_message;
            return true;
        default:
            return false; /* variables and everything else: not offered */
    }
}

static void video_refresh(const void* d, unsigned w, unsigned h, size_t pitch) {
    (void)d;
    (void)w;
    (void)h;
    (void)pitch;
}
static void audio_sample(short l, short r) {
    (void)l;
    (void)r;
}
static size_t audio_batch(const short* d, size_t frames) {
    (void)d;
    /* Claims the whole batch as consumed; 0 would tell the core that none of it was taken. */
    return frames;
}
static void input_poll(void) {}
static short input_state(unsigned port, unsigned device, unsigned index, unsigned id) {
    (void)port;
    (void)device;
    (void)index;
    (void)id;
    return 0;
}

/* Exits when a symbol is missing, so main can call through the pointers without testing them. */
static void* symbol(void* core, const char* name) {
    void* p = dlsym(core, name);
    if (p == NULL) {
        fprintf(stderr, "libretro_host: the core has no %s\n", name);
        exit(1);
    }
    return p;
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: libretro_host CORE.so CARTRIDGE.nes FRAMES OUT.state\n");
        return 2;
    }
    const long frames = strtol(argv[3], NULL, 10);

    FILE* rom = fopen(argv[2], "rb");
    if (rom == NULL) {
        perror(argv[2]);
        return 1;
    }
    /* Static storage keeps this 1 MiB off the stack. */
    static unsigned char rom_bytes[1 << 20];
    const size_t rom_size = fread(rom_bytes, 1, sizeof rom_bytes, rom);
    fclose(rom);

    /* RTLD_NOW resolves the core's symbols here, so a missing one fails at loading and not in the
       middle of a frame. */
    void* core = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (core == NULL) {
        fprintf(stderr, "libretro_host: %s\n", dlerror());
        return 1;
    }
    void (*set_environment)(bool (*)(unsigned, void*));
    void (*set_video)(void (*)(const void*, unsigned, unsigned, size_t));
    void (*set_audio)(void (*)(short, short));
    void (*set_audio_batch)(size_t(*)(const short*, size_t));
    void (*set_poll)(void (*)(void));
    void (*set_input)(short (*)(unsigned, unsigned, unsigned, unsigned));
    void (*init)(void);
    bool (*load_game)(const struct game_info*);
    void (*run)(void);
    size_t (*serialize_size)(void);
    bool (*serialize)(void*, size_t);
    void (*unload_game)(void);
    void (*deinit)(void);
    /* dlsym gives an object pointer; POSIX allows reading it as a function pointer. */
    *(void**)&set_environment = symbol(core, "retro_set_environment");
    *(void**)&set_video = symbol(core, "retro_set_video_refresh");
    *(void**)&set_audio = symbol(core, "retro_set_audio_sample");
    *(void**)&set_audio_batch = symbol(core, "retro_set_audio_sample_batch");
    *(void**)&set_poll = symbol(core, "retro_set_input_poll");
    *(void**)&set_input = symbol(core, "retro_set_input_state");
    *(void**)&init = symbol(core, "retro_init");
    *(void**)&load_game = symbol(core, "retro_load_game");
    *(void**)&run = symbol(core, "retro_run");
    *(void**)&serialize_size = symbol(core, "retro_serialize_size");
    *(void**)&serialize = symbol(core, "retro_serialize");
    *(void**)&unload_game = symbol(core, "retro_unload_game");
    *(void**)&deinit = symbol(core, "retro_deinit");

    /* The environment callback comes before init because a core may query the host while it
       initialises. */
    set_environment(environment);
    init();
    set_video(video_refresh);
    set_audio(audio_sample);
    set_audio_batch(audio_batch);
    set_poll(input_poll);
    set_input(input_state);

    const struct game_info game = {argv[2], rom_bytes, rom_size, NULL};
    if (!load_game(&game)) {
        fprintf(stderr, "libretro_host: the core did not load %s\n", argv[2]);
        return 1;
    }
    for (long i = 0; i < frames; ++i) run();

    const size_t size = serialize_size();
    void* state = malloc(size);
    /* The order matters: serialize is not reached when malloc gave NULL. */
    if (state == NULL || !serialize(state, size)) {
        fprintf(stderr, "libretro_host: retro_serialize failed\n");
        return 1;
    }
    FILE* out = fopen(argv[4], "wb");
    /* fclose counts as part of the write: buffered bytes may reach the disk only there, so its
       failure can mean an incomplete state. */
    if (out == NULL || fwrite(state, 1, size, out) != size || fclose(out) != 0) {
        perror(argv[4]);
        return 1;
    }
    free(state);
    unload_game();
    deinit();
    /* The library is closed last, as unload_game and deinit are code inside it. */
    dlclose(core);
    return 0;
}
