#pragma once
// gtest compares and prints std::string; s() turns a QString into one. Test
// files take it with "using tav::test::s;" so that files compiled together
// (unity build) share one definition.
#include <QtCore/QString>
#include <string>

namespace tav::test {

inline std::string s(const QString& t) { return t.toStdString(); }

}  // namespace tav::test
