// Must not compile in a Core-only library: see tests/layers/CMakeLists.txt.
#include <QtWidgets/QWidget>
