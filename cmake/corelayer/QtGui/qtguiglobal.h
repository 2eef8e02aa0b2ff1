// Found first on the include path of the Core-only libraries: any Qt Gui header includes
// this one, so a GUI class in those libraries stops the build here.
#error "Qt Gui is not allowed in this library: it is Core-only (Qt Core alone). GUI classes go in a GUI library, e.g. a gui/ folder beside it; see CONTRIBUTING.md, Folders and libraries"
