// Halbrent: the game.
// Stand-in: the start-up sequence and main loop replace this body.
int main() { return 0; }
