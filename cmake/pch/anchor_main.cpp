// The precompiled headers of the widget tests are built with this program; it does nothing.
int main() { return 0; }
