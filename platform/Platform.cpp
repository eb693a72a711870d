// Stand-in: the platform layer (display, input, timer, sound, files, system) replaces this file.
namespace platform {
int version() { return 1; }
}
