// The Qt widgets and what the window layer's files include besides, compiled once for all
// of them.
#pragma once

#include <QtWidgets>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
