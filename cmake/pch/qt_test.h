// The widget tests' common includes: the tests' framework and the Qt widgets. (Qt's own test
// library stays out: its definitions name each test's folder.)
#pragma once

#include "cmake/pch/qt.h"
#include "cmake/pch/test.h"
