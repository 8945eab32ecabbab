// The game's version string, set by the build.
extern "C" const char* kavrolin_version() { return KAVROLIN_VERSION; }
