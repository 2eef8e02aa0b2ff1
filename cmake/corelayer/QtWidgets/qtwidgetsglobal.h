// Found first on the include path of the Core-only libraries: any Qt Widgets header
// includes this one, so a widget in those libraries stops the build here.
#error "Qt Widgets is not allowed in this library: it is Core-only (Qt Core alone). Widgets go in a GUI library, e.g. a gui/ folder beside it; see CONTRIBUTING.md, Folders and libraries"
