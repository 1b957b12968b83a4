/*
 * Builds the fixture table from the generated list and counts it.
 */
#include "conformance/fixtures.h"

const Fixture FIXTURES[] = {
#include "conformance/fixtures/fixtures.inc"
};

const uint32_t FIXTURE_COUNT = sizeof(FIXTURES) / sizeof(FIXTURES[0]);
