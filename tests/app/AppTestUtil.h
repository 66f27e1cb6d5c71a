#pragma once
// The app tests' application object: the one every test program shares (tests/support/QtTestApp.h).
#include "app/Unit1.h"
#include "tests/support/QtTestApp.h"

namespace kvd::test {

inline void EnsureApp() { QtTestApp(); }

}  // namespace kvd::test
