// Halbrent_Settings: the small program that writes settings.cfg.
// Stand-in: the settings dialog replaces this body.
int main() { return 0; }
