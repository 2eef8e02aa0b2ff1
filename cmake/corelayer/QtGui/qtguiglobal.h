// Found first on the include path of the Core-only libraries: any Qt Gui header includes
// this one, so a GUI class in those libraries stops the build here.
#error "Qt Gui is not allowed in this library: it is Core-only (see DESIGN.md, section 3)"
