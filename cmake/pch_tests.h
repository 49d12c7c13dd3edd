#pragma once
// The test programs' precompiled header: the shared one, the test framework
// and Qt's test helpers (typed keys and clicks, signal spies, temporary
// folders), which most test sources include: parsed in a test unity source,
// <QtTest/QTest> alone cost about a second of CPU there (clang -O0).
#include "cmake/pch.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>
