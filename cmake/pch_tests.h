#pragma once
// The test programs' precompiled header: the shared one and the test
// framework, which nearly every test source includes.
#include "cmake/pch.h"

#include <gtest/gtest.h>
