// Shared helpers of the compass algorithm's tests.
#pragma once

#include "AmiState.h"

#include "tivtest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

// A neutral parameter block: sensitivities and gains 1000, raw zeros 2048, no
// interference, identity axis maps.
AmiParam NeutralParam();

// Every test starts from the module as it is when loaded.
class AlgoTest : public ::testing::Test {
protected:
    void SetUp() override { amialgo::ResetModuleState(); }
    void TearDown() override { amialgo::ResetModuleState(); }
};

// Random point on the unit sphere.
amialgo::Vec3 RandomDirection(std::mt19937& rng);
