// The precompiled headers are built with this file; it has nothing of its own.
