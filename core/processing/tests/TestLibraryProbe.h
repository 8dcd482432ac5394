#pragma once
// Shared between the tests and the test device libraries: what the
// libraries' objects did while the tests could not watch.

// Device-information objects of the test libraries destroyed so far.
int& DestroyedInformationCount();
