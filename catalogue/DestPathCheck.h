#pragma once
// Whether an install record's destination stays inside the family root: the installer's run
// and the maker's list builder refuse the same forms.
#include <QString>

namespace zvo {

// Why a destination (relative to the family root) cannot be used, or empty: it names a
// drive, is absolute, its ".." climb above the root, or a part fails the outside-name rule.
QString DestPathProblem(const QString &DestPath);

} // namespace zvo
